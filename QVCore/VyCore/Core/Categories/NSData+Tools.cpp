/*
 * XORs a copy of the bytes with one fixed byte: 0x00 becomes 0x5A, and 0x5A becomes 0x00.
 */
#include "QVCore/VyCore/Core/Categories/NSData+Tools.h"

namespace NSDataTools {

fnd::Bytes dataByEncrypting(const fnd::Bytes& data) {
  fnd::Bytes out(data);
  for (uint8_t& b : out) b ^= kScrambleByte;
  return out;
}

fnd::Bytes dataByDecrypting(const fnd::Bytes& data) { return dataByEncrypting(data); }

}  // namespace NSDataTools
