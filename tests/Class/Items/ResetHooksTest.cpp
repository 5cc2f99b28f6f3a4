// The shared-state guard: every singleton this suite links registered its reset
// hook once, hooks run in a fixed order (settings and device facts before the
// objects that read them on reset), and what one test leaves in a singleton is
// gone when the next test starts, with no fixture resetting anything by hand.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "Class/RUXI-Common/Items/QVPostItemFactory.h"
#include "Platform/Foundation/Device.h"
#include "Platform/Foundation/ResetHooks.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Kits/MusicService.h"

namespace {

size_t positionOf(const std::vector<std::string>& names, const std::string& name) {
  return static_cast<size_t>(std::find(names.begin(), names.end(), name) - names.begin());
}

TEST(SharedStateGuard, EveryLinkedSingletonHasOneHookInAFixedOrder) {
  std::vector<std::string> names = fnd::resetHookNames();
  EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), names.size());
  for (const char* name : {"QVDecoratorItemFactory", "QVPostItemFactory", "QVPersonItemFactory", "QVTagItemFactory",
                           "QVItemFactory", "MusicService", "StandardUserDefaults", "CurrentDevice", "WSConstantCenter",
                           "WSQVUserSettings", "UIDeviceScreenCaches"}) {
    EXPECT_LT(positionOf(names, name), names.size()) << name << " registers no reset hook";
  }
  // Decorators drop their posts before the post map empties; stored settings
  // and device facts are back before the objects that read them reload.
  EXPECT_LT(positionOf(names, "QVDecoratorItemFactory"), positionOf(names, "QVPostItemFactory"));
  EXPECT_LT(positionOf(names, "StandardUserDefaults"), positionOf(names, "WSConstantCenter"));
  EXPECT_LT(positionOf(names, "CurrentDevice"), positionOf(names, "UIDeviceScreenCaches"));
}

// These two run in this order: the first leaves state in three singletons, the
// second sees none of it.
std::shared_ptr<QVPostItem> keptPost;

TEST(SharedStateGuard, ATestMayLeaveStateInSingletons) {
  fnd::DeviceFacts facts;
  facts.scale = 3;
  fnd::Device::setCurrentForTesting(facts);
  keptPost = QVPostItemFactory::getInstance()->postItemWithPostId(std::string("guard-1"));
  ASSERT_TRUE(keptPost);
  ASSERT_EQ(QVPostItemFactory::getInstance()->livePostItem("guard-1"), keptPost);
  kits::MusicService::shared().addSong(kits::MusicSong{987654321, "left", "behind", "http://127.0.0.1/x.mp3"});
}

TEST(SharedStateGuard, TheNextTestStartsFromTheFirstState) {
  EXPECT_EQ(fnd::Device::current().scale, 2);
  EXPECT_FALSE(QVPostItemFactory::getInstance()->livePostItem("guard-1"))
      << "the post map still holds the last test's post";
  bool found = true;
  kits::MusicService::shared().findSongById(987654321,
                                            [&](std::optional<kits::MusicSong> song) { found = song.has_value(); });
  fnd::RunLoop::main().drain();
  EXPECT_FALSE(found) << "the music catalogue still holds the last test's song";
  keptPost.reset();
  fnd::runResetHooks();  // idempotent
  EXPECT_EQ(fnd::Device::current().scale, 2);
}

}  // namespace
