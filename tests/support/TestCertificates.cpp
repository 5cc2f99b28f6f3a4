#include "tests/support/TestCertificates.h"

#include <fstream>
#include <iterator>

namespace testsupport {

std::string testCertificateDir() { return RUXI_TEST_CERT_DIR; }

std::string testCertificatePath(const std::string& name) { return testCertificateDir() + "/" + name; }

fnd::Bytes testCertificateBytes(const std::string& name) {
  std::ifstream in(testCertificatePath(name), std::ios::binary);
  if (!in) return {};
  return fnd::Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace testsupport
