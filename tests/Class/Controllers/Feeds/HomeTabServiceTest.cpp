// The home tab in the running client against the local service, signed in as
// a demo account: the main tabs open on the home container (their first tab),
// which opens on "精选"; each of its three pages shows the service's content
// (featured banner and tiles with their photos, the recommended channels'
// cards, the followed people's posts) and is drawn under the strip, checked by
// pixels (PNG of each page).
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

#include "Class/App/AppDelegate.h"
#include "Class/App/QVMainTabViewController.h"
#include "Class/Controllers/Channels/QVTimelineChannelViewController.h"
#include "Class/Controllers/Feeds/QVDiscoveryHalfCellItem.h"
#include "Class/Controllers/Feeds/QVPostFeedCellItem.h"
#include "Class/Controllers/Feeds/QVTimelineChannelCellItem.h"
#include "Class/Controllers/Feeds/QVTimelineFeatureViewController.h"
#include "Class/Controllers/Feeds/QVTimelinePostViewController.h"
#include "Class/Controllers/Feeds/QVTimelineScrollViewController.h"
#include "Class/Controllers/PostDetail/QVFeedDetailViewController.h"
#include "Class/Controllers/RUXI-Common/QVRXNavigationController.h"
#include "Class/RUXI-Common/Items/QVDiscoveryItem.h"
#include "Class/RUXI-Common/Items/QVPersonItem.h"
#include "Class/RUXI-Common/Items/QVPostItem.h"
#include "Class/RUXI-Common/Lists/FWTableView.h"
#include "Class/RUXI-Common/Media/Player/QVTFeedPlayer.h"
#include "Class/RUXI-network/WebServicesCore/WSQVAccountItem.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/NavigationController.h"
#include "Platform/UI/TestDriver.h"
#include "Platform/UI/Window.h"
#include "tests/Class/Controllers/Feeds/FeedsServiceTest.h"

namespace {

class HomeTabServiceTest : public feedstest::FeedsServiceTest {
 protected:
  void SetUp() override {
    FeedsServiceTest::SetUp();
    if (HasFatalFailure()) return;
    auto account = WSQVAccountItem::getInstance();
    auto me = std::make_shared<QVPersonItem>();
    me->setQvId(*account->uid());
    me->setName(q1("SELECT name FROM users WHERE id=" + *account->uid()));
    account->setMyselfPersonItem(me);
    delegate = AppDelegate::sharedAppDelegate();
    tabs = QVMainTabViewController::make();
    delegate->setStartScreenMaker([this] { return tabs; });
    delegate->setMainTabViewController(tabs);
    host.window().setRootViewController(delegate->navigationController());
    host.settle();
  }
  void TearDown() override {
    host.window().setRootViewController(nullptr);
    QVTFeedPlayer::getInstance()->resetForTesting();
  }
  template <class Row, class Page>
  static size_t rowsOf(Page& page) {
    size_t n = 0;
    for (const auto& row : page.rows())
      if (std::dynamic_pointer_cast<Row>(row)) ++n;
    return n;
  }
  // Photo pixels in a band of the window.
  static size_t colourfulIn(const testsupport::ScreenPicture& picture, const ui::Rect& area) {
    return picture.countWhere(area, feedstest::colourful);
  }
  void showPage(QVTimelineScrollViewController& home, long type) {
    home.switchToTypeAnimated(type, false);
    host.settle();
    host.driver().advanceFrames(30);
    host.settle();
  }

