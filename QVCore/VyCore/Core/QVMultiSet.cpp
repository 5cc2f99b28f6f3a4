/*
 * Counts names in an fnd::Value that the constructor and setInnerDictionary keep a dictionary,
 * which is why the members use dictPtr() and mutableDict() without a null test. Both addObject
 * forms end in the static addObjectWithDict, which reads the old count, adds to it and stores the
 * sum.
 */
#include "QVCore/VyCore/Core/QVMultiSet.h"

#include "Platform/Foundation/Strings.h"
#include "QVCore/VyCore/Core/Categories/NSDictionary+Tools.h"

namespace {

// A stored count: numbers by their integer value, strings by their leading integer.
int64_t countValue(const fnd::Value& v) {
  if (v.isString()) return fnd::stringLongLongValue(v.string());
  return v.int64Value();
}

}  // namespace

QVMultiSet::QVMultiSet() : innerDictionary_(fnd::Dictionary()) {}

void QVMultiSet::setInnerDictionary(fnd::Value dictionary) {
  // Anything but a dictionary, nil included, is replaced by an empty one.
  innerDictionary_ = dictionary.isDict() ? std::move(dictionary) : fnd::Value(fnd::Dictionary());
}

void QVMultiSet::addObject(std::string_view object) { addObject(object, 1); }

void QVMultiSet::addObject(std::string_view object, int64_t occurrences) {
  addObjectWithDict(*innerDictionary_.mutableDict(), object, occurrences);
}

size_t QVMultiSet::count() const { return innerDictionary_.dictPtr()->size(); }

int64_t QVMultiSet::countObject(std::string_view object) const {
  return countValue(NSDictionaryTools::objectForSafeKey(*innerDictionary_.dictPtr(), object));
}

std::vector<std::string> QVMultiSet::allObjects() const { return innerDictionary_.dictPtr()->keys(); }

void QVMultiSet::addObjectWithDict(fnd::Dictionary& dict, std::string_view object) {
  addObjectWithDict(dict, object, 1);
}

void QVMultiSet::addObjectWithDict(fnd::Dictionary& dict, std::string_view object, int64_t occurrences) {
  fnd::Value entry = NSDictionaryTools::objectForSafeKey(dict, object);
  // A stored string is turned into a number on its first update: "3" plus 2 is written back as the
  // integer 5. Occurrences may be negative, and a name whose total falls to 0 stays in the
  // dictionary and still counts in count().
  const int64_t total = entry.isNil() ? occurrences : countValue(entry) + occurrences;
  dict.set(std::string(object), fnd::Value(total));
}
