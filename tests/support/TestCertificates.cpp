/*
 * Builds paths to the build's test certificates and reads them as raw bytes.
 */
#include "tests/support/TestCertificates.h"

#include <fstream>
#include <iterator>

#include "tests/support/TestSupport.h"

namespace testsupport {

std::string testCertificateDir() { return testsupport::buildTestCertificateDir(); }

std::string testCertificatePath(const std::string& name) { return testCertificateDir() + "/" + name; }

fnd::Bytes testCertificateBytes(const std::string& name) {
  std::ifstream in(testCertificatePath(name), std::ios::binary);
  // A file that cannot be opened gives the same empty result as an empty one, so callers check for
  // emptiness.
  if (!in) return {};
  return fnd::Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace testsupport
