/*
 * Parses, builds and resolves URLs over plain strings. split cuts a reference into raw components
 * and checks their characters; compose breaks the authority into user info, host and port and
 * rebuilds the text. parse, fileURL and resolve all go through compose, which signals refusal with
 * a default URL whose text is empty; parse and resolve turn that into nullopt. Components stay
 * escaped inside the object, and accessors such as host and path decode them on each call.
 */
#include "Platform/Foundation/URL.h"

#include <unistd.h>

#include <climits>

#include "Platform/Foundation/Strings.h"

namespace fnd {

namespace {

bool isAlpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isHex(char c) { return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
bool isUnreserved(char c) { return isAlpha(c) || isDigit(c) || c == '-' || c == '.' || c == '_' || c == '~'; }
bool isSubDelim(char c) {
  switch (c) {
    case '!':
    case '$':
    case '&':
    case '\'':
    case '(':
    case ')':
    case '*':
    case '+':
    case ',':
    case ';':
    case '=': return true;
    default: return false;
  }
}
int hexValue(char c) {
  if (isDigit(c)) return c - '0';
  // Setting bit 0x20 folds A-F onto a-f, so 'B' and 'b' both give 11. The caller must have checked
  // isHex first.
  return (c | 0x20) - 'a' + 10;
}

// Every character is unreserved, a sub-delimiter, one of `extra`, or a
// well-formed percent escape.
bool validComponent(std::string_view s, std::string_view extra) {
  for (size_t i = 0; i < s.size(); ++i) {
    char c = s[i];
    if (c == '%') {
      // Both digits must lie inside the text: in "a%4" the escape starts at 1, and 1 + 2 reaches
      // the size 3, so it is refused.
      if (i + 2 >= s.size() || !isHex(s[i + 1]) || !isHex(s[i + 2])) return false;
      i += 2;
    } else if (!isUnreserved(c) && !isSubDelim(c) && extra.find(c) == std::string_view::npos) {
      return false;
    }
  }
  return true;
}

bool validScheme(std::string_view s) {
  if (s.empty() || !isAlpha(s[0])) return false;
  for (char c : s) {
    if (!isAlpha(c) && !isDigit(c) && c != '+' && c != '-' && c != '.') return false;
  }
  return true;
}

bool validIpLiteral(std::string_view s) {  // between the brackets
  if (s.empty()) return false;
  if (s[0] == 'v' || s[0] == 'V') {  // IPvFuture: "v" HEXDIG+ "." (unreserved / sub-delims / ":")+
    size_t dot = s.find('.');
    // A dot below index 2 would leave no hex digit after the "v", and a dot at the end would leave
    // no address.
    if (dot == std::string_view::npos || dot < 2 || dot + 1 >= s.size()) return false;
    for (size_t i = 1; i < dot; ++i) {
      if (!isHex(s[i])) return false;
    }
    for (size_t i = dot + 1; i < s.size(); ++i) {
      if (!isUnreserved(s[i]) && !isSubDelim(s[i]) && s[i] != ':') return false;
    }
    return true;
  }
  if (s.find(':') == std::string_view::npos) return false;
  for (char c : s) {
    if (!isHex(c) && c != ':' && c != '.') return false;
  }
  return true;
}

// "." and ".." segments removed (RFC 3986 section 5.2.4).
std::string removeDotSegments(std::string_view in) {
  std::string out;
  while (!in.empty()) {
    if (in.substr(0, 3) == "../") {
      in.remove_prefix(3);
    } else if (in.substr(0, 2) == "./") {
      in.remove_prefix(2);
    } else if (in.substr(0, 3) == "/./") {
      // Only two of the three characters go, so the second slash stays to begin the next segment.
      in.remove_prefix(2);
    } else if (in == "/.") {
      in = "/";
    } else if (in.substr(0, 4) == "/../" || in == "/..") {
      in = in.size() == 3 ? std::string_view("/") : in.substr(3);
      // A ".." takes back the last segment already written. For "/a/b/../c", out is "/a/b" and is
      // cut to "/a"; the remaining "/c" then gives "/a/c". With nothing left to take back, out
      // just stays empty, so a path can't climb above the root.
      size_t cut = out.rfind('/');
      out.erase(cut == std::string::npos ? 0 : cut);
    } else if (in == "." || in == "..") {
      in = {};
    } else {
      // Moves one segment with its leading slash; the search starts past that slash, or it would
      // find it again and move only an empty segment.
      size_t next = in.find('/', in[0] == '/' ? 1 : 0);
      if (next == std::string_view::npos) next = in.size();
      out.append(in.substr(0, next));
      in.remove_prefix(next);
    }
  }
  return out;
}

// Raw pieces of a reference. The has flags tell an absent part from an empty one: "a?" has an
// empty query, "a" has none, and composeText must write them differently.
struct Parts {
  bool hasScheme = false;
  std::string scheme;
  bool hasAuthority = false;
  std::string authority;
  std::string path;
  bool hasQuery = false;
  std::string query;
  bool hasFragment = false;
  std::string fragment;
};

// Splits a URI reference into its five components and checks each against the
// RFC 3986 grammar. nullopt for anything invalid.
std::optional<Parts> split(std::string_view s) {
  Parts p;
  for (char c : s) {
    // Refuses controls, space, DEL and bytes from 0x80 up. The cast matters where char is signed,
    // since such bytes would otherwise be negative.
    if (static_cast<unsigned char>(c) <= 0x20 || static_cast<unsigned char>(c) >= 0x7F) return std::nullopt;
  }
  // The fragment comes off first because it may itself hold "?", "/" and ":"; then the query,
  // which may hold the last two. What is left can be searched for the scheme and authority.
  size_t hash = s.find('#');
  if (hash != std::string_view::npos) {
    p.hasFragment = true;
    p.fragment = s.substr(hash + 1);
    s = s.substr(0, hash);
    if (!validComponent(p.fragment, ":@/?")) return std::nullopt;
  }
  size_t question = s.find('?');
  if (question != std::string_view::npos) {
    p.hasQuery = true;
    p.query = s.substr(question + 1);
    s = s.substr(0, question);
    if (!validComponent(p.query, ":@/?")) return std::nullopt;
  }
  size_t colon = s.find(':');
  // A colon ends a scheme only when no slash comes before it: "a/b:c" is all path, while "1a:b" is
  // refused because a scheme must start with a letter.
  if (colon != std::string_view::npos && s.substr(0, colon).find('/') == std::string_view::npos) {
    if (!validScheme(s.substr(0, colon))) return std::nullopt;  // a colon in a relative first segment
    p.hasScheme = true;
    p.scheme = s.substr(0, colon);
    s = s.substr(colon + 1);
  }
  if (s.substr(0, 2) == "//") {
    s.remove_prefix(2);
    size_t end = s.find('/');
    if (end == std::string_view::npos) end = s.size();
    p.hasAuthority = true;
    p.authority = s.substr(0, end);
    s = s.substr(end);
  }
  p.path = s;
  if (!validComponent(p.path, ":@/")) return std::nullopt;
  return p;
}

std::string composeText(const Parts& p) {
  std::string out;
  if (p.hasScheme) out += p.scheme + ":";
  if (p.hasAuthority) out += "//" + p.authority;
  out += p.path;
  if (p.hasQuery) out += "?" + p.query;
  if (p.hasFragment) out += "#" + p.fragment;
  return out;
}

std::string decodedOrRaw(const std::string& s) {
  auto d = percentDecode(s);
  return d ? *d : s;
}

}  // namespace

std::optional<std::string> percentDecode(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] != '%') {
      out += s[i];
      continue;
    }
    if (i + 2 >= s.size() || !isHex(s[i + 1]) || !isHex(s[i + 2])) return std::nullopt;
    out += static_cast<char>(hexValue(s[i + 1]) << 4 | hexValue(s[i + 2]));
    i += 2;
  }
  // Checked on the whole result, since one character may be spread over several escapes, as in
  // "%C3%A9".
  if (!isValidUtf8(out)) return std::nullopt;
  return out;
}

