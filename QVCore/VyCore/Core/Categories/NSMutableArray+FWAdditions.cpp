/*
 * Keeps nil objects and bad indexes away from the array, and reverses an array by swapping inward
 * from both ends.
 */
#include "QVCore/VyCore/Core/Categories/NSMutableArray+FWAdditions.h"

#include <utility>

namespace NSMutableArrayFWAdditions {

void addSafeObject(fnd::Array& array, const fnd::Value& object) {
  if (!object.isNil()) array.push_back(object);
}

void addNonnilObject(fnd::Array& array, const fnd::Value& object) { addSafeObject(array, object); }

void insertSafeObject(fnd::Array& array, const fnd::Value& object, size_t index) {
  if (object.isNil() || index > array.size()) return;
  array.insert(array.begin() + static_cast<std::ptrdiff_t>(index), object);
}

void reverse(fnd::Array& array) {
  const size_t count = array.size();
  // The test count > 1 comes first because count - 1 - i would wrap around for an empty array.
  for (size_t i = 0; count > 1 && i < count - 1 - i; ++i) std::swap(array[i], array[count - 1 - i]);
}

}  // namespace NSMutableArrayFWAdditions
