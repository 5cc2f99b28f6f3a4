// Property lists: XML and binary files over the Value model (libplist).
//
// Reading accepts both formats (and the old-style text form libplist knows) and
// maps plist kinds to Value kinds: boolean -> Bool, integer -> Integer (Unsigned
// above INT64_MAX), real -> Real, string, data, date, array, dictionary. A UID
// (only found in foreign keyed archives) reads as its integer.
//
// Writing accepts strings, numbers, booleans, data, dates, arrays and
// dictionaries. A JSON null, nil inside a container, or an object reference has
// no plist form: writing fails (nullopt / false), as the platform's writer does;
// callers decide what to do.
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
