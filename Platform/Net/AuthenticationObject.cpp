/*
 * Turns a 401 or 407 answer into an object that can write the Basic or Digest credentials header
 * for later requests. makeFromResponse parses the challenge headers, picks one scheme and copies
 * its parameters into the object; apply combines these with the caller's user name and password.
 * When the server answers 401 or 407 again, responseReceived either takes over a renewed nonce or
 * marks the object invalid, which no later call undoes. The nonce, its use count and the valid
 * flag change without a lock, so calls on one object must not overlap.
 */
#include "Platform/Net/AuthenticationObject.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <vector>

#include "Platform/Foundation/Crypto.h"
#include "Platform/Foundation/Strings.h"
#include "Platform/Net/HTTPMessage.h"

namespace net {

namespace {

// One scheme with its parameters in the order they were sent. Repeated names are kept, and lookups
// take the first.
struct Challenge {
  std::string scheme;
  std::vector<std::pair<std::string, std::string>> params;  // names in lower case
  // Gives an empty string both for a missing parameter and for an empty one; has() tells the two
  // apart. Names must be passed in lower case.
  std::string param(const std::string& name) const {
    for (const auto& [n, v] : params) {
      if (n == name) return v;
    }
    return {};
  }
  bool has(const std::string& name) const {
    for (const auto& p : params) {
      if (p.first == name) return true;
    }
    return false;
  }
};

bool isTokenChar(char c) { return isHTTPToken(std::string_view(&c, 1)); }

// Challenges of WWW-Authenticate / Proxy-Authenticate values (RFC 9110
// section 11.6.1): scheme [ token68 | #auth-param ], separated by commas.
std::vector<Challenge> parseChallenges(const std::vector<std::string>& values) {
  // One list serves all the header values. In `Digest realm="a", nonce="n", Basic realm="b"` the
  // words Digest and Basic have no "=" after them and open two challenges; each realm or nonce
  // joins the challenge opened last.
  std::vector<Challenge> out;
  for (const std::string& s : values) {
    size_t i = 0, n = s.size();
    auto skipSpace = [&] {
      while (i < n && (s[i] == ' ' || s[i] == '\t')) ++i;
    };
    auto readToken = [&] {
      size_t b = i;
      while (i < n && isTokenChar(s[i])) ++i;
      return s.substr(b, i - b);
    };
    while (i < n) {
      while (i < n && (s[i] == ' ' || s[i] == '\t' || s[i] == ',')) ++i;
      if (i >= n) break;
      std::string token = readToken();
      if (token.empty()) {
        // Stepping over the character keeps the loop moving; readToken would otherwise return
        // empty at this position forever.
        ++i;  // not a token character: skip it
        continue;
      }
      skipSpace();
      // The "=" is what tells a parameter from a scheme. out.back() below needs a challenge, hence
      // the check that one is open.
      if (i < n && s[i] == '=' && !out.empty()) {
        // name=value of the current challenge.
        ++i;
        skipSpace();
        std::string value;
        if (i < n && s[i] == '"') {
          ++i;
          while (i < n && s[i] != '"') {
            // A backslash is dropped and the character after it taken as it is, so "a\"b" reads as
            // a"b and the inner quote does not end the value.
            if (s[i] == '\\' && i + 1 < n) ++i;
            value += s[i++];
          }
          // Steps over the closing quote. Without one, the value has run to the end of the header.
          if (i < n) ++i;
        } else {
          value = readToken();
        }
        out.back().params.emplace_back(fnd::toLower(token), value);
        continue;
      }
      // A new challenge; a token68 may follow its scheme.
      Challenge c;
      c.scheme = token;
      out.push_back(c);
      if (i >= n || s[i] == ',') continue;
      // Tries the rest as a token68 and goes back if it is not one. "YWJj==" followed by a comma
      // or the end is kept whole. For realm="x" the word stops after "realm=" and a quote follows,
      // so i returns to mark and the main loop reads a parameter.
      size_t mark = i;
      while (i < n && (std::isalnum(static_cast<unsigned char>(s[i])) || std::strchr("-._~+/", s[i]))) ++i;
      while (i < n && s[i] == '=') ++i;
      size_t wordEnd = i;
      skipSpace();
      if (wordEnd > mark && (i >= n || s[i] == ',')) {
        out.back().params.emplace_back("token68", s.substr(mark, wordEnd - mark));
      } else {
        i = mark;  // parameters follow
      }
    }
  }
  return out;
}

std::string hashHex(const std::string& algorithm, const std::string& text) {
  // The prefix test lets SHA-256-sess share SHA-256. The result is 64 hex digits for SHA-256 and
  // 32 for MD5.
  const EVP_MD* md = fnd::hasPrefix(algorithm, "SHA-256") ? EVP_sha256() : EVP_md5();
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int len = 0;
  EVP_Digest(text.data(), text.size(), digest, &len, md, nullptr);
  return fnd::hexLower(fnd::Bytes(digest, digest + len));
}

// The reverse of the unescaping in parseChallenges: a"b becomes "a\"b".
std::string digestQuoted(const std::string& s) {
  std::string out = "\"";
  for (char c : s) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

// Compares whole items, so "auth" is found in "auth, auth-int" but not in "auth-int" alone.
bool listHas(const std::string& list, const std::string& item) {
  for (auto& part : fnd::split(list, ",")) {
    if (fnd::caseInsensitiveEquals(fnd::trimWhitespace(part), item)) return true;
  }
  return false;
}

bool digestAlgorithmSupported(const std::string& a) {
  // A challenge that names no algorithm means MD5, so empty counts as supported.
  return a.empty() || fnd::caseInsensitiveEquals(a, "MD5") || fnd::caseInsensitiveEquals(a, "MD5-sess") ||
         fnd::caseInsensitiveEquals(a, "SHA-256") || fnd::caseInsensitiveEquals(a, "SHA-256-sess");
}

fnd::ErrorRef authError(int code) {
  const char* text = code == kHTTPAuthenticationTypeUnsupported ? "The authentication scheme is not supported."
                     : code == kHTTPAuthenticationBadUserName   ? "The user name was not accepted."
                                                                : "The password was not accepted.";
  return fnd::Error::make(kHTTPStreamErrorDomain, code,
                          fnd::Dictionary{{fnd::kLocalizedDescriptionKey, fnd::Value(text)}});
}

}  // namespace

std::shared_ptr<HTTPAuthentication> HTTPAuthentication::makeFromResponse(const HTTPMessage& response) {
  int status = response.statusCode();
  if (status != 401 && status != 407) return nullptr;
  std::shared_ptr<HTTPAuthentication> a(new HTTPAuthentication());
  a->proxy_ = status == 407;
  auto challenges = parseChallenges(response.headerFieldValues(a->proxy_ ? "Proxy-Authenticate" : "WWW-Authenticate"));
  // These point into challenges, which must stay unchanged until the chosen one has been copied.
  const Challenge* digest = nullptr;
  const Challenge* basic = nullptr;
  const Challenge* ntlm = nullptr;
  for (const auto& c : challenges) {
    // A Digest challenge counts only if apply can answer it: it has a nonce, a known algorithm,
    // and either no qop or one that lists "auth". One that fails leaves digest null, so a later
    // Digest challenge can still be taken.
    if (fnd::caseInsensitiveEquals(c.scheme, "Digest") && !digest && c.has("nonce") &&
        digestAlgorithmSupported(c.param("algorithm")) && (!c.has("qop") || listHas(c.param("qop"), "auth"))) {
      digest = &c;
    } else if (fnd::caseInsensitiveEquals(c.scheme, "Basic") && !basic) {
      basic = &c;
    } else if (fnd::caseInsensitiveEquals(c.scheme, "NTLM") && !ntlm) {
      ntlm = &c;
    }
  }
  // The strongest scheme this stand-in can apply.
  const Challenge* chosen = digest ? digest : basic ? basic : ntlm;
  if (!chosen) {
    a->errorCode_ = kHTTPAuthenticationTypeUnsupported;
    return a;
  }
  a->valid_ = true;
  if (chosen == digest) {
    a->method_ = kHTTPAuthenticationSchemeDigest;
    a->realm_ = chosen->param("realm");
    a->nonce_ = chosen->param("nonce");
    a->opaque_ = chosen->param("opaque");
    a->algorithm_ = chosen->param("algorithm");
    // Of the listed qop values only "auth" is ever used. Empty makes apply use the older response
    // formula, without nonce count and client nonce.
    a->qop_ = chosen->has("qop") ? "auth" : "";
    a->userhash_ = fnd::caseInsensitiveEquals(chosen->param("userhash"), "true");
  } else if (chosen == basic) {
    a->method_ = kHTTPAuthenticationSchemeBasic;
    a->realm_ = chosen->param("realm");
  } else {
    a->method_ = kHTTPAuthenticationSchemeNTLM;
  }
  return a;
}

bool HTTPAuthentication::isValid(fnd::ErrorRef* error) const {
  if (valid_) return true;
  if (error) *error = authError(errorCode_ ? errorCode_ : kHTTPAuthenticationTypeUnsupported);
  return false;
}

bool HTTPAuthentication::requiresUserNameAndPassword() const {
  // Goes by the scheme and not by validity, so it stays true after the server has refused the
  // credentials.
  return method_ == kHTTPAuthenticationSchemeBasic || method_ == kHTTPAuthenticationSchemeDigest ||
         method_ == kHTTPAuthenticationSchemeNTLM;
}

bool HTTPAuthentication::requiresAccountDomain() const { return method_ == kHTTPAuthenticationSchemeNTLM; }

bool HTTPAuthentication::apply(const fnd::Dictionary& credentials, HTTPMessage& request, fnd::ErrorRef* error) {
  if (!isValid(error)) return false;
  const std::string* user = credentials.get(kHTTPAuthenticationUsername).stringPtr();
  const std::string* password = credentials.get(kHTTPAuthenticationPassword).stringPtr();
  if (!user) {
    if (error) *error = authError(kHTTPAuthenticationBadUserName);
    return false;
  }
  if (!password) {
    if (error) *error = authError(kHTTPAuthenticationBadPassword);
    return false;
  }
  const char* field = proxy_ ? "Proxy-Authorization" : "Authorization";
  std::string value;
  if (method_ == kHTTPAuthenticationSchemeBasic) {
    value = "Basic " + fnd::base64Encode(*user + ":" + *password);
  } else if (method_ == kHTTPAuthenticationSchemeDigest) {
    std::string algorithm = algorithm_.empty() ? "MD5" : algorithm_;
    std::string cnonce = fixedCnonce_;
    if (cnonce.empty()) {
      unsigned char r[8];
      RAND_bytes(r, sizeof r);
      // Eight bytes give 16 hex digits and a terminator. Each snprintf ends with a zero byte that
      // the next one overwrites; the last stays at hex[16].
      char hex[17];
      for (int i = 0; i < 8; ++i) snprintf(hex + 2 * i, 3, "%02x", r[i]);
      cnonce = hex;
    }
    char nc[9];
    // Counted up before use, so the first request with a nonce sends 00000001. The count has to
    // rise with each request under one nonce, since a server may take a repeated count for a
    // replay.
    snprintf(nc, sizeof nc, "%08x", ++nonceCount_);
    // The server recomputes the hash from the uri sent in the header, so the same text goes into
    // ha2 and the uri parameter.
    std::string uri = request.requestTarget();
    std::string ha1 = hashHex(algorithm, *user + ":" + realm_ + ":" + *password);
    // The -sess forms hash the first result again together with both nonces, tying it to this
    // session.
    if (fnd::hasSuffix(fnd::toLower(algorithm), "-sess")) ha1 = hashHex(algorithm, ha1 + ":" + nonce_ + ":" + cnonce);
    std::string ha2 = hashHex(algorithm, request.requestMethod() + ":" + uri);
    std::string response =
        qop_.empty() ? hashHex(algorithm, ha1 + ":" + nonce_ + ":" + ha2)
                     : hashHex(algorithm, ha1 + ":" + nonce_ + ":" + nc + ":" + cnonce + ":" + qop_ + ":" + ha2);
    // Only the name that is sent gets hashed; ha1 above uses the plain user name in either case.
    std::string name = userhash_ ? hashHex(algorithm, *user + ":" + realm_) : *user;
    value = "Digest username=" + digestQuoted(name) + ", realm=" + digestQuoted(realm_) +
            ", nonce=" + digestQuoted(nonce_) + ", uri=" + digestQuoted(uri) + ", response=" + digestQuoted(response);
    // The algorithm is sent back only if the server named one. It, qop and nc go without quotes,
    // as the Digest grammar has them.
    if (!algorithm_.empty()) value += ", algorithm=" + algorithm_;
    if (!opaque_.empty()) value += ", opaque=" + digestQuoted(opaque_);
    if (!qop_.empty()) value += ", qop=" + qop_ + ", nc=" + nc + ", cnonce=" + digestQuoted(cnonce);
    if (userhash_) value += ", userhash=true";
  } else {
    // NTLM needs a three-message handshake on one connection: not available here.
    if (error) *error = authError(kHTTPAuthenticationTypeUnsupported);
    return false;
  }
  // A header the message does not accept is reported as a bad user name. For Digest the nonce
  // count has already gone up by then.
  if (!request.setHeaderField(field, value)) {
    if (error) *error = authError(kHTTPAuthenticationBadUserName);
    return false;
  }
  // Done only once the header is set. shared_from_this needs a shared_ptr owner, which
  // makeFromResponse provides.
  request.noteAppliedAuthentication(std::static_pointer_cast<HTTPAuthentication>(shared_from_this()));
  return true;
}

void HTTPAuthentication::responseReceived(const HTTPMessage& response) {
  if (!valid_) return;
  // A proxy object ignores a 401 and a server object a 407: a proxy that let the request through
  // says nothing against its credentials when the server behind it asks for its own.
  if (response.statusCode() != (proxy_ ? 407 : 401)) return;
  if (method_ == kHTTPAuthenticationSchemeDigest) {
    auto challenges = parseChallenges(response.headerFieldValues(proxy_ ? "Proxy-Authenticate" : "WWW-Authenticate"));
    for (const auto& c : challenges) {
      if (fnd::caseInsensitiveEquals(c.scheme, "Digest") && fnd::caseInsensitiveEquals(c.param("stale"), "true")) {
        // Only the nonce went stale: the credentials stand.
        nonce_ = c.param("nonce");
        if (c.has("opaque")) opaque_ = c.param("opaque");
        // The count belongs to the nonce, so the next apply starts again at 00000001.
        nonceCount_ = 0;
        return;
      }
    }
  }
  // A repeated challenge that is not a stale Digest one means refusal. The status does not tell
  // which part was wrong, so the password is named.
  valid_ = false;
  errorCode_ = kHTTPAuthenticationBadPassword;
}

std::string HTTPAuthentication::description() const {
  return "<HTTPAuthentication " + (method_.empty() ? std::string("(unsupported)") : method_) + " realm=\"" + realm_ +
         "\"" + (proxy_ ? " proxy" : "") + (valid_ ? "" : " invalid") + ">";
}

}  // namespace net
