// HTTPMessage: an HTTP request as the HTTP client builds it, or a response as the
// transport reads it.
//
// Header fields keep their order and the spelling they were first given; lookup
// is case-insensitive. A request's fields are set (a new value replaces the old
// one); a response may carry a name more than once (Set-Cookie), and the
// dictionary form joins repeated values with ", " as the platform does.
//
// Threading: a message is not locked; it belongs to one thread at a time (the
// request's thread while it is built, the stream's loop thread while it is read).
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Platform/Foundation/Object.h"
#include "Platform/Foundation/Value.h"

namespace net {

inline constexpr const char* kHTTPVersion1_0 = "HTTP/1.0";
inline constexpr const char* kHTTPVersion1_1 = "HTTP/1.1";

using HeaderField = std::pair<std::string, std::string>;
using HeaderFields = std::vector<HeaderField>;

class HTTPAuthentication;

class HTTPMessage : public fnd::Object {
 public:
  // A request for an absolute http or https URL; nullptr when the method is not
  // an HTTP token, the URL is not absolute http(s) or the version is unknown.
  static std::shared_ptr<HTTPMessage> makeRequest(std::string_view method, std::string_view url,
                                                  std::string_view version = kHTTPVersion1_1);
  // An empty response (headers not complete) to be filled by the transport or a test.
  static std::shared_ptr<HTTPMessage> makeResponse(int statusCode, std::string_view statusLine,
                                                   std::string_view version = kHTTPVersion1_1);

  bool isRequest() const { return isRequest_; }
  const std::string& version() const { return version_; }

  // ---- Request form ----
  const std::string& requestMethod() const { return method_; }
  const std::string& requestURL() const { return url_; }
  // In-memory body sent with the request (a stream made for this message sends it).
  const fnd::Bytes& body() const { return body_; }
  void setBody(fnd::Bytes body) { body_ = std::move(body); }

  // ---- Header fields ----
  // The value of the field (repeated fields joined with ", "), nullopt when absent.
  std::optional<std::string> headerField(std::string_view name) const;
  // The value, or "" when absent.
  std::string headerFieldValue(std::string_view name) const;
  // Every value given for the name, in order.
  std::vector<std::string> headerFieldValues(std::string_view name) const;
  bool hasHeaderField(std::string_view name) const;
  // Replaces every field of that name (the first keeps its place) or appends one.
  // Refuses (false) a name that is not an HTTP token and a value holding CR, LF or NUL.
  bool setHeaderField(std::string_view name, std::string_view value);
  // Appends a field even when the name is present (responses).
  bool addHeaderField(std::string_view name, std::string_view value);
  void removeHeaderField(std::string_view name);
  // Every field in order, repeated names kept.
  const HeaderFields& headerFields() const { return fields_; }
  // Name -> value (string), repeated values joined with ", ", in first-seen order.
  fnd::Dictionary allHeaderFields() const;

  // ---- Response form ----
  int statusCode() const { return statusCode_; }
  // The whole status line, "HTTP/1.1 200 OK".
  const std::string& statusLine() const { return statusLine_; }
  bool headerComplete() const { return headerComplete_; }
  void setHeaderComplete(bool complete) { headerComplete_ = complete; }
  void setStatus(int statusCode, std::string_view statusLine, std::string_view version);

  // The request's head as it goes on the wire without a proxy: request line with
  // the origin-form target, then the fields, then an empty line. Used by tests
  // and by the authentication objects (the Digest "uri").
  std::string requestTarget() const;
  std::string serializedHead() const;

  // Text for logs: the values of Cookie, Set-Cookie, Authorization and
  // Proxy-Authorization are replaced by "<redacted>", and so are secret query values.
  std::string description() const override;
  std::string className() const override { return "HTTPMessage"; }

  // ---- Authentication bookkeeping (used by HTTPAuthentication and the stream) ----
  // The authentication objects whose credentials were applied to this request;
  // a 401/407 answer to it tells them their credentials were refused.
  void noteAppliedAuthentication(const std::shared_ptr<HTTPAuthentication>& auth);
  std::vector<std::shared_ptr<HTTPAuthentication>> appliedAuthentications() const;

 private:
  HTTPMessage() = default;
  bool isRequest_ = false;
  std::string method_;
  std::string url_;
  std::string version_ = kHTTPVersion1_1;
  HeaderFields fields_;
  fnd::Bytes body_;
  int statusCode_ = 0;
  std::string statusLine_;
  bool headerComplete_ = false;
  std::vector<std::weak_ptr<HTTPAuthentication>> applied_;
};

using HTTPMessageRef = std::shared_ptr<HTTPMessage>;

// True for a valid header field name (an RFC 9110 token).
bool isHTTPToken(std::string_view s);
// A URL with the values of secret query parameters (password, client_secret,
// access_token, refreshtoken, refresh_token, p, token, openid) replaced by
// "<redacted>", for logs.
std::string redactedURLForLog(std::string_view url);

}  // namespace net
