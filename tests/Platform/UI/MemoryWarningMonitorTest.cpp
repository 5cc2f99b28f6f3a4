// The platform's memory warnings: sent when the footprint passes its limit,
// again every 10 s while it stays above, at once when it passes again after
// falling; the limit setting; this process's own footprint.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/UI/Application.h"
#include "Platform/UI/MemoryWarningMonitor.h"
#include "tests/support/TestSupport.h"

namespace {

using ui::MemoryWarningMonitor;

class CountingDelegate : public ui::ApplicationDelegate {
 public:
  int warnings = 0;
  void applicationDidReceiveMemoryWarning() override { ++warnings; }
};

TEST(MemoryWarningMonitor, WarnsWhenTheFootprintPassesTheLimit) {
  testsupport::VirtualTime time;
  auto& monitor = MemoryWarningMonitor::shared();
  uint64_t footprint = uint64_t{100} << 20;
  monitor.setFootprintReader([&] { return footprint; });
  monitor.setFootprintLimit(uint64_t{200} << 20);
  auto delegate = std::make_shared<CountingDelegate>();
  ui::Application::shared().setDelegate(delegate);
  std::vector<double> posted;
  int owner = 0;
  fnd::NotificationCenter::defaultCenter().addObserver(&owner, fnd::kApplicationDidReceiveMemoryWarningNotification,
                                                       [&](const fnd::Notification&) { posted.push_back(fnd::now()); });
  const double start = time.now();
  auto& loop = fnd::RunLoop::main();
  monitor.start();
  EXPECT_TRUE(monitor.isRunning());
  loop.runFor(5.5);
  EXPECT_TRUE(posted.empty());
  footprint = uint64_t{300} << 20;  // passes the limit
  loop.runFor(1);
  ASSERT_EQ(posted.size(), 1u);
  EXPECT_DOUBLE_EQ(posted[0], start + 6);  // at the next check
  EXPECT_EQ(delegate->warnings, 1);
  loop.runFor(9);
  EXPECT_EQ(posted.size(), 1u);
  loop.runFor(1);
  ASSERT_EQ(posted.size(), 2u);  // still above, 10 s later
  EXPECT_DOUBLE_EQ(posted[1], start + 16);
  footprint = uint64_t{150} << 20;
  loop.runFor(3);
  footprint = uint64_t{250} << 20;  // passes it again
  loop.runFor(1);
  ASSERT_EQ(posted.size(), 3u);
  EXPECT_DOUBLE_EQ(posted[2], start + 20);
  // A limit of 0 sends nothing.
  monitor.setFootprintLimit(0);
  loop.runFor(30);
  EXPECT_EQ(posted.size(), 3u);
  EXPECT_EQ(monitor.warningsSent(), 3);
  EXPECT_EQ(delegate->warnings, 3);
  monitor.stop();
  EXPECT_FALSE(monitor.isRunning());
  fnd::NotificationCenter::defaultCenter().removeObserver(&owner);
}

TEST(MemoryWarningMonitor, ReadsThisProcesssFootprintAndTheLimitSetting) {
  auto& monitor = MemoryWarningMonitor::shared();
  EXPECT_EQ(monitor.footprintLimit(), MemoryWarningMonitor::kDefaultFootprintLimit);
  ::setenv("RUXI_MEMORY_LIMIT_MB", "300", 1);
  EXPECT_EQ(monitor.footprintLimit(), uint64_t{300} << 20);
  ::setenv("RUXI_MEMORY_LIMIT_MB", "lots", 1);
  EXPECT_EQ(monitor.footprintLimit(), MemoryWarningMonitor::kDefaultFootprintLimit);
  monitor.setFootprintLimit(uint64_t{7} << 20);  // set at run time: wins
  EXPECT_EQ(monitor.footprintLimit(), uint64_t{7} << 20);
  ::unsetenv("RUXI_MEMORY_LIMIT_MB");
  monitor.setFootprintLimit(std::nullopt);
  EXPECT_EQ(monitor.footprintLimit(), MemoryWarningMonitor::kDefaultFootprintLimit);

  // 64 MiB this process writes show in its footprint.
  const uint64_t before = monitor.footprint();
  EXPECT_GT(before, 0u);
  std::vector<uint8_t> block(size_t{64} << 20);
  for (size_t i = 0; i < block.size(); i += 4096) block[i] = static_cast<uint8_t>(i >> 12);
  const uint64_t after = monitor.footprint();
  EXPECT_GE(after, before + (uint64_t{60} << 20));
  EXPECT_LT(after, uint64_t{1} << 40);
  // Under a limit below it, a check warns; above it, not.
  int owner = 0, warnings = 0;
  fnd::NotificationCenter::defaultCenter().addObserver(&owner, fnd::kApplicationDidReceiveMemoryWarningNotification,
                                                       [&](const fnd::Notification&) { ++warnings; });
  monitor.setFootprintLimit(after * 4);
  EXPECT_FALSE(monitor.check());
  monitor.setFootprintLimit(before / 2);
  EXPECT_TRUE(monitor.check());
  EXPECT_EQ(warnings, 1);
  EXPECT_EQ(block[4096], 1);
  fnd::NotificationCenter::defaultCenter().removeObserver(&owner);
}

}  // namespace
