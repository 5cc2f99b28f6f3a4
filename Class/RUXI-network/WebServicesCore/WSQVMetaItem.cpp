#include "Class/RUXI-network/WebServicesCore/WSQVMetaItem.h"

#include "Class/RUXI-network/WebServicesCore/WSWebServiceCategories.h"
#include "Platform/Foundation/Strings.h"

namespace {

int64_t integerOf(const fnd::Value& v) {
  if (v.isString()) return fnd::stringLongLongValue(v.string());
  return v.int64Value();
}

// Text fields: a text as it is, a number as its digits, anything else nil.
std::optional<std::string> metaTextOf(const fnd::Value& v) {
  if (v.isString()) return v.string();
  if (v.isNumber()) return v.description();
  return std::nullopt;
}

}  // namespace

std::shared_ptr<WSQVMetaItem> WSQVMetaItem::itemWithInfoDict(const fnd::Value& info) {
  const fnd::Dictionary* dict = info.dictPtr();
  if (!dict) return nullptr;
  auto item = std::make_shared<WSQVMetaItem>();
  item->initWithInfoDict(*dict);
  return item;
}

void WSQVMetaItem::initWithInfoDict(const fnd::Dictionary& info) {
  using NSDictionaryWSTools::objectForWSKey;
  status_ = static_cast<uint64_t>(integerOf(objectForWSKey(info, "status")));
  message_ = metaTextOf(objectForWSKey(info, "msg"));
  requsetId_ = metaTextOf(objectForWSKey(info, "request"));
  cost_ = integerOf(objectForWSKey(info, "cost"));
  host_ = metaTextOf(objectForWSKey(info, "host"));
}
