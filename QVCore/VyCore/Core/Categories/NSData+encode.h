// The MD5 digest of bytes as text.
#pragma once

#include <string>

#include "Platform/Foundation/Value.h"

namespace NSDataEncode {

// 32 lower-case hexadecimal digits, first digest byte first.
std::string md5Hash(const fnd::Bytes& data);

}  // namespace NSDataEncode
