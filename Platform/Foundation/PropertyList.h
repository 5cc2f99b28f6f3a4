// Property lists: XML and binary files over the Value model (libplist).
//
// Reading accepts both formats and maps plist kinds to Value kinds: boolean ->
// Bool, integer -> Integer (Unsigned above INT64_MAX), real -> Real, string
// (embedded NULs kept), data, date (seconds as stored), array, dictionary (in
// file order). A UID (only found in foreign keyed archives) reads as its
// integer. Nesting deeper than 512 levels reads as corrupt, and so do reference
// cycles and binary files whose shared objects would expand far beyond their
// size; such input is refused before anything recurses.
//
// Writing accepts strings (valid UTF-8 without NUL), numbers, booleans, data,
// finite dates, arrays and dictionaries. A JSON null, nil inside a container, an
// object reference or an unsigned integer above INT64_MAX has no plist form here:
// writing fails (nullopt / false), as the platform's writer does for null;
// callers decide what to do. XML dates hold whole seconds (the text form has no
// fraction); binary dates keep the full double. A tree that XML cannot carry
// (text with control characters other than tab, line feed and return, or a date
// outside the years 1-9999) is written in the binary form even when XML is
// asked for, so every file written reads back unchanged here and elsewhere.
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
// Keyed archives: the binary form with UIDs. Reading gives each UID as a
// dictionary {"CF$UID": n} (the form XML archives spell it in); writing turns
// every dictionary whose only entry is "CF$UID" with a non-negative integer
// into a UID. Nil / nullopt as above; an XML file reads as nil.
Value readPropertyListWithUIDs(const Bytes& bytes);
std::optional<Bytes> writeBinaryPropertyListWithUIDs(const Value& v);
// Writes atomically (a temporary file beside the target, then rename).
bool writePropertyListFile(const std::string& path, const Value& v, bool binary = false);

}  // namespace fnd