std::string percentEncode(std::string_view s, std::string_view allowed) {
  static const char* kHex = "0123456789ABCDEF";
  std::string out;
  out.reserve(s.size());
  for (char c : s) {
    // "%" is escaped even if `allowed` lists it, so text that is already escaped gets escaped
    // again: "%20" becomes "%2520".
    if (isUnreserved(c) || (c != '%' && allowed.find(c) != std::string_view::npos)) {
      out += c;
    } else {
      auto b = static_cast<unsigned char>(c);
      out += '%';
      out += kHex[b >> 4];
      out += kHex[b & 15];
    }
  }
  return out;
}

std::optional<URL> URL::parse(std::string_view text) {
  if (text.empty()) return std::nullopt;
  auto p = split(text);
  if (!p) return std::nullopt;
  URL u = compose(p->hasScheme ? p->scheme : std::string(), p->hasAuthority, p->authority, p->path, p->hasQuery,
                  p->query, p->hasFragment, p->fragment);
  if (u.text_.empty()) return std::nullopt;  // the authority was refused
  u.text_ = std::string(text);
  return u;
}

URL URL::compose(std::string scheme, bool hasAuthority, std::string authority, std::string path, bool hasQuery,
                 std::string query, bool hasFragment, std::string fragment) {
  URL u;
  u.scheme_ = toLower(scheme);
  u.hasAuthority_ = hasAuthority;
  u.authority_ = std::move(authority);
  u.path_ = std::move(path);
  u.hasQuery_ = hasQuery;
  u.query_ = std::move(query);
  u.hasFragment_ = hasFragment;
  u.fragment_ = std::move(fragment);
  if (u.hasAuthority_) {
    std::string_view a = u.authority_;
    // The last "@" ends the user info. In "a@b@h" that leaves "a@b", which the check below refuses
    // because a raw "@" is not allowed there.
    size_t at = a.rfind('@');
    if (at != std::string_view::npos) {
      u.userInfo_ = a.substr(0, at);
      a.remove_prefix(at + 1);
      if (!validComponent(u.userInfo_, ":")) return URL();
    }
    std::string_view portText;
    if (!a.empty() && a[0] == '[') {
      size_t close = a.find(']');
      if (close == std::string_view::npos || !validIpLiteral(a.substr(1, close - 1))) return URL();
      u.host_ = a.substr(1, close - 1);
      a.remove_prefix(close + 1);
      if (!a.empty()) {
        if (a[0] != ':') return URL();
        portText = a.substr(1);
      }
    } else {
      size_t colon = a.find(':');
      // With no colon, substr takes the whole rest as the host. With several, all after the first
      // goes to portText and fails the digit test.
      u.host_ = a.substr(0, colon);
      if (colon != std::string_view::npos) portText = a.substr(colon + 1);
      if (!validComponent(u.host_, "")) return URL();
    }
    if (!portText.empty()) {
      long port = 0;
      for (char c : portText) {
        if (!isDigit(c)) return URL();
        port = port * 10 + (c - '0');
        if (port > INT_MAX) return URL();
      }
      u.port_ = static_cast<int>(port);
    }
    // RFC 3986: with an authority, the path is empty or begins with "/".
    if (!u.path_.empty() && u.path_[0] != '/') return URL();
  } else if (u.path_.substr(0, 2) == "//") {
    return URL();
  }
  Parts p{!scheme.empty(), scheme,   u.hasAuthority_, u.authority_, u.path_,
          u.hasQuery_,     u.query_, u.hasFragment_,  u.fragment_};
  u.text_ = composeText(p);
  return u;
}

