/*
 * Writes and reads percent-encoded query strings, keeping pairs in order and duplicates as they
 * come.
 */
#include "Platform/Kits/KitURLs.h"

#include "Platform/Foundation/Strings.h"
#include "Platform/Foundation/URL.h"

namespace kits {

std::string encodeQuery(const QueryPairs& pairs) {
  std::string out;
  for (const auto& [key, value] : pairs) {
    // Even an empty pair writes "=", so out is empty only before the first pair.
    if (!out.empty()) out += '&';
    out += fnd::percentEncode(key) + "=" + fnd::percentEncode(value);
  }
  return out;
}

QueryPairs decodeQuery(const std::string& url) {
  QueryPairs out;
  size_t start = url.find('?');
  if (start == std::string::npos) return out;
  size_t end = url.find('#', start);
  std::string query = url.substr(start + 1, end == std::string::npos ? std::string::npos : end - start - 1);
  for (const std::string& piece : fnd::split(query, "&")) {
    if (piece.empty()) continue;
    size_t eq = piece.find('=');
    // Without "=", eq is npos and the whole piece becomes the key with an empty value: "b" gives
    // ("b", "").
    auto key = fnd::percentDecode(piece.substr(0, eq));
    auto value = fnd::percentDecode(eq == std::string::npos ? std::string() : piece.substr(eq + 1));
    if (key && value) out.emplace_back(*key, *value);
  }
  return out;
}

std::optional<std::string> queryValue(const QueryPairs& pairs, const std::string& key) {
  for (const auto& [k, v] : pairs) {
    if (k == key) return v;
  }
  return std::nullopt;
}

std::string schemeOf(const std::string& url) {
  size_t colon = url.find(':');
  // A leading colon has no scheme before it, so ":x" gives "" just as a string without a colon
  // does.
  if (colon == std::string::npos || colon == 0) return {};
  return fnd::toLower(url.substr(0, colon));
}

}  // namespace kits