  std::shared_ptr<AppDelegate> delegate;
  std::shared_ptr<QVMainTabViewController> tabs;
};

TEST_F(HomeTabServiceTest, TheThreePagesShowTheServicesContent) {
  ASSERT_EQ(tabs->currentViewControllerIndex(), 0);
  auto home = std::dynamic_pointer_cast<QVTimelineScrollViewController>(tabs->viewControllerForIndex(0));
  ASSERT_NE(home, nullptr) << "the home container is the first tab";
  EXPECT_EQ(home->currentDisplayingType(), 0u) << "it opens on 精选";
  const double third = 375.0 / 3;
  auto underlined = [&](const testsupport::ScreenPicture& picture, long tab) {
    return picture.countWhere({third * static_cast<double>(tab), 40, third, 24}, [](uint32_t p) {
      using namespace testsupport::pixels;
      return red(p) > 190 && green(p) < 90 && blue(p) < 90;
    });
  };

  // 精选: the banner and tiles of the service's discovery entries, with their photos.
  auto featured = std::dynamic_pointer_cast<QVTimelineFeatureViewController>(home->viewControllerForIndex(0));
  ASSERT_NE(featured, nullptr);
  ASSERT_TRUE(host.waitFor([&] { return rowsOf<QVDiscoveryHalfCellItem>(*featured) >= 2; }));
  host.waitFor([] { return false; }, 1);
  host.settle();
  auto picture = host.render();
  picture.write("home-service-featured");
  EXPECT_GT(underlined(picture, 0), 50u);
  EXPECT_GT(colourfulIn(picture, {0, 64, 375, 180}), 2000u) << "the banner's photo";
  EXPECT_GT(colourfulIn(picture, {0, 250, 375, 360}), 2000u) << "the tiles' photos";

  // A post tile opens the post screen with the featured posts as its playlist.
  std::shared_ptr<QVDiscoveryHalfCellItem> postRow;
  int postTag = 0;
  for (const auto& row : featured->rows()) {
    auto tiles = std::dynamic_pointer_cast<QVDiscoveryHalfCellItem>(row);
    if (!tiles || postRow) continue;
    for (size_t i = 0; i < tiles->entries().size(); ++i)
      if (tiles->entries()[i]->type() == 2 && !postRow) {
        postRow = tiles;
        postTag = 10 + static_cast<int>(i);
      }
  }
  ASSERT_NE(postRow, nullptr) << "the service features posts";
  auto control = std::make_shared<ui::Button>(ui::Rect{});
  control->setTag(postTag);
  featured->discoveryHalfCellPostPressedWithInfo(
      fnd::Value(fnd::Dictionary{{"FWTableCellItem", fnd::Value(std::static_pointer_cast<fnd::Object>(postRow))},
                                 {"FWTableControl", fnd::Value(std::static_pointer_cast<fnd::Object>(control))}}));
  auto root = delegate->navigationController();
  ASSERT_TRUE(host.waitFor(
      [&] { return std::dynamic_pointer_cast<QVFeedDetailViewController>(root->topViewController()) != nullptr; }));
  auto shownPost =
      std::dynamic_pointer_cast<QVPostItem>(postRow->entries()[static_cast<size_t>(postTag - 10)]->baseItem());
  ASSERT_NE(shownPost, nullptr);
  EXPECT_EQ(std::dynamic_pointer_cast<QVFeedDetailViewController>(root->topViewController())->postItem()->qvId(),
            shownPost->qvId());
  root->popViewController(false);
  host.settle();
  QVTFeedPlayer::getInstance()->resetForTesting();

  // 频道: the recommended channels' cards.
  showPage(*home, QVTimelineScrollViewController::kChannelType);
  auto channels = std::dynamic_pointer_cast<QVTimelineChannelViewController>(home->viewControllerForIndex(1));
  ASSERT_NE(channels, nullptr);
  ASSERT_TRUE(host.waitFor([&] { return rowsOf<QVTimelineChannelCellItem>(*channels) >= 1; }));
  host.waitFor([] { return false; }, 1);
  host.settle();
  picture = host.render();
  picture.write("home-service-channels");
  EXPECT_GT(underlined(picture, 1), 50u);
  EXPECT_LT(underlined(picture, 0), 10u);
  EXPECT_GT(picture.countWhere({0, 64, 375, 500}, [](uint32_t p) { return testsupport::pixels::red(p) < 140; }), 500u)
      << "the channel cards are drawn";

  // 动态: the followed people's posts (the demo account's own among them), no introduction.
  showPage(*home, QVTimelineScrollViewController::kPostType);
  auto followed = std::dynamic_pointer_cast<QVTimelinePostViewController>(home->viewControllerForIndex(2));
  ASSERT_NE(followed, nullptr);
  ASSERT_TRUE(host.waitFor([&] { return followed->currentPostCount() >= 2; }));
  EXPECT_EQ(followed->needLoginIntrolView(), nullptr);
  const std::string expected = q1(
      "SELECT COUNT(*) FROM posts WHERE deleted=0 AND (user_id=" + *WSQVAccountItem::getInstance()->uid() +
      " OR user_id IN (SELECT followee FROM follows WHERE follower=" + *WSQVAccountItem::getInstance()->uid() + "))");
  ASSERT_FALSE(expected.empty());
  EXPECT_LE(followed->currentPostCount(), std::stoul(expected));
  auto firstPost = followed->rows().firstCellItemForClass<QVPostFeedCellItem>();
  ASSERT_NE(firstPost, nullptr);
  const std::string newest =
      q1("SELECT id FROM posts WHERE deleted=0 AND (user_id=" + *WSQVAccountItem::getInstance()->uid() +
         " OR user_id IN (SELECT followee FROM follows WHERE follower=" + *WSQVAccountItem::getInstance()->uid() +
         ")) ORDER BY id DESC LIMIT 1");
  auto post = firstPost->postItem();
  ASSERT_NE(post, nullptr);
  EXPECT_EQ(post->qvId(), newest) << "the newest followed post first";
  // The first entry's id is kept for the next refresh's sound.
  char entryId[24];
  std::snprintf(entryId, sizeof entryId, "f%012lld", std::stoll(newest));
  EXPECT_EQ(WSQVAccountItem::getInstance()->latestFeedId(), std::optional<std::string>(entryId));
  host.waitFor([] { return false; }, 1);
  host.settle();
  picture = host.render();
  picture.write("home-service-followed");
  EXPECT_GT(underlined(picture, 2), 50u);
  EXPECT_GT(colourfulIn(picture, {0, 64, 375, 550}), 2000u) << "the posts' photos";
}

}  // namespace
