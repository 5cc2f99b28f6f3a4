/*
 * Gives objects their default text, the class name and address in angle brackets, and an address
 * hash that agrees with identity equality.
 */
#include "Platform/Foundation/Object.h"

#include <cstdio>
#include <functional>

namespace fnd {

Object::~Object() = default;

std::string Object::description() const {
  char buf[64];
  std::snprintf(buf, sizeof buf, ": %p>", static_cast<const void*>(this));
  return "<" + className() + buf;
}

size_t Object::hash() const { return std::hash<const void*>()(this); }

}  // namespace fnd
