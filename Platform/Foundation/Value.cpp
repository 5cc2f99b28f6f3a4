/*
 * Builds, reads, compares, hashes, copies and prints the dynamic value. The kind picks the live
 * union member, so each accessor tests it first and answers a mismatch with zero, an empty string,
 * nullptr or the shared nil. Containers, data and objects sit behind one untyped shared pointer,
 * cast back according to the kind. Equality and hashing must change together, since values that
 * compare equal have to hash alike. Printing recurses between description() and describeInto(),
 * and deepCopy() recurses too, so a container must not end up inside itself.
 */
#include "Platform/Foundation/Value.h"

#include <cctype>
#include <cmath>
#include <ctime>
#include <cstdio>
#include <cstring>
#include <functional>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "Platform/Foundation/Strings.h"

namespace fnd {

namespace {

// Lets string() return a reference for other kinds; a function-local static is built on first use,
// so calls made during static initialisation work too.
const std::string& emptyString() {
  static const std::string s;
  return s;
}

// Bool belongs here, so true and 1 are compared as exact integers rather than through doubles.
bool isIntegralKind(Value::Kind k) {
  return k == Value::Kind::Bool || k == Value::Kind::Integer || k == Value::Kind::Unsigned;
}

// Texts that the old-style plist description prints without quotes.
bool isBareWord(const std::string& s) {
  // An empty text needs its quotes, or nothing would be printed in its place.
  if (s.empty()) return false;
  // The unsigned char matters: std::isalnum is undefined for negative values, and the 0x80 test
  // lets UTF-8 bytes through bare. A hyphen or space forces quotes, so a-b prints as "a-b".
  for (unsigned char c : s) {
    if (!(std::isalnum(c) || c == '_' || c == '.' || c == '/' || c >= 0x80)) return false;
  }
  return true;
}

std::string quoted(const std::string& s) {
  if (isBareWord(s)) return s;
  std::string out = "\"";
  for (char c : s) {
    // Only the backslash is added here; the character itself follows at the end of the loop body.
    // A newline is replaced whole and skips that step.
    if (c == '"' || c == '\\') out += '\\';
    if (c == '\n') {
      out += "\\n";
      continue;
    }
    out += c;
  }
  out += '"';
  return out;
}

void describeInto(const Value& v, std::string& out, int indent);

void indentInto(std::string& out, int indent) { out.append(static_cast<size_t>(indent) * 4, ' '); }

// Strings are quoted only as members of a container; description() of a string on its own returns
// the raw text.
void describeElement(const Value& v, std::string& out, int indent) {
  if (v.isString()) {
    out += quoted(v.string());
  } else {
    describeInto(v, out, indent);
  }
}

// Handles the two container kinds itself and passes the rest to description(), which sends only
// containers back here. The opening bracket is not indented, because the caller has already
// written the indent or the "key = " before it.
void describeInto(const Value& v, std::string& out, int indent) {
  switch (v.kind()) {
    case Value::Kind::Array: {
      out += "(\n";
      const Array& a = *v.arrayPtr();
      for (size_t i = 0; i < a.size(); ++i) {
        indentInto(out, indent + 1);
        describeElement(a[i], out, indent + 1);
        // Array elements are separated by commas, with none after the last, whereas every
        // dictionary entry ends in a semicolon.
        if (i + 1 < a.size()) out += ',';
        out += '\n';
      }
      indentInto(out, indent);
      out += ')';
      break;
    }
    case Value::Kind::Dictionary: {
      out += "{\n";
      for (const auto& [k, val] : *v.dictPtr()) {
        indentInto(out, indent + 1);
        out += quoted(k);
        out += " = ";
        describeElement(val, out, indent + 1);
        out += ";\n";
      }
      indentInto(out, indent);
      out += '}';
      break;
    }
    default: out += v.description();
  }
}

// Value trees are many small nodes, made and let go a reply at a time. With
// glibc's fast bins a released node is only parked, and the next large request
// (a big dictionary's block, say) walks every parked node, cold by then, to
// merge it with its neighbours: after a large reply that walk costs more than
// the release itself. Without them a node is merged as it is released, while
// it is still in the cache, and the per-thread cache still serves the short
// lived small blocks. Set once, before main, for the whole process.
[[maybe_unused]] const bool kNodesMergeOnRelease = [] {
#if defined(__GLIBC__) && defined(M_MXFAST)
  mallopt(M_MXFAST, 0);
#endif
  return true;
}();

uint64_t mix(uint64_t h) {
  h ^= h >> 33;
  h *= 0xff51afd7ed558ccdULL;
  h ^= h >> 33;
  return h;
}

}  // namespace

const Value& nilValue() {
  static const Value v{};
  return v;
}

Value Value::null() {
  Value v;
  v.kind_ = Kind::Null;
  return v;
}

Value::Value(bool b) : kind_(Kind::Bool) { b_ = b; }
Value::Value(long i) : kind_(Kind::Integer) { i_ = i; }
Value::Value(unsigned long i) : kind_(Kind::Unsigned) { u_ = i; }
Value::Value(double d) : kind_(Kind::Real) { d_ = d; }
// A null pointer leaves the value nil, not an empty string; the shared pointer constructors below
// treat null the same way.
Value::Value(const char* s) {
  if (s) setText(s);
}
Value::Value(std::string s) : kind_(Kind::String), s_(std::move(s)) {}
Value::Value(Array a) : kind_(Kind::Array), p_(std::make_shared<Array>(std::move(a))) {}
Value::Value(Dictionary d) : kind_(Kind::Dictionary), p_(std::make_shared<Dictionary>(std::move(d))) {}
Value::Value(std::shared_ptr<Array> a) {
  if (a) setReference(Kind::Array, std::move(a));
}
Value::Value(std::shared_ptr<Dictionary> d) {
  if (d) setReference(Kind::Dictionary, std::move(d));
}
Value::Value(ObjectRef o) {
  if (o) setReference(Kind::Object, std::move(o));
}

Value Value::data(Bytes bytes) { return data(std::make_shared<Bytes>(std::move(bytes))); }

// Adopts the caller's buffer without copying, so later changes through either holder are seen by
// both.
Value Value::data(std::shared_ptr<Bytes> bytes) {
  Value v;
  if (bytes) v.setReference(Kind::Data, std::move(bytes));
  return v;
}

// Shares its storage with Real but not its kind: doubleValue() of a date is 0, and dateValue() of
// a real is 0.
Value Value::date(double secondsSince1970) {
  Value v;
  v.kind_ = Kind::Date;
  v.d_ = secondsSince1970;
  return v;
}

Value Value::array(std::initializer_list<Value> items) { return Value(Array(items)); }

// The entries pass through Dictionary::set(), so a nil member is left out and a repeated key keeps
// its last value.
Value Value::dict(std::initializer_list<std::pair<std::string, Value>> items) { return Value(Dictionary(items)); }

bool Value::boolValue() const {
  switch (kind_) {
    case Kind::Bool: return b_;
    case Kind::Integer: return i_ != 0;
    case Kind::Unsigned: return u_ != 0;
    case Kind::Real: return d_ != 0.0;
    default: return false;
  }
}

int64_t Value::int64Value() const {
  switch (kind_) {
    case Kind::Bool: return b_ ? 1 : 0;
    case Kind::Integer: return i_;
    // Values above INT64_MAX wrap to negative: UINT64_MAX reads as -1. operator== therefore looks
    // at the kind before trusting the sign.
    case Kind::Unsigned: return static_cast<int64_t>(u_);
    case Kind::Real: {
      if (std::isnan(d_)) return 0;
      // The limit is 2^63, since INT64_MAX has no exact double. Casting an out-of-range double is
      // undefined, so both ends are clamped and NaN gives 0; the cast itself truncates, -1.9 to
      // -1.
      if (d_ >= 9.2233720368547758e18) return INT64_MAX;
      if (d_ <= -9.2233720368547758e18) return INT64_MIN;
      return static_cast<int64_t>(d_);
    }
    default: return 0;
  }
}

uint64_t Value::uint64Value() const {
  switch (kind_) {
    case Kind::Unsigned: return u_;
    case Kind::Real:
      // Casting a negative double straight to unsigned can be undefined, so it goes through the
      // signed read and wraps: -1.0 gives UINT64_MAX. NaN comes out as 0.
      if (std::isnan(d_) || d_ <= 0) return static_cast<uint64_t>(int64Value());
      if (d_ >= 1.8446744073709552e19) return UINT64_MAX;
      return static_cast<uint64_t>(d_);
    default: return static_cast<uint64_t>(int64Value());
  }
}

double Value::doubleValue() const {
  switch (kind_) {
    case Kind::Bool: return b_ ? 1.0 : 0.0;
    case Kind::Integer: return static_cast<double>(i_);
    case Kind::Unsigned: return static_cast<double>(u_);
    case Kind::Real: return d_;
    default: return 0.0;
  }
}

double Value::dateValue() const { return kind_ == Kind::Date ? d_ : 0.0; }

const std::string& Value::string() const { return kind_ == Kind::String ? s_ : emptyString(); }
const std::string* Value::stringPtr() const { return kind_ == Kind::String ? &s_ : nullptr; }
const Array* Value::arrayPtr() const { return kind_ == Kind::Array ? static_cast<const Array*>(p_.get()) : nullptr; }
const Dictionary* Value::dictPtr() const {
  return kind_ == Kind::Dictionary ? static_cast<const Dictionary*>(p_.get()) : nullptr;
}
const Bytes* Value::dataPtr() const { return kind_ == Kind::Data ? static_cast<const Bytes*>(p_.get()) : nullptr; }
Array* Value::mutableArray() { return kind_ == Kind::Array ? static_cast<Array*>(p_.get()) : nullptr; }
Dictionary* Value::mutableDict() { return kind_ == Kind::Dictionary ? static_cast<Dictionary*>(p_.get()) : nullptr; }
Bytes* Value::mutableData() { return kind_ == Kind::Data ? static_cast<Bytes*>(p_.get()) : nullptr; }
// The result is one more holder of the same array. releaseListAhead() relies on this: the member
// plus this reference make a use count of exactly 2 when nobody else holds the list.
std::shared_ptr<Array> Value::arrayRef() const {
  return kind_ == Kind::Array ? std::static_pointer_cast<Array>(p_) : nullptr;
}
std::shared_ptr<Dictionary> Value::dictRef() const {
  return kind_ == Kind::Dictionary ? std::static_pointer_cast<Dictionary>(p_) : nullptr;
}
std::shared_ptr<Bytes> Value::dataRef() const {
  return kind_ == Kind::Data ? std::static_pointer_cast<Bytes>(p_) : nullptr;
}
// The void pointer must be cast to the type it was stored as. The template constructor converts a
// subclass to Object first, so this cast holds even where Object is not at the subclass's start.
ObjectRef Value::object() const { return kind_ == Kind::Object ? std::static_pointer_cast<Object>(p_) : nullptr; }

// A wrong kind or an index past the end gives the shared nil, so chained lookups need no checks
// between steps. A reference to a real element lasts only until the array is changed or released.
const Value& Value::operator[](size_t index) const {
  const Array* a = arrayPtr();
  if (!a || index >= a->size()) return nilValue();
  return (*a)[index];
}

const Value& Value::operator[](std::string_view key) const {
  const Dictionary* d = dictPtr();
  if (!d) return nilValue();
  return d->get(key);
}

// Dereferences without a null test, relying on constructors that never pair a container kind with
// a null reference. A moved-from value keeps its kind but loses the reference, so assign to it
// before calling this.
size_t Value::count() const {
  switch (kind_) {
    case Kind::Array: return arrayPtr()->size();
    case Kind::Dictionary: return dictPtr()->size();
    case Kind::Data: return dataPtr()->size();
    default: return 0;
  }
}

std::string Value::description() const {
  char buf[64];
  switch (kind_) {
    case Kind::Nil: return "(null)";
    case Kind::Null: return "<null>";
    case Kind::Bool: return b_ ? "1" : "0";
    case Kind::Integer: return std::to_string(i_);
    case Kind::Unsigned: return std::to_string(u_);
    case Kind::Real: std::snprintf(buf, sizeof buf, "%.16g", d_); return buf;
    case Kind::String: return s_;
    case Kind::Date: {
      // Floor, not truncation, keeps times before 1970 in the right second: -0.5 becomes -1 and
      // prints 23:59:59 of the day before.
      time_t t = static_cast<time_t>(std::floor(d_));
      struct tm tmv;
      gmtime_r(&t, &tmv);
      std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S +0000", &tmv);
      return buf;
    }
    case Kind::Data: {
      std::string out = "<";
      const Bytes& b = *dataPtr();
      for (size_t i = 0; i < b.size(); ++i) {
        // Bytes are grouped in fours: 01 02 03 04 05 prints as <01020304 05>.
        if (i && i % 4 == 0) out += ' ';
        std::snprintf(buf, sizeof buf, "%02x", b[i]);
        out += buf;
      }
      out += '>';
      return out;
    }
    case Kind::Array:
    case Kind::Dictionary: {
      std::string out;
      describeInto(*this, out, 0);
      return out;
    }
    case Kind::Object: return object()->description();
  }
  return {};
}

bool Value::operator==(const Value& other) const {
  if (isNumber() && other.isNumber()) {
    if (isIntegralKind(kind_) && isIntegralKind(other.kind_)) {
      // Integer -1 and Unsigned UINT64_MAX have the same 64 bits, so the signs are compared before
      // the bits.
      bool neg1 = kind_ != Kind::Unsigned && int64Value() < 0;
      bool neg2 = other.kind_ != Kind::Unsigned && other.int64Value() < 0;
      if (neg1 != neg2) return false;
      return uint64Value() == other.uint64Value();
    }
    // With a real on either side both become doubles, so integers beyond 2^53 are compared after
    // rounding.
    return doubleValue() == other.doubleValue();
  }
  if (kind_ != other.kind_) return false;
  switch (kind_) {
    case Kind::Nil:
    case Kind::Null: return true;
    case Kind::String: return s_ == other.s_;
    case Kind::Date: return d_ == other.d_;
    // Shared storage is equal without a walk. For the containers below, this also makes an array
    // holding NaN equal to its own shared copy, though NaN differs from itself.
    case Kind::Data: return p_ == other.p_ || *dataPtr() == *other.dataPtr();
    case Kind::Array: return p_ == other.p_ || *arrayPtr() == *other.arrayPtr();
    case Kind::Dictionary: return p_ == other.p_ || *dictPtr() == *other.dictPtr();
    case Kind::Object: return p_ == other.p_ || object()->isEqual(*other.object());
    default: return false;
  }
}

size_t Value::hash() const {
  switch (kind_) {
    case Kind::Nil: return 0;
    case Kind::Null: return 1;
    case Kind::Bool:
    case Kind::Integer:
    case Kind::Unsigned:
    case Kind::Real: {
      // Hashing through double gives true, 1 and 1.0 the same hash, as operator== requires.
      double d = doubleValue();
      if (d == 0.0) d = 0.0;  // -0 and 0 hash alike
      uint64_t bits;
      std::memcpy(&bits, &d, sizeof bits);
      return static_cast<size_t>(mix(bits));
    }
    case Kind::String: return std::hash<std::string>()(s_);
    case Kind::Date: return std::hash<double>()(d_);
    case Kind::Data:
      return std::hash<std::string_view>()(
          std::string_view(reinterpret_cast<const char*>(dataPtr()->data()), dataPtr()->size()));
    // Only the size counts: 3 elements give 100. Equal containers agree whatever their dictionary
    // order, but those of one size all collide, and adding an element changes the hash.
    case Kind::Array: return arrayPtr()->size() * 31 + 7;
    case Kind::Dictionary: return dictPtr()->size() * 37 + 11;
    case Kind::Object: return object()->hash();
  }
  return 0;
}

Value Value::copy() const {
  switch (kind_) {
    case Kind::Array: return Value(Array(*arrayPtr()));
    case Kind::Dictionary: return Value(Dictionary(*dictPtr()));
    case Kind::Data: return Value::data(Bytes(*dataPtr()));
    // Objects are not cloned: the result refers to the same one, in deepCopy() as well.
    default: return *this;
  }
}

Value Value::deepCopy() const {
  switch (kind_) {
    case Kind::Array: {
      Array a;
      a.reserve(arrayPtr()->size());
      for (const Value& v : *arrayPtr()) a.push_back(v.deepCopy());
      return Value(std::move(a));
    }
    case Kind::Dictionary: {
      Dictionary d;
      // Entries are added in order, so the copy enumerates like the source.
      for (const auto& [k, v] : *dictPtr()) d.set(k, v.deepCopy());
      return Value(std::move(d));
    }
    default: return copy();
  }
}

}  // namespace fnd
