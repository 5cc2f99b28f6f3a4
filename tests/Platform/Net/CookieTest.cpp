/*
 * Checks the path of a cookie from a Set-Cookie field to the Cookie header of a later request.
 * Parsing turns fields and the URL they came from into cookies, dropping those the host may not
 * set; the jar then stores them under its accept policy and picks, for a given URL, the ones that
 * match by domain, path and scheme. The jar is one shared object for the whole process, so the
 * fixture resets it around each of its tests and gives it a file in a temporary directory. Expiry
 * follows a virtual clock, which a test can move forward. One test compares the headers with those
 * of Python's own cookie jar.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <fstream>

#include "Platform/Foundation/Json.h"
#include "Platform/Foundation/Strings.h"
#include "Platform/Net/CookieStorage.h"
#include "Platform/Net/HTTPCookie.h"
#include "tests/support/TestSupport.h"

namespace {

using net::HTTPCookie;
using net::HTTPCookieStorage;

// Gives each value a Set-Cookie field of its own, so commas inside a value are not taken for
// separators. The joined form has its own test further down.
net::HeaderFields setCookies(std::initializer_list<const char*> values) {
  net::HeaderFields f;
  for (const char* v : values) f.emplace_back("Set-Cookie", v);
  return f;
}

// Puts the shared jar into a known state: empty, writing to a fresh temporary file, and accepting
// cookies whatever the main document is.
class CookieTest : public ::testing::Test {
 protected:
  testsupport::VirtualTime time_;
  testsupport::TempDir dir_;
  // A reference to the process-wide jar, not a copy. Whatever a test leaves in it would be seen by
  // the next one if SetUp and TearDown did not reset it.
  HTTPCookieStorage& jar_ = HTTPCookieStorage::shared();
  void SetUp() override {
    jar_.resetForTesting();
    jar_.setStorageFile(dir_.file("Cookies.json"));
    jar_.setCookieAcceptPolicy(net::HTTPCookieAcceptPolicy::Always);
  }
  // Runs before the members are destroyed, so the temporary directory still exists while the jar
  // is emptied and pointed at another file.
  void TearDown() override {
    jar_.resetForTesting();
    jar_.setStorageFile(dir_.file("unused.json"));
  }
  // Takes the cookies through both stages, parsing and storing, with the same URL. The empty last
  // argument means that no main document is named, which is enough under the Always policy.
  void receive(const std::string& url, std::initializer_list<const char*> values) {
    jar_.setCookies(HTTPCookie::cookiesWithResponseHeaderFields(setCookies(values), url), url, "");
  }
};

// Three spellings of the same moment must give the same number, 784111777 seconds after the start
// of 1970. The refused rows include a day that does not exist (30 February) and a year before
// 1601, the earliest that RFC 6265 allows.
TEST(CookieDate, ParsesTheFormsServersSend) {
  struct Case {
    const char* text;
    double expected;  // < 0: not a date
  } cases[] = {
      {"Sun, 06 Nov 1994 08:49:37 GMT", 784111777},
      {"Sunday, 06-Nov-94 08:49:37 GMT", 784111777},
      {"Sun Nov  6 08:49:37 1994", 784111777},
      {"Thu, 01 Jan 1970 00:00:00 GMT", 0},
      {"Wed, 09 Jun 2021 10:18:14 GMT", 1623233894},
      {"Fri, 01 Jan 2038 00:00:00 GMT", 2145916800},
      {"01 Jan 69 00:00:00", 3124224000},  // two-digit years below 70 are 20xx
      {"06 Nov 1994 08:49 GMT", -1},       // no seconds: no time
      {"Wed, 30 Feb 2022 10:00:00 GMT", -1},
      {"Wed, 09 Jun 1600 10:18:14 GMT", -1},
      {"tomorrow", -1},
  };
  for (const auto& c : cases) {
    auto d = net::parseCookieDate(c.text);
    // Only negative numbers mark a refusal. Zero is a real result, the first second of 1970, and
    // must go to the other branch.
    if (c.expected < 0) {
      EXPECT_FALSE(d.has_value()) << c.text;
    } else {
      // ASSERT, because the next line reads the optional, which must hold a value.
      ASSERT_TRUE(d.has_value()) << c.text;
      EXPECT_EQ(c.expected, *d) << c.text;
    }
  }
}

TEST_F(CookieTest, ParsesAttributesAsTheRFCSays) {
  auto cookies = HTTPCookie::cookiesWithResponseHeaderFields(
      setCookies({"SID=31d4d96e407aad42", "lang=en-US; Path=/; Domain=example.com",
                  "pref = dark ; path=/docs/guide; Secure; HttpOnly; Max-Age=60; Expires=Wed, 09 Jun 2021 10:18:14 GMT",
                  "bad", "=noname", "tld=1; Domain=com", "other=1; Domain=other.com", "rel=1; Path=relative"}),
      "http://www.example.com/docs/index.html");
  // Of the eight fields four remain: SID, lang, pref and rel. Dropped are "bad" with no equals
  // sign, "=noname" with no name, Domain=com as a public suffix, and other.com as a foreign
  // domain.
  ASSERT_EQ(4u, cookies.size());
  EXPECT_EQ("SID", cookies[0]->name());
  EXPECT_EQ("www.example.com", cookies[0]->domain());
  EXPECT_TRUE(cookies[0]->isHostOnly());
  // With no Path attribute the default is the request path up to its last slash:
  // "/docs/index.html" gives "/docs".
  EXPECT_EQ("/docs", cookies[0]->path());
  EXPECT_TRUE(cookies[0]->isSessionOnly());
  // The leading dot marks a cookie set with a Domain attribute, which subdomains also get. The
  // host-only cookie above is stored without one.
  EXPECT_EQ(".example.com", cookies[1]->domain());
  EXPECT_EQ("/", cookies[1]->path());
  EXPECT_EQ("pref", cookies[2]->name());
  // The field reads "pref = dark ;", so the blanks around the name and the value are trimmed.
  EXPECT_EQ("dark", cookies[2]->value());
  EXPECT_EQ("/docs/guide", cookies[2]->path());
  EXPECT_TRUE(cookies[2]->isSecure());
  EXPECT_TRUE(cookies[2]->isHTTPOnly());
  ASSERT_TRUE(cookies[2]->expiresDate());
  EXPECT_EQ(time_.now() + 60, *cookies[2]->expiresDate());  // Max-Age wins over Expires
  EXPECT_EQ("/docs", cookies[3]->path());                   // a relative Path is ignored
  EXPECT_EQ("http://www.example.com/docs/index.html", cookies[0]->originURL());
}

TEST_F(CookieTest, PublicSuffixesAndForeignDomainsAreRefused) {
  auto a = HTTPCookie::cookiesWithResponseHeaderFields(setCookies({"a=1; Domain=co.uk", "b=1; Domain=example.co.uk"}),
                                                       "http://www.example.co.uk/");
  // "co.uk" is a public suffix and would reach unrelated sites, so that cookie is dropped whole
  // and not narrowed to the host. "example.co.uk" lies one label below and is kept.
  ASSERT_EQ(1u, a.size());
  EXPECT_EQ("b", a[0]->name());
  // A host that is itself a public suffix keeps the cookie as host-only.
  auto b = HTTPCookie::cookiesWithResponseHeaderFields(setCookies({"a=1; Domain=co.uk"}), "http://co.uk/");
  ASSERT_EQ(1u, b.size());
  EXPECT_TRUE(b[0]->isHostOnly());
  auto ip = HTTPCookie::cookiesWithResponseHeaderFields(setCookies({"a=1; Domain=127.0.0.1", "b=1; Domain=0.0.1"}),
                                                        "http://127.0.0.1:8080/");
  ASSERT_EQ(1u, ip.size());
  EXPECT_EQ("127.0.0.1", ip[0]->domain());
}

TEST_F(CookieTest, AFinalDotNeitherHidesAPublicSuffixNorMakesAnotherHost) {
  struct Case {
    const char* from;
    const char* set;
    const char* domain;  // nullptr: refused
    const char* sentTo;  // a URL that gets the cookie (when kept)
    const char* notTo;   // a URL that does not
  } cases[] = {
      {"http://evil.co.uk./", "a=1; Domain=.co.uk.", nullptr, nullptr, "http://bank.co.uk./"},
      {"http://evil.co.uk/", "a=1; Domain=co.uk.", nullptr, nullptr, "http://bank.co.uk/"},
      {"http://x.github.io./", "a=1; Domain=github.io.", nullptr, nullptr, "http://y.github.io./"},
      {"http://a.b.kawasaki.jp./", "a=1; Domain=b.kawasaki.jp.", nullptr, nullptr, "http://c.b.kawasaki.jp./"},
      {"http://evil.co.uk./", "a=1; Domain=other.co.uk.", nullptr, nullptr, "http://other.co.uk/"},
      {"http://www.example.com./", "h=1", "www.example.com", "http://www.example.com/", "http://a.www.example.com/"},
      {"http://www.example.com/", "h=1", "www.example.com", "http://www.example.com./", "http://example.com./"},
      {"http://www.example.com./", "d=1; Domain=example.com.", ".example.com", "http://a.example.com/",
       "http://example.org./"},
      {"http://www.example.com./", "d=1; Domain=Example.COM", ".example.com", "http://a.example.com./",
       "http://badexample.com/"},
  };
  for (const auto& c : cases) {
    jar_.removeAllCookies();
    // Parsed once on its own to look at the domain, then again inside receive() to fill the jar,
    // so both the parser's result and the headers sent are checked.
    auto parsed = HTTPCookie::cookiesWithResponseHeaderFields(setCookies({c.set}), c.from);
    receive(c.from, {c.set});
    if (!c.domain) {
      EXPECT_TRUE(parsed.empty()) << c.from << " " << c.set;
    } else {
      ASSERT_EQ(1u, parsed.size()) << c.from << " " << c.set;
      EXPECT_EQ(c.domain, parsed[0]->domain()) << c.from << " " << c.set;
      // The first three characters of the row are the whole pair, such as "h=1" or "d=1". A new
      // row that is kept needs a name and a value of one character each.
      EXPECT_EQ(std::string(c.set).substr(0, 3), jar_.cookieHeaderForURL(c.sentTo)) << c.sentTo;
    }
    // Checked for refused rows as well, where the jar must have nothing to send. For kept rows it
    // tests the edge of the match: "badexample.com" ends in "example.com" but not at a label
    // boundary.
    EXPECT_EQ("", jar_.cookieHeaderForURL(c.notTo)) << c.from << " " << c.set;
  }
}

TEST_F(CookieTest, TheDomainCasesOfTheHttpStateParserTests) {
  // The domain cases of the IETF http-state parser tests: the Set-Cookie lines
  // home.example.org sends, and the Cookie header a later request gets. A
  // Domain with a final dot names no host written without one (domain0014,
  // domain0015).
  struct Case {
    // Goes into the query of both URLs and into the failure message, so it identifies the row but
    // plays no part in matching.
    const char* test;
    std::vector<std::string> received;
    const char* sentTo;  // host of the later request
    const char* sent;    // its Cookie header
  };
  // An empty last column means that no cookie is sent, for one of two reasons. In domain0017 the
  // cookie for ".org" is refused on arrival; in domain0002 it is kept, but the sibling host is not
  // under home.example.org. With repeated Domain attributes the last one decides: domain0034 ends
  // with a foreign host and loses the cookie, domain0035 ends with the right one and keeps it.
  const std::vector<Case> cases = {
      {"domain0001", {"foo=bar; domain=home.example.org"}, "home.example.org", "foo=bar"},
      {"domain0002", {"foo=bar; domain=home.example.org"}, "sibling.example.org", ""},
      {"domain0003", {"foo=bar; domain=.home.example.org"}, "home.example.org", "foo=bar"},
      {"domain0004", {"foo=bar; domain=home.example.org"}, "subdomain.home.example.org", "foo=bar"},
      {"domain0005", {"foo=bar; domain=.home.example.org"}, "subdomain.home.example.org", "foo=bar"},
      {"domain0006", {"foo=bar; domain=.home.example.org"}, "sibling.example.org", ""},
      {"domain0007", {"foo=bar; domain=sibling.example.org"}, "sibling.example.org", ""},
      {"domain0008", {"foo=bar; domain=.example.org"}, "home.example.org", "foo=bar"},
      {"domain0009", {"foo=bar; domain=example.org"}, "home.example.org", "foo=bar"},
      {"domain0010", {"foo=bar; domain=..home.example.org"}, "home.example.org", ""},
      {"domain0011", {"foo=bar; domain=home..example.org"}, "home.example.org", ""},
      {"domain0012", {"foo=bar; domain=  .home.example.org"}, "home.example.org", "foo=bar"},
      {"domain0013", {"foo=bar; domain=  .  home.example.org"}, "home.example.org", ""},
      {"domain0014", {"foo=bar; domain=home.example.org."}, "home.example.org", ""},
      {"domain0015", {"foo=bar; domain=home.example.org.."}, "home.example.org", ""},
      {"domain0016", {"foo=bar; domain=home.example.org ."}, "home.example.org", ""},
      {"domain0017", {"foo=bar; domain=.org"}, "home.example.org", ""},
      {"domain0018", {"foo=bar; domain=.org."}, "home.example.org", ""},
      {"domain0019",
       {"foo=bar; domain=home.example.org", "foo2=bar2; domain=.home.example.org"},
       "home.example.org",
       "foo=bar; foo2=bar2"},
      {"domain0020",
       {"foo2=bar2; domain=.home.example.org", "foo=bar; domain=home.example.org"},
       "home.example.org",
       "foo2=bar2; foo=bar"},
      {"domain0021", {"foo=bar; domain=\"home.example.org\""}, "home.example.org", ""},
      {"domain0024", {"foo=bar; domain=.example.org; domain=home.example.org"}, "sibling.example.org", ""},
      {"domain0025", {"foo=bar; domain=home.example.org; domain=.example.org"}, "sibling.example.org", "foo=bar"},
      {"domain0026", {"foo=bar; domain=home.eXaMpLe.org"}, "home.example.org", "foo=bar"},
      {"domain0027", {"foo=bar; domain=home.example.org:8888"}, "home.example.org", ""},
      {"domain0028", {"foo=bar; domain=subdomain.home.example.org"}, "subdomain.home.example.org", ""},
      {"domain0029", {"foo=bar"}, "subdomain.home.example.org", ""},
      {"domain0033", {"foo=bar; domain=home.example.org"}, "hoMe.eXaMplE.org", "foo=bar"},
      {"domain0034", {"foo=bar; domain=home.example.org; domain=home.example.com"}, "home.example.org", ""},
      {"domain0035", {"foo=bar; domain=home.example.com; domain=home.example.org"}, "home.example.org", "foo=bar"},
      {"domain0038", {"foo=bar; domain=home.example.org; domain=home.example.org"}, "home.example.org", "foo=bar"},
      {"domain0041", {"foo=bar; domain=.sibling.example.org"}, "sibling.example.org", ""},
      {"domain0042", {"foo=bar; domain=.sibling.home.example.org"}, "sibling.home.example.org", ""},
      // The last Domain attribute decides whether a final dot counts.
      {"final dot, then none",
       {"foo=bar; domain=home.example.org.; domain=home.example.org"},
       "home.example.org",
       "foo=bar"},
      {"none, then a final dot",
       {"foo=bar; domain=home.example.org; domain=home.example.org."},
       "home.example.org",
       ""},
  };
  for (const auto& c : cases) {
    // The rows reuse the name "foo", so a cookie left from one row could satisfy or spoil the
    // next.
    jar_.removeAllCookies();
    const std::string from = std::string("http://home.example.org:8888/cookie-parser?") + c.test;
    net::HeaderFields fields;
    // The lines are in a vector, which setCookies() and receive() cannot take, as they expect an
    // initializer list. The fields are therefore built by hand.
    for (const auto& line : c.received) fields.emplace_back("Set-Cookie", line);
    jar_.setCookies(HTTPCookie::cookiesWithResponseHeaderFields(fields, from), from, "");
    // The port is the same on both sides, but it is not part of a cookie's domain; a Domain that
    // names it, as in domain0027, is refused.
    const std::string to = std::string("http://") + c.sentTo + ":8888/cookie-parser-result?" + c.test;
    EXPECT_EQ(c.sent, jar_.cookieHeaderForURL(to)) << c.test;
  }
  // A host written with its final dot may name itself so, with one dot only.
  for (const char* domain : {"home.example.org.", ".home.example.org.", "example.org."}) {
    jar_.removeAllCookies();
    // The joined string is a temporary that lives until the end of this statement, so the pointer
    // from c_str() stays valid for the whole call.
    receive("http://home.example.org.:8888/", {(std::string("foo=bar; domain=") + domain).c_str()});
    EXPECT_EQ("foo=bar", jar_.cookieHeaderForURL("http://home.example.org.:8888/")) << domain;
  }
  jar_.removeAllCookies();
  receive("http://home.example.org.:8888/", {"foo=bar; domain=home.example.org.."});
  // The host has one final dot and the attribute two, so they do not name the same host and the
  // cookie is refused.
  EXPECT_EQ("", jar_.cookieHeaderForURL("http://home.example.org.:8888/"));
}

// An empty or relative Path that comes last does not fall back to an earlier valid one.
// "path=/dog; path=cat" gives the default for the page, not "/dog".
TEST_F(CookieTest, TheLastPathAttributeWinsAndAnInvalidOneMeansTheDefault) {
  struct Case {
    const char* set;
    const char* path;
  } cases[] = {
      {"foo=bar; path=/dog; path=", "/app/sub"},         {"foo=bar; path=/; path=", "/app/sub"},
      {"foo=bar; path=/dog; path=cat", "/app/sub"},      {"foo=bar; path=; path=/dog", "/dog"},
      {"foo=bar; path=/dog; path=/cat", "/cat"},         {"foo=bar; path=/dog; Path", "/app/sub"},
      {"foo=bar; path=/dog; secure; max-age=5", "/dog"},
  };
  for (const auto& c : cases) {
    // The default for "/app/sub/page" is "/app/sub", the value expected wherever the last Path is
    // unusable.
    auto parsed = HTTPCookie::cookiesWithResponseHeaderFields(setCookies({c.set}), "http://example.com/app/sub/page");
    ASSERT_EQ(1u, parsed.size()) << c.set;
    EXPECT_EQ(c.path, parsed[0]->path()) << c.set;
  }
  // Widened to "/" the cookie would reach the whole site.
  receive("http://example.com/app/sub/page", {"w=1; path=/; path="});
  EXPECT_EQ("", jar_.cookieHeaderForURL("http://example.com/"));
  // Shows that the cookie was stored, so the empty header just above comes from its path and not
  // from a refusal.
  EXPECT_EQ("w=1", jar_.cookieHeaderForURL("http://example.com/app/sub/x"));
}

TEST_F(CookieTest, JoinedSetCookieFieldsAreSplitAgain) {
  fnd::Dictionary fields;
  fields.set("Content-Type", fnd::Value("text/html"));
  // Commas appear here in three roles: inside the date, between cookies, and inside the value
  // "x,y". Only those followed by a new name and an equals sign separate cookies. The lower-case
  // key also shows that the field name is found regardless of case.
  fields.set("set-cookie", fnd::Value("a=1; Expires=Wed, 09 Jun 2037 10:18:14 GMT; Path=/, b=2, c=x,y; Path=/"));
  auto cookies = HTTPCookie::cookiesWithResponseHeaderFields(fields, "http://example.com/");
  ASSERT_EQ(3u, cookies.size());
  EXPECT_EQ("a", cookies[0]->name());
  ASSERT_TRUE(cookies[0]->expiresDate());
  // The exact time shows that the date was not cut at the comma after "Wed".
  EXPECT_EQ(2128155494, *cookies[0]->expiresDate());
  EXPECT_EQ("b", cookies[1]->name());
  EXPECT_EQ("x,y", cookies[2]->value());
}

TEST_F(CookieTest, SendsCookiesByDomainPathAndScheme) {
  // The three cookies differ in one respect each time: SID is secure, host-only and has the
  // default path "/docs"; lang covers the domain and the whole site; pref has the longest path.
  receive("https://www.example.com/docs/index.html",
          {"SID=31d4d96e407aad42; Secure", "lang=en-US; Path=/; Domain=example.com", "pref=dark; Path=/docs/guide"});
  // The longer path goes first: "/docs/guide", then "/docs", then "/". That is not the order in
  // which they were received.
  EXPECT_EQ("pref=dark; SID=31d4d96e407aad42; lang=en-US",
            jar_.cookieHeaderForURL("https://www.example.com/docs/guide/page"));
  EXPECT_EQ("lang=en-US", jar_.cookieHeaderForURL("http://www.example.com/docs/index.html"));  // not secure
  EXPECT_EQ("lang=en-US", jar_.cookieHeaderForURL("https://example.com/docs/"));               // host-only SID
  // The host is compared without regard to case, and the path "/docs" matches itself even without
  // a slash after it.
  EXPECT_EQ("SID=31d4d96e407aad42; lang=en-US", jar_.cookieHeaderForURL("https://WWW.EXAMPLE.COM/docs"));
  EXPECT_EQ("lang=en-US", jar_.cookieHeaderForURL("https://www.example.com/docsfoo"));  // path boundary
  // The host ends in "example.com" as text, but the character before it is not a dot, so it is
  // another domain.
  EXPECT_EQ("", jar_.cookieHeaderForURL("https://notexample.com/"));
}

TEST_F(CookieTest, ReplacesKeepsOrderAndDeletes) {
  receive("http://example.com/", {"a=1", "b=1"});
  receive("http://example.com/", {"a=2"});
  // The new value takes the place of the old one, so "a" stays in front of "b" and does not move
  // to the end.
  EXPECT_EQ("a=2; b=1", jar_.cookieHeaderForURL("http://example.com/"));
  // Servers delete a cookie by sending it again with a date in the past. The name, domain and path
  // must be the same, or the original would remain.
  receive("http://example.com/", {"a=; Expires=Sun, 06 Nov 1994 08:49:37 GMT"});
  EXPECT_EQ("b=1", jar_.cookieHeaderForURL("http://example.com/"));
  receive("http://example.com/", {"b=1; Max-Age=0"});
  EXPECT_EQ("", jar_.cookieHeaderForURL("http://example.com/"));
  receive("http://example.com/", {"c=1; Max-Age=10"});
  // Eleven seconds on the virtual clock exceed the lifetime of ten, with no real waiting.
  time_.clock().advanceBy(11);
  EXPECT_EQ("", jar_.cookieHeaderForURL("http://example.com/"));
  // Expired cookies must also be missing from the list, not merely left out of the headers.
  EXPECT_TRUE(jar_.cookies().empty());
}

TEST_F(CookieTest, AcceptPolicies) {
  // Parsed once and offered under different policies, since the policy is applied when cookies are
  // stored.
  auto cookies = HTTPCookie::cookiesWithResponseHeaderFields(setCookies({"a=1"}), "http://api.example.com/");
  jar_.setCookieAcceptPolicy(net::HTTPCookieAcceptPolicy::Never);
  jar_.setCookies(cookies, "http://api.example.com/", "");
  EXPECT_TRUE(jar_.cookies().empty());
  jar_.setCookieAcceptPolicy(net::HTTPCookieAcceptPolicy::OnlyFromMainDocumentDomain);
  // The page belongs to other.com while the cookie comes from api.example.com, so the jar refuses
  // it. With a page on the same host, as in the next call, it is stored.
  jar_.setCookies(cookies, "http://api.example.com/", "http://www.other.com/");
  EXPECT_TRUE(jar_.cookies().empty());
  jar_.setCookies(cookies, "http://api.example.com/", "http://api.example.com/page");
  EXPECT_EQ(1u, jar_.cookies().size());
}

TEST_F(CookieTest, PersistentCookiesAreKeptInAnOwnerOnlyFile) {
  // Max-Age makes the first cookie persistent, for 90 days (7776000 / 86400). The second has no
  // lifetime and lasts only for the session.
  receive("http://example.com/", {"p=session-token-secret; Max-Age=7776000; Path=/", "tmp=1"});
  std::string file = dir_.file("Cookies.json");
  struct stat st {};
  // No call asks for saving, so the file must already be there when receive() returns.
  ASSERT_EQ(0, ::stat(file.c_str(), &st));
  // The mask leaves the permission bits only. 0600 lets the owner read and write and gives group
  // and others nothing, since the file holds session tokens.
  EXPECT_EQ(0600u, st.st_mode & 0777);
  // Nothing shows the value.
  for (const auto& c : jar_.cookies()) EXPECT_EQ(std::string::npos, c->description().find("session-token-secret"));
  // A new launch has the persistent cookie only.
  jar_.resetForTesting();
  // The reset clears the jar in memory but leaves the file. Naming it again is what loads the
  // saved cookies, so this has to come after the reset.
  jar_.setStorageFile(file);
  jar_.setCookieAcceptPolicy(net::HTTPCookieAcceptPolicy::Always);
  EXPECT_EQ("p=session-token-secret", jar_.cookieHeaderForURL("http://example.com/"));
  // A damaged file is an empty jar, not a crash.
  std::ofstream(file) << "{ not json";
  // The temporary stream above closes at the end of its statement, so the damaged text is on disk
  // before the jar loads it.
  jar_.resetForTesting();
  jar_.setStorageFile(file);
  EXPECT_TRUE(jar_.cookies().empty());
}

// Gives the same responses and queries to the jar and to Python's http.cookiejar, then compares
// the Cookie headers line by line. It needs python3 on the machine that runs it.
TEST_F(CookieTest, CookieHeadersAgreeWithPythonsCookieJar) {
  struct Response {
    const char* url;
    std::vector<const char*> set;
  };
  // Order matters, as both jars take the responses one after another: "x" is set twice and "gone"
  // is set before it is deleted. Python judges dates by the real clock and this jar by the virtual
  // one, so the dates have to lie well away from both.
  std::vector<Response> responses = {
      {"http://www.example.com/docs/index.html",
       {"SID=31d4d96e407aad42", "lang=en-US; Path=/; Domain=example.com", "pref=dark; Path=/docs/guide"}},
      {"https://secure.example.com/", {"token=abc; Secure; Path=/"}},
      {"http://www.example.com/", {"x=1; Path=/", "x=2; Path=/"}},
      {"http://www.example.com/", {"gone=1; Path=/"}},
      {"http://www.example.com/", {"gone=; Path=/; Expires=Sun, 06 Nov 1994 08:49:37 GMT"}},
      {"http://www.example.com/", {"later=1; Path=/; Expires=Fri, 01 Jan 2038 00:00:00 GMT"}},
  };
  std::vector<std::string> queries = {
      "http://www.example.com/docs/index.html",
      "http://www.example.com/docs/guide/page",
      "http://example.com/",
      "http://secure.example.com/",
      "https://secure.example.com/a/b",
      "http://other.org/",
  };
  fnd::Array rs;
  for (const auto& r : responses) {
    fnd::Array set;
    for (const char* s : r.set) set.push_back(fnd::Value(s));
    jar_.setCookies(HTTPCookie::cookiesWithResponseHeaderFields(
                        [&] {
                          net::HeaderFields f;
                          for (const char* s : r.set) f.emplace_back("Set-Cookie", s);
                          return f;
                        }(),
                        r.url),
                    r.url, "");
    // Records the response just stored, so the script replays the same data in the same order.
    rs.push_back(fnd::Value::dict({{"url", fnd::Value(r.url)}, {"set", fnd::Value(set)}}));
  }
  fnd::Array qs;
  for (const auto& q : queries) qs.push_back(fnd::Value(q));
  // The stream is a temporary and closes at the end of the statement, so the file is complete
  // before the script reads it. The same holds for the script itself.
  std::ofstream(dir_.file("spec.json")) << *fnd::writeJsonPretty(
      fnd::Value::dict({{"responses", fnd::Value(rs)}, {"queries", fnd::Value(qs)}}));
  // The text is a raw string and starts at the left edge, because indentation has meaning in
  // Python. The script prints one line per query, an empty one when no cookie applies, so that
  // line numbers and queries stay in step.
  std::ofstream(dir_.file("jar.py")) << R"PY(
import email.message, http.cookiejar, json, sys, urllib.request
spec = json.load(open(sys.argv[1]))
jar = http.cookiejar.CookieJar()
class Reply:
    def __init__(self, values): self.values = values
    def info(self):
        m = email.message.Message()
        for v in self.values: m['Set-Cookie'] = v
        return m
for r in spec['responses']:
    jar.extract_cookies(Reply(r['set']), urllib.request.Request(r['url']))
for q in spec['queries']:
    req = urllib.request.Request(q)
    jar.add_cookie_header(req)
    print(req.get_header('Cookie') or '')
)PY";
  std::string out;
  ASSERT_EQ(0, testsupport::runCommand("python3 " + dir_.file("jar.py") + " " + dir_.file("spec.json"), &out));
  std::vector<std::string> expected;
  size_t start = 0;
  for (size_t i = 0; i < queries.size(); ++i) {
    size_t nl = out.find('\n', start);
    // Line i of the output belongs to query i. Empty lines are kept as empty strings, since
    // skipping them would shift the later answers.
    expected.push_back(out.substr(start, nl - start));
    start = nl + 1;
  }
  // The same cookies go to each URL, and the longest path first. (The jar
  // orders cookies of equal path length by domain, not by age as RFC 6265
  // asks, so those are compared as sets.)
  auto pairs = [](const std::string& header) {
    // An empty header gives an empty list. Sorting then makes two headers equal when they hold the
    // same pairs in whatever order.
    std::vector<std::string> out = header.empty() ? std::vector<std::string>() : fnd::split(header, "; ");
    std::sort(out.begin(), out.end());
    return out;
  };
  for (size_t i = 0; i < queries.size(); ++i) {
    std::string ours = jar_.cookieHeaderForURL(queries[i]);
    EXPECT_EQ(pairs(expected[i]), pairs(ours)) << queries[i];
    // Compares the first pair only, where the longest path belongs. With no semicolon find() gives
    // npos and substr() returns the whole header, which covers a single cookie and none.
    EXPECT_EQ(expected[i].substr(0, expected[i].find(';')), ours.substr(0, ours.find(';'))) << queries[i];
  }
}

// make() builds a cookie from given parts and returns null for those that cannot go into a header.
// A line break in the name would start a new header line, and a semicolon in the value would add a
// second pair.
TEST(CookieMake, RefusesCookiesThatWouldBreakAHeader) {
  EXPECT_FALSE(HTTPCookie::make({.name = "a\r\nX-Injected", .value = "1", .domain = "example.com"}));
  EXPECT_FALSE(HTTPCookie::make({.name = "a", .value = "1; b=2", .domain = "example.com"}));
  EXPECT_FALSE(HTTPCookie::make({.name = "", .value = "1", .domain = "example.com"}));
  // With neither a domain nor an origin URL there is no host the cookie could belong to.
  EXPECT_FALSE(HTTPCookie::make({.name = "a", .value = "1"}));
  auto fromOrigin = HTTPCookie::make({.name = "a", .value = "1", .originURL = "http://Host.example/x"});
  ASSERT_TRUE(fromOrigin);
  // The domain is taken from the origin URL and put in lower case. The path is "/" because "/x"
  // has no slash after the first.
  EXPECT_EQ("host.example", fromOrigin->domain());
  EXPECT_EQ("/", fromOrigin->path());
}

}  // namespace
