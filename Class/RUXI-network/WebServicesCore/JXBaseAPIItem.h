// JXBaseAPIItem: base of the items built from second-family replies. Filled by
// property name like every QVHJBaseItem; the reply's "id" becomes zmId (its
// integer value, 0 when the reply has none), and the item's dictionary carries
// zmId back under "id".
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "Class/RUXI-Common/Items/QVHJBaseItem.h"
#include "Platform/Foundation/ClassRegistry.h"

class JXBaseAPIItem : public QVHJBaseItem {
 public:
  RUXI_CLASS(JXBaseAPIItem, QVHJBaseItem)
  const items::PropertyTable& propertyTable() const override;
  // The preset, then zmId 0 until a reply names an "id".
  void customSettingsBeforeAutoParse() override;

  const std::optional<std::string>& qvId() const { return qvId_; }
  void setQvId(std::optional<std::string> v) { qvId_ = std::move(v); }
  int64_t zmId() const { return zmId_; }
  void setZmId(int64_t v) { zmId_ = v; }
  bool fake() const { return fake_; }
  void setFake(bool v) { fake_ = v; }
  int64_t deleted() const { return deleted_; }
  void setDeleted(int64_t v) { deleted_ = v; }
  double insertTimestamp() const { return insertTimestamp_; }
  void setInsertTimestamp(double v) { insertTimestamp_ = v; }
  double updateTimestamp() const { return updateTimestamp_; }
  void setUpdateTimestamp(double v) { updateTimestamp_ = v; }

 private:
  std::optional<std::string> qvId_;
  int64_t zmId_ = 0;
  bool fake_ = false;
  int64_t deleted_ = 0;
  double insertTimestamp_ = 0;
  double updateTimestamp_ = 0;
};
