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

// The dictionary a value holds, or nullptr.
inline const fnd::Dictionary* asDict(const fnd::Value& v) { return v.dictPtr(); }

// A text field: the reply's string; any other kind reads as nil.
OptString stringForKey(const fnd::Dictionary& d, std::string_view key);
// An id field: a string as it comes; a whole number as its decimal text (ids that
// a server sends as numbers stay usable as keys); anything else nil.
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
