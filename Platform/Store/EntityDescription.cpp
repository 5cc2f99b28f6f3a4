/*
 * Checks an entity's names once, at construction, and then answers lookups by attribute name. The
 * position indexOfAttribute returns ties the store together: rows index their value arrays with
 * it, and SQL columns and parameters follow the same order. makeObject calls shared_from_this, so
 * the description must already be held by a shared_ptr.
 */
#include "Platform/Store/EntityDescription.h"

#include <cstdio>
#include <cstdlib>
#include <set>

#include "Platform/Store/ManagedObject.h"

namespace store {

namespace {

[[noreturn]] void badModel(const std::string& what) {
  std::fprintf(stderr, "store: invalid model: %s\n", what.c_str());
  std::abort();
}

}  // namespace

EntityDescription::EntityDescription(std::string name, std::vector<AttributeDescription> attributes, Factory factory)
    : name_(std::move(name)), attributes_(std::move(attributes)), factory_(std::move(factory)) {
  if (!isIdentifier(name_)) badModel("entity name '" + name_ + "'");
  std::set<std::string> seen;
  for (const auto& a : attributes_) {
    // Z_PK is the primary-key column of every table.
    if (!isIdentifier(a.name) || a.name == "Z_PK" || !seen.insert(a.name).second) {
      badModel("attribute '" + a.name + "' of " + name_);
    }
  }
}

int EntityDescription::indexOfAttribute(std::string_view name) const {
  for (size_t i = 0; i < attributes_.size(); ++i) {
    if (attributes_[i].name == name) return static_cast<int>(i);
  }
  return -1;
}

const AttributeDescription* EntityDescription::attribute(std::string_view name) const {
  int i = indexOfAttribute(name);
  return i < 0 ? nullptr : &attributes_[static_cast<size_t>(i)];
}

std::shared_ptr<ManagedObject> EntityDescription::makeObject() const {
  auto self = shared_from_this();
  // A custom factory wins over the plain row; it gets the owning pointer, so the row can keep its
  // description alive.
  if (factory_) return factory_(self);
  return ManagedObject::make(self);
}

// Accepts 1 to 64 ASCII characters with no leading digit: a1 passes, 1a does not.
bool EntityDescription::isIdentifier(std::string_view name) {
  if (name.empty() || name.size() > 64) return false;
  for (size_t i = 0; i < name.size(); ++i) {
    char c = name[i];
    bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
    bool digit = c >= '0' && c <= '9';
    if (!(letter || (digit && i > 0))) return false;
  }
  return true;
}

}  // namespace store
