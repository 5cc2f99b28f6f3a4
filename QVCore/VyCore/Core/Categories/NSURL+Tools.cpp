/*
 * Removes a URL's query or turns it into a dictionary; a URL without a query comes back as its
 * full text or as an empty dictionary.
 */
#include "QVCore/VyCore/Core/Categories/NSURL+Tools.h"

#include "Platform/Foundation/Strings.h"
#include "Platform/Foundation/URL.h"

namespace NSURLTools {

std::string baseStringWithoutQuery(const fnd::URL& url) {
  if (!url.hasQuery()) return url.absoluteString();
  return fnd::replaceAll(url.absoluteString(), "?" + url.query(), "");
}

fnd::Dictionary queryInfo(const fnd::URL& url) {
  fnd::Dictionary info;
  if (!url.hasQuery()) return info;
  for (const std::string& piece : fnd::split(url.query(), "&")) {
    std::vector<std::string> parts = fnd::split(piece, "=");
    if (parts.size() != 2) continue;
    // Decoding follows the splitting, so an escaped "&" or "=" inside a value does not act as a
    // separator.
    std::optional<std::string> value = fnd::percentDecode(parts[1]);
    info.set(parts[0], fnd::Value(value ? *value : parts[1]));
  }
  return info;
}

}  // namespace NSURLTools
