/*
 * Fills the meta fields of a reply in two passes: the base class goes by the property table, then
 * explicit reads overwrite all five fields, so the second pass has the last word.
 */
#include "Class/RUXI-network/WebServicesCore/WSMetaItem.h"

#include "Class/RUXI-Common/Items/ItemPropertyTable.h"
#include "Class/RUXI-network/WebServicesCore/WSWebServiceCategories.h"
#include "Platform/Foundation/Strings.h"

const items::PropertyTable& WSMetaItem::propertyTable() const {
  static const items::PropertyTable table = items::PropertyTableBuilder<WSMetaItem>(&QVHJBaseItem::basePropertyTable())
                                                .add("status", &WSMetaItem::status_)
                                                .add("message", &WSMetaItem::message_)
                                                .add("requsetId", &WSMetaItem::requsetId_)
                                                .add("cost", &WSMetaItem::cost_)
                                                .add("host", &WSMetaItem::host_)
                                                .build();
  return table;
}

void WSMetaItem::initWithDict(const fnd::Value& dict) {
  QVHJBaseItem::initWithDict(dict);
  // Accepts a number as well as a string, since an id may arrive either way: 42 is kept in its
  // printed form. Any other kind of value counts as absent.
  auto text = [&](const char* key) -> std::optional<std::string> {
    fnd::Value v = NSDictionaryWSTools::objectForWSKey(dict, key);
    if (v.isString()) return v.string();
    if (v.isNumber()) return v.description();
    return std::nullopt;
  };
  auto integer = [&](const char* key) -> int64_t {
    fnd::Value v = NSDictionaryWSTools::objectForWSKey(dict, key);
    if (v.isNumber()) return v.int64Value();
    if (v.isString()) return fnd::stringLongLongValue(v.string());
    return 0;
  };
  // A negative status wraps to a huge unsigned value, which still differs from 200, so
  // isErrorCode() holds for it.
  status_ = static_cast<uint64_t>(integer("status"));
  message_ = text("msg");
  requsetId_ = text("request");
  cost_ = integer("cost");
  host_ = text("host");
}

std::shared_ptr<WSMetaItem> WSMetaItem::itemWithInfoDict(const fnd::Value& dict) {
  auto item = std::make_shared<WSMetaItem>();
  item->initWithDict(dict);
  return item;
}
