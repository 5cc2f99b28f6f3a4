// Hashes, base64 and random identifiers (OpenSSL).
//
// Threading: pure functions, callable from any thread.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "Platform/Foundation/Value.h"

namespace fnd {

// The raw 16-byte MD5 digest.
Bytes md5(const void* data, size_t size);
inline Bytes md5(std::string_view s) { return md5(s.data(), s.size()); }
inline Bytes md5(const Bytes& b) { return md5(b.data(), b.size()); }

std::string hexLower(const Bytes& bytes);
std::string hexUpper(const Bytes& bytes);
// Two hex digits per byte, either case; nullopt otherwise.
std::optional<Bytes> hexDecode(std::string_view hex);

// RFC 4648 base64 with padding, no line breaks.
std::string base64Encode(const void* data, size_t size);
inline std::string base64Encode(const Bytes& b) { return base64Encode(b.data(), b.size()); }
inline std::string base64Encode(std::string_view s) { return base64Encode(s.data(), s.size()); }
// Accepts padded input; ignores CR/LF; nullopt for any other character or a bad length.
std::optional<Bytes> base64Decode(std::string_view text);

// A random (version 4) UUID in upper case: "E621E1F8-C36C-495A-93FC-0C247A3E6E5F".
std::string uuidString();
// Cryptographically random bytes.
Bytes randomBytes(size_t count);

}  // namespace fnd
