/*
 * Turns the platform's MD5 digest of the bytes into lower-case hexadecimal text.
 */
#include "QVCore/VyCore/Core/Categories/NSData+encode.h"

#include "Platform/Foundation/Crypto.h"

namespace NSDataEncode {

std::string md5Hash(const fnd::Bytes& data) { return fnd::hexLower(fnd::md5(data)); }

}  // namespace NSDataEncode
