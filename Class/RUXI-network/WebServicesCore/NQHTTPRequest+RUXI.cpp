/*
 * Reads the length a reply declares in its headers and builds a one-line text for a request.
 */
#include "Class/RUXI-network/WebServicesCore/NQHTTPRequest+RUXI.h"

#include "Class/RUXI-network/NQ/NQHTTPRequest.h"
#include "Class/RUXI-network/WebServicesCore/WSWebServiceCategories.h"
#include "Platform/Foundation/Format.h"
#include "Platform/Foundation/Strings.h"

namespace NQHTTPRequestRUXI {

int64_t responseContentLength(const NQHTTPRequest& request) {
  fnd::Value length = NSDictionaryWSTools::objectForWSKey(request.responseHeaders(), "Content-Length");
  // Header values may arrive as text, so "2048" is parsed to 2048 here, while other kinds go
  // through the numeric conversion below.
  if (length.isString()) return fnd::stringLongLongValue(length.string());
  return length.int64Value();
}

std::string description(const NQHTTPRequest& request) {
  // The qualified call runs NQHTTPRequest's own description even when a subclass overrides it.
  return fnd::format("%@-%@", request.NQHTTPRequest::description(), request.url().absoluteString());
}

}  // namespace NQHTTPRequestRUXI
