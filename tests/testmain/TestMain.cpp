// The main of every test program: GoogleTest's own, plus a listener that puts
// every process-wide object back in its first state before each test starts
// and after it ends (the objects' registered reset hooks), so no fixture
// resets singletons by hand and no test sees what the one before it left. It
// also asks for the records only tests read (fnd::keepsTestRecords).
#include <gtest/gtest.h>

#include "Platform/Foundation/FloatingPoint.h"
#include "Platform/Foundation/ResetHooks.h"
#include "Platform/Foundation/TestRecords.h"

namespace {

class SharedStateGuard : public ::testing::EmptyTestEventListener {
  void OnTestStart(const ::testing::TestInfo&) override { fnd::runResetHooks(); }
  void OnTestEnd(const ::testing::TestInfo&) override { fnd::runResetHooks(); }
};

}  // namespace

int main(int argc, char** argv) {
  fnd::restoreFloatingPointDefaults();
  ::testing::InitGoogleTest(&argc, argv);
  // The records tests read (animations run, toasts shown); the program keeps none.
  fnd::setKeepsTestRecords(true);
  ::testing::UnitTest::GetInstance()->listeners().Append(new SharedStateGuard);
  return RUN_ALL_TESTS();
}
