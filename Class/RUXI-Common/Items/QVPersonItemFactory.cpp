/*
 * Keeps one person object per user id, so that a change read from one reply shows wherever that
 * person is held. New persons with an id go through registerItem, which returns the person already
 * alive under that id or enters the given one; callers must go on with the returned pointer. The
 * map holds persons weakly, so their holders decide how long they live, and personItemDidFree
 * clears the entry afterwards. A profile fetch leaves its request in requestPool_ until one of the
 * two webServiceCaller methods takes it out.
 */
#include "Class/RUXI-Common/Items/QVPersonItemFactory.h"

#include <algorithm>

#include "Class/RUXI-Common/Items/ItemReads.h"
#include "Class/RUXI-Common/Items/QVPersonItem.h"
#include "Class/RUXI-Common/Items/QVPersonItemWrapper.h"
#include "Platform/Foundation/MainThread.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Foundation/ResetHooks.h"

std::shared_ptr<QVPersonItemFactory> QVPersonItemFactory::getInstance() {
  // Kept for the life of the process: persons may be freed while statics die.
  static auto* instance = new std::shared_ptr<QVPersonItemFactory>(std::make_shared<QVPersonItemFactory>());
  return *instance;
}

std::shared_ptr<QVPersonItem> QVPersonItemFactory::registerItem(const std::shared_ptr<QVPersonItem>& item, bool merge) {
  fnd::assertMainThread();
  const auto& id = item->qvId();
  // An empty id names nothing: such persons must not merge into one.
  if (!id || id->empty()) return item;
  auto it = personItemWrappersDict_.find(*id);
  if (it == personItemWrappersDict_.end()) {
    personItemWrappersDict_.emplace(*id, std::make_shared<QVPersonItemWrapper>(item));
    return item;
  }
  // The live person wins over the incoming one; code that kept `item` instead of the result would
  // hold a second person of the same id.
  if (auto live = it->second->weakPersonItem()) {
    if (merge) live->copyValuesFromItem(*item);
    return live;
  }
  // The entry has outlived its person, so its wrapper is used again for the new one.
  it->second->setWeakPersonItem(item);
  return item;
}

std::shared_ptr<QVPersonItem> QVPersonItemFactory::personItemWithInfo(const fnd::Value& info) {
  fnd::assertMainThread();
  const fnd::Dictionary* d = info.dictPtr();
  if (!d) return nullptr;
  // A newer reply of a live person merges straight into it.
  if (std::optional<std::string> id = items::idForKey(*d, "id"); id && !id->empty()) {
    auto it = personItemWrappersDict_.find(*id);
    if (it != personItemWrappersDict_.end()) {
      if (auto live = it->second->weakPersonItem()) {
        // Reading straight into the live person avoids building a second one only to copy from it
        // and drop it.
        live->copyValuesFromDict(*d);
        return live;
      }
    }
  }
  return registerItem(QVRawItem::createWithDict<QVPersonItem>(info), true);
}

std::shared_ptr<QVPersonItem> QVPersonItemFactory::personItemWithPersonId(const std::optional<std::string>& personId) {
  fnd::assertMainThread();
  return personItemWithPersonIdUpdateInfoInfNotExist(personId, false);
}

std::shared_ptr<QVPersonItem> QVPersonItemFactory::personItemWithPersonIdUpdateInfoInfNotExist(
    const std::optional<std::string>& personId, bool update) {
  fnd::assertMainThread();
  if (!personId) return nullptr;
  if (personId->empty()) {
    // An empty id gives a new person on each call, kept out of the map so that unrelated persons
    // never share one object.
    auto person = std::make_shared<QVPersonItem>();
    person->setQvId(personId);
    return person;
  }
  auto it = personItemWrappersDict_.find(*personId);
  std::shared_ptr<QVPersonItem> person = it == personItemWrappersDict_.end() ? nullptr : it->second->weakPersonItem();
  if (!person) {
    person = std::make_shared<QVPersonItem>();
    person->setQvId(personId);
    // No live person holds this id here, so registerItem enters this one and the merge flag has no
    // effect.
    registerItem(person, false);
  }
  if (update && (items::isEmpty(person->name()) || items::isEmpty(person->avatarUrlL()))) {
    fetchPersonInfoWithPersonId(*personId);
  }
  return person;
}

void QVPersonItemFactory::reset() {
  fnd::assertMainThread();
  // Persons still held are no longer found: a later parse of id "7" makes a second object beside
  // the old one.
  personItemWrappersDict_.clear();
}

void QVPersonItemFactory::fetchPersonInfoWithPersonId(const std::string& personId) {
  if (!profileRequestStarter_) return;
  if (fnd::ObjectRef request = profileRequestStarter_(personId)) requestPool_.push_back(std::move(request));
}

void QVPersonItemFactory::webServiceCallerDidGetResults(const fnd::ObjectRef& request, const std::string& personId,
                                                        const std::shared_ptr<QVPersonItem>& person) {
  // If the person was freed while the request ran, this makes and registers a new one. If the
  // parsed person is itself the registered one, both pointers are equal and nothing is copied.
  auto live = personItemWithPersonId(personId);
  if (live && person && live != person) live->copyValuesFromItem(*person);
  requestPool_.erase(std::remove(requestPool_.begin(), requestPool_.end(), request), requestPool_.end());
  fnd::NotificationCenter::defaultCenter().post("QVCachePostsDidLoadNotification");
}

void QVPersonItemFactory::webServiceCallerDidFailGetResultsWithError(const fnd::ObjectRef& request) {
  requestPool_.erase(std::remove(requestPool_.begin(), requestPool_.end(), request), requestPool_.end());
}

void QVPersonItemFactory::personItemDidFree(const std::string& personId) {
  fnd::assertMainThread();
  auto it = personItemWrappersDict_.find(personId);
  // A duplicate dropped by registerItem carries the id of a live person; the isEmpty check keeps
  // its end from removing that person's entry.
  if (it != personItemWrappersDict_.end() && it->second->isEmpty()) personItemWrappersDict_.erase(it);
}

// Back to the first state between tests.
RUXI_RESET_HOOK(QVPersonItemFactory, 0) {
  QVPersonItemFactory::getInstance()->reset();
  QVPersonItemFactory::getInstance()->setProfileRequestStarter(nullptr);
}
