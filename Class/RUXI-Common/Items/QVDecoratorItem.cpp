/*
 * Builds decorators by class name and handles the fields common to them all. New ones come from
 * itemWithRawItem(), which stamps them with the data item's id and the current time; stored ones
 * come from makeItemOfClass() followed by initWithDict(). Both paths go through one maker table,
 * so a kind missing there can be neither created nor reloaded.
 */
#include "Class/RUXI-Common/Items/QVDecoratorItem.h"

#include <string_view>

#include "Class/RUXI-Common/Items/ItemReads.h"
#include "Class/RUXI-Common/Items/QVAlbumDecoratorItem.h"
#include "Class/RUXI-Common/Items/QVPersonDecoratorItem.h"
#include "Class/RUXI-Common/Items/QVPostDecoratorItem.h"
#include "Class/RUXI-Common/Items/QVRawItem.h"
#include "Platform/Foundation/ClassRegistry.h"
#include "Platform/Foundation/Clock.h"

namespace {

// The decorator kinds: a maker slot in each kind's registry entry.
struct DecoratorMakerSlot {
  std::shared_ptr<QVDecoratorItem> (*make)();
};

// T needs a default constructor and staticClassName(); the captureless lambda converts to the
// plain function pointer in the slot.
template <class T>
void declareDecoratorKind() {
  fnd::classes::setSlot(T::staticClassName(),
                        DecoratorMakerSlot{[]() -> std::shared_ptr<QVDecoratorItem> { return std::make_shared<T>(); }});
}

std::shared_ptr<const DecoratorMakerSlot> decoratorMaker(std::string_view name) {
  // The static's initializer runs once, on the first lookup, so the kinds are registered before
  // any slot is read, without relying on the order in which other files' statics start.
  static const bool declared = [] {
    declareDecoratorKind<QVDecoratorItem>();
    declareDecoratorKind<QVPostDecoratorItem>();
    declareDecoratorKind<QVPersonDecoratorItem>();
    declareDecoratorKind<QVAlbumDecoratorItem>();
    return true;
  }();
  (void)declared;
  return fnd::classes::slot<DecoratorMakerSlot>(name);
}

}  // namespace

QVDecoratorItem::QVDecoratorItem() = default;
QVDecoratorItem::~QVDecoratorItem() = default;

bool QVDecoratorItem::classExists(const std::string& name) { return decoratorMaker(name) != nullptr; }

std::shared_ptr<QVDecoratorItem> QVDecoratorItem::makeItemOfClass(const std::string& name) {
  auto maker = decoratorMaker(name);
  return maker ? maker->make() : nullptr;
}

std::shared_ptr<QVDecoratorItem> QVDecoratorItem::itemWithRawItem(const QVRawItem& item) {
  std::string cls = item.decoratorClass();
  // An empty class name means the data item's class has no decorator.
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
  // A missing date, or a value of another type, leaves the current date as it was.
  if (date && date->isDate()) latestUpdateDate_ = date->dateValue();
}

fnd::Dictionary QVDecoratorItem::itemDictInfo() const {
  fnd::Dictionary d;
  items::setString(d, "id", qvId_);
  if (latestUpdateDate_) d.set("latestDate", fnd::Value::date(*latestUpdateDate_));
  // Loading a bucket picks the class to build from this key and skips entries without it.
  d.set("className", fnd::Value(className()));
  return d;
}

void QVDecoratorItem::updateLatestDate() { latestUpdateDate_ = fnd::now(); }
