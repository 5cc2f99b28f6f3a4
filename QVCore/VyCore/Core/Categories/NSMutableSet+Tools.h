// Sets of values (equal values count once) and their null-safe filling.
#pragma once

#include <unordered_set>

#include "Platform/Foundation/Value.h"

namespace NSMutableSetTools {

struct ValueHash {
  size_t operator()(const fnd::Value& v) const { return v.hash(); }
};
using ValueSet = std::unordered_set<fnd::Value, ValueHash>;

// Adds the object when it is not nil.
void addSafeObject(ValueSet& set, const fnd::Value& object);

}  // namespace NSMutableSetTools
