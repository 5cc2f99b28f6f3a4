// STORE_ATTRIBUTE(name, Name): the typed accessors of one attribute of an entity
// class, name() and setName(v), reading and writing the row's value by name, as
// the platform's managed-object subclasses have one dynamic property per
// attribute.
#pragma once

#include "Platform/Foundation/Value.h"

#define STORE_ATTRIBUTE(name, Name)                \
  fnd::Value name() const { return value(#name); } \
  void set##Name(const fnd::Value& v) { setValue(#name, v); }
