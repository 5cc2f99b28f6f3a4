// Certificates read from DER or PEM (the bundled CA, the keychain's store, a
// server's chain): a certificate read from DER holds exactly those bytes; read
// again from its PEM form it is the same certificate; its summary is one line;
// its digest is 64 hex digits; equality and hash agree; a trust evaluation of
// it against itself as the only anchor runs to a result.
#include <string>

#include "Platform/Foundation/Crypto.h"
#include "Platform/Net/Certificate.h"
#include "Platform/Net/Trust.h"
#include "fuzz/FuzzSupport.h"

namespace {

std::string pemOf(const fnd::Bytes& der) {
  std::string base64 = fnd::base64Encode(der);
  std::string pem = "-----BEGIN CERTIFICATE-----\n";
  for (size_t at = 0; at < base64.size(); at += 64) pem += base64.substr(at, 64) + "\n";
  return pem + "-----END CERTIFICATE-----\n";
}

void checkCertificate(const net::CertificateRef& certificate) {
  const std::string summary = certificate->subjectSummary();
  FUZZ_CHECK(summary.find('\n') == std::string::npos && summary.find('\0') == std::string::npos,
             "the summary is one line");
  const std::string digest = certificate->sha256Hex();
  FUZZ_CHECK(digest.size() == 64 && digest.find_first_not_of("0123456789abcdef") == std::string::npos,
             "the digest is 64 hex digits");
  auto again = net::Certificate::fromPEM(pemOf(certificate->der()));
  FUZZ_CHECK(again && again->der() == certificate->der(), "read again from its PEM form");
  FUZZ_CHECK(again->isEqual(*certificate) && again->hash() == certificate->hash(), "equal, with equal hashes");
  (void)certificate->description();
  auto trust = net::Trust::makeForSSL({certificate}, "example.test");
  FUZZ_CHECK(trust, "a trust for a chain of one");
  FUZZ_CHECK(trust->setAnchorCertificates({certificate}) == net::kErrSecSuccessStatus, "anchors set");
  trust->setVerifyDate(1.7e9);
  net::TrustResult result = net::TrustResult::Invalid;
  FUZZ_CHECK(trust->evaluate(&result) == net::kErrSecSuccessStatus, "the evaluation runs");
  FUZZ_CHECK(result != net::TrustResult::Invalid, "to a result");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 15) return 0;
  const fnd::Bytes bytes = fuzzsupport::bytes(data, size);
  if (auto certificate = net::Certificate::fromDER(bytes)) {
    FUZZ_CHECK(certificate->der() == bytes, "a DER certificate holds exactly its bytes");
    checkCertificate(certificate);
  }
  if (auto certificate = net::Certificate::fromPEM(std::string(fuzzsupport::text(data, size)))) {
    FUZZ_CHECK(net::Certificate::fromDER(certificate->der()), "a PEM certificate's DER reads");
    checkCertificate(certificate);
  }
  return 0;
}
