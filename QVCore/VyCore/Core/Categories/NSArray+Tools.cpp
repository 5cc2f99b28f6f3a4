/*
 * Works on lists without changing the caller's: lookups answer nil where there is no element, and
 * reordering is done on a copy. The neighbour lookups share one linear search, and the
 * message-sending overloads pack their arguments into a list for one common loop.
 */
#include "QVCore/VyCore/Core/Categories/NSArray+Tools.h"

#include <algorithm>
#include <random>

#include "Platform/Foundation/Strings.h"
#include "QVCore/VyCore/Core/Categories/NSObject+Tools.h"

namespace NSArrayTools {

namespace {

std::mt19937_64& randomEngine() {
  // Seeded once per thread on first use, so concurrent shuffles share no engine state and need no
  // lock.
  thread_local std::mt19937_64 engine{std::random_device{}()};
  return engine;
}

size_t indexOf(const fnd::Array& array, const fnd::Value& object) {
  for (size_t i = 0; i < array.size(); ++i) {
    if (array[i] == object) return i;
  }
  // The size stands for "not found"; callers must test for it before indexing.
  return array.size();
}

void performAll(const fnd::Array& array, std::string_view selector, const fnd::Array& arguments) {
  for (const fnd::Value& element : array) {
    fnd::ObjectRef object = element.object();
    if (object) NSObjectTools::performSelector(*object, selector, arguments);
  }
}

}  // namespace

fnd::Value objectAtSafeIndex(const fnd::Array& array, size_t index) {
  return index < array.size() ? array[index] : fnd::Value();
}

fnd::Value objectAtSafeIndex(const fnd::Value& array, size_t index) {
  const fnd::Array* a = array.arrayPtr();
  return a ? objectAtSafeIndex(*a, index) : fnd::Value();
}

fnd::Value previourWithObject(const fnd::Array& array, const fnd::Value& object) {
  size_t i = indexOf(array, object);
  // Index 0 has no predecessor, and i - 1 would wrap round because the index is unsigned.
  if (i == array.size() || i == 0) return fnd::Value();
  return array[i - 1];
}

fnd::Value nextWithObject(const fnd::Array& array, const fnd::Value& object) {
  size_t i = indexOf(array, object);
  // One test covers both misses: with three elements, the last gives 2 + 1 >= 3 and an absent
  // object gives 3 + 1 >= 3.
  if (i + 1 >= array.size()) return fnd::Value();
  return array[i + 1];
}

fnd::Array randomOrderArray(const fnd::Array& array) {
  fnd::Array out = array;
  // Also keeps size() - 1 below from wrapping on an empty list.
  if (out.size() < 2) return out;
  for (size_t i = out.size() - 1; i >= 1; --i) {
    // The range includes i itself, so an element may stay in place; leaving it out would make some
    // orders impossible.
    std::uniform_int_distribution<size_t> pick(0, i);
    size_t j = pick(randomEngine());
    std::swap(out[i], out[j]);
  }
  return out;
}

fnd::Array sortedArray(const fnd::Array& array) {
  fnd::Array out = array;
  // Stable, so elements that compare equal, such as "a" and "A", keep their original order.
  std::stable_sort(out.begin(), out.end(), [](const fnd::Value& a, const fnd::Value& b) {
    const std::string sa = a.isString() ? a.string() : a.description();
    const std::string sb = b.isString() ? b.string() : b.description();
    return fnd::localizedCaseInsensitiveCompare(sa, sb) < 0;
  });
  return out;
}

void perform(const fnd::Array& array, std::string_view selector) { performAll(array, selector, {}); }

void perform(const fnd::Array& array, std::string_view selector, const fnd::Value& object) {
  performAll(array, selector, fnd::Array{object});
}

void perform(const fnd::Array& array, std::string_view selector, const fnd::Value& object1, const fnd::Value& object2) {
  performAll(array, selector, fnd::Array{object1, object2});
}

}  // namespace NSArrayTools
