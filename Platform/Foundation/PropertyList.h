// Property lists: XML and binary files over the Value model (libplist).
//
// Reading accepts both formats and maps plist kinds to Value kinds: boolean ->
// Bool, integer -> Integer (the signed 64-bit range), real -> Real, string,
// data, date, array, dictionary (in file order). A UID (only found in foreign
// keyed archives) reads as its integer. Nesting deeper than 512 levels reads as
// corrupt.
//
// Writing accepts strings (valid UTF-8 without NUL), numbers, booleans, data,
// dates (within 68 years of 2001, the range the format library stores), arrays
// and dictionaries. A JSON null, nil inside a container, an object reference or an
// unsigned integer above INT64_MAX has no plist form here: writing fails
// (nullopt / false), as the platform's writer does for null; callers decide what
// to do.
//
// Threading: pure functions, callable from any thread.
#pragma once

#include <optional>
#include <string>

#include "Platform/Foundation/Error.h"
#include "Platform/Foundation/Value.h"

namespace fnd {

// Nil (with an error in kCocoaErrorDomain when asked) for bytes that are no plist.
Value readPropertyList(const Bytes& bytes, ErrorRef* error = nullptr);
// Nil when the file is missing, unreadable or corrupt.
Value readPropertyListFile(const std::string& path);

// True when every value below v has a plist form.
bool isPropertyListValue(const Value& v);
std::optional<Bytes> writePropertyList(const Value& v, bool binary = false);
// Writes atomically (a temporary file beside the target, then rename).
bool writePropertyListFile(const std::string& path, const Value& v, bool binary = false);

}  // namespace fnd
