/*
 * Builds the description that the person lists share and turns each page's entries into relation
 * items; a leaf calls relations() with its path, flags and extra inputs and inherits the list
 * handler.
 */
#include "Class/RUXI-network/RequestModels/Endpoints/WSQVRelationsRequestModel.h"

#include "Class/RUXI-Common/Items/QVRelationItem.h"

using namespace wsqv;

Endpoint WSQVRelationsRequestModel::relations(const char* path, uint32_t flags, std::vector<Input> inputs,
                                              bool personRequired) {
  Endpoint e{.path = path, .count = 20, .listKeyword = "users", .flags = flags};
  // "user" comes first, then the leaf's inputs. It is required only on request, so a list that
  // hangs on a post can leave it unset.
  e.inputs.push_back(WSQV_IN(personId, "user", static_cast<uint8_t>(kQuery | (personRequired ? kRequired : 0))));
  for (auto& in : inputs) e.inputs.push_back(in);
  return e;
}

WSQV_ENDPOINT(WSQVRelationsRequestModel, relations(nullptr))

void WSQVRelationsRequestModel::listWillHandleWithInfoArray(const fnd::Array& infoArray) {
  std::vector<std::shared_ptr<QVRelationItem>> items;
  items.reserve(infoArray.size());
  for (const auto& entry : infoArray) items.push_back(QVRawItem::createWithDict<QVRelationItem>(entry));
  relationItems_ = std::move(items);
}
