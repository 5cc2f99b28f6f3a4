/*
 * Turns text with simple anchors into display text and a list of link ranges. One loop copies the
 * plain piece before each anchor, then the anchor's title, and counts UTF-16 units as it goes, so
 * that a range can be written without measuring the output again. The address check decides only
 * whether a link entry is added; the title is kept either way.
 */
#include "Class/Controllers/Channels/QVHTMLLinkFilter.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "Class/Controllers/RUXI-Common/QVAppShellServices.h"
#include "Platform/Foundation/Strings.h"
#include "Platform/Foundation/URL.h"

namespace {

constexpr std::string_view kLinkOpenMarker = "<a href=\"";
constexpr std::string_view kLinkMiddleMarker = "\">";
constexpr std::string_view kLinkCloseMarker = "</a>";
// Kept as they are in a link's address (the reserved characters of a URL).
constexpr std::string_view kLinkAddressAllowed = "!#$&'()*+,/:;=?@[]";

std::string_view dropOneLineFeed(std::string_view s) {
  if (!s.empty() && s.back() == '\n') s.remove_suffix(1);
  return s;
}

bool startsWithIgnoringCase(std::string_view s, std::string_view prefix) {
  if (s.size() < prefix.size()) return false;
  // The cast keeps bytes above 127 from reaching tolower as negative values, which it does not
  // accept.
  for (size_t i = 0; i < prefix.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(s[i])) != std::tolower(static_cast<unsigned char>(prefix[i])))
      return false;
  return true;
}

// The byte offset of the first character that is no white space or line break.
size_t firstVisibleOffset(std::string_view text) {
  size_t at = 0;
  while (at < text.size()) {
    size_t next = at;
    const char32_t cp = fnd::decodeUtf8(text, next);
    if (!fnd::isWhitespaceOrNewline(cp)) break;
    at = next;
  }
  return at;
}

}  // namespace

bool QVHTMLLinkFilterAllowsAddress(std::string_view address) {
  return startsWithIgnoringCase(address, "http:") || startsWithIgnoringCase(address, "https:") ||
         startsWithIgnoringCase(address, std::string(kQVURLScheme) + ":");
}

std::string stringByFilteringHTMLLinksWithString(std::string_view text, fnd::Array* links,
                                                 QVHTMLLinkFilterOptions options) {
  std::string display;
  display.reserve(text.size());
  // The output's length in UTF-16 units, kept as it grows.
  size_t displayUnits = 0;
  auto append = [&display, &displayUnits](std::string_view piece) {
    display.append(piece);
    displayUnits += fnd::utf16Length(piece);
  };
  size_t pos = options.skipLeadingWhitespace ? firstVisibleOffset(text) : 0;
  bool firstTurn = true;
  while (true) {
    size_t open = text.find(kLinkOpenMarker, pos);
    if (open == std::string_view::npos) open = text.size();
    std::string_view piece = dropOneLineFeed(text.substr(pos, open - pos));
    // From the second turn on the piece starts with the previous closing marker.
    if (!firstTurn) piece.remove_prefix(std::min(piece.size(), kLinkCloseMarker.size()));
    append(piece);
    firstTurn = false;
    pos = open;
    if (pos >= text.size()) break;
    const size_t middle = text.find(kLinkMiddleMarker, pos + kLinkOpenMarker.size());
    const size_t close =
        middle == std::string_view::npos ? middle : text.find(kLinkCloseMarker, middle + kLinkMiddleMarker.size());
    // A missing middle marker makes close npos as well, so this one test covers both.
    if (close == std::string_view::npos) {
      // An anchor left open: the rest is plain text.
      append(text.substr(pos));
      break;
    }
    const std::string_view address = text.substr(pos + kLinkOpenMarker.size(), middle - pos - kLinkOpenMarker.size());
    const std::string_view title =
        dropOneLineFeed(text.substr(middle + kLinkMiddleMarker.size(), close - middle - kLinkMiddleMarker.size()));
    // Taken before the title is appended, so it is the title's start: after "Hi " a title "A" gets
    // {3, 1}. A character outside the basic plane, such as most emoji, counts as two units.
    const size_t location = displayUnits;
    append(title);
    if (links && QVHTMLLinkFilterAllowsAddress(address)) {
      // Two 20-digit numbers with braces, comma and space take 44 characters plus the terminator,
      // so 64 holds the largest sizes.
      char range[64];
      std::snprintf(range, sizeof range, "{%zu, %zu}", location, displayUnits - location);
      links->push_back(fnd::Value::dict(
          {{"range", std::string(range)}, {"link", fnd::percentEncode(address, kLinkAddressAllowed)}}));
    }
    // Stops at the closing marker, not after it; the next turn cuts it off its piece. Moving past
    // it here would cost the text its next four bytes.
    pos = close;
  }
  return display;
}
