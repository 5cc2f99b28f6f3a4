// JSONResponseSerializer: the reply side of the HTTP session client. It checks a
// reply and reads its body as JSON:
// - a non-empty body whose MIME type is not acceptable ("application/json",
//   "text/json", "text/javascript" by default) fails with
//   kURLErrorCannotDecodeContentData and gives no object;
// - a status outside the acceptable codes (200-299 by default) fails with
//   kURLErrorBadServerResponse; the body is still read when it can be;
// - an empty body (or a single blank) gives no object and no error;
// - a body that is not JSON fails with the JSON reader's error (fragments are
//   accepted).
// Errors of the first two kinds carry the reply's URL, and the status and MIME
// type under "StatusCode" and "MIMEType".
//
// Threading: stateless once configured; callable from any thread.
#pragma once

#include <memory>
#include <set>
#include <string>

#include "Platform/Foundation/Error.h"
#include "Platform/Foundation/Value.h"
#include "Platform/Net/URLRequest.h"

namespace net {

class JSONResponseSerializer {
 public:
  JSONResponseSerializer();
  static std::shared_ptr<JSONResponseSerializer> serializer() { return std::make_shared<JSONResponseSerializer>(); }

  const std::set<std::string>& acceptableContentTypes() const { return contentTypes_; }
  void setAcceptableContentTypes(std::set<std::string> types) { contentTypes_ = std::move(types); }
  // Inclusive range of acceptable status codes.
  void setAcceptableStatusCodes(int first, int last) {
    firstStatus_ = first;
    lastStatus_ = last;
  }
  bool acceptsStatusCode(int status) const { return status >= firstStatus_ && status <= lastStatus_; }

  // False (and the error) when the reply does not pass the checks above.
  bool validateResponse(const HTTPURLResponse& response, const fnd::Bytes& data, fnd::ErrorRef* error) const;
  // The reply's JSON value, or nil; *error tells why it failed.
  fnd::Value responseObjectForResponse(const HTTPURLResponseRef& response, const fnd::Bytes& data,
                                       fnd::ErrorRef* error) const;

 private:
  std::set<std::string> contentTypes_;
  int firstStatus_ = 200;
  int lastStatus_ = 299;
};

}  // namespace net
