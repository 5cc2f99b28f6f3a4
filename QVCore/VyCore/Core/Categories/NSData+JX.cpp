/*
 * Encrypts data with the RSA public key of a bundled certificate. The key is loaded anew on each
 * call, the input is cut into chunks, and each chunk is encrypted by itself and appended in order.
 * A failure at any point yields nullopt, never partial output.
 */
#include "QVCore/VyCore/Core/Categories/NSData+JX.h"

#include <openssl/evp.h>
#include <openssl/rsa.h>
#include <openssl/x509.h>

#include <algorithm>
#include <memory>

#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/FileManager.h"

namespace NSDataJX {

namespace {

// Plain bytes per block; a full chunk needs a key of at least 128 bytes, since 128 - 12 = 116.
constexpr size_t kChunkSize = 116;

struct X509Free {
  void operator()(X509* x) const { X509_free(x); }
};
struct PKeyFree {
  void operator()(EVP_PKEY* k) const { EVP_PKEY_free(k); }
};
struct PKeyCtxFree {
  void operator()(EVP_PKEY_CTX* c) const { EVP_PKEY_CTX_free(c); }
};

// The RSA public key of the certificate resource; null when there is none.
std::unique_ptr<EVP_PKEY, PKeyFree> loadPublicKey() {
  const std::string path = fnd::Bundle::main().pathForResource("public_key", "der");
  if (path.empty()) return nullptr;
  std::optional<fnd::Bytes> der = fnd::FileManager::readFile(path);
  if (!der || der->empty()) return nullptr;
  // d2i_X509 advances the pointer it is given, so it gets a separate variable.
  const unsigned char* p = der->data();
  std::unique_ptr<X509, X509Free> cert(d2i_X509(nullptr, &p, static_cast<long>(der->size())));
  if (!cert) return nullptr;
  // X509_get_pubkey returns a reference of its own, so the key outlives the certificate and is
  // freed separately.
  std::unique_ptr<EVP_PKEY, PKeyFree> key(X509_get_pubkey(cert.get()));
  if (!key || EVP_PKEY_base_id(key.get()) != EVP_PKEY_RSA) return nullptr;
  return key;
}

}  // namespace

std::optional<fnd::Bytes> encryptWithData(const fnd::Bytes& data) {
  std::unique_ptr<EVP_PKEY, PKeyFree> key = loadPublicKey();
  if (!key || data.empty()) return std::nullopt;
  const size_t keySize = static_cast<size_t>(EVP_PKEY_get_size(key.get()));
  fnd::Bytes out;
  // For example, 250 bytes split into 116, 116 and 18, which a 128-byte key turns into three
  // blocks, 384 bytes in all.
  for (size_t offset = 0; offset < data.size(); offset += kChunkSize) {
    const size_t length = std::min(kChunkSize, data.size() - offset);
    // One block holds at most the key size less 12 bytes of plain text.
    if (keySize < 12 || length > keySize - 12) return std::nullopt;
    std::unique_ptr<EVP_PKEY_CTX, PKeyCtxFree> ctx(EVP_PKEY_CTX_new(key.get(), nullptr));
    if (!ctx || EVP_PKEY_encrypt_init(ctx.get()) <= 0 ||
        EVP_PKEY_CTX_set_rsa_padding(ctx.get(), RSA_PKCS1_PADDING) <= 0) {
      return std::nullopt;
    }
    // Goes in as the buffer's capacity and comes back as the number of bytes written, so it is
    // reset for each block.
    size_t blockSize = keySize;
    fnd::Bytes block(keySize);
    if (EVP_PKEY_encrypt(ctx.get(), block.data(), &blockSize, data.data() + offset, length) <= 0) {
      return std::nullopt;
    }
    out.insert(out.end(), block.begin(), block.begin() + static_cast<std::ptrdiff_t>(blockSize));
  }
  return out;
}

}  // namespace NSDataJX
