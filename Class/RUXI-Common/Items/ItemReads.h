// Typed reads of reply dictionaries shared by the data items.
//
// Every read is null-safe: a missing key and a JSON null read as nil / 0 / NO.
// Each read also checks the kind of what the key holds, so a reply with a wrong
// kind under a key (a list where a text belongs, a text where a dictionary
// belongs) leaves the field at its default instead of storing a foreign value.
// Numbers and flags accept numbers and numeric text (read by its leading numeric
// value), as the platform's number reads do.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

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
