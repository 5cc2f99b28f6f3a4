/*
 * Checks how HTTP authentication objects are built from 401 and 407 challenges and how they write
 * credentials into a request. The plain tests go one way: challenge() builds a response,
 * makeFromResponse() turns it into an object, apply() writes the header field, and param() picks
 * values back out of it. The loopback tests run the same exchange against a test server, with real
 * replies read through streams. An authentication object keeps its nonce, use count and validity
 * between calls, so the order of apply() and later responses matters.
 */
#include <gtest/gtest.h>

#include "Platform/Net/AuthenticationObject.h"
#include "Platform/Net/HTTPMessage.h"
#include "tests/Platform/Net/StreamTestSupport.h"
#include "tests/support/HttpTestServer.h"
#include "tests/support/TestSupport.h"

namespace {

using net::HTTPAuthentication;
using net::HTTPMessage;

// Adds each value with its own addHeaderField call, so a test can offer several schemes in one
// comma-separated string or as separate values. An empty list gives a response with no challenge
// at all.
net::HTTPMessageRef challenge(int status, const char* field, std::initializer_list<const char*> values) {
  auto r = HTTPMessage::makeResponse(status, "HTTP/1.1 " + std::to_string(status) + " X");
  for (const char* v : values) r->addHeaderField(field, v);
  r->setHeaderComplete(true);
  return r;
}

// A null argument leaves its key out of the dictionary, which differs from an empty string and
// lets a test offer incomplete credentials.
fnd::Dictionary credentials(const char* user, const char* password) {
  fnd::Dictionary d;
  if (user) d.set(net::kHTTPAuthenticationUsername, fnd::Value(user));
  if (password) d.set(net::kHTTPAuthenticationPassword, fnd::Value(password));
  return d;
}

// Reads one parameter from an Authorization value, quoted or bare, or returns an empty string if
// it is absent. The space or comma before the name is part of the search, so "nonce" does not
// match inside "cnonce".
std::string param(const std::string& field, const std::string& name) {
  size_t p = field.find(" " + name + "=");
  if (p == std::string::npos) p = field.find("," + name + "=");
  if (p == std::string::npos) return {};
  // Skips the delimiter, the name and the equals sign: for " nc=00000001" that is 2 + 2 = 4
  // characters, landing on the first digit.
  p += name.size() + 2;
  if (field[p] == '"') return field.substr(p + 1, field.find('"', p + 1) - p - 1);
  // For the last parameter find() gives npos, and substr() cuts the huge length down to the end of
  // the string.
  return field.substr(p, field.find(',', p) - p);
}

TEST(Authentication, DigestMatchesTheRFC2617Example) {
  auto auth = HTTPAuthentication::makeFromResponse(*challenge(
      401, "WWW-Authenticate",
      {"Digest realm=\"testrealm@host.com\", qop=\"auth,auth-int\", nonce=\"dcd98b7102dd2f0e8b11d0f600bfb0c093\", "
       "opaque=\"5ccc069c403ebaf9f0171e9517f40e41\""}));
  ASSERT_TRUE(auth);
  EXPECT_TRUE(auth->isValid());
  EXPECT_EQ("Digest", auth->method());
  EXPECT_EQ("testrealm@host.com", auth->realm());
  EXPECT_TRUE(auth->requiresUserNameAndPassword());
  EXPECT_FALSE(auth->requiresAccountDomain());
  // The response hash covers the client nonce, so it has to be fixed before apply() for the result
  // to equal the published one.
  auth->setClientNonceForTesting("0a4f113b");
  auto request = HTTPMessage::makeRequest("GET", "http://www.nowhere.org/dir/index.html");
  ASSERT_TRUE(auth->apply(credentials("Mufasa", "Circle Of Life"), *request));
  std::string field = request->headerFieldValue("Authorization");
  EXPECT_EQ(0u, field.find("Digest "));
  EXPECT_EQ("6629fae49393a05397450978507c4ef1", param(field, "response"));
  EXPECT_EQ("Mufasa", param(field, "username"));
  EXPECT_EQ("/dir/index.html", param(field, "uri"));
  // The server offered both "auth" and "auth-int"; the object must settle on one and send that
  // single value.
  EXPECT_EQ("auth", param(field, "qop"));
  EXPECT_EQ("00000001", param(field, "nc"));
  EXPECT_EQ("0a4f113b", param(field, "cnonce"));
  EXPECT_EQ("5ccc069c403ebaf9f0171e9517f40e41", param(field, "opaque"));
  // The nonce count grows with each use.
  ASSERT_TRUE(auth->apply(credentials("Mufasa", "Circle Of Life"), *request));
  EXPECT_EQ("00000002", param(request->headerFieldValue("Authorization"), "nc"));
}

TEST(Authentication, DigestMatchesTheRFC7616Examples) {
  struct Case {
    const char* algorithm;
    const char* expected;
  } cases[] = {{"MD5", "8ca523f5e9506fed4657c9700eebdbec"},
               {"SHA-256", "753927fa0e85d155564e2e272a28d1802ca10daf4496794697cf8db5856cb6c1"}};
  for (const auto& c : cases) {
    std::string value = std::string("Digest realm=\"http-auth@example.org\", qop=\"auth, auth-int\", algorithm=") +
                        c.algorithm +
                        ", nonce=\"7ypf/xlj9XXwfDPEoM4URrv/xwf94BcCAzFZH4GiTo0v\", "
                        "opaque=\"FQhe/qaU925kfnzjCev0ciny7QMkPqMAFRtzCUYo5tdS\"";
    auto auth = HTTPAuthentication::makeFromResponse(*challenge(401, "WWW-Authenticate", {value.c_str()}));
    ASSERT_TRUE(auth && auth->isValid()) << c.algorithm;
    auth->setClientNonceForTesting("f2/wE4q74E6zIJEtWaHKaf5wv/H5QzzpXusqGemxURZJ");
    auto request = HTTPMessage::makeRequest("GET", "http://www.example.org/dir/index.html");
    // The password has a small "of" here, unlike the RFC 2617 example. The hash depends on case,
    // so the two must not be unified.
    ASSERT_TRUE(auth->apply(credentials("Mufasa", "Circle of Life"), *request));
    std::string field = request->headerFieldValue("Authorization");
    EXPECT_EQ(c.expected, param(field, "response")) << c.algorithm;
    EXPECT_EQ(c.algorithm, param(field, "algorithm"));
  }
}

TEST(Authentication, BasicAndTheChoiceBetweenSchemes) {
  auto basic =
      HTTPAuthentication::makeFromResponse(*challenge(401, "WWW-Authenticate", {"Basic realm=\"WallyWorld\""}));
  ASSERT_TRUE(basic && basic->isValid());
  EXPECT_EQ("Basic", basic->method());
  EXPECT_EQ("WallyWorld", basic->realm());
  auto request = HTTPMessage::makeRequest("GET", "http://example.com/");
  ASSERT_TRUE(basic->apply(credentials("Aladdin", "open sesame"), *request));
  // The Base64 text is "Aladdin:open sesame", the user name and password joined by a colon.
  EXPECT_EQ("Basic QWxhZGRpbjpvcGVuIHNlc2FtZQ==", request->headerFieldValue("Authorization"));

  // The strongest scheme that can be applied, from one field or several.
  auto both = HTTPAuthentication::makeFromResponse(
      *challenge(401, "WWW-Authenticate", {"Basic realm=\"a\", Digest realm=\"b\", nonce=\"n\"", "NTLM"}));
  EXPECT_EQ("Digest", both->method());
  // The realm shows that the parameters came from the Digest challenge and not from the Basic one
  // before it in the same field.
  EXPECT_EQ("b", both->realm());
  auto ntlmAndBasic =
      HTTPAuthentication::makeFromResponse(*challenge(401, "WWW-Authenticate", {"NTLM", "Basic realm=\"r\""}));
  // NTLM comes first but cannot be applied, so the choice falls to Basic.
  EXPECT_EQ("Basic", ntlmAndBasic->method());

  auto proxy = HTTPAuthentication::makeFromResponse(*challenge(407, "Proxy-Authenticate", {"Basic realm=\"proxy\""}));
  ASSERT_TRUE(proxy && proxy->isProxy());
  // The request still carries the Authorization field from above; proxy credentials go into a
  // field of their own.
  ASSERT_TRUE(proxy->apply(credentials("u", "p"), *request));
  EXPECT_EQ("Basic dTpw", request->headerFieldValue("Proxy-Authorization"));

  // A status of 200 gives a null object even though the challenge field is present.
  EXPECT_FALSE(HTTPAuthentication::makeFromResponse(*challenge(200, "WWW-Authenticate", {"Basic realm=\"x\""})));
}

TEST(Authentication, NTLMAndUnknownSchemesFailCleanly) {
  auto ntlm = HTTPAuthentication::makeFromResponse(*challenge(401, "WWW-Authenticate", {"NTLM"}));
  ASSERT_TRUE(ntlm && ntlm->isValid());
  EXPECT_EQ("NTLM", ntlm->method());
  EXPECT_TRUE(ntlm->requiresAccountDomain());
  auto request = HTTPMessage::makeRequest("GET", "http://example.com/");
  // The account domain is supplied too, so the failure below comes from the scheme and not from a
  // missing credential.
  auto creds = credentials("user", "pass");
  creds.set(net::kHTTPAuthenticationAccountDomain, fnd::Value("DOMAIN"));
  fnd::ErrorRef error;
  EXPECT_FALSE(ntlm->apply(creds, *request, &error));
  ASSERT_TRUE(error);
  EXPECT_EQ(net::kHTTPAuthenticationTypeUnsupported, error->code());
  // A failed apply() must leave the request without a credentials field.
  EXPECT_FALSE(request->hasHeaderField("Authorization"));

  auto bearer = HTTPAuthentication::makeFromResponse(*challenge(401, "WWW-Authenticate", {"Bearer realm=\"x\""}));
  // An unknown scheme still gives an object, not null; the reason is read from isValid().
  ASSERT_TRUE(bearer);
  EXPECT_FALSE(bearer->isValid(&error));
  EXPECT_EQ(net::kHTTPStreamErrorDomain, error->domain());
  EXPECT_EQ(net::kHTTPAuthenticationTypeUnsupported, error->code());
  auto none = HTTPAuthentication::makeFromResponse(*challenge(401, "WWW-Authenticate", {}));
  EXPECT_FALSE(none->isValid());

  auto basic = HTTPAuthentication::makeFromResponse(*challenge(401, "WWW-Authenticate", {"Basic realm=\"r\""}));
  EXPECT_FALSE(basic->apply(credentials("user", nullptr), *request));
  EXPECT_FALSE(basic->apply(credentials(nullptr, "pass"), *request));
  // Descriptions may end up in logs, so the password just offered must not show up there.
  EXPECT_EQ(std::string::npos, basic->description().find("pass"));
}

// Runs the exchange through real streams. The virtual clock is declared before the server, so it
// is built first and destroyed last.
class AuthenticationLoopback : public ::testing::Test {
 protected:
  testsupport::VirtualTime time_;
  testsupport::HttpTestServer server_;
  void SetUp() override {
    server_.addStandardRoutes();
    server_.start();
  }
  // Asks without credentials, applies them to the same message, asks again.
  std::pair<net::HTTPAuthenticationRef, int> roundTrip(const std::string& path, const char* user,
                                                       const char* password) {
    // The same message serves both requests, because apply() adds the credentials to it in place.
    auto request = HTTPMessage::makeRequest("GET", server_.url(path));
    auto first = nettest::run(net::HTTPReadStream::create(request));
    EXPECT_EQ(401, first->response()->statusCode());
    auto auth = HTTPAuthentication::makeFromResponse(*first->response());
    EXPECT_TRUE(auth->apply(credentials(user, password), *request));
    auto second = nettest::run(net::HTTPReadStream::create(request));
    // Without a response the status is 0, so the caller's comparison fails instead of a null
    // pointer being followed.
    return {auth, second->response() ? second->response()->statusCode() : 0};
  }
};

TEST_F(AuthenticationLoopback, DigestAndBasicAgainstTheServer) {
  auto [digest, status] = roundTrip("/dir/index.html", "Mufasa", "Circle Of Life");
  EXPECT_EQ(200, status);
  EXPECT_TRUE(digest->isValid());
  auto [basic, basicStatus] = roundTrip("/basic-auth/user/secret", "user", "secret");
  EXPECT_EQ(200, basicStatus);
  EXPECT_TRUE(basic->isValid());
}

TEST_F(AuthenticationLoopback, RefusedCredentialsMakeTheObjectInvalid) {
  auto [auth, status] = roundTrip("/dir/index.html", "Mufasa", "wrong");
  EXPECT_EQ(401, status);
  fnd::ErrorRef error;
  // The test never hands the second 401 to the object, so the refusal must reach it through the
  // request it was applied to.
  EXPECT_FALSE(auth->isValid(&error));
  ASSERT_TRUE(error);
  EXPECT_EQ(net::kHTTPAuthenticationBadPassword, error->code());
}

TEST(Authentication, AStaleNonceKeepsTheObjectValid) {
  auto auth = HTTPAuthentication::makeFromResponse(
      *challenge(401, "WWW-Authenticate", {"Digest realm=\"r\", nonce=\"old\", qop=\"auth\""}));
  auto request = HTTPMessage::makeRequest("GET", "http://example.com/x");
  ASSERT_TRUE(auth->apply(credentials("u", "p"), *request));
  // With stale=true the server rejects only the old nonce, not the password, so the object takes
  // the new nonce and stays usable.
  auth->responseReceived(
      *challenge(401, "WWW-Authenticate", {"Digest realm=\"r\", nonce=\"new\", qop=\"auth\", stale=true"}));
  EXPECT_TRUE(auth->isValid());
  ASSERT_TRUE(auth->apply(credentials("u", "p"), *request));
  EXPECT_EQ("new", param(request->headerFieldValue("Authorization"), "nonce"));
  // The count belongs to the nonce: "old" was used once, yet "new" starts again at 1 and not at 2.
  EXPECT_EQ("00000001", param(request->headerFieldValue("Authorization"), "nc"));
}

}  // namespace
