// The reading of a proxy auto-configuration file (the PAC file a request reads
// before it connects): the text is valid UTF-8 — the file itself when it was,
// else its bytes read as ISO-8859-1, one character each, which give the file
// back — and the script is never run: it yields no proxies, with an error.
#include <string>

#include "Platform/Foundation/Strings.h"
#include "Platform/Net/Charsets.h"
#include "Platform/Net/ProxySettings.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 16) return 0;
  const fnd::Bytes file = fuzzsupport::bytes(data, size);
  const std::string text = net::proxyAutoConfigurationText(file);
  FUZZ_CHECK(fnd::isValidUtf8(text), "the text is valid UTF-8");
  if (fnd::isValidUtf8(fuzzsupport::text(data, size))) {
    FUZZ_CHECK(text == fuzzsupport::text(data, size), "a UTF-8 file is its own text");
  } else {
    auto back = net::convertFromUTF8(text, net::kCharsetISOLatin1);
    FUZZ_CHECK(back && *back == file, "one character per byte, giving the file back");
  }
  fnd::ErrorRef error;
  auto proxies = net::proxiesForAutoConfigurationScript(text, "http://example.test/a?b", &error);
  FUZZ_CHECK(!proxies && error, "a script is never run");
  return 0;
}
