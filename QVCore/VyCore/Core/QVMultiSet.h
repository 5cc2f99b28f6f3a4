// QVMultiSet: a counted set of names over a dictionary from name to its number
// of occurrences (a 64-bit number). The static forms count into any mutable
// dictionary used the same way.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/Foundation/Object.h"
#include "Platform/Foundation/Value.h"
#include "Platform/Foundation/ClassRegistry.h"

class QVMultiSet : public fnd::Object {
 public:
  QVMultiSet();

  // The inner dictionary itself (shared, live: changes through it are the set's).
  const fnd::Value& innerDictionary() const { return innerDictionary_; }
  void setInnerDictionary(fnd::Value dictionary);
  const fnd::Value& dictionary() const { return innerDictionary_; }
  const fnd::Value& allObjectsWithOccurrence() const { return innerDictionary_; }

  void addObject(std::string_view object);
  void addObject(std::string_view object, int64_t occurrences);
  // Distinct objects, not the sum of their occurrences.
  size_t count() const;
  // The stored count, 0 for an object never added.
  int64_t countObject(std::string_view object) const;
  std::vector<std::string> allObjects() const;

  static void addObjectWithDict(fnd::Dictionary& dict, std::string_view object);
  static void addObjectWithDict(fnd::Dictionary& dict, std::string_view object, int64_t occurrences);

  RUXI_CLASS(QVMultiSet, fnd::Object)

 private:
  fnd::Value innerDictionary_;
};
