// The test certificates made at build time (tests/support/CMakeLists.txt): a
// CA ("ca.der", the anchor the app's test bundle carries), a server
// certificate for 127.0.0.1 and localhost ("server.pem"/"server.key"), one for
// a wrong name ("wrong.pem"/"wrong.key") and an unrelated CA ("other-ca.der").
#pragma once

#include <string>

#include "Platform/Foundation/Value.h"

namespace testsupport {

// The folder holding them.
std::string testCertificateDir();
// The path of one of them, by file name ("ca.der").
std::string testCertificatePath(const std::string& name);
// Its bytes (empty when missing).
fnd::Bytes testCertificateBytes(const std::string& name);

}  // namespace testsupport
