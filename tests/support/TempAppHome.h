// Points the application home at a fresh temporary folder for the scope, with
// empty user defaults (dropped from memory at both ends) and the device's
// advertising identifier forgotten.
#pragma once

#include <string>

#include "tests/support/TestSupport.h"

namespace testsupport {

class TempAppHome {
 public:
  TempAppHome();
  ~TempAppHome();
  TempAppHome(const TempAppHome&) = delete;
  TempAppHome& operator=(const TempAppHome&) = delete;
  const std::string& path() const { return dir_.path(); }

 private:
  TempDir dir_;
  std::string previousRoot_;
};

}  // namespace testsupport
