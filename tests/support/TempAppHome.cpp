/*
 * Swaps the application home for a temporary folder and puts the previous root back when the scope
 * ends.
 */
#include "tests/support/TempAppHome.h"

#include "Platform/Foundation/AppHome.h"
#include "Platform/Foundation/UserDefaults.h"

namespace testsupport {

TempAppHome::TempAppHome() {
  previousRoot_ = fnd::AppHome::setRoot(dir_.path());
  fnd::UserDefaults::resetStandardForTesting();
}

// The folder itself outlives this body: dir_ is destroyed afterwards.
TempAppHome::~TempAppHome() {
  fnd::UserDefaults::resetStandardForTesting();
  fnd::AppHome::setRoot(previousRoot_);
}

}  // namespace testsupport
