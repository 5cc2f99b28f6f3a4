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
  BIO* bio = BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size()));
  X509* x = PEM_read_bio_X509(bio, nullptr, nullptr, nullptr);
  BIO_free(bio);
  if (!x) return nullptr;
  int n = i2d_X509(x, nullptr);
  fnd::Bytes der(n > 0 ? static_cast<size_t>(n) : 0);
  unsigned char* out = der.data();
  if (n > 0) i2d_X509(x, &out);
  X509_free(x);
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
