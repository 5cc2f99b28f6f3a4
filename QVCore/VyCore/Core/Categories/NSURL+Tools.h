// Splitting a URL's query.
#pragma once

#include <string>

#include "Platform/Foundation/Value.h"

namespace fnd {
class URL;
}

namespace NSURLTools {

// The URL's text without "?" and the query; the fragment stays.
std::string baseStringWithoutQuery(const fnd::URL& url);
// The query's "key=value" pieces: keys as written, values percent-decoded as
// UTF-8 ("+" stays "+"); pieces that do not split into exactly two parts at "="
// are skipped, a later key replaces an earlier one. A value whose escapes do not
// decode keeps its escaped text.
fnd::Dictionary queryInfo(const fnd::URL& url);

}  // namespace NSURLTools
