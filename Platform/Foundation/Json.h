// The platform JSON reader and pretty writer over the Value model.
//
// parseJson() accepts fragments (a bare string, number, boolean or null at the
// top level) and skips a leading UTF-8 byte-order mark. It keeps integers, reals
// and booleans apart (integers beyond 64 bits become reals); reals are read
// exactly (the nearest double, as every writer's shortest or 17-digit form reads
// back), a real beyond the double range is refused and one below it reads as
// zero. Every string read is valid UTF-8: an escaped surrogate without its
// partner reads as U+FFFD. It gives nil with an error for anything malformed,
// including trailing garbage, invalid UTF-8 and nesting deeper than 512 levels.
//
// writeJsonPretty() accepts only an array or a dictionary at the top level with
// JSON values below (strings, numbers, booleans, null, arrays, dictionaries) and
// writes it indented, "key" : value, slashes escaped as \/; nil otherwise (also
// for non-finite numbers).
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "Platform/Foundation/Error.h"
#include "Platform/Foundation/Value.h"

namespace fnd {

inline constexpr const char* kJsonErrorDomain = "NSCocoaErrorDomain";
inline constexpr int kJsonReadCorruptError = 3840;

Value parseJson(std::string_view text, ErrorRef* error = nullptr);
inline Value parseJson(const Bytes& bytes, ErrorRef* error = nullptr) {
  return parseJson(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), error);
}

// True when the value can be written by writeJsonPretty().
bool isValidJsonObject(const Value& v);
std::optional<std::string> writeJsonPretty(const Value& v);

}  // namespace fnd
