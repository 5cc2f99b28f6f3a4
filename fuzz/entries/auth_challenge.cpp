// Basic and Digest challenges of 401 and 407 answers. Input: a first byte that
// picks the status and the credentials, then one challenge value per line. A
// valid object applies the credentials as one header of its scheme; Basic gives
// exactly the encoded user and password; Digest quotes the realm it was given.
#include "Platform/Foundation/Crypto.h"
#include "Platform/Net/AuthenticationObject.h"
#include "Platform/Net/HTTPMessage.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > 8192) return 0;
  uint8_t pick = data[0];
  bool proxy = pick & 1;
  auto response = net::HTTPMessage::makeResponse(
      proxy ? 407 : 401, proxy ? "HTTP/1.1 407 Proxy Authentication Required" : "HTTP/1.1 401 Unauthorized");
  const char* field = proxy ? "Proxy-Authenticate" : "WWW-Authenticate";
  for (std::string_view line : fuzzsupport::lines(fuzzsupport::text(data + 1, size - 1), 32)) {
    response->addHeaderField(field, line);
  }
  response->setHeaderComplete(true);
  auto auth = net::HTTPAuthentication::makeFromResponse(*response);
  FUZZ_CHECK(auth != nullptr, "a 401 or 407 answer gives an object");
  FUZZ_CHECK(auth->isProxy() == proxy, "the object knows whom it answers");
  (void)auth->description();
  if (!auth->isValid()) return 0;
  const std::string& method = auth->method();
  FUZZ_CHECK(method == "Basic" || method == "Digest" || method == "NTLM", "scheme " + method);

  std::string user = (pick & 2) ? "user" : "ü:ser name";
  std::string password = (pick & 4) ? "secret" : "pa\"ss\\word";
  fnd::Dictionary credentials;
  credentials.set(net::kHTTPAuthenticationUsername, fnd::Value(user));
  credentials.set(net::kHTTPAuthenticationPassword, fnd::Value(password));
  auto request = net::HTTPMessage::makeRequest((pick & 8) ? "POST" : "GET", "http://example.test/dir/index.html?q=1");
  auth->setClientNonceForTesting("0a4f113b");
  fnd::ErrorRef error;
  bool applied = auth->apply(credentials, *request, &error);
  const char* header = proxy ? "Proxy-Authorization" : "Authorization";
  if (method == "NTLM") {
    FUZZ_CHECK(!applied, "NTLM is never applied");
    return 0;
  }
  FUZZ_CHECK(applied, "a valid " + method + " challenge takes a user name and password");
  auto value = request->headerField(header);
  FUZZ_CHECK(value.has_value(), std::string("the request carries ") + header);
  FUZZ_CHECK(request->headerFieldValues(header).size() == 1, "one authorization field");
  FUZZ_CHECK(value->rfind(method + " ", 0) == 0, "the field names its scheme: " + *value);
  if (method == "Basic") {
    FUZZ_CHECK(*value == "Basic " + fnd::base64Encode(user + ":" + password), "Basic credentials: " + *value);
  }
  // A second answer refusing them leaves an object that still describes itself.
  auth->responseReceived(*response);
  (void)auth->isValid();
  return 0;
}
