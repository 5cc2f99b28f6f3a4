// The main of every test program: GoogleTest's own, plus a listener that puts
// every process-wide object back in its first state before each test starts
// and after it ends (the objects' registered reset hooks), so no fixture
// resets singletons by hand and no test sees what the one before it left. It
// also asks for the records only tests read (fnd::keepsTestRecords), and
// gives the program an application home of its own.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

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
  // The application's files go to a home made empty for this program (unless
  // the caller chose one): programs running side by side never share a home,
  // and none reads or writes the user's own. Fixtures that need a fresh home
  // per test still make their own. The home goes when the program ends, after
  // the objects made since (which may still write their files as they go).
  if (const char* chosen = std::getenv("RUXI_HOME"); !chosen || !*chosen) {
    static std::string home;
    home = (std::filesystem::temp_directory_path() / "ruxi-test-home-XXXXXX").string();
    if (!::mkdtemp(home.data())) return 1;
    ::setenv("RUXI_HOME", home.c_str(), 1);
    std::atexit([] {
      std::error_code ignored;
      std::filesystem::remove_all(home, ignored);
    });
  }
  ::testing::InitGoogleTest(&argc, argv);
  // The records tests read (animations run, toasts shown); the program keeps none.
  fnd::setKeepsTestRecords(true);
  ::testing::UnitTest::GetInstance()->listeners().Append(new SharedStateGuard);
  return RUN_ALL_TESTS();
}
