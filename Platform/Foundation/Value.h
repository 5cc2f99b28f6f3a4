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
#include <new>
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

  Value() noexcept : u_(0) {}  // nil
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

  // One member is live at a time, chosen by the kind: the text for strings,
  // the shared reference for data, arrays, dictionaries and objects, the
  // scalar for the rest. A value is 40 bytes.
  Value(const Value& o) : kind_(o.kind_) { constructFrom(o); }
  Value(Value&& o) noexcept : kind_(o.kind_) { constructFrom(std::move(o)); }
  // The source may live inside the container this value holds: it is taken
  // before the container reference is let go.
  Value& operator=(const Value& o) {
    if (this != &o) {
      Value taken(o);
      destroy();
      kind_ = taken.kind_;
      constructFrom(std::move(taken));
    }
    return *this;
  }
  Value& operator=(Value&& o) noexcept {
    if (!holdsText(kind_) && !holdsReference(kind_)) {
      // Nothing held here can own the source: it moves straight in.
      kind_ = o.kind_;
      constructFrom(std::move(o));
      return *this;
    }
    if (this != &o) {
      Value taken(std::move(o));
      destroy();
      kind_ = taken.kind_;
      constructFrom(std::move(taken));
    }
    return *this;
  }
  ~Value() { destroy(); }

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
  static bool holdsText(Kind k) { return k == Kind::String; }
  static bool holdsReference(Kind k) {
    return k == Kind::Data || k == Kind::Array || k == Kind::Dictionary || k == Kind::Object;
  }
  // Constructs the member of kind_ (already set) from o's.
  void constructFrom(const Value& o) {
    if (holdsText(kind_)) {
      new (&s_) std::string(o.s_);
    } else if (holdsReference(kind_)) {
      new (&p_) std::shared_ptr<void>(o.p_);
    } else {
      u_ = o.u_;
    }
  }
  void constructFrom(Value&& o) noexcept {
    if (holdsText(kind_)) {
      new (&s_) std::string(std::move(o.s_));
    } else if (holdsReference(kind_)) {
      new (&p_) std::shared_ptr<void>(std::move(o.p_));
    } else {
      u_ = o.u_;
    }
  }
  // Ends the live member; kind_ is left for the caller to set.
  void destroy() noexcept {
    if (holdsText(kind_)) {
      s_.~basic_string();
    } else if (holdsReference(kind_)) {
      p_.~shared_ptr();
    }
  }
  void setText(std::string s) {
    kind_ = Kind::String;
    new (&s_) std::string(std::move(s));
  }
  void setReference(Kind k, std::shared_ptr<void> p) {
    kind_ = k;
    new (&p_) std::shared_ptr<void>(std::move(p));
  }

  Kind kind_ = Kind::Nil;
  union {
    bool b_;
    int64_t i_;
    uint64_t u_;
    double d_;
    std::string s_;            // String
    std::shared_ptr<void> p_;  // Array, Dictionary, Data or Object
  };
};

// Insertion-ordered dictionary with string keys. Its entries lie in one run of
// memory: a dictionary a reader makes shares one allocation with its shared
// owner (see sharedFromEntries()); one grown or built by set() has its own.
class Dictionary {
 public:
  using Entry = std::pair<std::string, Value>;
  Dictionary() = default;
  Dictionary(std::initializer_list<Entry> items);
  Dictionary(const Dictionary& other);
  Dictionary(Dictionary&& other) noexcept;
  Dictionary& operator=(const Dictionary& other);
  Dictionary& operator=(Dictionary&& other) noexcept;
  ~Dictionary();
  // The entries in their order; a repeated key keeps its first place and its last
  // value, as set() would leave it.
  static Dictionary withEntries(std::vector<Entry> entries);
  // A dictionary value of the entries, moved out of [first, first + count) (the
  // rules of withEntries()), made with a single allocation: what readers build.
  static Value sharedFromEntries(Entry* first, size_t count);

  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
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

  const Entry* begin() const { return entries_; }
  const Entry* end() const { return entries_ + size_; }
  Entry* begin() { return entries_; }
  Entry* end() { return entries_ + size_; }

  bool operator==(const Dictionary& other) const;  // same keys and equal values, any order

 private:
  size_t indexOf(std::string_view key) const;  // npos when missing
  void rebuildIndex();
  void indexInsert(size_t entryIndex);
  // Frees an index of its own; none is left.
  void dropIndex() noexcept;
  // An empty index of `slots` slots (a power of two) in storage of its own.
  void allocateIndex(size_t slots);
  // Room for at least n entries, in storage of its own.
  void grow(size_t n);
  void destroyEntries() noexcept;
  // No entries and no storage left.
  void release() noexcept;
  // Moves the entries (and index) of other in; this one holds none.
  void takeFrom(Dictionary& other) noexcept;
  void copyFrom(const Dictionary& other);

  Entry* entries_ = nullptr;
  // Open-addressing hash index of indexSlots_ slots (entry index + 1, 0 =
  // empty), kept up to date by every mutation once the dictionary is large, so
  // reads never write; nullptr while it is small.
  uint32_t* index_ = nullptr;
  uint32_t size_ = 0;
  uint32_t capacity_ = 0;
  uint32_t indexSlots_ = 0;
  // Whether entries_ and index_ are storage of their own (else none, or inside
  // the block the dictionary shares with its owner, freed with that block).
  bool ownsEntries_ = false;
  bool ownsIndex_ = false;
};

// The shared nil, for returning references.
const Value& nilValue();

}  // namespace fnd
