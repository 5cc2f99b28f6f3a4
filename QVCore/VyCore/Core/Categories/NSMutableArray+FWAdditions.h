// Null-safe filling of lists: nil objects and indexes out of range are ignored.
#pragma once

#include <cstddef>

#include "Platform/Foundation/Value.h"

namespace NSMutableArrayFWAdditions {

// Appends the object when it is not nil (two names for one operation).
void addSafeObject(fnd::Array& array, const fnd::Value& object);
void addNonnilObject(fnd::Array& array, const fnd::Value& object);
// Inserts the object when it is not nil and the index is at most the count (the
// count itself appends); otherwise nothing happens.
void insertSafeObject(fnd::Array& array, const fnd::Value& object, size_t index);
// Reverses the list in place.
void reverse(fnd::Array& array);

}  // namespace NSMutableArrayFWAdditions
