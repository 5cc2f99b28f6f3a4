/*
 * Fills the fields common to data items and derives the names of an item's local state from its
 * class name. There are two ways to fill: initWithDict() reads fixed keys, while
 * keyValuesAssignmentWithDict() walks the dictionary and stores what the property table lists. A
 * subclass steers the second way by overriding propertyTable() or the key filter.
 */
#include "Class/RUXI-Common/Items/QVRawItem.h"

#include "Class/RUXI-Common/Items/ItemPropertyTable.h"
#include "Class/RUXI-Common/Items/ItemReads.h"
#include "Class/RUXI-Common/Items/QVDecoratorItem.h"
#include "Class/RUXI-Common/Items/QVDecoratorItemFactory.h"
#include "Platform/Foundation/Strings.h"

QVRawItem::QVRawItem() = default;
QVRawItem::~QVRawItem() = default;

void QVRawItem::initWithDict(const fnd::Value& dict) {
  // Cleared before the dictionary check, so an item filled from nil still counts as not fake.
  fake_ = false;
  const fnd::Dictionary* d = dict.dictPtr();
  if (!d) return;
  qvId_ = items::idForKey(*d, "id");
  qvStatId_ = items::idForKey(*d, "statistics");
}

void QVRawItem::initFakeItem() {
  qvId_.reset();
  fake_ = true;
}

fnd::Dictionary QVRawItem::rawDictionary() const {
  fnd::Dictionary d;
  items::setString(d, "id", qvId_);
  return d;
}

std::string QVRawItem::decoratorId() const {
  return fnd::replaceAll(fnd::replaceAll(className(), "QV", ""), "Item", "");
}

std::string QVRawItem::decoratorClass() const {
  // For QVTagItem the name tried is "QVTagDecoratorItem".
  std::string name = fnd::replaceAll(className(), "Item", "DecoratorItem");
  return QVDecoratorItem::classExists(name) ? name : std::string();
}

std::shared_ptr<QVDecoratorItem> QVRawItem::decoratorItem() const {
  return QVDecoratorItemFactory::getInstance()->decoratorItemWithRawItem(this);
}

void QVRawItem::keyValuesAssignmentWithDict(const fnd::Value& dict) {
  const fnd::Dictionary* d = dict.dictPtr();
  if (!d) return;
  const items::PropertyTable& table = propertyTable();
  for (const auto& [key, value] : *d) {
    if (value.isNilOrNull()) continue;
    if (!shouldReadPropertyFromInfoDict(key, *d)) continue;
    const items::Property* p = table.find(key);
    // A key that is not in the table, or has no setter there, is skipped; with the empty base
    // table nothing is stored.
    if (!p || !p->set) continue;
    p->set(*this, value);
  }
}

bool QVRawItem::shouldReadPropertyFromInfoDict(const std::string&, const fnd::Dictionary&) const { return true; }

const items::PropertyTable& QVRawItem::basePropertyTable() {
  static const items::PropertyTable table;
  return table;
}

const items::PropertyTable& QVRawItem::propertyTable() const { return basePropertyTable(); }

const fnd::Array* QVRawItem::arrayUnderKey(const fnd::Value& info, std::string_view key) {
  const fnd::Dictionary* d = info.dictPtr();
  return d ? items::arrayForKey(*d, key) : nullptr;
}
