// The program's one-byte scramble of stored files (cached media, encrypted
// resources). The same byte scrambles and unscrambles, everywhere.
#pragma once

#include <cstdint>

#include "Platform/Foundation/Value.h"

namespace NSDataTools {

inline constexpr uint8_t kScrambleByte = 0x5A;

// Every byte XORed with the scramble byte; empty bytes come back unchanged.
fnd::Bytes dataByEncrypting(const fnd::Bytes& data);
// The same operation: the XOR undoes itself.
fnd::Bytes dataByDecrypting(const fnd::Bytes& data);

}  // namespace NSDataTools
