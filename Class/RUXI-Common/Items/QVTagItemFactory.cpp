/*
 * Makes tag items and keeps one shared object for each special tag, keyed by its tag text. A parse
 * that names a special tag is merged into the kept object, so whoever already holds it sees the
 * new values; other tags get a fresh object that is not stored. Tags become special only through
 * addSpecialTagItems().
 */
#include "Class/RUXI-Common/Items/QVTagItemFactory.h"

#include "Class/RUXI-Common/Items/QVTagItem.h"
#include "Platform/Foundation/MainThread.h"
#include "Platform/Foundation/ResetHooks.h"

std::shared_ptr<QVTagItemFactory> QVTagItemFactory::getInstance() {
  // The pointer is never deleted, so the factory stays usable while other static objects are
  // destroyed at exit.
  static auto* instance = new std::shared_ptr<QVTagItemFactory>(std::make_shared<QVTagItemFactory>());
  return *instance;
}

std::shared_ptr<QVTagItem> QVTagItemFactory::tagItemWithInfo(const fnd::Value& info) {
  fnd::assertMainThread();
  if (!info.isDict()) return nullptr;
  auto item = QVRawItem::createWithDict<QVTagItem>(info);
  if (item->tag()) {
    auto it = specialTagsDict_.find(*item->tag());
    if (it != specialTagsDict_.end()) {
      it->second->copyValuesFromItem(*item);
      return it->second;
    }
  }
  return item;
}

std::shared_ptr<QVTagItem> QVTagItemFactory::tagItemWithTag(const std::optional<std::string>& tag) {
  fnd::assertMainThread();
  if (tag) {
    auto it = specialTagsDict_.find(*tag);
    if (it != specialTagsDict_.end()) return it->second;
  }
  auto item = std::make_shared<QVTagItem>();
  // Carries only the tag text; the other fields keep their defaults.
  item->setTag(tag);
  return item;
}

void QVTagItemFactory::addSpecialTagItems(const fnd::Value& tagInfos) {
  fnd::assertMainThread();
  const fnd::Array* list = tagInfos.arrayPtr();
  if (!list) return;
  for (const fnd::Value& info : *list) {
    auto item = tagItemWithInfo(info);
    if (!item || !item->tag()) continue;
    // For a tag already in the map, tagItemWithInfo() has merged the info and returned the kept
    // object, so this changes nothing.
    specialTagsDict_.try_emplace(*item->tag(), item);
  }
}

void QVTagItemFactory::reset() {
  fnd::assertMainThread();
  // Tags held elsewhere live on but get no more merges.
  specialTagsDict_.clear();
}

bool QVTagItemFactory::isSpecialTag(const std::optional<std::string>& tag) {
  if (!tag || tag->empty()) return false;
  return getInstance()->specialTagsDict_.count(*tag) > 0;
}

bool QVTagItemFactory::isSpecialTagItem(const QVTagItem* item) { return item && isSpecialTag(item->tag()); }

// Back to the first state between tests.
RUXI_RESET_HOOK(QVTagItemFactory, 0) { QVTagItemFactory::getInstance()->reset(); }
