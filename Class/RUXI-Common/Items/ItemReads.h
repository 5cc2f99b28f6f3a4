// Typed reads of reply dictionaries shared by the data items.
//
// Every read is null-safe: a missing key and a JSON null read as nil / 0 / NO.
// Each read also checks the kind of what the key holds, so a reply with a wrong
// kind under a key (a list where a text belongs, a text where a dictionary
// belongs) leaves the field at its default instead of storing a foreign value.
// Numbers and flags accept numbers and numeric text (read by its leading numeric
// value), as the platform's number reads do.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/Foundation/Strings.h"
#include "Platform/Foundation/Value.h"

namespace items {

using OptString = std::optional<std::string>;
using OptDate = std::optional<double>;  // seconds since 1970

// ---- One reply value ----
// Each way of reading a value has one name. For a string "12", a Boolean YES, a
// whole number 12 and a real 1.5 they read:
//
//   rule                 "12"   YES    12     1.5    other kinds (nil, null, lists...)
//   stringOf             "12"   nil    nil    nil    nil   text only
//   textOrWholeNumberOf  "12"   nil    "12"   nil    nil   text, or a whole number's digits
//   textOrNumberOf       "12"   "1"    "12"   "1.5"  nil   text, or any number as printed
//   doubleOf             12     1      12     1.5    0     numbers; text by its leading number
//   integerOf            12     1      12     1      0     numbers (reals cut toward zero);
//                                                          text by its leading whole digits
//                                                          ("1.5e3" reads 1)
//   boolOf               YES    YES    YES    YES    NO    non-zero numbers; text by its first
//                                                          character after blanks, a sign and
//                                                          leading zeros (1-9, y/Y, t/T: YES)
OptString stringOf(const fnd::Value& v);
OptString textOrWholeNumberOf(const fnd::Value& v);
OptString textOrNumberOf(const fnd::Value& v);
double doubleOf(const fnd::Value& v);
int64_t integerOf(const fnd::Value& v);
bool boolOf(const fnd::Value& v);

// ---- One member of a reply dictionary ----
// What the key reads below give for the member found under their key (nullptr
// when the key is missing): a fill that has found its members already reads
// them with these and gets the same results.
int32_t int32OfMember(const fnd::Value* v);
int64_t int64OfMember(const fnd::Value* v);
double doubleOfMember(const fnd::Value* v);
bool boolOfMember(const fnd::Value* v);
double dateOfMillisMember(const fnd::Value* v);
inline OptString stringOfMember(const fnd::Value* v) { return v ? stringOf(*v) : std::nullopt; }
inline const std::string* textOfMember(const fnd::Value* v) { return v ? v->stringPtr() : nullptr; }

// The dictionary a value holds, or nullptr.
inline const fnd::Dictionary* asDict(const fnd::Value& v) { return v.dictPtr(); }

// A text field: the reply's string; any other kind reads as nil (stringOf).
OptString stringForKey(const fnd::Dictionary& d, std::string_view key);
// An id field: a string as it comes; a whole number as its decimal text (ids that
// a server sends as numbers stay usable as keys); anything else nil (textOrWholeNumberOf).
OptString idForKey(const fnd::Dictionary& d, std::string_view key);
// Numbers as the platform reads them (32-bit reads wrap like intValue).
int32_t int32ForKey(const fnd::Dictionary& d, std::string_view key);
int64_t int64ForKey(const fnd::Dictionary& d, std::string_view key);
double doubleForKey(const fnd::Dictionary& d, std::string_view key);
float floatForKey(const fnd::Dictionary& d, std::string_view key);
bool boolForKey(const fnd::Dictionary& d, std::string_view key);
// A time in milliseconds since 1970 as a date (seconds); a missing or unreadable
// value gives the date 0 s after 1970.
double dateForMillisKey(const fnd::Dictionary& d, std::string_view key);
// The value under the key when it is a dictionary (nullptr otherwise).
const fnd::Dictionary* dictForKey(const fnd::Dictionary& d, std::string_view key);
// The value under the key when it is an array (nullptr otherwise).
const fnd::Array* arrayForKey(const fnd::Dictionary& d, std::string_view key);

// Asks the processor for the dictionary's entries and for the first lines of
// the containers they hold ahead of the reads that follow: a large reply's tree
// is out of the cache by the time items are made from it, and the fetches then
// overlap instead of waiting one after the other.
void prefetchReply(const fnd::Dictionary& d);
// The next step, some reads after prefetchReply(): the rest of the entries of
// the dictionaries it holds, and the first lines of its lists' dictionaries.
void prefetchReplyMembers(const fnd::Dictionary& d);

// The members under a fixed set of keys, found in one pass over a dictionary's
// entries (its keys are unique): cheaper than a lookup per key when a fill looks
// for many keys and a reply carries few of them. Keys are grouped by length, so
// an entry is compared with the few keys of its own length only.
template <size_t N>
class KeyPicker {
 public:
  using Members = std::array<const fnd::Value*, N>;
  constexpr explicit KeyPicker(const std::array<std::string_view, N>& keys) {
    for (size_t i = 0; i < N; ++i) {
      order_[i] = static_cast<uint8_t>(i);
      keys_[i] = keys[i];
    }
    // By length (a stable insertion sort: N is small).
    for (size_t i = 1; i < N; ++i) {
      for (size_t j = i; j > 0 && keys_[j].size() < keys_[j - 1].size(); --j) {
        std::string_view k = keys_[j];
        keys_[j] = keys_[j - 1];
        keys_[j - 1] = k;
        uint8_t o = order_[j];
        order_[j] = order_[j - 1];
        order_[j - 1] = o;
      }
    }
    for (size_t n = 0; n <= kLongest; ++n) {
      size_t first = 0;
      while (first < N && keys_[first].size() < n) ++first;
      first_[n] = static_cast<uint8_t>(first);
    }
    first_[kLongest + 1] = static_cast<uint8_t>(N);
  }

