// The process's floating-point mode: a library that switches the process to
// flushing subnormals when loaded (the distribution's SoundTouch does) must not
// change what the program computes; every main puts IEEE subnormals back.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cfloat>

#include "Platform/Foundation/FloatingPoint.h"

namespace {

// Through a volatile, so the compiler cannot fold the division away.
double halved(double x) {
  volatile double v = x;
  return v / 2;
}

TEST(FloatingPoint, SubnormalsSurviveLibrariesThatFlushThemWhenLoaded) {
  EXPECT_FALSE(fnd::flushesSubnormals()) << "the test main left the process flushing subnormals";
  EXPECT_GT(halved(DBL_MIN), 0.0);

  void* library = dlopen("libSoundTouch.so.1", RTLD_NOW | RTLD_LOCAL);
  if (library && fnd::flushesSubnormals()) {
    EXPECT_EQ(halved(DBL_MIN), 0.0);  // what the program would compute unrepaired
    fnd::restoreFloatingPointDefaults();
  }
  EXPECT_FALSE(fnd::flushesSubnormals());
  EXPECT_GT(halved(DBL_MIN), 0.0);
  if (library) dlclose(library);
}

}  // namespace
