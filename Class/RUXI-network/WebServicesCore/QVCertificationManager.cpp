/*
 * Keeps the certificates read from the keychain in one shared instance, importing the bundled one
 * first when none is found.
 */
#include "Class/RUXI-network/WebServicesCore/QVCertificationManager.h"

#include "Class/RUXI-network/WebServicesCore/WSCertificationManager.h"

std::shared_ptr<QVCertificationManager> QVCertificationManager::getInstance() {
  static const std::shared_ptr<QVCertificationManager> instance = [] {
    auto made = std::make_shared<QVCertificationManager>();
    // Importing fills the keychain, not certificates_, hence the second load. This block runs
    // once, so later getInstance() calls do not repeat it.
    if (!made->loadCertification()) {
      made->importCertification();
      made->loadCertification();
    }
    return made;
  }();
  return instance;
}

bool QVCertificationManager::importCertification() { return WSCertificateKeychain::importBundledCertificate(); }

// Replaces the whole list, so a load that finds nothing also empties what was held before.
bool QVCertificationManager::loadCertification() {
  certificates_ = WSCertificateKeychain::loadCertificates();
  return !certificates_.empty();
}
