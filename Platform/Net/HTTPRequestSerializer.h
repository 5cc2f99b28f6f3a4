// HTTPRequestSerializer: the request side of the HTTP session client. It turns
// a method, a URL string and parameters into a URLRequest:
// - GET, HEAD and DELETE: the parameters as a query string appended to the URL;
// - any other method: the parameters as an "application/x-www-form-urlencoded"
//   body;
// - a multipart request: each parameter as a text part, then the parts a
//   builder block appends (MultipartFormData), as "multipart/form-data".
//
// Query strings: dictionary keys in ascending literal order, nested values as
// "key[sub]" and "key[]"; values are their "%@" text; every character but
// letters, digits and "-", ".", "_", "~" is percent-escaped (keys keep "[]");
// a JSON null gives the bare key.
//
// Threading: a serializer may be shared; configure it before use.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Platform/Foundation/Error.h"
#include "Platform/Foundation/Value.h"
#include "Platform/Net/URLRequest.h"

namespace net {

class MultipartFormData {
 public:
  explicit MultipartFormData(std::string boundary);

  // A field of the form.
  void appendPartWithFormData(const fnd::Bytes& data, const std::string& name);
  void appendPartWithFileData(const fnd::Bytes& data, const std::string& name, const std::string& fileName,
                              const std::string& mimeType);
  // The file's bytes under its own name with the MIME type of its extension
  // ("application/octet-stream" when unknown). False, and the error, when the
  // file cannot be read.
  bool appendPartWithFileURL(const std::string& path, const std::string& name, fnd::ErrorRef* error = nullptr);
  bool appendPartWithFileURL(const std::string& path, const std::string& name, const std::string& fileName,
                             const std::string& mimeType, fnd::ErrorRef* error = nullptr);
  void appendPartWithHeaders(HeaderFields headers, fnd::Bytes body);

  const std::string& boundary() const { return boundary_; }
  size_t partCount() const { return parts_.size(); }
  // "--boundary" before each part, "--boundary--" at the end, CRLF line ends.
  fnd::Bytes body() const;

 private:
  struct Part {
    HeaderFields headers;
    fnd::Bytes body;
  };
  std::string boundary_;
  std::vector<Part> parts_;
};

class HTTPRequestSerializer {
 public:
  using MultipartBuilder = std::function<void(MultipartFormData& formData)>;

  static std::shared_ptr<HTTPRequestSerializer> serializer() { return std::make_shared<HTTPRequestSerializer>(); }

  double timeoutInterval() const { return timeoutInterval_; }
  void setTimeoutInterval(double seconds) { timeoutInterval_ = seconds; }
  URLRequestCachePolicy cachePolicy() const { return cachePolicy_; }
  void setCachePolicy(URLRequestCachePolicy policy) { cachePolicy_ = policy; }
  // Header fields every request gets (nullopt removes one).
  void setValueForHTTPHeaderField(const std::optional<std::string>& value, const std::string& name);
  const HeaderFields& httpRequestHeaders() const { return headers_; }

  // Nullopt, and a kURLErrorBadURL error, when the URL string is no absolute
  // http(s) URL.
  std::optional<URLRequest> requestWithMethod(const std::string& method, const std::string& urlString,
                                              const fnd::Value& parameters, fnd::ErrorRef* error = nullptr) const;
  std::optional<URLRequest> multipartFormRequestWithMethod(const std::string& method, const std::string& urlString,
                                                           const fnd::Value& parameters,
                                                           const MultipartBuilder& builder,
                                                           fnd::ErrorRef* error = nullptr) const;

  // The flattened name/value pairs of a parameter tree, in query order.
  static std::vector<std::pair<std::string, fnd::Value>> queryPairs(const fnd::Value& parameters);
  static std::string queryStringFromParameters(const fnd::Value& parameters);
  static bool methodEncodesParametersInURI(const std::string& method);

 private:
  std::optional<URLRequest> baseRequest(const std::string& method, const std::string& urlString,
                                        fnd::ErrorRef* error) const;

  double timeoutInterval_ = kURLRequestDefaultTimeoutInterval;
  URLRequestCachePolicy cachePolicy_ = URLRequestCachePolicy::UseProtocolCachePolicy;
  HeaderFields headers_;
};

}  // namespace net
