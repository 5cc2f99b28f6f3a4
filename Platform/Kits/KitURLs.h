// The URLs by which the kit stand-ins' outside apps and pages answer: a query
// of percent-encoded pairs, written and read back. Internal to Platform/Kits.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace kits {

using QueryPairs = std::vector<std::pair<std::string, std::string>>;

// "a=1&b=x%20y": every key and value percent-encoded (unreserved characters kept).
std::string encodeQuery(const QueryPairs& pairs);
// The pairs of the URL's query (after the first "?", up to a "#"), each split at
// its first "=" and percent-decoded; a pair that does not decode is left out.
QueryPairs decodeQuery(const std::string& url);
// The value of the first pair with that key.
std::optional<std::string> queryValue(const QueryPairs& pairs, const std::string& key);
// The URL's scheme in lower case ("" when it has none).
std::string schemeOf(const std::string& url);

}  // namespace kits
