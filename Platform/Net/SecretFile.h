// Owner-only files for secrets (the keychain, the cookie jar). Internal to
// Platform/Net.
#pragma once

#include <optional>
#include <string>

#include "Platform/Foundation/Value.h"

namespace net {

// Writes the bytes atomically (a new 0600 file beside the target, then rename)
// into a folder made owner-only (0700) when it has to be made. False on failure.
bool writeSecretFile(const std::string& path, const fnd::Bytes& bytes);
// The file's bytes; nullopt when missing or unreadable. A file readable by
// others is made owner-only first.
std::optional<fnd::Bytes> readSecretFile(const std::string& path);

}  // namespace net
