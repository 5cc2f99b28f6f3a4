// QVTickedPersonsItem: the people picked for one purpose (a caption's
// mentions, an invitation), an ordered set keyed by person id. It holds one
// object per id and never replaces it: ticking another object with a held id
// refreshes the held one, which keeps its place. Callers compare the people
// they get back by object. Main thread only.
#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Class/Controllers/Share/QVPersonTickItem.h"
#include "Platform/Foundation/ClassRegistry.h"
#include "Platform/Foundation/Object.h"

class QVTickedPersonsItem : public fnd::Object {
 public:
  RUXI_CLASS(QVTickedPersonsItem, fnd::Object)
  using PersonRef = std::shared_ptr<QVPersonTickItem>;

  // Ticks the person; a new id is appended, a held one refreshed in place.
  void tickAndAddItem(const PersonRef& person);
  // Clears the tick, takes that very object out of the order and whatever is
  // held under its id out of the table.
  void untickAndRemoveItem(const PersonRef& person);

  size_t count() const { return orderedArray_.size(); }
  // In no particular order.
  std::vector<PersonRef> items() const;
  // In picking order.
  const std::vector<PersonRef>& orderedItems() const { return orderedArray_; }
  PersonRef itemForKey(const std::string& personId) const;
  // The id-to-person table itself.
  const std::map<std::string, PersonRef>& rawDictionary() const { return tickedPersonsDictionary_; }

 private:
  std::map<std::string, PersonRef> tickedPersonsDictionary_;
  std::vector<PersonRef> orderedArray_;
};
