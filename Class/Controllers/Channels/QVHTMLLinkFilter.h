// The one conversion of a text written with HTML anchors into plain text and
// its links, shared by the channel descriptions and the private-message rows.
//
// Only an anchor written exactly `<a href="address">text</a>` is understood;
// it is replaced by its text. Other markup stays as it is and entities are not
// decoded. A piece of text or an anchor's text ending in one line feed loses
// that one line feed; an anchor without its closing markers leaves the rest of
// the text as it is. Each anchor whose address is a web address (http, https)
// or one of the program's own links adds an entry to `links`: "range" (the
// text's range in the output as a range string "{location, length}", in UTF-16
// units) and "link" (the address, percent-escaped); an anchor with any other
// address ("javascript:", "file:" ...) becomes plain text.
//
// The work is linear in the length of the text.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "Platform/Foundation/Value.h"
#include "Platform/UI/AttributedString.h"

struct QVHTMLLinkFilterOptions {
  // Leading white space and line breaks are skipped (message texts and the
  // two-page channel screen's descriptions); the channel page keeps them.
  bool skipLeadingWhitespace = true;
};

std::string stringByFilteringHTMLLinksWithString(std::string_view text, fnd::Array* links,
                                                 QVHTMLLinkFilterOptions options = {});

// Whether an anchor's address may become a link: http, https or the program's
// own scheme, in any letter case.
bool QVHTMLLinkFilterAllowsAddress(std::string_view address);

// A link read back from a `links` array: its range in the text and its address.
struct QVHTMLLink {
  ui::TextRange range;
  std::string url;
};
// The links of a `links` array in order; an entry without a readable range
// string or an address is passed over.
std::vector<QVHTMLLink> QVHTMLLinkRanges(const fnd::Array& links);
