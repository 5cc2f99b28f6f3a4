// QVCertificationManager: the trusted certificate of the HTTPS request base;
// the same keychain certificate as WSCertificationManager, loaded (and imported
// from the resource "ca" of type "der" when the keychain holds none) on the
// first getInstance().
//
// Main thread; the instance is made once.
#pragma once

#include <memory>
#include <vector>

#include "Platform/Foundation/Object.h"
#include "Platform/Foundation/ClassRegistry.h"

namespace net {
class Certificate;
}

class QVCertificationManager : public fnd::Object {
 public:
  static std::shared_ptr<QVCertificationManager> getInstance();
  RUXI_CLASS(QVCertificationManager, fnd::Object)

  const std::vector<std::shared_ptr<net::Certificate>>& certificates() const { return certificates_; }
  bool importCertification();
  bool loadCertification();

 private:
  std::vector<std::shared_ptr<net::Certificate>> certificates_;
};
