// Null-safe reads of server lists and small list utilities. An index out of
// range reads as nil; nothing here fails.
#pragma once

#include <cstddef>
#include <string_view>

#include "Platform/Foundation/Value.h"

namespace NSArrayTools {

// The element, or nil when the index is not below the count.
fnd::Value objectAtSafeIndex(const fnd::Array& array, size_t index);
// The same on any value: a value that is not an array reads as empty.
fnd::Value objectAtSafeIndex(const fnd::Value& array, size_t index);

// The element before / after the first element equal to the object; nil when no
// element is equal or there is no neighbour on that side.
fnd::Value previourWithObject(const fnd::Array& array, const fnd::Value& object);
fnd::Value nextWithObject(const fnd::Array& array, const fnd::Value& object);

// A shuffled copy (every order equally likely).
fnd::Array randomOrderArray(const fnd::Array& array);
// A copy sorted by the current locale's case-insensitive comparison of the
// string elements (any other element sorts by its description).
fnd::Array sortedArray(const fnd::Array& array);

// Sends the message, with no, one or two argument objects, to every element in
// index order (see NSObjectTools::performSelector); results are dropped. Elements
// that are not objects, or do not answer the message, are passed over.
void perform(const fnd::Array& array, std::string_view selector);
void perform(const fnd::Array& array, std::string_view selector, const fnd::Value& object);
void perform(const fnd::Array& array, std::string_view selector, const fnd::Value& object1, const fnd::Value& object2);

}  // namespace NSArrayTools
