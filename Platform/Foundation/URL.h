// URL: an RFC 3986 URL value.
//
// parse() accepts what the platform accepts: an ASCII string of URL characters
// with well-formed percent escapes (no spaces, no raw non-ASCII, no bare "%"),
// with or without a scheme (a string without one is a relative reference).
// Components keep their raw (escaped) text; path() decodes it.
//
// Threading: a plain value, copyable and safe to read from any thread.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace fnd {

class URL {
 public:
  URL() = default;
  static std::optional<URL> parse(std::string_view text);
  // A file URL for an absolute path ("file:///a/b%20c"), a directory path keeps
  // a trailing slash.
  static URL fileURL(std::string_view path);

  const std::string& absoluteString() const { return text_; }
  const std::string& scheme() const { return scheme_; }  // lower case, "" for a relative reference
  std::string host() const;                              // percent-decoded, case as given
  std::optional<int> port() const { return port_; }
  // Percent-decoded, without a trailing slash (except the root "/"), as the
  // platform answers; "" when the raw path decodes to no UTF-8.
  std::string path() const;
  const std::string& rawPath() const { return path_; }
  const std::string& query() const { return query_; }        // without "?"
  const std::string& fragment() const { return fragment_; }  // without "#"
  std::string user() const;
  std::string password() const;
  bool hasQuery() const { return hasQuery_; }
  bool hasFragment() const { return hasFragment_; }
  bool hasAuthority() const { return hasAuthority_; }
  std::string pathExtension() const;
  std::string lastPathComponent() const;
  bool isFileURL() const { return scheme_ == "file"; }
  // "scheme://authority" (no path); "" for a relative reference.
  std::string origin() const;

  // The target of a reference relative to this URL (RFC 3986 section 5.2);
  // nullopt when the reference is invalid or this URL has no scheme.
  std::optional<URL> resolve(std::string_view reference) const;

  bool operator==(const URL& o) const { return text_ == o.text_; }
  bool operator!=(const URL& o) const { return text_ != o.text_; }

 private:
  static URL compose(std::string scheme, bool hasAuthority, std::string authority, std::string path, bool hasQuery,
                     std::string query, bool hasFragment, std::string fragment);

  std::string text_;
  std::string scheme_;
  std::string authority_;
  std::string userInfo_;
  std::string host_;  // raw, brackets removed for IPv6
  std::optional<int> port_;
  std::string path_;
  std::string query_;
  std::string fragment_;
  bool hasAuthority_ = false;
  bool hasQuery_ = false;
  bool hasFragment_ = false;
};

// Decodes %XX escapes; nullopt for a bad escape or when the result is not UTF-8.
std::optional<std::string> percentDecode(std::string_view s);
// Escapes every byte that is not an unreserved character (ALPHA DIGIT - . _ ~)
// and not in `allowed`, as %XX in upper case.
std::string percentEncode(std::string_view s, std::string_view allowed = {});

// Allowed sets for percentEncode (the characters of each component kept as they are).
inline constexpr std::string_view kURLPathAllowed = "!$&'()*+,;=:@/";
inline constexpr std::string_view kURLQueryAllowed = "!$&'()*+,;=:@/?";
inline constexpr std::string_view kURLFragmentAllowed = "!$&'()*+,;=:@/?";
inline constexpr std::string_view kURLHostAllowed = "!$&'()*+,;=:[]";

}  // namespace fnd
