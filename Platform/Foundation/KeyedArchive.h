// KeyedArchive: this program's own archive file for trees of plist-able values
// (arrays, dictionaries, strings, numbers, booleans, data, dates) that may also
// hold the JSON null, which plain plists cannot.
//
// File layout: the 8-byte magic "RUXIKA01" followed by a binary plist of a tagged
// tree: {"version": 1, "root": node}. A node is a dictionary {"t": tag, "v": value}
// with tags "n" (null, no "v"), "b" (boolean), "i" (integer), "u" (unsigned, as
// decimal text), "r" (real), "s" (string, as its UTF-8 bytes in a data item), "d"
// (data), "D" (date, real seconds since 1970), "a" (array of nodes) and "m" (a
// map: array of [key bytes, node] pairs, keeping order). Unknown versions and
// anything malformed read as nil.
//
// Threading: pure file functions, callable from any thread.
#pragma once

#include <optional>
#include <string>

#include "Platform/Foundation/Value.h"

namespace fnd {

inline constexpr int kKeyedArchiveVersion = 1;

// False when the value holds something with no archived form (nil inside a
// container, an object reference) or the file cannot be written.
bool writeKeyedArchive(const std::string& path, const Value& root, bool atomically);
// Nil for missing or corrupt files.
Value readKeyedArchive(const std::string& path);

// The same encoding in memory.
std::optional<Bytes> archivedData(const Value& root);
Value unarchiveData(const Bytes& bytes);

}  // namespace fnd
