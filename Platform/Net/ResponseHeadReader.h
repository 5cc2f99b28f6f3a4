// The status line and header block of an HTTP response as the transport reads
// them, one line at a time as libcurl hands them over.
//
// Threading: pure functions over the message being built; the stream's loop
// thread calls them.
#pragma once

#include <string_view>

#include "Platform/Net/HTTPMessage.h"

namespace net {

enum class ResponseHeadLine {
  Status,     // a status line: a new message was started in `building`
  Field,      // a header field (or a folded continuation) was added
  Ignored,    // not a field, a field with a bad name or value, or a line before any status line
  End,        // the empty line that ends the block
  Malformed,  // a status line without a status code of three digits 100...999, or with control characters
};

// Reads one line (a trailing CR LF is allowed) into `building`. A status line
// replaces `building` with a new response; a line starting with a space or tab
// continues the last field's value; "name: value" appends a field (optional
// white space trimmed).
ResponseHeadLine readResponseHeadLine(std::string_view line, HTTPMessageRef& building);

// True when every Content-Length value is decimal digits (at most 18 of them)
// and all copies give the same number; a response without one passes.
bool hasValidContentLength(const HTTPMessage& response);

}  // namespace net
