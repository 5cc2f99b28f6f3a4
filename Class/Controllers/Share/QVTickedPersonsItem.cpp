/*
 * Keeps the picked people in two structures that must hold the same objects: a map for lookup by
 * id and a vector for picking order. Ticking and unticking update both together, and also set the
 * tick on the person passed in.
 */
#include "Class/Controllers/Share/QVTickedPersonsItem.h"

#include <algorithm>

#include "Platform/Foundation/MainThread.h"

void QVTickedPersonsItem::tickAndAddItem(const PersonRef& person) {
  fnd::assertMainThread();
  if (!person) return;
  person->setTicked(true);
  const auto& id = person->qvId();
  if (!id) return;  // every held person has an id
  // Ticking A (id 1), B (id 2) and then another object with id 1 leaves the order A, B; A takes
  // over the new object's values, and the new object is not stored.
  auto it = tickedPersonsDictionary_.find(*id);
  if (it != tickedPersonsDictionary_.end()) {
    if (it->second != person) it->second->copyValuesFromPersonTickItem(*person);
    it->second->setTicked(true);
    return;
  }
  tickedPersonsDictionary_.emplace(*id, person);
  orderedArray_.push_back(person);
}

void QVTickedPersonsItem::untickAndRemoveItem(const PersonRef& person) {
  fnd::assertMainThread();
  if (!person) return;
  person->setTicked(false);
  orderedArray_.erase(std::remove(orderedArray_.begin(), orderedArray_.end(), person), orderedArray_.end());
  if (const auto& id = person->qvId()) {
    auto it = tickedPersonsDictionary_.find(*id);
    if (it != tickedPersonsDictionary_.end()) {
      // Whatever is held under the id goes; a held object other than the one
      // passed leaves the order too, so table and order stay the same set.
      const PersonRef held = it->second;
      // The pointer was copied first, since erasing the entry would invalidate a reference into
      // it.
      tickedPersonsDictionary_.erase(it);
      orderedArray_.erase(std::remove(orderedArray_.begin(), orderedArray_.end(), held), orderedArray_.end());
    }
  }
}

std::vector<QVTickedPersonsItem::PersonRef> QVTickedPersonsItem::items() const {
  std::vector<PersonRef> out;
  out.reserve(tickedPersonsDictionary_.size());
  // The map yields people sorted by id, not by picking order.
  for (const auto& [id, person] : tickedPersonsDictionary_) out.push_back(person);
  return out;
}

QVTickedPersonsItem::PersonRef QVTickedPersonsItem::itemForKey(const std::string& personId) const {
  auto it = tickedPersonsDictionary_.find(personId);
  return it == tickedPersonsDictionary_.end() ? nullptr : it->second;
}
