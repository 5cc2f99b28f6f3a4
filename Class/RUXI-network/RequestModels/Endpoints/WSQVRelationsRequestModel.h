// WSQVRelationsRequestModel: the base of every person list: pages of 20
// "users", "user" = personId when set, each entry a relation item (the array
// holds the last page only). Readable without an account unless a leaf says so.
#pragma once

#include <memory>
#include <vector>

#include "Class/RUXI-network/WebServicesCore/WSQVBaseRequestModel.h"

class QVRelationItem;

class WSQVRelationsRequestModel : public WSQVBaseRequestModel {
 public:
  WSQV_MODEL(WSQVRelationsRequestModel, WSQVBaseRequestModel)
  WSQV_STRING(personId, setPersonId)
  // A leaf's description: the base's settings, its path, flags and inputs after "user".
  // flags replace the base's (main, no login).
  static wsqv::Endpoint relations(const char* path, uint32_t flags = wsqv::kMain | wsqv::kNoLogin,
                                  std::vector<wsqv::Input> inputs = {}, bool personRequired = false);
  // initWithPersonId: a list of that person, readable without an account.
  template <class T = WSQVRelationsRequestModel>
  static std::shared_ptr<T> createWithPersonId(std::optional<std::string> personId) {
    auto model = std::make_shared<T>();
    model->setPersonId(std::move(personId));
    model->setNeedLogin(false);
    return model;
  }
  void listWillHandleWithInfoArray(const fnd::Array& infoArray) override;
  const std::vector<std::shared_ptr<QVRelationItem>>& relationItems() const { return relationItems_; }

 protected:
  std::vector<std::shared_ptr<QVRelationItem>> relationItems_;
};
