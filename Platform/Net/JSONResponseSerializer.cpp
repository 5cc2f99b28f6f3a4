/*
 * Checks a reply's MIME type and status, then parses its body as JSON. responseObjectForResponse
 * runs validateResponse first and uses the resulting error code to decide whether the body may
 * still be read. A validation error takes precedence over a later parse error.
 */
#include "Platform/Net/JSONResponseSerializer.h"

#include "Platform/Foundation/Format.h"
#include "Platform/Foundation/Json.h"
#include "Platform/Net/URLErrors.h"

namespace net {

namespace {

// Copies the user info made by makeURLError, adds the status and MIME type, and builds a new error
// with the same domain and code, so an underlying error stays attached.
fnd::ErrorRef withReplyFacts(int code, const HTTPURLResponse& response, const std::string& text,
                             const fnd::ErrorRef& underlying) {
  fnd::ErrorRef base = makeURLError(code, response.url(), underlying, text);
  fnd::Dictionary info = base->userInfo();
  info.set("StatusCode", fnd::Value(static_cast<long>(response.statusCode())));
  info.set("MIMEType", fnd::Value(response.MIMEType()));
  return fnd::Error::make(base->domain(), base->code(), std::move(info));
}

}  // namespace

JSONResponseSerializer::JSONResponseSerializer() : contentTypes_{"application/json", "text/json", "text/javascript"} {}

bool JSONResponseSerializer::validateResponse(const HTTPURLResponse& response, const fnd::Bytes& data,
                                              fnd::ErrorRef* error) const {
  fnd::ErrorRef found;
  // An empty set of acceptable types turns this check off.
  if (!data.empty() && !contentTypes_.empty() && !contentTypes_.count(response.MIMEType())) {
    found = withReplyFacts(kURLErrorCannotDecodeContentData, response,
                           fnd::format("Request failed: unacceptable content-type: %@", response.MIMEType()), nullptr);
  }
  // Runs second so that a content-type error found above becomes the underlying error of the
  // status error.
  if (!acceptsStatusCode(response.statusCode())) {
    found = withReplyFacts(kURLErrorBadServerResponse, response,
                           fnd::format("Request failed: (%d)", response.statusCode()), found);
  }
  if (error) *error = found;
  return !found;
}

fnd::Value JSONResponseSerializer::responseObjectForResponse(const HTTPURLResponseRef& response, const fnd::Bytes& data,
                                                             fnd::ErrorRef* error) const {
  if (error) *error = nullptr;
  fnd::ErrorRef validation;
  if (response && !validateResponse(*response, data, &validation)) {
    if (error) *error = validation;
    // An unacceptable content type is never read.
    if (validation->code() == kURLErrorCannotDecodeContentData) return {};
    // When both checks fail, the content-type error is one level down. A 404 with an HTML body
    // stops here without an object, while a 404 with a JSON body goes on to be parsed.
    const fnd::Value& underlying = validation->userInfo().get(fnd::kUnderlyingErrorKey);
    if (auto inner = underlying.objectAs<fnd::Error>(); inner && inner->code() == kURLErrorCannotDecodeContentData) {
      return {};
    }
  }
  if (data.empty() || (data.size() == 1 && data[0] == ' ')) return {};
  fnd::ErrorRef parseError;
  fnd::Value object = fnd::parseJson(data, &parseError);
  // A 500 reply with a malformed JSON body keeps its status error, since *error is already set.
  if (object.isNil() && error && !*error) *error = parseError;
  return object;
}

}  // namespace net
