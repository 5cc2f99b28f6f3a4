/*
 * Reads one entry of a people list and offers two list edits, putting a person first and taking a
 * person out. Both edits work on a copy of the vector and leave the caller's list as it was, but
 * the relations in the copy are the same shared objects.
 */
#include "Class/RUXI-Common/Items/QVRelationItem.h"

#include <algorithm>

#include "Class/RUXI-Common/Items/ItemReads.h"
#include "Class/RUXI-Common/Items/QVPersonItem.h"
#include "Class/RUXI-Common/Items/QVPersonItemFactory.h"

void QVRelationItem::initWithDict(const fnd::Value& dict) {
  QVRawItem::initWithDict(dict);
  const fnd::Dictionary* d = dict.dictPtr();
  if (!d) return;
  personItem_ = QVPersonItemFactory::getInstance()->personItemWithInfo(d->get("user"));
  watched_ = items::boolForKey(*d, "watched");
  unread_ = items::boolForKey(*d, "unread");
  distance_ = items::int32ForKey(*d, "distance");
  connectType_ = items::stringForKey(*d, "connectType");
}

void QVRelationItem::initFakeItem() {
  QVRawItem::initFakeItem();
  personItem_ = createFakeItem<QVPersonItem>();
}

namespace QVRelationItemList {

namespace {

auto samePerson(const std::shared_ptr<QVPersonItem>& person) {
  return [person](const std::shared_ptr<QVRelationItem>& r) {
    // Compares ids, not pointers, so another object for the same person also matches. An entry
    // without a person never does.
    return r->personItem() && r->personItem()->qvId() == person->qvId();
  };
}

}  // namespace

QVRawItem::List<QVRelationItem> withFakeRelationFirst(const QVRawItem::List<QVRelationItem>& list,
                                                      const std::shared_ptr<QVPersonItem>& person) {
  // Also protects samePerson(), which reads the person's id without a check of its own.
  if (!person) return list;
  std::vector<std::shared_ptr<QVRelationItem>> out;
  out.reserve((list ? list->size() : 0) + 1);
  if (list) out = *list;
  auto same = std::find_if(out.begin(), out.end(), samePerson(person));
  if (same != out.end()) out.erase(same);
  auto relation = std::make_shared<QVRelationItem>();
  relation->setFake(true);
  relation->setPersonItem(person);
  // With the list A, B, C and person B the result is new B, A, C; a nil list becomes a list of
  // one.
  out.insert(out.begin(), relation);
  return out;
}

QVRawItem::List<QVRelationItem> withoutPerson(const QVRawItem::List<QVRelationItem>& list,
                                              const std::shared_ptr<QVPersonItem>& person) {
  // Returning the list itself keeps nil and empty apart.
  if (!person || !list || list->empty()) return list;
  auto out = *list;
  auto same = std::find_if(out.begin(), out.end(), samePerson(person));
  if (same == out.end()) return list;
  out.erase(same);
  return out;
}

}  // namespace QVRelationItemList
