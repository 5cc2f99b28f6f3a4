/*
 * Fills a list of certificates from the keychain when the manager is constructed. If the keychain
 * yields none, the bundled certificate is imported and the keychain is read once more, so the list
 * may still be empty afterwards.
 */
#include "Class/RUXI-network/WebServicesCore/WSCertificationManager.h"

#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/ResetHooks.h"
#include "Platform/Net/Certificate.h"
#include "Platform/Net/Keychain.h"

namespace WSCertificateKeychain {

bool importBundledCertificate() {
  const std::string path = fnd::Bundle::main().pathForResource("ca", "der");
  if (path.empty()) return false;
  auto bytes = fnd::FileManager::readFile(path);
  if (!bytes) return false;
  auto certificate = net::Certificate::fromDER(*bytes);
  if (!certificate) return false;
  int status = net::Keychain::shared().addCertificate(*certificate, "ca");
  // A duplicate counts as success, since the certificate is then already in the keychain.
  return status == net::kErrSecSuccess || status == net::kErrSecDuplicateItem;
}

std::vector<std::shared_ptr<net::Certificate>> loadCertificates() {
  std::vector<std::shared_ptr<net::Certificate>> out;
  // A failed read gives an empty list, never a partial one, and loadCertification then returns
  // false.
  if (net::Keychain::shared().copyAllCertificates(&out) != net::kErrSecSuccess) out.clear();
  return out;
}

}  // namespace WSCertificateKeychain

WSCertificationManager::WSCertificationManager() {
  if (!loadCertification()) {
    importCertification();
    loadCertification();
  }
}

bool WSCertificationManager::importCertification() { return WSCertificateKeychain::importBundledCertificate(); }

bool WSCertificationManager::loadCertification() {
  certificates_ = WSCertificateKeychain::loadCertificates();
  return !certificates_.empty();
}

RUXI_STATELESS(WSCertificationManager, "the certificates read once from the program's resources");
