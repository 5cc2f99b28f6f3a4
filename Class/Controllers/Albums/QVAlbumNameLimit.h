// The album name limit shared by the side panel's create alert and the create
// and edit screen: 40 bytes of the name in GB 18030 (20 Chinese characters or
// 40 Latin letters), counted with the recommend dialog's byte count.
#pragma once

#include <cstddef>
#include <string>

namespace albumname {

inline constexpr size_t kMaxBytes = 40;
inline constexpr const char* kTooLongMessage = "字数超出限制";

// Bytes of the text in GB 18030.
size_t byteLength(const std::string& text);
// How many UTF-16 units of the text to keep while it is typed: the shortest
// prefix ending on a code point that reaches kMaxBytes, when one does before
// the whole text; else the whole text's length. So 21 Chinese characters keep
// 20, 41 Latin letters 40, and "a" followed by 20 Chinese characters (41 bytes,
// the only prefix reaching 40 being the whole text) stays whole.
size_t keptUnits(const std::string& text);
// The name as sent: the longest prefix within kMaxBytes.
std::string cutForSending(const std::string& text);

}  // namespace albumname
