#include "Class/RUXI-Common/Items/QVDecoratorItem.h"

#include <functional>
#include <map>

#include "Class/RUXI-Common/Items/ItemReads.h"
#include "Class/RUXI-Common/Items/QVAlbumDecoratorItem.h"
#include "Class/RUXI-Common/Items/QVPersonDecoratorItem.h"
#include "Class/RUXI-Common/Items/QVPostDecoratorItem.h"
#include "Class/RUXI-Common/Items/QVRawItem.h"
#include "Platform/Foundation/Clock.h"

namespace {

using Maker = std::shared_ptr<QVDecoratorItem> (*)();

const std::map<std::string, Maker, std::less<>>& decoratorClasses() {
  static const std::map<std::string, Maker, std::less<>> table = {
      {"QVDecoratorItem", [] { return std::make_shared<QVDecoratorItem>(); }},
      {"QVPostDecoratorItem", [] { return std::shared_ptr<QVDecoratorItem>(std::make_shared<QVPostDecoratorItem>()); }},
      {"QVPersonDecoratorItem",
       [] { return std::shared_ptr<QVDecoratorItem>(std::make_shared<QVPersonDecoratorItem>()); }},
      {"QVAlbumDecoratorItem",
       [] { return std::shared_ptr<QVDecoratorItem>(std::make_shared<QVAlbumDecoratorItem>()); }},
  };
  return table;
}

}  // namespace

QVDecoratorItem::QVDecoratorItem() = default;
QVDecoratorItem::~QVDecoratorItem() = default;

bool QVDecoratorItem::classExists(const std::string& name) { return decoratorClasses().count(name) > 0; }

std::shared_ptr<QVDecoratorItem> QVDecoratorItem::makeItemOfClass(const std::string& name) {
  auto it = decoratorClasses().find(name);
  return it == decoratorClasses().end() ? nullptr : it->second();
}

std::shared_ptr<QVDecoratorItem> QVDecoratorItem::itemWithRawItem(const QVRawItem& item) {
  std::string cls = item.decoratorClass();
  if (cls.empty()) return nullptr;
  auto decorator = makeItemOfClass(cls);
  if (decorator) decorator->initWithRawItem(item);
  return decorator;
}

void QVDecoratorItem::initWithRawItem(const QVRawItem& item) {
  qvId_ = item.qvId();
  latestUpdateDate_ = fnd::now();
}

void QVDecoratorItem::initWithDict(const fnd::Dictionary& dict) {
  qvId_ = items::idForKey(dict, "id");
  const fnd::Value* date = dict.find("latestDate");
  if (date && date->isDate()) latestUpdateDate_ = date->dateValue();
}

fnd::Dictionary QVDecoratorItem::itemDictInfo() const {
  fnd::Dictionary d;
  items::setString(d, "id", qvId_);
  if (latestUpdateDate_) d.set("latestDate", fnd::Value::date(*latestUpdateDate_));
  d.set("className", fnd::Value(className()));
  return d;
}

void QVDecoratorItem::updateLatestDate() { latestUpdateDate_ = fnd::now(); }
