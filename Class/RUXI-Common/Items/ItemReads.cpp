/*
 * Turns loosely typed reply values into plain C++ values, with a fallback of nil, 0 or NO for a
 * kind that doesn't fit. The key reads mostly find the member and pass it to the matching member
 * read, so a caller that already holds the member gets the same result. The value reads and the
 * member reads differ in places, above all for integers in text. The prefetch functions only warm
 * the processor's cache and change no result.
 */
#include "Class/RUXI-Common/Items/ItemReads.h"

#include "Platform/Foundation/Strings.h"
#include "QVCore/VyCore/Core/Categories/NSDictionary+Types.h"

namespace items {

OptString stringOf(const fnd::Value& v) {
  if (!v.isString()) return std::nullopt;
  return v.string();
}

OptString textOrWholeNumberOf(const fnd::Value& v) {
  if (v.isString()) return v.string();
  if (v.isInteger()) return v.description();
  return std::nullopt;
}

OptString textOrNumberOf(const fnd::Value& v) {
  if (v.isString()) return v.string();
  if (v.isNumber()) return v.description();
  return std::nullopt;
}

double doubleOf(const fnd::Value& v) {
  if (v.isNumber()) return v.doubleValue();
  if (v.isString()) return fnd::stringDoubleValue(v.string());
  return 0;
}

int64_t integerOf(const fnd::Value& v) {
  // Text is read as an integer directly, not by way of a double, so long ids in text keep all
  // their digits.
  if (v.isString()) return fnd::stringLongLongValue(v.string());
  return v.int64Value();
}

bool boolOf(const fnd::Value& v) {
  if (v.isString()) return fnd::stringBoolValue(v.string());
  return v.boolValue();
}

OptString stringForKey(const fnd::Dictionary& d, std::string_view key) {
  const fnd::Value* v = d.find(key);
  return v ? stringOf(*v) : std::nullopt;
}

OptString idForKey(const fnd::Dictionary& d, std::string_view key) {
  const fnd::Value* v = d.find(key);
  return v ? textOrWholeNumberOf(*v) : std::nullopt;
}

namespace {

// The truncation toward zero of a double, saturated to the 64-bit range.
int64_t truncated(double d) {
  // Only NaN differs from itself. It has to be caught here, as it would pass both range checks and
  // its cast is undefined.
  if (d != d) return 0;
  // The bound is 2^63, one above INT64_MAX, which a double can't hold exactly. The cast is
  // undefined from there on, so 1e19 gives INT64_MAX instead.
  if (d >= 9.2233720368547758e18) return INT64_MAX;
  if (d <= -9.2233720368547758e18) return INT64_MIN;
  return static_cast<int64_t>(d);
}

}  // namespace

// The platform's number reads of a dictionary member: a missing member and a
// JSON null read 0 / NO, numbers convert, text reads by its leading number.
int32_t int32OfMember(const fnd::Value* v) {
  if (!v) return 0;
  // Wraps to the low 32 bits: 4294967297 (2^32 + 1) reads 1.
  if (v->isNumber()) return static_cast<int32_t>(static_cast<uint32_t>(v->int64Value()));
  if (v->isString()) return fnd::stringIntValue(v->string());
  return 0;
}

int64_t int64OfMember(const fnd::Value* v) {
  if (!v) return 0;
  // Integers skip the double, which is exact only up to 2^53.
  if (v->isInteger() || v->isBool()) return v->int64Value();
  if (v->isReal()) return truncated(v->doubleValue());
  // Unlike integerOf(), text is read as a real and then cut: "1.5e3" gives 1500 here and 1 there.
  // Whole numbers in text above 2^53 may lose their last digits.
  if (v->isString()) return truncated(fnd::stringDoubleValue(v->string()));
  return 0;
}

double doubleOfMember(const fnd::Value* v) {
  if (!v) return 0;
  if (v->isNumber()) return v->doubleValue();
  if (v->isString()) return fnd::stringDoubleValue(v->string());
  return 0;
}

bool boolOfMember(const fnd::Value* v) {
  if (!v) return false;
  if (v->isNumber()) return v->boolValue();
  if (v->isString()) return fnd::stringBoolValue(v->string());
  return false;
}

// 1500 ms gives 1.5 s. NaN is turned into 0, as it would otherwise spread through later date sums
// and comparisons.
double dateOfMillisMember(const fnd::Value* v) {
  double ms = doubleOfMember(v);
  if (!(ms == ms)) return 0;  // NaN from a text such as "nan"
  return ms / 1000.0;
}

int32_t int32ForKey(const fnd::Dictionary& d, std::string_view key) { return int32OfMember(d.find(key)); }
int64_t int64ForKey(const fnd::Dictionary& d, std::string_view key) { return int64OfMember(d.find(key)); }
double doubleForKey(const fnd::Dictionary& d, std::string_view key) { return doubleOfMember(d.find(key)); }
// The one key read here that goes through the dictionary category instead of a member read.
float floatForKey(const fnd::Dictionary& d, std::string_view key) {
  return NSDictionaryTypes::floatValueForKey(d, key);
}
bool boolForKey(const fnd::Dictionary& d, std::string_view key) { return boolOfMember(d.find(key)); }

double dateForMillisKey(const fnd::Dictionary& d, std::string_view key) { return dateOfMillisMember(d.find(key)); }

const fnd::Dictionary* dictForKey(const fnd::Dictionary& d, std::string_view key) {
  const fnd::Value* v = d.find(key);
  return v ? v->dictPtr() : nullptr;
}

const fnd::Array* arrayForKey(const fnd::Dictionary& d, std::string_view key) {
  const fnd::Value* v = d.find(key);
  return v ? v->arrayPtr() : nullptr;
}

void prefetchReply(const fnd::Dictionary& d) {
  const char* first = reinterpret_cast<const char*>(d.begin());
  const size_t bytes = d.size() * sizeof(*d.begin());
  // One fetch for each 64-byte step: 200 bytes of entries ask for offsets 0, 64, 128 and 192. An
  // empty dictionary asks for nothing.
  for (size_t offset = 0; offset < bytes; offset += 64) __builtin_prefetch(first + offset);
  for (const auto& entry : d) {
    const fnd::Value& v = entry.second;
    if (const fnd::Dictionary* child = v.dictPtr()) {
      __builtin_prefetch(child);
      // The container object itself may reach into a second line.
      __builtin_prefetch(reinterpret_cast<const char*>(child) + 64);
    } else if (const fnd::Array* list = v.arrayPtr()) {
      __builtin_prefetch(list);
    }
  }
}

// Reads the child containers themselves to find their storage, so it gains only if prefetchReply()
// ran early enough for them to have arrived. Called alone it would wait for each one.
void prefetchReplyMembers(const fnd::Dictionary& d) {
  for (const auto& entry : d) {
    const fnd::Value& v = entry.second;
    if (const fnd::Dictionary* child = v.dictPtr()) {
      // Its first line was asked for by prefetchReply(): the rest of its
      // entries. An empty dictionary has no entries (and no storage).
      const char* first = reinterpret_cast<const char*>(child->begin());
      const size_t bytes = child->size() * sizeof(*child->begin());
      for (size_t offset = 64; offset < bytes; offset += 64) __builtin_prefetch(first + offset);
    } else if (const fnd::Array* list = v.arrayPtr()) {
      for (const fnd::Value& element : *list) {
        if (const fnd::Dictionary* child = element.dictPtr()) {
          __builtin_prefetch(child);
          __builtin_prefetch(reinterpret_cast<const char*>(child) + 64);
        }
      }
    }
  }
}

// A nil value leaves the dictionary as it is: a value already under the key stays.
void setString(fnd::Dictionary& d, std::string key, const OptString& v) {
  if (v) d.set(std::move(key), fnd::Value(*v));
}

bool isBlank(const OptString& s) { return !s || fnd::trimWhitespaceAndNewlines(*s).empty(); }

// "A1" gives 65. A character outside the 16-bit range gives the first half of its surrogate pair,
// not its full code.
int64_t firstCharCode(const OptString& s) {
  if (!s || s->empty()) return 0;
  return static_cast<int64_t>(fnd::utf16CharAt(*s, 0));
}

}  // namespace items
