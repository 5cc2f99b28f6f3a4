/*
 * Turns each token byte into two hexadecimal digits, keeping leading zeros.
 */
#include "QVCore/VyCore/Core/Categories/NSData+APNS.h"

#include "Platform/Foundation/Crypto.h"

namespace NSDataAPNS {

std::string apnsToken(const fnd::Bytes& data) { return fnd::hexLower(data); }

}  // namespace NSDataAPNS
