// RSA encryption with the application's public key: the X.509 certificate in
// DER form among the resources ("public_key" of type "der").
#pragma once

#include <optional>

#include "Platform/Foundation/Value.h"

namespace NSDataJX {

// The data cut into chunks of 116 bytes, each encrypted with PKCS #1 v1.5
// padding into one key-size block, the blocks in order. Nil for empty data, a
// missing or unreadable certificate, or a chunk that cannot be encrypted.
std::optional<fnd::Bytes> encryptWithData(const fnd::Bytes& data);

}  // namespace NSDataJX