URL URL::fileURL(std::string_view path) {
  std::string abs(path);
  if (abs.empty() || abs[0] != '/') {
    char cwd[4096];
    std::string base = getcwd(cwd, sizeof cwd) ? cwd : "/";
    abs = appendPathComponent(base, abs);
    // Puts back a trailing slash that joining may have dropped, as it marks a directory.
    if (!path.empty() && path.back() == '/' && abs.back() != '/') abs += '/';
  }
  return compose("file", true, "", percentEncode(abs, kURLPathAllowed), false, "", false, "");
}

std::string URL::host() const { return decodedOrRaw(host_); }

std::string URL::path() const {
  auto decoded = percentDecode(path_);
  if (!decoded) return "";
  std::string p = *decoded;
  // The platform drops a trailing slash from the path, except for the root.
  while (p.size() > 1 && p.back() == '/') p.pop_back();
  return p;
}

std::string URL::user() const {
  // Without a colon the whole user info is the user name. With several, the first one divides, so
  // "a:b:c" has user "a" and password "b:c".
  size_t colon = userInfo_.find(':');
  return decodedOrRaw(userInfo_.substr(0, colon));
}

std::string URL::password() const {
  size_t colon = userInfo_.find(':');
  return colon == std::string::npos ? "" : decodedOrRaw(userInfo_.substr(colon + 1));
}

