// NQHTTPRequest(RUXI): reply facts the request models read.
#pragma once

#include <cstdint>
#include <string>

class NQHTTPRequest;

namespace NQHTTPRequestRUXI {

// The reply's "Content-Length" as a number; 0 when missing.
int64_t responseContentLength(const NQHTTPRequest& request);
// The request's description and its URL text joined by "-".
std::string description(const NQHTTPRequest& request);

}  // namespace NQHTTPRequestRUXI
