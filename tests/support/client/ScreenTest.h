// ScreenTest: the fixture of a screen's test, composed of the pieces every
// screen test needs and nothing of its own:
//
//   using QVTagOnlineListViewControllerTest = testsupport::ScreenTest;
//
//   TEST_F(QVTagOnlineListViewControllerTest, ListsThePage) {
//     api.route("GET", "/api/v2/channelol/list", page);                                  // routes
//     auto screen = host.open<QVTagOnlineListViewController>();                          // open the screen
//     ASSERT_TRUE(host.waitFor([&] { return screen->rows().cellItemsCount() == 20; }));  // drive
//     EXPECT_EQ(screen->rows().cellItemForRow(0)->as<QVTagOnlineItem>()->..., ...);      // check rows
//     EXPECT_GT(host.render().countWhere(rowPhoto, testsupport::pixels::isColourful), 0u);  // and pixels
//   }
//
// Members in the order they are made (and unmade in reverse): a fresh
// application home, the virtual clock, the loopback API (LoopbackApi.h) and the
// screen host (ScreenHost.h). A suite that needs another window size or more
// pieces composes its own fixture from the same members.
#pragma once

#include <gtest/gtest.h>

#include "tests/support/TempAppHome.h"
#include "tests/support/TestSupport.h"
#include "tests/support/client/LoopbackApi.h"
#include "tests/support/client/ScreenHost.h"

namespace testsupport {

class ScreenTest : public ::testing::Test {
 protected:
  TempAppHome home;
  VirtualTime time;
  LoopbackApi api;
  ScreenHost host;
};

}  // namespace testsupport
