// Request and reply serializers of the HTTP session client.
#include <gtest/gtest.h>

#include <string>

#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/Json.h"
#include "Platform/Net/HTTPRequestSerializer.h"
#include "Platform/Net/JSONResponseSerializer.h"
#include "Platform/Net/URLErrors.h"
#include "tests/support/TestSupport.h"

namespace {

using net::HTTPRequestSerializer;
using net::JSONResponseSerializer;

// Checks how parameters become query strings and request bodies, and how a reply's status, type
// and bytes become an object or an error. The table-driven tests print the case name or URL on a
// failure, so one loop can cover many inputs. The two helpers convert between strings and byte
// buffers, which lets bodies be written and compared as text. A closing test covers the hiding of
// secret fields in URLs meant for the log.
std::string text(const fnd::Bytes& b) { return std::string(b.begin(), b.end()); }
fnd::Bytes bytes(const std::string& s) { return fnd::Bytes(s.begin(), s.end()); }

// Keys are expected in byte order, so "B" comes before "a". Values are percent-escaped byte by
// byte in UTF-8, while the brackets added for arrays and nested dictionaries stay as they are. An
// array repeats its key for each element, and true is written as 1.
TEST(HTTPRequestSerializerTest, QueryStringsSortEscapeAndNest) {
  struct Case {
    const char* name;
    fnd::Value parameters;
    std::string query;
  } cases[] = {
      {"sorted keys", fnd::Value::dict({{"b", 2}, {"a", "1"}, {"B", 3}}), "B=3&a=1&b=2"},
      {"escaped values", fnd::Value::dict({{"q", "x y/z&w=1+?"}}), "q=x%20y%2Fz%26w%3D1%2B%3F"},
      {"UTF-8", fnd::Value::dict({{"t", "频道"}}), "t=%E9%A2%91%E9%81%93"},
      {"array", fnd::Value::dict({{"id", fnd::Value::array({1, 2})}}), "id[]=1&id[]=2"},
      {"nested", fnd::Value::dict({{"u", fnd::Value::dict({{"n", "a"}})}}), "u[n]=a"},
      {"null gives the bare key", fnd::Value::dict({{"k", fnd::Value::null()}}), "k"},
      {"booleans and reals", fnd::Value::dict({{"f", true}, {"r", 1.5}}), "f=1&r=1.5"},
      {"nothing", fnd::Value::dict({}), ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.query, HTTPRequestSerializer::queryStringFromParameters(c.parameters)) << c.name;
  }
}

TEST(HTTPRequestSerializerTest, GetPutsParametersInTheQueryAndPostInAFormBody) {
  auto serializer = HTTPRequestSerializer::serializer();
  serializer->setTimeoutInterval(16);
  // The value is the first argument and the field name the second. The lookup further down uses
  // lower case to show that field names match without regard to case.
  serializer->setValueForHTTPHeaderField("x86_64", "iOS-Platform");
  auto params = fnd::Value::dict({{"count", 20}, {"p", "t k"}});

  auto get = serializer->requestWithMethod("GET", "http://127.0.0.1:9/api/v1/x", params);
  ASSERT_TRUE(get);
  EXPECT_EQ("http://127.0.0.1:9/api/v1/x?count=20&p=t%20k", get->url());
  EXPECT_TRUE(get->httpBody().empty());
  EXPECT_EQ(16, get->timeoutInterval());
  EXPECT_EQ("x86_64", get->valueForHTTPHeaderField("ios-platform").value_or(""));

  // A URL that already has a query gets the new parameters after "&", not after a second "?".
  auto more = serializer->requestWithMethod("GET", "http://127.0.0.1:9/x?a=1", fnd::Value::dict({{"b", 2}}));
  EXPECT_EQ("http://127.0.0.1:9/x?a=1&b=2", more->url());

  // POST leaves the URL's own query z=0 alone and puts into the body the same encoded string that
  // GET added to the URL.
  auto post = serializer->requestWithMethod("POST", "http://127.0.0.1:9/api/v1/x?z=0", params);
  ASSERT_TRUE(post);
  EXPECT_EQ("http://127.0.0.1:9/api/v1/x?z=0", post->url());
  EXPECT_EQ("POST", post->httpMethod());
  EXPECT_EQ("count=20&p=t%20k", text(post->httpBody()));
  EXPECT_EQ("application/x-www-form-urlencoded; charset=utf-8",
            post->valueForHTTPHeaderField("Content-Type").value_or(""));
}

TEST(HTTPRequestSerializerTest, BadURLsAreRefusedWithAnError) {
  auto serializer = HTTPRequestSerializer::serializer();
  for (const char* url : {"", "not a url", "ftp://host/x", "/relative/path"}) {
    // Declared inside the loop so that each URL starts with an empty error and cannot pass on the
    // one left by the URL before it.
    fnd::ErrorRef error;
    EXPECT_FALSE(serializer->requestWithMethod("GET", url, fnd::Value(), &error)) << url;
    ASSERT_TRUE(error) << url;
    EXPECT_EQ(fnd::kURLErrorDomain, error->domain());
    EXPECT_EQ(net::kURLErrorBadURL, error->code());
  }
  // The URL is good here: the refusal comes from asking for a multipart body with GET.
  fnd::ErrorRef error;
  EXPECT_FALSE(serializer->multipartFormRequestWithMethod("GET", "http://h/x", fnd::Value(), nullptr, &error));
  EXPECT_TRUE(error);
}

TEST(HTTPRequestSerializerTest, MultipartBodyCarriesTextAndFileParts) {
  testsupport::TempDir dir;
  std::string file = dir.file("voice.caf");
  // The length is given explicitly: 01, 02, CR, LF, two dashes and "x" make seven bytes. They look
  // like the start of a delimiter line and still have to reach the body unchanged.
  ASSERT_TRUE(fnd::FileManager::writeFile(file, std::string("\x01\x02\r\n--x", 7), true));
  auto serializer = HTTPRequestSerializer::serializer();
  fnd::ErrorRef fileError;
  auto request = serializer->multipartFormRequestWithMethod(
      "POST", "http://127.0.0.1:9/api/v1/upload/audio?p=1", fnd::Value::dict({{"duration", 12}}),
      [&](net::MultipartFormData& form) {
        form.appendPartWithFileURL(file, "audio", "voice.caf", "audio/x-caf", &fileError);
        // A file that cannot be read returns false and must leave no trace: the exact comparison
        // of the body below would show a half-written part.
        EXPECT_FALSE(form.appendPartWithFileURL(dir.file("missing"), "other"));
      });
  ASSERT_TRUE(request);
  EXPECT_FALSE(fileError);
  std::string type = request->valueForHTTPHeaderField("Content-Type").value_or("");
  ASSERT_EQ(0u, type.find("multipart/form-data; boundary="));
  // The boundary is only known from the header. The check above fixes the text before it, so the
  // first "=" is the one that ends "boundary=".
  std::string boundary = type.substr(type.find('=') + 1);
  // The parameter part comes before the parts added by the block. Each part opens with "--" and
  // the boundary, and the last delimiter has two more dashes at its end.
  std::string expected = "--" + boundary + "\r\nContent-Disposition: form-data; name=\"duration\"\r\n\r\n12\r\n--" +
                         boundary +
                         "\r\nContent-Disposition: form-data; name=\"audio\"; filename=\"voice.caf\"\r\n"
                         "Content-Type: audio/x-caf\r\n\r\n" +
                         std::string("\x01\x02\r\n--x", 7) + "\r\n--" + boundary + "--\r\n";
  EXPECT_EQ(expected, text(request->httpBody()));
  EXPECT_EQ(std::to_string(expected.size()), request->valueForHTTPHeaderField("Content-Length").value_or(""));
}

// An error and an object do not exclude each other: a 500 with a JSON body gives both. A bad
// status wins over a bad type, so 404 with text/plain reports the bad server response. An empty
// body or a single blank gives neither an error nor an object.
TEST(JSONResponseSerializerTest, RepliesAreCheckedThenRead) {
  JSONResponseSerializer serializer;
  struct Case {
    const char* name;
    int status;
    std::string contentType;
    std::string body;
    int errorCode;  // 0: none
    bool hasObject;
  } cases[] = {
      {"json object", 200, "application/json; charset=utf-8", "{\"a\":1}", 0, true},
      {"text/json", 201, "text/json", "[1]", 0, true},
      {"fragment", 200, "text/javascript", "\"x\"", 0, true},
      {"html", 200, "text/html", "<html>", net::kURLErrorCannotDecodeContentData, false},
      {"empty html body passes the type check", 200, "text/html", "", 0, false},
      {"single blank", 200, "application/json", " ", 0, false},
      {"bad status keeps the body", 500, "application/json", "{\"a\":1}", net::kURLErrorBadServerResponse, true},
      {"bad status and type", 404, "text/plain", "nope", net::kURLErrorBadServerResponse, false},
      {"not json", 200, "application/json", "{oops", fnd::kJsonReadCorruptError, false},
  };
  for (const auto& c : cases) {
    auto response = net::HTTPURLResponse::make("http://h/x?password=pw", c.status, {{"Content-Type", c.contentType}});
    fnd::ErrorRef error;
    fnd::Value object = serializer.responseObjectForResponse(response, bytes(c.body), &error);
    EXPECT_EQ(c.hasObject, !object.isNil()) << c.name;
    if (c.errorCode == 0) {
      EXPECT_FALSE(error) << c.name << ": " << (error ? error->description() : "");
    } else {
      ASSERT_TRUE(error) << c.name;
      EXPECT_EQ(c.errorCode, error->code()) << c.name;
    }
    // Only errors of the URL domain are checked for the failing URL, whose password value must be
    // replaced while the rest of the address stays readable.
    if (error && error->domain() == fnd::kURLErrorDomain) {
      EXPECT_EQ("http://h/x?password=<redacted>", error->userInfo()[net::kURLErrorFailingURLStringKey].string());
    }
  }
}

}  // namespace

namespace {

// Only the values are replaced. Field names, their order and the harmless grant_type remain, so a
// log line still shows which kind of request was made.
TEST(RedactedURLTest, SocialSignInFieldsAreHiddenToo) {
  EXPECT_EQ("http://h/oauth/token?openid=<redacted>&refresh_token=<redacted>&grant_type=weixin",
            net::redactedURLForLog("http://h/oauth/token?openid=OPEN1&refresh_token=R2&grant_type=weixin"));
}

}  // namespace
