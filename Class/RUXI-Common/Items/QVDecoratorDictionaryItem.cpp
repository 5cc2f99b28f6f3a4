/*
 * Turns one property list file into a map of live decorators and back. Loading reads an array of
 * dictionaries, has QVDecoratorItem build an object for each stored class name, and lets that
 * object read its own keys. Saving goes the other way and replaces the file with what the map
 * holds at that moment.
 */
#include "Class/RUXI-Common/Items/QVDecoratorDictionaryItem.h"

#include "Class/RUXI-Common/Items/ItemReads.h"
#include "Class/RUXI-Common/Items/QVDecoratorItem.h"
#include "Class/RUXI-Common/Items/QVDecoratorItemFactory.h"
#include "Class/RUXI-Common/Items/QVRawItem.h"
#include "Platform/Foundation/PropertyList.h"
#include "Platform/Foundation/Strings.h"

void QVDecoratorDictionaryItem::initWithQVRawItem(const QVRawItem& item) {
  loadFromFolder(item.decoratorId(), QVDecoratorItemFactory::getInstance()->logPath());
}

void QVDecoratorDictionaryItem::loadFromFolder(const std::string& decoratorId, const std::string& folder) {
  decoratorId_ = decoratorId;
  folder_ = folder;
  // Cleared before the checks below, so loading again with an unusable folder or id leaves an
  // empty bucket, not the old entries.
  dictionary_.clear();
  if (folder_.empty() || !fnd::isSafePathComponent(decoratorId_)) return;
  QVDecoratorItemFactory::getInstance()->checkLogPathWithDecoratorIdInFolder(decoratorId_, folder_);
  fnd::Value root = fnd::readPropertyListFile(fnd::appendPathComponent(folder_, decoratorId_));
  const fnd::Array* entries = root.arrayPtr();
  if (!entries) return;
  for (const fnd::Value& entry : *entries) {
    const fnd::Dictionary* d = entry.dictPtr();
    if (!d) continue;
    items::OptString cls = items::stringForKey(*d, "className");
    if (!cls) continue;
    auto decorator = QVDecoratorItem::makeItemOfClass(*cls);
    if (!decorator) continue;
    decorator->initWithDict(*d);
    // The id is half of the map key, so an entry without one has no place here.
    if (!decorator->qvId()) continue;
    // std::move is only a cast, so the key can still read the id through decorator. Of two entries
    // with one class and id, the later wins.
    dictionary_[Key(*cls, *decorator->qvId())] = std::move(decorator);
  }
}

bool QVDecoratorDictionaryItem::save() const {
  if (folder_.empty() || !fnd::isSafePathComponent(decoratorId_)) return false;
  fnd::Array entries;
  entries.reserve(dictionary_.size());
  // Map order makes the file sorted by class, then id; an empty bucket writes an empty array.
  for (const auto& [key, decorator] : dictionary_) entries.emplace_back(decorator->itemDictInfo());
  return fnd::writePropertyListFile(fnd::appendPathComponent(folder_, decoratorId_), fnd::Value(std::move(entries)));
}

std::shared_ptr<QVDecoratorItem> QVDecoratorDictionaryItem::itemFor(const std::string& decoratorClass,
                                                                    const std::string& itemId) const {
  auto it = dictionary_.find(Key(decoratorClass, itemId));
  return it == dictionary_.end() ? nullptr : it->second;
}
