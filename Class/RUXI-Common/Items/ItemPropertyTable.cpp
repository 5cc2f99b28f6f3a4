/*
 * Finds declared properties by name along a chain of class tables, and converts loose values to
 * the member types that the builder's setters store. A table points to its parent without owning
 * it, so the parent must outlive it. The converters answer false for a kind they can't read and
 * then leave the target as it was.
 */
#include "Class/RUXI-Common/Items/ItemPropertyTable.h"

#include "Platform/Foundation/Strings.h"

namespace items {

bool Property::isNumeric() const {
  switch (kind) {
    case PropertyKind::Int16:
    case PropertyKind::Int32:
    case PropertyKind::Int64:
    case PropertyKind::Float:
    case PropertyKind::Double:
    case PropertyKind::UInt64: return true;
    default: return false;
  }
}

PropertyTable::PropertyTable(const PropertyTable* parent, std::vector<Property> own)
    : parent_(parent), own_(std::move(own)) {
  // Positions rather than pointers, so the index stays right when a table is copied. For a name
  // given twice, emplace keeps the first.
  for (size_t i = 0; i < own_.size(); ++i) index_.emplace(own_[i].name, i);
}

const Property* PropertyTable::find(std::string_view name) const {
  // The class's own table comes first, so a redeclared name hides the ancestor's.
  for (const PropertyTable* t = this; t; t = t->parent_) {
    auto it = t->index_.find(name);
    if (it != t->index_.end()) return &t->own_[it->second];
  }
  return nullptr;
}

// Hidden ancestor properties are listed too, so a redeclared name appears twice. The pointers lead
// into the tables' own storage.
std::vector<const Property*> PropertyTable::all() const {
  std::vector<const Property*> out;
  for (const PropertyTable* t = this; t; t = t->parent_) {
    for (const Property& p : t->own_) out.push_back(&p);
  }
  return out;
}

namespace detail {

namespace {

// A number value or numeric text read as a 64-bit integer; NO for other kinds.
bool readInteger(const fnd::Value& v, int64_t& out) {
  if (v.isNumber()) {
    out = v.int64Value();
    return true;
  }
  if (v.isString()) {
    out = fnd::stringLongLongValue(v.string());
    return true;
  }
  return false;
}

bool readReal(const fnd::Value& v, double& out) {
  if (v.isNumber()) {
    out = v.doubleValue();
    return true;
  }
  if (v.isString()) {
    out = fnd::stringDoubleValue(v.string());
    return true;
  }
  return false;
}

}  // namespace

bool toInt16(const fnd::Value& v, int16_t& out) {
  int64_t i;
  if (!readInteger(v, i)) return false;
  // Keeps the low 16 bits: 70000 is stored as 4464 (70000 - 65536).
  out = static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint64_t>(i)));
  return true;
}

bool toInt32(const fnd::Value& v, int32_t& out) {
  int64_t i;
  if (!readInteger(v, i)) return false;
  // Numbers wrap to their low 32 bits, while text is read again by the 32-bit text read; for text,
  // readInteger() only confirms the kind.
  out = v.isString() ? fnd::stringIntValue(v.string())
                     : static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(i)));
  return true;
}

bool toInt64(const fnd::Value& v, int64_t& out) { return readInteger(v, out); }

bool toUInt64(const fnd::Value& v, uint64_t& out) {
  // Numbers take the unsigned read directly; text goes through the signed one, so "-1" sets every
  // bit.
  if (v.isNumber()) {
    out = v.uint64Value();
    return true;
  }
  int64_t i;
  if (!readInteger(v, i)) return false;
  out = static_cast<uint64_t>(i);
  return true;
}

bool toFloat(const fnd::Value& v, float& out) {
  double d;
  if (!readReal(v, d)) return false;
  out = static_cast<float>(d);
  return true;
}

bool toDouble(const fnd::Value& v, double& out) { return readReal(v, out); }

bool toBool(const fnd::Value& v, bool& out) {
  if (v.isNumber()) {
    // A real is tested as a real, since cutting 0.5 to an integer first would make it false.
    out = v.isReal() ? v.doubleValue() != 0 : v.int64Value() != 0;
    return true;
  }
  if (v.isString()) {
    out = fnd::stringBoolValue(v.string());
    return true;
  }
  return false;
}

bool toString(const fnd::Value& v, std::optional<std::string>& out) {
  if (v.isString()) {
    out = v.string();
    return true;
  }
  // A whole number where a text belongs (ids are often sent as numbers) keeps
  // its decimal text.
  if (v.isInteger()) {
    out = v.description();
    return true;
  }
  return false;
}

}  // namespace detail
}  // namespace items