std::string URL::pathExtension() const { return fnd::pathExtension(path()); }
std::string URL::lastPathComponent() const { return fnd::lastPathComponent(path()); }

std::string URL::origin() const {
  if (scheme_.empty()) return "";
  return scheme_ + ":" + (hasAuthority_ ? "//" + authority_ : "");
}

std::optional<URL> URL::resolve(std::string_view reference) const {
  if (scheme_.empty()) return std::nullopt;
  // Calls split rather than parse because an empty reference is valid here: it gives this URL
  // without its fragment.
  auto r = split(reference);
  if (!r) return std::nullopt;
  Parts t;
  // RFC 3986 section 5.2.2, strict form.
  if (r->hasScheme) {
    t = *r;
    t.path = removeDotSegments(r->path);
  } else {
    t.hasScheme = true;
    t.scheme = scheme_;
    if (r->hasAuthority) {
      t.hasAuthority = true;
      t.authority = r->authority;
      t.path = removeDotSegments(r->path);
      t.hasQuery = r->hasQuery;
      t.query = r->query;
    } else {
      t.hasAuthority = hasAuthority_;
      t.authority = authority_;
      if (r->path.empty()) {
        t.path = path_;
        // An empty reference path keeps the base path, and the base query too unless the reference
        // brings its own, even an empty one.
        t.hasQuery = r->hasQuery || hasQuery_;
        t.query = r->hasQuery ? r->query : query_;
      } else {
        if (r->path[0] == '/') {
          t.path = removeDotSegments(r->path);
        } else {
          // Merge (section 5.2.3).
          std::string merged;
          if (hasAuthority_ && path_.empty()) {
            merged = "/" + r->path;
          } else {
            // The reference replaces what follows the last slash of the base path: "/a/b" with "c"
            // merges to "/a/c", and "/a/b/" with "c" to "/a/b/c".
            size_t slash = path_.rfind('/');
            merged = (slash == std::string::npos ? std::string() : path_.substr(0, slash + 1)) + r->path;
          }
          t.path = removeDotSegments(merged);
        }
        t.hasQuery = r->hasQuery;
        t.query = r->query;
      }
    }
  }
  // The base fragment is not inherited in any of the branches.
  t.hasFragment = r->hasFragment;
  t.fragment = r->fragment;
  // compose checks the result again, since removing dots can make a path it refuses: base "x:/a"
  // with "/.//b" gives "//b" and no authority, hence nullopt.
  URL u = compose(t.scheme, t.hasAuthority, t.authority, t.path, t.hasQuery, t.query, t.hasFragment, t.fragment);
  if (u.text_.empty()) return std::nullopt;
  return u;
}

}  // namespace fnd
