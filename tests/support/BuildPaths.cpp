// The paths of this build: the tree, the test certificates and the programs the
// suites start. They are compiled into this one small object only, so every other
// object is the same in every clone of the tree, and a second clone reuses them
// from the shared compiler cache.
#include "tests/support/TestSupport.h"

namespace testsupport {

const char* buildSourceDir() { return RUXI_SOURCE_DIR_DEFAULT; }
const char* buildTestCertificateDir() { return RUXI_TEST_CERT_DIR; }
const char* ruxiProgramPath() { return RUXI_BINARY; }
const char* devServerProgramPath() { return RUXI_DEVSERVER_PROGRAM; }

}  // namespace testsupport
