#include "Platform/Net/Certificate.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

#include <functional>

namespace net {

std::shared_ptr<Certificate> Certificate::fromDER(const fnd::Bytes& der) {
  if (der.empty()) return nullptr;
  const unsigned char* p = der.data();
  X509* x = d2i_X509(nullptr, &p, static_cast<long>(der.size()));
  if (!x) return nullptr;
  bool whole = p == der.data() + der.size();
  X509_free(x);
  if (!whole) return nullptr;
  std::shared_ptr<Certificate> c(new Certificate());
  c->der_ = der;
  return c;
}

std::shared_ptr<Certificate> Certificate::fromPEM(const std::string& pem) {
  // The PEM form's bytes are read as they are, as fromDER reads them: a
  // certificate whose DER is not canonical keeps its bytes (and its digest, so
  // a pin tells no difference between the two forms) instead of being
  // re-encoded. Blocks of other kinds before the certificate are passed over.
  BIO* bio = BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size()));
  if (!bio) return nullptr;
  unsigned char* data = nullptr;
  long length = 0;
  char* name = nullptr;
  const int read = PEM_bytes_read_bio(&data, &length, &name, PEM_STRING_X509, bio, nullptr, nullptr);
  BIO_free(bio);
  if (!read) return nullptr;
  fnd::Bytes der(data, data + (length > 0 ? length : 0));
  OPENSSL_free(data);
  OPENSSL_free(name);
  return fromDER(der);
}

std::string Certificate::subjectSummary() const {
  const unsigned char* p = der_.data();
  X509* x = d2i_X509(nullptr, &p, static_cast<long>(der_.size()));
  if (!x) return {};
  X509_NAME* name = X509_get_subject_name(x);
  char buf[512] = {0};
  std::string out;
  if (X509_NAME_get_text_by_NID(name, NID_commonName, buf, sizeof buf) > 0) {
    out = buf;
  } else {
    X509_NAME_oneline(name, buf, sizeof buf);
    out = buf;
  }
  X509_free(x);
  // One line: a name may carry control characters (a line break in its common name).
  for (char& c : out) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = ' ';
  }
  return out;
}

std::string Certificate::sha256Hex() const {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int n = 0;
  EVP_Digest(der_.data(), der_.size(), digest, &n, EVP_sha256(), nullptr);
  static const char* hex = "0123456789abcdef";
  std::string out;
  for (unsigned i = 0; i < n; ++i) {
    out += hex[digest[i] >> 4];
    out += hex[digest[i] & 15];
  }
  return out;
}

bool Certificate::isEqual(const fnd::Object& other) const {
  auto* o = dynamic_cast<const Certificate*>(&other);
  return o && o->der_ == der_;
}

size_t Certificate::hash() const { return std::hash<std::string>()(std::string(der_.begin(), der_.end())); }

std::string Certificate::description() const { return "<Certificate " + subjectSummary() + ">"; }

}  // namespace net
