// URLRequest: what a URL connection sends (URL, method, header fields, body,
// cache policy, time-out, whether the shared cookie store takes part), and
// HTTPURLResponse: the answer's URL, status and header fields.
//
// The stand-in keeps no URL response cache of its own, so every cache policy
// loads from the network; the policy is carried for callers that read it back.
//
// Threading: plain values; a response is immutable once made.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "Platform/Foundation/Object.h"
#include "Platform/Foundation/Value.h"
#include "Platform/Net/HTTPMessage.h"

namespace net {

enum class URLRequestCachePolicy : int {
  UseProtocolCachePolicy = 0,
  ReloadIgnoringLocalCacheData = 1,
  ReturnCacheDataElseLoad = 2,
  ReturnCacheDataDontLoad = 3,
};

inline constexpr double kURLRequestDefaultTimeoutInterval = 60;

class URLRequest {
 public:
  URLRequest() = default;
  explicit URLRequest(std::string url,
                      URLRequestCachePolicy cachePolicy = URLRequestCachePolicy::UseProtocolCachePolicy,
                      double timeoutInterval = kURLRequestDefaultTimeoutInterval);

  const std::string& url() const { return url_; }
  void setURL(std::string url) { url_ = std::move(url); }
  // "GET" unless set.
  const std::string& httpMethod() const { return method_; }
  void setHTTPMethod(std::string method) { method_ = std::move(method); }
  URLRequestCachePolicy cachePolicy() const { return cachePolicy_; }
  void setCachePolicy(URLRequestCachePolicy policy) { cachePolicy_ = policy; }
  // Seconds a connection may stay idle before it fails with a time-out.
  double timeoutInterval() const { return timeoutInterval_; }
  void setTimeoutInterval(double seconds) { timeoutInterval_ = seconds; }
  // YES (the default): cookies of the shared store go with the request, and
  // cookies of the answer are stored under the store's accept policy.
  bool httpShouldHandleCookies() const { return handleCookies_; }
  void setHTTPShouldHandleCookies(bool v) { handleCookies_ = v; }

  // Header fields, looked up without regard to case.
  std::optional<std::string> valueForHTTPHeaderField(std::string_view name) const;
  // Replaces the field (nullopt removes it).
  void setValueForHTTPHeaderField(const std::optional<std::string>& value, std::string_view name);
  // Appends to the field's value, joined with ",".
  void addValueForHTTPHeaderField(const std::string& value, std::string_view name);
  const HeaderFields& allHTTPHeaderFields() const { return fields_; }

  const fnd::Bytes& httpBody() const { return body_; }
  void setHTTPBody(fnd::Bytes body) { body_ = std::move(body); }

  // Method and URL with secret query values redacted, for logs.
  std::string description() const;

 private:
  std::string url_;
  std::string method_ = "GET";
  URLRequestCachePolicy cachePolicy_ = URLRequestCachePolicy::UseProtocolCachePolicy;
  double timeoutInterval_ = kURLRequestDefaultTimeoutInterval;
  bool handleCookies_ = true;
  HeaderFields fields_;
  fnd::Bytes body_;
};

class HTTPURLResponse : public fnd::Object {
 public:
  static std::shared_ptr<HTTPURLResponse> make(std::string url, int statusCode, HeaderFields fields);

  const std::string& url() const { return url_; }
  int statusCode() const { return statusCode_; }
  // Name -> value; repeated fields joined with ", ".
  fnd::Dictionary allHeaderFields() const;
  const HeaderFields& headerFields() const { return fields_; }
  std::optional<std::string> valueForHTTPHeaderField(std::string_view name) const;
  // The "Content-Type" without parameters, lower case; "" when absent.
  std::string MIMEType() const;
  // The "charset" parameter of "Content-Type", lower case; "" when absent.
  std::string textEncodingName() const;
  // "Content-Length", or -1 when absent or not a number.
  int64_t expectedContentLength() const;

  std::string description() const override;
  std::string className() const override { return "NSHTTPURLResponse"; }

 private:
  HTTPURLResponse() = default;
  std::string url_;
  int statusCode_ = 0;
  HeaderFields fields_;
};

using HTTPURLResponseRef = std::shared_ptr<HTTPURLResponse>;

}  // namespace net
