/*
 * Holds a row's current values beside the values last known to be in the store; the difference
 * between the two arrays is what makes a row updated. Reads and writes go through the attribute
 * index and first have the context load a fault. Numbers are coerced on the way in, while kinds
 * that do not fit are only found by valueFitsAttribute, which the context calls before saving.
 */
#include "Platform/Store/ManagedObject.h"

#include <cmath>
#include <limits>

#include "Platform/Foundation/Format.h"
#include "Platform/Store/ManagedObjectContext.h"

namespace store {

ManagedObject::ManagedObject(std::shared_ptr<const EntityDescription> entity)
    : entity_(std::move(entity)), values_(entity_->attributes().size()), committed_(entity_->attributes().size()) {}

std::shared_ptr<ManagedObject> ManagedObject::make(std::shared_ptr<const EntityDescription> entity) {
  return std::make_shared<ManagedObject>(std::move(entity));
}

fnd::Value ManagedObject::value(std::string_view key) const {
  int i = entity_->indexOfAttribute(key);
  if (i < 0) return {};
  // Loading is hidden behind a const read, hence the cast. If the context is gone the row stays a
  // fault and the unloaded value is returned.
  if (fault_) {
    if (auto ctx = context_.lock()) ctx->fulfillFault(const_cast<ManagedObject&>(*this));
  }
  return values_[static_cast<size_t>(i)];
}

bool ManagedObject::setValue(std::string_view key, fnd::Value v) {
  int i = entity_->indexOfAttribute(key);
  if (i < 0) return false;
  // The load has to come before the write: it overwrites the whole value array, and it fills the
  // committed values that isUpdated compares against.
  if (fault_) {
    if (auto ctx = context_.lock()) ctx->fulfillFault(*this);
  }
  values_[static_cast<size_t>(i)] =
      coerceForAttribute(entity_->attributes()[static_cast<size_t>(i)].type, std::move(v));
  // Just stored rows are reported: save writes an inserted row whole, and a deleted row is not
  // updated.
  if (state_ == State::Saved) {
    if (auto ctx = context_.lock()) ctx->objectDidChange(*this);
  }
  return true;
}

// Compares values instead of keeping a dirty flag, so a number set from 1 to 2 and back to 1 is no
// longer an update.
bool ManagedObject::isUpdated() const {
  if (state_ != State::Saved || fault_) return false;
  for (size_t i = 0; i < values_.size(); ++i) {
    // Kinds matter too: a string "1" stored over the number 1 is a change.
    if (values_[i].kind() != committed_[i].kind() || values_[i] != committed_[i]) return true;
  }
  return false;
}

std::string ManagedObject::description() const {
  std::string out = fnd::format("<%@: %p> (entity: %@; id: %lld", entity_->name(), static_cast<const void*>(this),
                                entity_->name(), static_cast<long long>(storeId_));
  // A fault is printed as such and not loaded, so describing a row runs no query.
  if (fault_) return out + "; data: <fault>)";
  out += "; data: {";
  for (size_t i = 0; i < values_.size(); ++i) {
    out += fnd::format("\n    %@ = %@;", entity_->attributes()[i].name, values_[i]);
  }
  return out + "\n})";
}

fnd::Value coerceForAttribute(AttributeType type, fnd::Value v) {
  if (!v.isNumber()) return v;
  switch (type) {
    case AttributeType::Boolean: return fnd::Value(v.boolValue());
    case AttributeType::Integer16:
    case AttributeType::Integer32:
    case AttributeType::Integer64: {
      if (v.isReal()) {
        double d = v.doubleValue();
        if (!std::isfinite(d)) return fnd::Value(0L);
        // The bound lies just under 2^63 (about 9.223e18), so with a 64-bit long the cast below
        // cannot overflow. Reals beyond it saturate; the rest are cut toward zero, 2.9 to 2 and
        // -2.9 to -2.
        if (d >= 9.2e18) return fnd::Value(std::numeric_limits<long>::max());
        if (d <= -9.2e18) return fnd::Value(std::numeric_limits<long>::min());
        return fnd::Value(static_cast<long>(d));
      }
      if (v.kind() == fnd::Value::Kind::Unsigned) {
        uint64_t u = v.uint64Value();
        return fnd::Value(u > static_cast<uint64_t>(std::numeric_limits<long>::max()) ? std::numeric_limits<long>::max()
                                                                                      : static_cast<long>(u));
      }
      return fnd::Value(static_cast<long>(v.int64Value()));
    }
    case AttributeType::Double: return fnd::Value(v.doubleValue());
    // Narrowing to float and widening again drops the extra precision at once: 0.1 becomes about
    // 0.100000001.
    case AttributeType::Float: return fnd::Value(static_cast<double>(static_cast<float>(v.doubleValue())));
    case AttributeType::String:
    case AttributeType::Date: return v;
  }
  return v;
}

bool valueFitsAttribute(AttributeType type, const fnd::Value& v) {
  if (v.isNil()) return true;
  switch (type) {
    case AttributeType::String: return v.isString();
    case AttributeType::Boolean: return v.isBool();
    case AttributeType::Integer16:
    case AttributeType::Integer32:
    case AttributeType::Integer64: return v.kind() == fnd::Value::Kind::Integer;
    case AttributeType::Double:
    case AttributeType::Float: return v.isReal();
    case AttributeType::Date: return v.isDate();
  }
  return false;
}

}  // namespace store
