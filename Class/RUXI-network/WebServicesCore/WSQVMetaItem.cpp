/*
 * Reads a reply's status block into typed fields: the factory turns away a value that is not a
 * dictionary, then the initialiser looks up each key on its own.
 */
#include "Class/RUXI-network/WebServicesCore/WSQVMetaItem.h"

#include "Class/RUXI-Common/Items/ItemReads.h"
#include "Class/RUXI-network/WebServicesCore/WSWebServiceCategories.h"
#include "Platform/Foundation/Strings.h"

std::shared_ptr<WSQVMetaItem> WSQVMetaItem::itemWithInfoDict(const fnd::Value& info) {
  const fnd::Dictionary* dict = info.dictPtr();
  if (!dict) return nullptr;
  auto item = std::make_shared<WSQVMetaItem>();
  item->initWithInfoDict(*dict);
  return item;
}

void WSQVMetaItem::initWithInfoDict(const fnd::Dictionary& info) {
  using NSDictionaryWSTools::objectForWSKey;
  // A missing status becomes 0, which isErrorCode() reports as an error, since 200 alone passes.
  status_ = static_cast<uint64_t>(items::integerOf(objectForWSKey(info, "status")));
  message_ = items::textOrNumberOf(objectForWSKey(info, "msg"));
  requsetId_ = items::textOrNumberOf(objectForWSKey(info, "request"));
  cost_ = items::integerOf(objectForWSKey(info, "cost"));
  host_ = items::textOrNumberOf(objectForWSKey(info, "host"));
}
