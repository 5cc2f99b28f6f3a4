// WSCertificationManager: the program's trusted certificate for the second
// request family's trust checks. The application resource "ca" of type "der" is
// added to the keychain once (when the keychain holds no certificate yet);
// `certificates` is every certificate item of the keychain.
//
// Main thread; the instance is made once.
#pragma once

#include <memory>
#include <vector>

#include "QVCore/VyCore/Core/QVSingletonObject.h"
#include "Platform/Foundation/ClassRegistry.h"

namespace net {
class Certificate;
}

namespace WSCertificateKeychain {
// "ca.der" of the bundle into the keychain; YES when stored (or already there),
// NO when the resource is missing or holds no certificate.
bool importBundledCertificate();
// Every certificate item of the keychain (none: empty).
std::vector<std::shared_ptr<net::Certificate>> loadCertificates();
}  // namespace WSCertificateKeychain

class WSCertificationManager : public QVSingletonObject {
 public:
  static std::shared_ptr<WSCertificationManager> getInstance() { return sharedInstance<WSCertificationManager>(); }
  // loadCertification, and when it finds none importCertification and load again.
  WSCertificationManager();
  RUXI_CLASS(WSCertificationManager, QVSingletonObject)

  const std::vector<std::shared_ptr<net::Certificate>>& certificates() const { return certificates_; }
  bool importCertification();
  // YES when the keychain holds at least one certificate.
  bool loadCertification();

 private:
  std::vector<std::shared_ptr<net::Certificate>> certificates_;
};
