/*
 * Pins down how an HTTP message is built and shown: which methods and URLs make a request, how
 * header fields are found, replaced, joined and serialized, and what is masked in text for logs.
 * Nothing goes over a network; a factory makes the message, setters fill it, and accessors read it
 * back. Requests use setHeaderField, which replaces a field, while the response uses
 * addHeaderField, which keeps repeats.
 */
#include <gtest/gtest.h>

#include "Platform/Net/HTTPMessage.h"

namespace {

using net::HTTPMessage;

TEST(HTTPMessage, RequestsAreMadeOnlyForGoodMethodsAndURLs) {
  auto m = HTTPMessage::makeRequest("Get", "https://User:pw@Example.com:8443/a/b?x=1#frag");
  ASSERT_TRUE(m);
  EXPECT_TRUE(m->isRequest());
  EXPECT_EQ("Get", m->requestMethod());  // the word as given
  EXPECT_EQ("HTTP/1.1", m->version());
  EXPECT_EQ("/a/b?x=1", m->requestTarget());
  EXPECT_EQ("/", HTTPMessage::makeRequest("GET", "http://example.com")->requestTarget());
  // A target has to start with a slash, so one is put in front when the URL has a query but no
  // path: "?q" becomes "/?q".
  EXPECT_EQ("/?q", HTTPMessage::makeRequest("GET", "http://example.com?q")->requestTarget());
  EXPECT_TRUE(HTTPMessage::makeRequest("GET", "http://example.com/", net::kHTTPVersion1_0));
  // One broken rule apiece: another scheme, no scheme, no host, a space in the host, and a line
  // break that would carry "X: y" into the head as a field of its own.
  for (const char* bad : {"ftp://example.com/", "example.com/path", "http:///nohost", "http://exa mple.com/",
                          "http://example.com/\r\nX: y"}) {
    EXPECT_FALSE(HTTPMessage::makeRequest("GET", bad)) << bad;
  }
  EXPECT_FALSE(HTTPMessage::makeRequest("GE T", "http://example.com/"));
  EXPECT_FALSE(HTTPMessage::makeRequest("", "http://example.com/"));
  EXPECT_FALSE(HTTPMessage::makeRequest("GET", "http://example.com/", "HTTP/2"));
}

TEST(HTTPMessage, HeaderFieldsLookUpCaseInsensitivelyAndReplace) {
  auto m = HTTPMessage::makeRequest("POST", "http://example.com/");
  EXPECT_TRUE(m->setHeaderField("Content-Type", "text/plain"));
  EXPECT_TRUE(m->setHeaderField("X-A", "1"));
  EXPECT_TRUE(m->setHeaderField("content-type", "application/json"));
  EXPECT_EQ("application/json", m->headerFieldValue("CONTENT-TYPE"));
  ASSERT_EQ(2u, m->headerFields().size());
  EXPECT_EQ("Content-Type", m->headerFields()[0].first);  // first spelling and place kept
  EXPECT_FALSE(m->headerField("Missing").has_value());
  EXPECT_EQ("", m->headerFieldValue("Missing"));
  EXPECT_TRUE(m->setHeaderField("Empty", ""));
  // headerFieldValue gives an empty string for a missing field and for an empty one; the optional
  // from headerField tells them apart, so "absent" must not come back here.
  EXPECT_EQ("", m->headerField("empty").value_or("absent"));
  m->removeHeaderField("x-a");
  EXPECT_FALSE(m->hasHeaderField("X-A"));
  // No header injection.
  EXPECT_FALSE(m->setHeaderField("X-B", "1\r\nInjected: yes"));
  EXPECT_FALSE(m->setHeaderField("Bad Name", "1"));
  EXPECT_FALSE(m->setHeaderField("", "1"));
  EXPECT_FALSE(m->hasHeaderField("Injected"));
  m->setBody(fnd::Bytes{'h', 'i'});
  EXPECT_EQ(2u, m->body().size());
  // Host comes first though the test never set it, the refused and removed fields are gone, and
  // the two body bytes add no Content-Length here.
  EXPECT_EQ("POST / HTTP/1.1\r\nHost: example.com\r\nContent-Type: application/json\r\nEmpty: \r\n\r\n",
            m->serializedHead());
}

TEST(HTTPMessage, ResponsesKeepRepeatedFields) {
  auto r = HTTPMessage::makeResponse(200, "HTTP/1.1 200 OK");
  EXPECT_FALSE(r->isRequest());
  EXPECT_FALSE(r->headerComplete());
  r->addHeaderField("Set-Cookie", "a=1");
  r->addHeaderField("Vary", "Accept");
  // Another spelling of the same name adds a second value under the first spelling, even with Vary
  // in between.
  r->addHeaderField("set-cookie", "b=2");
  r->setHeaderComplete(true);
  EXPECT_EQ(200, r->statusCode());
  EXPECT_EQ("HTTP/1.1 200 OK", r->statusLine());
  EXPECT_EQ("a=1, b=2", r->headerFieldValue("SET-COOKIE"));
  EXPECT_EQ((std::vector<std::string>{"a=1", "b=2"}), r->headerFieldValues("Set-Cookie"));
  fnd::Dictionary all = r->allHeaderFields();
  EXPECT_EQ((std::vector<std::string>{"Set-Cookie", "Vary"}), all.keys());
  EXPECT_EQ("a=1, b=2", all.get("Set-Cookie").string());
}

TEST(HTTPMessage, DescriptionsHideSecrets) {
  auto m = HTTPMessage::makeRequest("GET",
                                    "https://api.example.com/oauth/token?grant_type=password&username=u"
                                    "&password=hunter2&client_secret=abc&p=ptoken9&x=1");
  m->setHeaderField("Authorization", "Basic dTpodW50ZXIy");
  m->setHeaderField("Cookie", "p=session");
  m->setHeaderField("Accept", "*/*");
  std::string d = m->description();
  for (const char* secret : {"hunter2", "abc", "ptoken9", "dTpodW50ZXIy", "session"}) {
    EXPECT_EQ(std::string::npos, d.find(secret)) << secret;
  }
  EXPECT_NE(std::string::npos, d.find("username=u"));
  EXPECT_NE(std::string::npos, d.find("Accept: */*"));
  // A name must match as a whole, whatever its case: "Token" is masked, "pp" is not. In "a:b@c@h"
  // the last @ ends the password, in "user:pa:ss" the first colon starts it, and an @ inside the
  // query is no userinfo.
  struct Case {
    const char* url;
    const char* expected;
  } cases[] = {
      {"http://h/p?access_token=1&a=2", "http://h/p?access_token=<redacted>&a=2"},
      {"http://h/p?A=1&Token=2#f", "http://h/p?A=1&Token=<redacted>#f"},
      {"http://h/p?refreshtoken=x&pp=1&p", "http://h/p?refreshtoken=<redacted>&pp=1&p"},
      {"http://h/p", "http://h/p"},
      {"http://user:s3cret@h/p", "http://user:<redacted>@h/p"},
      {"https://user:pa:ss@h:8443/p?token=1", "https://user:<redacted>@h:8443/p?token=<redacted>"},
      {"http://a:b@c@h/", "http://a:<redacted>@h/"},
      {"http://user@h/p", "http://user@h/p"},
      {"http://h/p?x=a:b@c", "http://h/p?x=a:b@c"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.expected, net::redactedURLForLog(c.url)) << c.url;
}

}  // namespace
