// The charset of a reply's Content-Type and the reading of its body in it, as
// both request families do: the first line is the Content-Type, the rest the
// body. The first family's parser leaves the encoding as it was or gives a
// charset's preferred name, and the MIME type trimmed (none when the value
// starts with a parameter); the second family's response gives the MIME type
// and charset in lower case, the type without parameters: the first family's
// type in lower case. A body converted in the charset is valid UTF-8, and a
// body that is its own UTF-8 text converts to itself.
#include <string>

#include "Class/RUXI-network/NQ/NQHTTPRequest.h"
#include "Platform/Foundation/Strings.h"
#include "Platform/Net/Charsets.h"
#include "Platform/Net/URLRequest.h"
#include "fuzz/FuzzSupport.h"

namespace {

void checkBody(const fnd::Bytes& body, const std::string& charset) {
  auto text = net::convertToUTF8(body, charset);
  if (text) FUZZ_CHECK(fnd::isValidUtf8(*text), "the body read in " + charset + " is valid UTF-8");
  if (net::isUTF8AsIs(body.data(), body.size(), charset)) {
    FUZZ_CHECK(text && fnd::Bytes(text->begin(), text->end()) == body, "a body that is its own text reads as itself");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 16) return 0;
  const std::string_view input = fuzzsupport::text(data, size);
  const size_t newline = input.find('\n');
  const std::string contentType(input.substr(0, newline));
  const fnd::Bytes body =
      newline == std::string_view::npos ? fnd::Bytes() : fnd::Bytes(data + newline + 1, data + size);

  // The first family.
  std::string mimeType = "unset";
  std::string encoding = net::kCharsetISOLatin1;
  NQHTTPRequest::parseMimeTypeAndResponseEncodingFromContentType(&mimeType, &encoding, contentType);
  if (encoding != net::kCharsetISOLatin1) {
    auto canonical = net::canonicalCharsetName(encoding);
    FUZZ_CHECK(canonical && *canonical == encoding, "the encoding is a charset's preferred name: " + encoding);
  }
  if (!contentType.empty()) {
    FUZZ_CHECK(mimeType == fnd::trimWhitespace(mimeType) && mimeType.find(';') == std::string::npos,
               "the MIME type is trimmed, without parameters");
    if (fnd::trimWhitespace(contentType).rfind(';', 0) == 0)
      FUZZ_CHECK(mimeType.empty(), "a value that starts with a parameter has no type: " + mimeType);
  }
  checkBody(body, encoding);

  // The second family.
  auto response = net::HTTPURLResponse::make("http://example.test/r", 200, {{"Content-Type", contentType}});
  FUZZ_CHECK(response, "a response");
  const std::string mime = response->MIMEType();
  const std::string charset = response->textEncodingName();
  FUZZ_CHECK(mime == fnd::toLower(mime) && charset == fnd::toLower(charset), "lower case");
  FUZZ_CHECK(mime.find(';') == std::string::npos, "the MIME type without parameters");
  if (!contentType.empty()) FUZZ_CHECK(mime == fnd::toLower(mimeType), "both families read the same type");
  if (!charset.empty() && net::isKnownCharset(charset)) checkBody(body, charset);
  return 0;
}
