// Value: the dynamic value every reply, plist, user default and collection is read
// through.
//
// Kinds are kept apart exactly: nil (no value at all) is not the JSON null; a
// boolean is not a number 0/1 kind; signed and unsigned integers are not reals.
// Arrays, dictionaries and data are reference types, as on the platform we stand
// in for: copying a Value shares the container, and a mutation through
// mutableArray()/mutableDict() is seen by every holder. Use copy() for a new,
// independent container (shallow) or deepCopy().
//
// Dictionaries have string keys and keep insertion order; that order is the
// enumeration order the JSON writers use.
//
// Threading: a Value may be read from any thread; a container being mutated must
// not be shared across threads meanwhile.
#pragma once

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Platform/Foundation/Object.h"

namespace fnd {

class Value;
class Dictionary;
using Array = std::vector<Value>;
using Bytes = std::vector<uint8_t>;

class Value {
 public:
  enum class Kind : uint8_t { Nil, Null, Bool, Integer, Unsigned, Real, String, Data, Date, Array, Dictionary, Object };

  Value() = default;  // nil
  static Value null();
  Value(bool b);
  // Integers: signed kinds become Integer, unsigned kinds Unsigned (long is 64-bit here).
  Value(int i) : Value(static_cast<long>(i)) {}
  Value(long i);
  Value(long long i) : Value(static_cast<long>(i)) {}
  Value(unsigned i) : Value(static_cast<unsigned long>(i)) {}
  Value(unsigned long i);
  Value(unsigned long long i) : Value(static_cast<unsigned long>(i)) {}
  Value(float d) : Value(static_cast<double>(d)) {}
  Value(double d);
  Value(const char* s);
  Value(std::string s);
  Value(std::string_view s) : Value(std::string(s)) {}
  Value(Array a);
  Value(Dictionary d);
  Value(std::shared_ptr<Array> a);
  Value(std::shared_ptr<Dictionary> d);
  Value(ObjectRef o);
  template <class T, class = std::enable_if_t<std::is_base_of_v<Object, T>>>
  Value(std::shared_ptr<T> o) : Value(std::static_pointer_cast<Object>(std::move(o))) {}
  static Value data(Bytes bytes);
  static Value data(std::shared_ptr<Bytes> bytes);
  static Value date(double secondsSince1970);
  static Value array(std::initializer_list<Value> items);
  static Value dict(std::initializer_list<std::pair<std::string, Value>> items);

  // The text member is touched only for strings: copies and moves of the other
  // kinds (most of every parsed reply) stay a few word copies.
  Value(const Value& o) : kind_(o.kind_), p_(o.p_) {
    copyScalar(o);
    if (kind_ == Kind::String) s_ = o.s_;
  }
  Value(Value&& o) noexcept : kind_(o.kind_), p_(std::move(o.p_)) {
    copyScalar(o);
    if (kind_ == Kind::String) s_ = std::move(o.s_);
  }
  // The source may live inside the container this value holds: the container
  // reference is replaced last, when everything else has been taken.
  Value& operator=(const Value& o) {
    if (this != &o) {
      kind_ = o.kind_;
      copyScalar(o);
      if (kind_ == Kind::String) {
        s_ = o.s_;
      } else if (!s_.empty()) {
        std::string().swap(s_);
      }
      p_ = o.p_;
    }
    return *this;
  }
  Value& operator=(Value&& o) noexcept {
    if (this != &o) {
      kind_ = o.kind_;
      copyScalar(o);
      if (kind_ == Kind::String) {
        s_ = std::move(o.s_);
      } else if (!s_.empty()) {
        std::string().swap(s_);
      }
      p_ = std::move(o.p_);
    }
    return *this;
  }
  ~Value() = default;

  Kind kind() const { return kind_; }
  bool isNil() const { return kind_ == Kind::Nil; }
  bool isNull() const { return kind_ == Kind::Null; }
  bool isNilOrNull() const { return kind_ == Kind::Nil || kind_ == Kind::Null; }
  explicit operator bool() const { return kind_ != Kind::Nil; }
  bool isBool() const { return kind_ == Kind::Bool; }
  bool isInteger() const { return kind_ == Kind::Integer || kind_ == Kind::Unsigned; }
  bool isReal() const { return kind_ == Kind::Real; }
  // Booleans count as numbers, as the platform's number object holds them.
  bool isNumber() const { return kind_ == Kind::Bool || isInteger() || kind_ == Kind::Real; }
  bool isString() const { return kind_ == Kind::String; }
  bool isData() const { return kind_ == Kind::Data; }
  bool isDate() const { return kind_ == Kind::Date; }
  bool isArray() const { return kind_ == Kind::Array; }
  bool isDict() const { return kind_ == Kind::Dictionary; }
  bool isObject() const { return kind_ == Kind::Object; }

