#include "Platform/Foundation/Value.h"

#include <atomic>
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

const std::string& emptyString() {
  static const std::string s;
  return s;
}

bool isIntegralKind(Value::Kind k) {
  return k == Value::Kind::Bool || k == Value::Kind::Integer || k == Value::Kind::Unsigned;
}

// Texts that the old-style plist description prints without quotes.
bool isBareWord(const std::string& s) {
  if (s.empty()) return false;
  for (unsigned char c : s) {
    if (!(std::isalnum(c) || c == '_' || c == '.' || c == '/' || c >= 0x80)) return false;
  }
  return true;
}

std::string quoted(const std::string& s) {
  if (isBareWord(s)) return s;
  std::string out = "\"";
  for (char c : s) {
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

void describeElement(const Value& v, std::string& out, int indent) {
  if (v.isString()) {
    out += quoted(v.string());
  } else {
    describeInto(v, out, indent);
  }
}

void describeInto(const Value& v, std::string& out, int indent) {
  switch (v.kind()) {
    case Value::Kind::Array: {
      out += "(\n";
      const Array& a = *v.arrayPtr();
      for (size_t i = 0; i < a.size(); ++i) {
        indentInto(out, indent + 1);
        describeElement(a[i], out, indent + 1);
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

Value Value::data(std::shared_ptr<Bytes> bytes) {
  Value v;
  if (bytes) v.setReference(Kind::Data, std::move(bytes));
  return v;
}

Value Value::date(double secondsSince1970) {
  Value v;
  v.kind_ = Kind::Date;
  v.d_ = secondsSince1970;
  return v;
}

Value Value::array(std::initializer_list<Value> items) { return Value(Array(items)); }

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
    case Kind::Unsigned: return static_cast<int64_t>(u_);
    case Kind::Real: {
      if (std::isnan(d_)) return 0;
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
std::shared_ptr<Array> Value::arrayRef() const {
  return kind_ == Kind::Array ? std::static_pointer_cast<Array>(p_) : nullptr;
}
std::shared_ptr<Dictionary> Value::dictRef() const {
  return kind_ == Kind::Dictionary ? std::static_pointer_cast<Dictionary>(p_) : nullptr;
}
std::shared_ptr<Bytes> Value::dataRef() const {
  return kind_ == Kind::Data ? std::static_pointer_cast<Bytes>(p_) : nullptr;
}
ObjectRef Value::object() const { return kind_ == Kind::Object ? std::static_pointer_cast<Object>(p_) : nullptr; }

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
      bool neg1 = kind_ != Kind::Unsigned && int64Value() < 0;
      bool neg2 = other.kind_ != Kind::Unsigned && other.int64Value() < 0;
      if (neg1 != neg2) return false;
      return uint64Value() == other.uint64Value();
    }
    return doubleValue() == other.doubleValue();
  }
  if (kind_ != other.kind_) return false;
  switch (kind_) {
    case Kind::Nil:
    case Kind::Null: return true;
    case Kind::String: return s_ == other.s_;
    case Kind::Date: return d_ == other.d_;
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
      for (const auto& [k, v] : *dictPtr()) d.set(k, v.deepCopy());
      return Value(std::move(d));
    }
    default: return copy();
  }
}

// ---- Dictionary ----

namespace {
constexpr size_t kIndexThreshold = 12;
constexpr size_t kNpos = static_cast<size_t>(-1);

using Entry = Dictionary::Entry;

Entry* allocateEntries(size_t n) { return static_cast<Entry*>(::operator new(n * sizeof(Entry))); }

// The hash of a key for the index: keys are short, so eight bytes are taken
// at a time and the rest byte by byte.
inline size_t keyHash(std::string_view key) {
  constexpr uint64_t kMul = 0x9E3779B97F4A7C15ULL;
  const char* p = key.data();
  size_t n = key.size();
  uint64_t h = static_cast<uint64_t>(n) * kMul;
  while (n >= 8) {
    uint64_t w;
    std::memcpy(&w, p, 8);
    h = (h ^ w) * kMul;
    h ^= h >> 29;
    p += 8;
    n -= 8;
  }
  uint64_t tail = 0;
  for (size_t i = 0; i < n; ++i) tail |= static_cast<uint64_t>(static_cast<unsigned char>(p[i])) << (8 * i);
  h = (h ^ tail) * kMul;
  h ^= h >> 32;
  h *= 0xBF58476D1CE4E5B9ULL;
  h ^= h >> 29;
  return static_cast<size_t>(h);
}

// Index slots for n entries: a power of two, at least twice n.
size_t indexSlotsFor(size_t n) {
  size_t cap = 32;
  while (cap < n * 2) cap <<= 1;
  return cap;
}

// The allocator of a reader's shared dictionary: the block holds the shared
// owner's control block (with the dictionary in it) followed by room for the
// entries. The room wanted is passed in and where it lies passed out through
// the thread's two slots, around the one allocate_shared call that uses it.
thread_local size_t tEntryRoom = 0;
thread_local size_t tIndexRoom = 0;  // index slots after the entries
thread_local Entry* tEntryRoomAt = nullptr;

template <class T>
struct EntriesAfterAllocator {
  using value_type = T;
  EntriesAfterAllocator() = default;
  template <class U>
  EntriesAfterAllocator(const EntriesAfterAllocator<U>&) {}
  T* allocate(size_t n) {
    const size_t head = (n * sizeof(T) + alignof(Entry) - 1) / alignof(Entry) * alignof(Entry);
    char* block = static_cast<char*>(::operator new(head + tEntryRoom * sizeof(Entry) + tIndexRoom * sizeof(uint32_t)));
    tEntryRoomAt = tEntryRoom ? reinterpret_cast<Entry*>(block + head) : nullptr;
    tEntryRoom = 0;
    tIndexRoom = 0;
    return reinterpret_cast<T*>(block);
  }
  void deallocate(T* p, size_t) { ::operator delete(static_cast<void*>(p)); }
  template <class U>
  bool operator==(const EntriesAfterAllocator<U>&) const {
    return true;
  }
};

}  // namespace

Dictionary::Dictionary(std::initializer_list<Entry> items) {
  for (const auto& e : items) set(e.first, e.second);
}

Dictionary::Dictionary(const Dictionary& other) { copyFrom(other); }

Dictionary::Dictionary(Dictionary&& other) noexcept { takeFrom(other); }

Dictionary& Dictionary::operator=(const Dictionary& other) {
  if (this != &other) {
    Dictionary copy(other);
    release();
    takeFrom(copy);
  }
  return *this;
}

Dictionary& Dictionary::operator=(Dictionary&& other) noexcept {
  if (this != &other) {
    // The other may live inside a value this one holds: it is taken first.
    Dictionary taken(std::move(other));
    release();
    takeFrom(taken);
  }
  return *this;
}

Dictionary::~Dictionary() { release(); }

void Dictionary::release() noexcept {
  destroyEntries();
  if (ownsEntries_) ::operator delete(entries_);
  entries_ = nullptr;
  capacity_ = 0;
  ownsEntries_ = false;
  dropIndex();
}

void Dictionary::dropIndex() noexcept {
  if (ownsIndex_) ::operator delete(index_);
  index_ = nullptr;
  indexSlots_ = 0;
  ownsIndex_ = false;
}

void Dictionary::allocateIndex(size_t slots) {
  auto* fresh = static_cast<uint32_t*>(::operator new(slots * sizeof(uint32_t)));
  std::memset(fresh, 0, slots * sizeof(uint32_t));
  dropIndex();
  index_ = fresh;
  indexSlots_ = static_cast<uint32_t>(slots);
  ownsIndex_ = true;
}

namespace {
// Asks for the block a member holds (a container's shared block, a long text's
// buffer), and for the blocks of a short list's first elements, ahead of its
// release (a long list's elements are asked for as it is let go, below).
inline void prefetchHeld(const Value& v) {
  if (const Dictionary* d = v.dictPtr()) {
    __builtin_prefetch(d);
  } else if (const Array* a = v.arrayPtr()) {
    __builtin_prefetch(a);
    const size_t first = a->size() < 4 ? a->size() : 4;
    for (size_t i = 0; i < first; ++i) {
      if (const Dictionary* child = (*a)[i].dictPtr()) __builtin_prefetch(child);
    }
  } else if (const std::string* s = v.stringPtr()) {
    if (s->size() >= 16) __builtin_prefetch(s->data() - sizeof(void*));  // past the inline room: on the heap
  }
}

// The first lines of a dictionary element's block: its header and first entries.
inline void prefetchElementBlock(const Value& v) {
  if (const Dictionary* d = v.dictPtr()) {
    const char* at = reinterpret_cast<const char*>(d);
    for (int line = 0; line < 8; ++line) __builtin_prefetch(at + 64 * line);
  }
}

// A list of dictionaries (a page of a reply) that this member alone holds is
// let go element by element: the element after next is asked for, and the
// blocks the next element's members hold, so the cold misses of one element
// overlap the release of the one before instead of coming one by one.
void releaseListAhead(Value& member) noexcept {
  Array* list = member.mutableArray();
  if (!list || list->size() < 3) return;
  std::shared_ptr<Array> held = member.arrayRef();
  if (held.use_count() != 2) return;  // shared with another holder: left to the last one
  std::atomic_thread_fence(std::memory_order_acquire);
  const size_t n = list->size();
  for (size_t i = 0; i < n; ++i) {
    if (i + 2 < n) prefetchElementBlock((*list)[i + 2]);
    if (i + 1 < n) {
      if (const Dictionary* next = (*list)[i + 1].dictPtr()) {
        for (const auto& entry : *next) prefetchHeld(entry.second);
      }
    }
    (*list)[i] = Value();
  }
}
}  // namespace

void Dictionary::destroyEntries() noexcept {
  // A reply let go is mostly cold by then: the blocks its members hold are
  // asked for together, so their misses overlap instead of coming one by one
  // as each member is released.
  if (size_ > 1) {
    for (uint32_t i = 0; i < size_; ++i) prefetchHeld(entries_[i].second);
  }
  for (uint32_t i = 0; i < size_; ++i) {
    if (entries_[i].second.isArray()) releaseListAhead(entries_[i].second);
    entries_[i].~Entry();
  }
  size_ = 0;
}

void Dictionary::takeFrom(Dictionary& other) noexcept {
  if (other.ownsEntries_ || !other.entries_) {
    entries_ = other.entries_;
    size_ = other.size_;
    capacity_ = other.capacity_;
    ownsEntries_ = other.ownsEntries_;
    other.entries_ = nullptr;
    other.size_ = other.capacity_ = 0;
    other.ownsEntries_ = false;
  } else {
    // Entries inside the other's shared block stay there: they are moved out.
    // (Out of memory here ends the program, as a failed noexcept move would.)
    entries_ = other.size_ ? allocateEntries(other.size_) : nullptr;
    capacity_ = other.size_;
    ownsEntries_ = entries_ != nullptr;
    for (uint32_t i = 0; i < other.size_; ++i) new (&entries_[i]) Entry(std::move(other.entries_[i]));
    size_ = other.size_;
    other.destroyEntries();
  }
  if (other.ownsIndex_ || !other.index_) {
    index_ = other.index_;
    indexSlots_ = other.indexSlots_;
    ownsIndex_ = other.ownsIndex_;
    other.index_ = nullptr;
    other.indexSlots_ = 0;
    other.ownsIndex_ = false;
  } else {
    // An index inside the other's shared block is copied out, like its entries.
    index_ = static_cast<uint32_t*>(::operator new(other.indexSlots_ * sizeof(uint32_t)));
    std::memcpy(index_, other.index_, other.indexSlots_ * sizeof(uint32_t));
    indexSlots_ = other.indexSlots_;
    ownsIndex_ = true;
    other.dropIndex();
  }
}

void Dictionary::copyFrom(const Dictionary& other) {
  if (other.size_ == 0) return;
  entries_ = allocateEntries(other.size_);
  capacity_ = other.size_;
  ownsEntries_ = true;
  for (uint32_t i = 0; i < other.size_; ++i) {
    new (&entries_[i]) Entry(other.entries_[i]);
    ++size_;
  }
  if (other.index_) {
    allocateIndex(other.indexSlots_);
    std::memcpy(index_, other.index_, other.indexSlots_ * sizeof(uint32_t));
  }
}

void Dictionary::grow(size_t n) {
  if (n <= capacity_) return;
  size_t cap = capacity_ ? static_cast<size_t>(capacity_) * 2 : 4;
  if (cap < n) cap = n;
  Entry* fresh = allocateEntries(cap);
  for (uint32_t i = 0; i < size_; ++i) {
    new (&fresh[i]) Entry(std::move(entries_[i]));
    entries_[i].~Entry();
  }
  if (ownsEntries_) ::operator delete(entries_);
  entries_ = fresh;
  capacity_ = static_cast<uint32_t>(cap);
  ownsEntries_ = true;
}

Dictionary Dictionary::withEntries(std::vector<Entry> entries) {
  Dictionary d;
  bool unique = true;
  if (entries.size() <= kIndexThreshold) {
    for (size_t i = 1; i < entries.size() && unique; ++i) {
      for (size_t j = 0; j < i; ++j) {
        if (entries[i].first == entries[j].first) {
          unique = false;
          break;
        }
      }
    }
    for (const Entry& e : entries) unique = unique && !e.second.isNil();
  } else {
    const size_t cap = indexSlotsFor(entries.size());
    d.allocateIndex(cap);
    const size_t mask = cap - 1;
    for (size_t i = 0; i < entries.size() && unique; ++i) {
      if (entries[i].second.isNil()) unique = false;
      size_t slot = keyHash(entries[i].first) & mask;
      while (uint32_t e = d.index_[slot]) {
        if (entries[e - 1].first == entries[i].first) {
          unique = false;
          break;
        }
        slot = (slot + 1) & mask;
      }
      d.index_[slot] = static_cast<uint32_t>(i + 1);
    }
    if (!unique) d.dropIndex();
  }
  if (unique) {
    d.grow(entries.size());
    for (Entry& e : entries) new (&d.entries_[d.size_++]) Entry(std::move(e));
    return d;
  }
  for (Entry& e : entries) d.set(std::move(e.first), std::move(e.second));
  return d;
}

Value Dictionary::sharedFromEntries(Entry* first, size_t count) {
  bool unique = true;
  if (count <= kIndexThreshold) {
    for (size_t i = 1; i < count && unique; ++i) {
      for (size_t j = 0; j < i; ++j) {
        if (first[i].first == first[j].first) {
          unique = false;
          break;
        }
      }
    }
  }
  for (size_t i = 0; i < count && unique; ++i) unique = !first[i].second.isNil();
  if (!unique || count > UINT32_MAX) {
    return Value(
        withEntries(std::vector<Entry>(std::make_move_iterator(first), std::make_move_iterator(first + count))));
  }
  // A large one has its index in the same block, after the entries.
  const size_t slots = count > kIndexThreshold ? indexSlotsFor(count) : 0;
  tEntryRoom = count;
  tIndexRoom = slots;
  std::shared_ptr<Dictionary> d = std::allocate_shared<Dictionary>(EntriesAfterAllocator<Dictionary>());
  d->entries_ = tEntryRoomAt;
  tEntryRoomAt = nullptr;
  d->capacity_ = static_cast<uint32_t>(count);
  for (size_t i = 0; i < count; ++i) new (&d->entries_[d->size_++]) Entry(std::move(first[i]));
  if (slots) {
    // Large ones check for repeated keys while their index is built.
    d->index_ = reinterpret_cast<uint32_t*>(d->entries_ + count);
    d->indexSlots_ = static_cast<uint32_t>(slots);
    std::memset(d->index_, 0, slots * sizeof(uint32_t));
    const size_t mask = slots - 1;
    for (size_t i = 0; i < count; ++i) {
      size_t slot = keyHash(d->entries_[i].first) & mask;
      while (uint32_t e = d->index_[slot]) {
        if (d->entries_[e - 1].first == d->entries_[i].first) {
          std::vector<Entry> entries;
          entries.reserve(count);
          for (size_t k = 0; k < count; ++k) entries.push_back(std::move(d->entries_[k]));
          return Value(withEntries(std::move(entries)));
        }
        slot = (slot + 1) & mask;
      }
      d->index_[slot] = static_cast<uint32_t>(i + 1);
    }
  }
  return Value(std::move(d));
}

namespace {
// Keys of one dictionary mostly differ in length, which is compared first.
inline bool sameKey(const std::string& stored, std::string_view key) {
  return stored.size() == key.size() && sameBytes(stored.data(), key.data(), key.size());
}
}  // namespace

size_t Dictionary::indexOf(std::string_view key) const {
  if (!index_) {
    for (size_t i = 0; i < size_; ++i) {
      if (sameKey(entries_[i].first, key)) return i;
    }
    return kNpos;
  }
  const size_t mask = indexSlots_ - 1;
  size_t slot = keyHash(key) & mask;
  while (uint32_t e = index_[slot]) {
    if (sameKey(entries_[e - 1].first, key)) return e - 1;
    slot = (slot + 1) & mask;
  }
  return kNpos;
}

void Dictionary::indexInsert(size_t entryIndex) {
  const size_t mask = indexSlots_ - 1;
  size_t slot = keyHash(entries_[entryIndex].first) & mask;
  while (index_[slot]) slot = (slot + 1) & mask;
  index_[slot] = static_cast<uint32_t>(entryIndex + 1);
}

void Dictionary::rebuildIndex() {
  if (size_ <= kIndexThreshold) {
    dropIndex();
    return;
  }
  const size_t cap = indexSlotsFor(size_);
  if (ownsIndex_ && indexSlots_ == cap) {
    std::memset(index_, 0, cap * sizeof(uint32_t));
  } else {
    allocateIndex(cap);
  }
  for (size_t i = 0; i < size_; ++i) indexInsert(i);
}

const Value* Dictionary::find(std::string_view key) const {
  size_t i = indexOf(key);
  return i == kNpos ? nullptr : &entries_[i].second;
}

Value* Dictionary::find(std::string_view key) {
  size_t i = indexOf(key);
  return i == kNpos ? nullptr : &entries_[i].second;
}

const Value& Dictionary::get(std::string_view key) const {
  const Value* v = find(key);
  return v ? *v : nilValue();
}

void Dictionary::set(std::string key, Value value) {
  if (value.isNil()) {
    remove(key);
    return;
  }
  size_t i = indexOf(key);
  if (i != kNpos) {
    entries_[i].second = std::move(value);
    return;
  }
  grow(static_cast<size_t>(size_) + 1);
  new (&entries_[size_]) Entry(std::move(key), std::move(value));
  ++size_;
  if (size_ > kIndexThreshold) {
    if (!index_ || static_cast<size_t>(size_) * 2 > indexSlots_) {
      rebuildIndex();
    } else {
      indexInsert(static_cast<size_t>(size_) - 1);
    }
  }
}

bool Dictionary::remove(std::string_view key) {
  size_t i = indexOf(key);
  if (i == kNpos) return false;
  for (size_t k = i + 1; k < size_; ++k) entries_[k - 1] = std::move(entries_[k]);
  entries_[size_ - 1].~Entry();
  --size_;
  rebuildIndex();
  return true;
}

void Dictionary::clear() {
  destroyEntries();
  dropIndex();
}

std::vector<std::string> Dictionary::keys() const {
  std::vector<std::string> out;
  out.reserve(size_);
  for (const auto& e : *this) out.push_back(e.first);
  return out;
}

bool Dictionary::operator==(const Dictionary& other) const {
  if (size() != other.size()) return false;
  for (const auto& [k, v] : *this) {
    const Value* o = other.find(k);
    if (!o || !(*o == v)) return false;
  }
  return true;
}

}  // namespace fnd
