/*
 * Builds URL requests from a method, a URL and a tree of parameters. Both request builders start
 * from baseRequest, which checks the URL and applies the default headers, and both flatten the
 * tree into ordered name and value pairs. The plain form puts the pairs in the query string or in
 * a form-encoded body, depending on the method. The multipart form turns each pair into a part of
 * a MultipartFormData, lets the caller add more, and then joins the parts into one in-memory body.
 */
#include "Platform/Net/HTTPRequestSerializer.h"

#include <algorithm>
#include <random>

#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/Format.h"
#include "Platform/Foundation/Strings.h"
#include "Platform/Foundation/URL.h"
#include "Platform/Net/MimeTypes.h"
#include "Platform/Net/URLErrors.h"

namespace net {

namespace {

constexpr const char* kCRLF = "\r\n";

void appendText(fnd::Bytes& out, std::string_view text) { out.insert(out.end(), text.begin(), text.end()); }

// Walks the tree depth first and writes the path to each leaf as its name: {"a": {"c": 1, "b": [2,
// 3]}} gives a[b][]=2, a[b][]=3, a[c]=1. Sorted keys make the output independent of the
// dictionary's own order, while arrays keep theirs. Nil leaves and empty containers give no pair.
void flatten(const std::string& name, const fnd::Value& value, std::vector<std::pair<std::string, fnd::Value>>& out) {
  if (const fnd::Dictionary* d = value.dictPtr()) {
    std::vector<std::string> keys = d->keys();
    std::sort(keys.begin(), keys.end(),
              [](const std::string& a, const std::string& b) { return fnd::compareLiteral(a, b) < 0; });
    for (const std::string& key : keys) {
      flatten(name.empty() ? key : name + "[" + key + "]", d->get(key), out);
    }
    return;
  }
  if (const fnd::Array* a = value.arrayPtr()) {
    for (const fnd::Value& element : *a) flatten(name + "[]", element, out);
    return;
  }
  if (value.isNil()) return;
  out.emplace_back(name, value);
}

// Sixteen random hex digits make it unlikely that a part's own bytes contain the boundary, which a
// receiver would take for the end of that part.
std::string randomBoundary() {
  std::random_device device;
  std::mt19937 gen(device());
  std::uniform_int_distribution<uint32_t> dist;
  return fnd::format("Boundary+%08X%08X", dist(gen), dist(gen));
}

}  // namespace

// ---- MultipartFormData ----

MultipartFormData::MultipartFormData(std::string boundary) : boundary_(std::move(boundary)) {}

void MultipartFormData::appendPartWithFormData(const fnd::Bytes& data, const std::string& name) {
  appendPartWithHeaders({{"Content-Disposition", "form-data; name=\"" + name + "\""}}, data);
}

void MultipartFormData::appendPartWithFileData(const fnd::Bytes& data, const std::string& name,
                                               const std::string& fileName, const std::string& mimeType) {
  appendPartWithHeaders({{"Content-Disposition", "form-data; name=\"" + name + "\"; filename=\"" + fileName + "\""},
                         {"Content-Type", mimeType}},
                        data);
}

bool MultipartFormData::appendPartWithFileURL(const std::string& path, const std::string& name, fnd::ErrorRef* error) {
  // An unrecognised file type is sent as plain binary data.
  std::string mime = mimeTypeForPath(path).value_or("application/octet-stream");
  return appendPartWithFileURL(path, name, fnd::lastPathComponent(path), mime, error);
}

bool MultipartFormData::appendPartWithFileURL(const std::string& path, const std::string& name,
                                              const std::string& fileName, const std::string& mimeType,
                                              fnd::ErrorRef* error) {
  // Checked before reading so that a directory is reported as EISDIR. On either failure no part is
  // added and the form stays as it was.
  if (fnd::FileManager::isDirectory(path)) {
    if (error) *error = fnd::FileManager::posixError(EISDIR, path);
    return false;
  }
  auto bytes = fnd::FileManager::readFile(path, error);
  if (!bytes) return false;
  appendPartWithFileData(*bytes, name, fileName, mimeType);
  return true;
}

void MultipartFormData::appendPartWithHeaders(HeaderFields headers, fnd::Bytes body) {
  parts_.push_back(Part{std::move(headers), std::move(body)});
}

// The line break before a boundary belongs to the boundary, not to the part before it, so the
// first one goes without. With boundary B, one part with header "A: b" and body "x" gives
// "--B\r\nA: b\r\n\r\nx\r\n--B--\r\n". A form without parts is just "--B--\r\n".
fnd::Bytes MultipartFormData::body() const {
  fnd::Bytes out;
  for (size_t i = 0; i < parts_.size(); ++i) {
    appendText(out, i == 0 ? "--" : "\r\n--");
    appendText(out, boundary_);
    appendText(out, kCRLF);
    for (const auto& [n, v] : parts_[i].headers) {
      appendText(out, n + ": " + v);
      appendText(out, kCRLF);
    }
    appendText(out, kCRLF);
    out.insert(out.end(), parts_[i].body.begin(), parts_[i].body.end());
  }
  appendText(out, parts_.empty() ? "--" : "\r\n--");
  appendText(out, boundary_);
  appendText(out, "--\r\n");
  return out;
}

// ---- HTTPRequestSerializer ----

void HTTPRequestSerializer::setValueForHTTPHeaderField(const std::optional<std::string>& value,
                                                       const std::string& name) {
  // Every spelling of the name is removed first, so a field has one value whatever its case.
  // Passing nullopt therefore deletes the default.
  headers_.erase(std::remove_if(headers_.begin(), headers_.end(),
                                [&](const HeaderField& f) { return fnd::caseInsensitiveEquals(f.first, name); }),
                 headers_.end());
  if (value) headers_.emplace_back(name, *value);
}

// Decides where requestWithMethod puts the parameters, and which methods the multipart builder
// refuses. Upper-casing lets "get" count as GET.
bool HTTPRequestSerializer::methodEncodesParametersInURI(const std::string& method) {
  std::string m = fnd::toUpper(method);
  return m == "GET" || m == "HEAD" || m == "DELETE";
}

std::vector<std::pair<std::string, fnd::Value>> HTTPRequestSerializer::queryPairs(const fnd::Value& parameters) {
  std::vector<std::pair<std::string, fnd::Value>> out;
  flatten("", parameters, out);
  return out;
}

std::string HTTPRequestSerializer::queryStringFromParameters(const fnd::Value& parameters) {
  std::vector<std::string> pairs;
  for (const auto& [name, value] : queryPairs(parameters)) {
    std::string key = fnd::percentEncode(name, "[]");
    // A null parameter is sent as its bare name without "=", so {"a": null, "b": 1} becomes
    // "a&b=1".
    if (value.isNull()) {
      pairs.push_back(key);
    } else {
      pairs.push_back(key + "=" + fnd::percentEncode(value.description()));
    }
  }
  return fnd::join(pairs, "&");
}

std::optional<URLRequest> HTTPRequestSerializer::baseRequest(const std::string& method, const std::string& urlString,
                                                             fnd::ErrorRef* error) const {
  auto url = fnd::URL::parse(urlString);
  // An empty method is reported as a bad URL too. Callers get nullopt and must not go on to fill
  // the request.
  if (!url || (url->scheme() != "http" && url->scheme() != "https") || url->host().empty() || method.empty()) {
    if (error) *error = makeURLError(kURLErrorBadURL, urlString);
    return std::nullopt;
  }
  URLRequest request(urlString, cachePolicy_, timeoutInterval_);
  request.setHTTPMethod(method);
  for (const auto& [n, v] : headers_) {
    // A default never replaces a value the request already carries.
    if (!request.valueForHTTPHeaderField(n)) request.setValueForHTTPHeaderField(v, n);
  }
  return request;
}

std::optional<URLRequest> HTTPRequestSerializer::requestWithMethod(const std::string& method,
                                                                   const std::string& urlString,
                                                                   const fnd::Value& parameters,
                                                                   fnd::ErrorRef* error) const {
  auto request = baseRequest(method, urlString, error);
  // Nil parameters leave the request without body or Content-Type. An empty dictionary is
  // different: a POST still gets the form type and an empty body.
  if (!request || parameters.isNil()) return request;
  std::string query = queryStringFromParameters(parameters);
  if (methodEncodesParametersInURI(method)) {
    if (!query.empty()) {
      auto url = fnd::URL::parse(urlString);
      request->setURL(urlString + (url && url->hasQuery() ? "&" : "?") + query);
    }
    return request;
  }
  // A Content-Type among the default headers wins, though the body is form-encoded either way.
  if (!request->valueForHTTPHeaderField("Content-Type")) {
    request->setValueForHTTPHeaderField("application/x-www-form-urlencoded; charset=utf-8", "Content-Type");
  }
  request->setHTTPBody(fnd::Bytes(query.begin(), query.end()));
  return request;
}

std::optional<URLRequest> HTTPRequestSerializer::multipartFormRequestWithMethod(const std::string& method,
                                                                                const std::string& urlString,
                                                                                const fnd::Value& parameters,
                                                                                const MultipartBuilder& builder,
                                                                                fnd::ErrorRef* error) const {
  if (methodEncodesParametersInURI(method)) {
    if (error)
      *error = makeURLError(kURLErrorBadURL, urlString, nullptr, "a multipart body needs a method with a body");
    return std::nullopt;
  }
  auto request = baseRequest(method, urlString, error);
  if (!request) return request;
  MultipartFormData form(randomBoundary());
  for (const auto& [name, value] : queryPairs(parameters)) {
    // Data goes into its part as raw bytes, other values as their text. A null still gets a part,
    // with an empty body.
    if (value.isData()) {
      form.appendPartWithFormData(*value.dataPtr(), name);
    } else {
      std::string text = value.isNull() ? std::string() : value.description();
      form.appendPartWithFormData(fnd::Bytes(text.begin(), text.end()), name);
    }
  }
  // Runs after the parameters, so the caller's parts follow them, and before body(), which only
  // includes parts added by then.
  if (builder) builder(form);
  fnd::Bytes body = form.body();
  // Set without regard to a default Content-Type, because the receiver can split the body only
  // with this form's boundary.
  request->setValueForHTTPHeaderField("multipart/form-data; boundary=" + form.boundary(), "Content-Type");
  // The size must be taken before the body is moved into the request.
  request->setValueForHTTPHeaderField(std::to_string(body.size()), "Content-Length");
  request->setHTTPBody(std::move(body));
  return request;
}

}  // namespace net