  // members[i] is the value under the i-th key, nullptr when it is missing.
  void pick(const fnd::Dictionary& d, Members& members) const {
    members.fill(nullptr);
    for (const auto& entry : d) {
      const size_t n = entry.first.size();
      if (n > kLongest) continue;
      const char* key = entry.first.data();
      for (size_t i = first_[n], end = first_[n + 1]; i < end; ++i) {
        if (keys_[i].size() == n && fnd::sameBytes(keys_[i].data(), key, n)) {
          members[order_[i]] = &entry.second;
          break;
        }
      }
    }
  }

 private:
  static constexpr size_t kLongest = 31;  // longer keys are never picked
  std::array<std::string_view, N> keys_{};
  std::array<uint8_t, N> order_{};
  // The keys of length n are keys_[first_[n]] up to the first of length n + 1.
  std::array<uint8_t, kLongest + 2> first_{};
};

// Ask the processor for the blocks an item's fields hold ahead of the item's
// release: a page of items let go is mostly out of the cache by then, and the
// misses of its fields then overlap instead of coming one by one.
inline void prefetchHeld(const std::optional<std::string>& text) {
  if (text && text->size() >= 16) __builtin_prefetch(text->data() - sizeof(void*));  // a heap buffer's header
}
template <class T>
inline void prefetchHeld(const std::shared_ptr<T>& item) {
  // A block of make_shared: the counts just before the object.
  if (item) __builtin_prefetch(reinterpret_cast<const char*>(item.get()) - 2 * sizeof(void*));
}
template <class T>
inline void prefetchHeld(const std::optional<std::vector<std::shared_ptr<T>>>& list) {
  if (list && !list->empty()) __builtin_prefetch(list->data());
}

// Writes: the value only when present.
void setString(fnd::Dictionary& d, std::string key, const OptString& v);
// A date as milliseconds since 1970 (a real number).
inline double millisFromDate(const OptDate& date) { return date ? *date * 1000.0 : 0.0; }

// YES for a string that is nil or has no characters.
inline bool isEmpty(const OptString& s) { return !s || s->empty(); }
// YES for a string that is nil or holds only white space and line breaks.
bool isBlank(const OptString& s);

// The code of the first UTF-16 unit of an id, 0 for none (bucket numbers).
int64_t firstCharCode(const OptString& s);

}  // namespace items
