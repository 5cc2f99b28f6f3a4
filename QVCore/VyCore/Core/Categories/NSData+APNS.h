// The push device token as text.
#pragma once

#include <string>

#include "Platform/Foundation/Value.h"

namespace NSDataAPNS {

// The bytes as lower-case hexadecimal digits without separators.
std::string apnsToken(const fnd::Bytes& data);

}  // namespace NSDataAPNS