  // Numeric reads of a number value (bool gives 0/1); 0 for every other kind.
  bool boolValue() const;
  int64_t int64Value() const;
  uint64_t uint64Value() const;
  double doubleValue() const;
  // Dates: seconds since 1970.
  double dateValue() const;

  // The string; an empty string for other kinds.
  const std::string& string() const;
  // nullptr when the value is not of that kind.
  const std::string* stringPtr() const;
  const Array* arrayPtr() const;
  const Dictionary* dictPtr() const;
  const Bytes* dataPtr() const;
  Array* mutableArray();
  Dictionary* mutableDict();
  Bytes* mutableData();
  std::shared_ptr<Array> arrayRef() const;
  std::shared_ptr<Dictionary> dictRef() const;
  std::shared_ptr<Bytes> dataRef() const;
  ObjectRef object() const;
  template <class T>
  std::shared_ptr<T> objectAs() const {
    return std::dynamic_pointer_cast<T>(object());
  }

  // Convenience: element or member, nil when absent or not a container.
  const Value& operator[](size_t index) const;
  const Value& operator[](std::string_view key) const;
  size_t count() const;  // elements of an array or dictionary, bytes of data, 0 otherwise

  // The text "%@" prints: strings as they are, numbers plain (bool as 1/0),
  // reals as %.17g trimmed like the platform ("1.5", "0.1"), nil as "(null)",
  // null as "<null>", containers in the platform's old-style plist form.
  std::string description() const;

  // Platform isEqual: numbers compare by value across kinds, strings by code
  // units, containers element-wise, objects by Object::isEqual.
  bool operator==(const Value& other) const;
  bool operator!=(const Value& other) const { return !(*this == other); }
  size_t hash() const;

  Value copy() const;      // new top-level container, shared elements
  Value deepCopy() const;  // new containers all the way down

 private:
  void copyScalar(const Value& o) { std::memcpy(&u_, &o.u_, sizeof u_); }

  Kind kind_ = Kind::Nil;
  union {
    bool b_;
    int64_t i_;
    uint64_t u_;
    double d_;
  };
  std::string s_;
  std::shared_ptr<void> p_;  // Array, Dictionary, Bytes or Object
};

// Insertion-ordered dictionary with string keys.
class Dictionary {
 public:
  using Entry = std::pair<std::string, Value>;
  Dictionary() = default;
  Dictionary(std::initializer_list<Entry> items);
  // The entries in their order; a repeated key keeps its first place and its last
  // value, as set() would leave it.
  static Dictionary withEntries(std::vector<Entry> entries);

  size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }
  // The stored value, or nullptr when the key is missing.
  const Value* find(std::string_view key) const;
  Value* find(std::string_view key);
  bool contains(std::string_view key) const { return find(key) != nullptr; }
  // The stored value, or nil when missing.
  const Value& get(std::string_view key) const;
  const Value& operator[](std::string_view key) const { return get(key); }
  // Stores the value (a nil value removes the key); an existing key keeps its place.
  void set(std::string key, Value value);
  bool remove(std::string_view key);
  void clear();
  std::vector<std::string> keys() const;

  auto begin() const { return entries_.begin(); }
  auto end() const { return entries_.end(); }
  auto begin() { return entries_.begin(); }
  auto end() { return entries_.end(); }

  bool operator==(const Dictionary& other) const;  // same keys and equal values, any order

 private:
  size_t indexOf(std::string_view key) const;  // npos when missing
  void rebuildIndex();
  void indexInsert(size_t entryIndex);

  std::vector<Entry> entries_;
  // Open-addressing hash index (entry index + 1, 0 = empty), kept up to date by
  // every mutation once the dictionary is large, so reads never write.
  std::vector<uint32_t> index_;
};

// The shared nil, for returning references.
const Value& nilValue();

}  // namespace fnd
