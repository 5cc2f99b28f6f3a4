// The dictionary under every reply and plist: entries in insertion order, the
// hashed index a large one keeps, the shared block a reader's dictionary is
// built in, and letting a large reply go with its cold blocks asked for ahead.
#include "Platform/Foundation/Value.h"

#include <atomic>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <vector>

namespace fnd {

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
