// Header-field helpers shared by the files that read a request's reply
// (NQHTTPRequestReading, NQHTTPRequestRedirects, NQHTTPRequestResuming),
// file-local in each of them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "Platform/Foundation/Strings.h"
#include "Platform/Foundation/Value.h"

namespace {

// "Content-Length" is decimal digits only.
inline std::optional<uint64_t> parseContentLength(const std::string& text) {
  std::string value = fnd::trimWhitespace(text);
  if (value.empty() || value.size() > 19) return std::nullopt;
  uint64_t n = 0;
  for (char c : value) {
    if (c < '0' || c > '9') return std::nullopt;
    n = n * 10 + static_cast<uint64_t>(c - '0');
  }
  return n;
}

// Removes a header under any case of its name.
inline void removeHeaderNamed(fnd::Dictionary& headers, std::string_view name) {
  for (const auto& key : headers.keys()) {
    if (fnd::caseInsensitiveEquals(key, name)) headers.remove(key);
  }
}

}  // namespace
