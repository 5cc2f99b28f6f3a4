// The featured page in the running client over the local service: the main
// tabs open on the home tab's featured page, which shows the service's banners
// in its carousel and its most liked posts as tiles two a row; a tile's play
// button plays the post's voice from the service (buffering, then playing, the
// other tile stopped), with the featured posts as the playlist. Drawn and
// checked by pixels.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Class/App/AppDelegate.h"
#include "Class/App/QVMainTabViewController.h"
#include "Class/Controllers/Feeds/QVDiscoveryHalfCell.h"
#include "Class/Controllers/Feeds/QVDiscoveryHalfCellItem.h"
#include "Class/Controllers/Feeds/QVDiscoveryHeadlineCellItem.h"
#include "Class/Controllers/Feeds/QVHalfDiscoveryView.h"
#include "Class/Controllers/Feeds/QVTimelineFeatureViewController.h"
#include "Class/Controllers/Feeds/QVTimelineScrollViewController.h"
#include "Class/Controllers/RUXI-Common/QVAudioPlayButton.h"
#include "Class/RUXI-Common/Images/QVTImageView.h"
#include "Class/RUXI-Common/Items/QVPostItem.h"
#include "Class/RUXI-Common/Lists/FWTableView.h"
#include "Class/RUXI-Common/Media/Player/QVTFeedPlayer.h"
#include "Class/RUXI-network/WebServicesCore/WSQVUserSettings.h"
#include "Platform/Foundation/Clock.h"
#include "Platform/UI/TestDriver.h"
#include "tests/Class/Controllers/Feeds/FeedsServiceTest.h"

namespace {

class FeaturedServiceTest : public feedstest::FeedsServiceTest {
 protected:
  ~FeaturedServiceTest() override {
    QVTFeedPlayer::getInstance()->resetForTesting();
    AppDelegate::sharedAppDelegate()->setMainTabViewController(nullptr);
  }
  static long firstTileRow(QVTimelineFeatureViewController& page) {
    long i = 0;
    for (const auto& row : page.rows()) {
      if (std::dynamic_pointer_cast<QVDiscoveryHalfCellItem>(row)) return i;
      ++i;
    }
    return -1;
  }
};

TEST_F(FeaturedServiceTest, TheFeaturedPageShowsTheServicesTilesAndATilePlaysItsVoice) {
  // No rating prompt in the way: it was answered a moment ago.
  WSQVUserSettings::getInstance()->setFirstLaunchDate(fnd::now());
  auto tabs = QVMainTabViewController::make();
  AppDelegate::sharedAppDelegate()->setMainTabViewController(tabs);
  host.open(tabs);
  auto home = std::dynamic_pointer_cast<QVTimelineScrollViewController>(tabs->viewControllerForIndex(0));
  ASSERT_TRUE(home);
  home->switchToTypeAnimated(QVTimelineScrollViewController::kFeatureType, false);
  host.settle();
  auto page = std::dynamic_pointer_cast<QVTimelineFeatureViewController>(
      home->viewControllerForIndex(QVTimelineScrollViewController::kFeatureType));
  ASSERT_TRUE(page);

  // The carousel's banners and the tiles of the service's most liked posts.
  ASSERT_TRUE(host.waitFor([&] { return firstTileRow(*page) >= 0 && page->headlineCellItem(); })) << service_->log();
  ASSERT_TRUE(host.waitFor([&] { return !page->headlineCellItem()->banners().empty(); })) << service_->log();
  const long row = firstTileRow(*page);
  auto tiles = std::dynamic_pointer_cast<QVDiscoveryHalfCellItem>(page->rows().cellItemForRow(row));
  ASSERT_TRUE(tiles);
  ASSERT_EQ(tiles->entries().size(), 2u);
  page->tableView()->scrollToRowAtIndexPath({0, row}, ui::TableViewScrollPosition::Middle, false);
  host.settle();
  auto cellNow = [&] {
    return std::dynamic_pointer_cast<QVDiscoveryHalfCell>(page->tableView()->cellForRowAtIndexPath({0, row}));
  };
  ASSERT_TRUE(host.waitFor([&] {
    auto cell = cellNow();
    return cell && cell->leftView()->photoImageView()->image() && cell->rightView()->photoImageView()->image();
  }));
  auto cell = cellNow();
  ASSERT_FALSE(cell->leftView()->playButton()->isHidden()) << "the service's posts carry sound";

  host.waitFor([] { return false; }, 0.5);
  const auto before = host.render();
  // The left tile plays the post's voice from the service.
  const size_t audioBefore = loggedRequests("/audio/");
  host.driver().tapView(*cell->leftView()->playButton());
  EXPECT_TRUE(tiles->isPlayingLeft());
  ASSERT_TRUE(host.waitFor([&] { return cellNow()->leftView()->playButton()->playerState() == 2; })) << service_->log();
  EXPECT_EQ(cellNow()->rightView()->playButton()->playerState(), 0u);
  EXPECT_GT(loggedRequests("/audio/"), audioBefore) << "the voice came from the service";
  auto player = QVTFeedPlayer::getInstance();
  ASSERT_TRUE(player->lastPlayingPostItem());
  EXPECT_EQ(player->lastPlayingPostItem()->qvId(), tiles->playerPostItem()->qvId());
  EXPECT_GE(player->playlist()->playlistPostItems().size(), 2u) << "the featured posts are the playlist";

  host.waitFor([] { return false; }, 0.5);
  auto picture = host.render();
  picture.write("featured-service-playing");
  cell = cellNow();
  const auto& photo = cell->leftView()->photoImageView();
  EXPECT_GT(picture.countWhere(photo->convertRectToView(photo->bounds(), nullptr), feedstest::colourful), 2000u)
      << "the tile's photograph";
  // The left button changed from play to the playing state; the right one is as it was.
  auto changed = [&](const std::shared_ptr<QVAudioPlayButton>& button) {
    const ui::Rect area = button->convertRectToView(button->bounds(), nullptr);
    size_t n = 0;
    for (double y = area.y(); y < area.maxY(); y += 0.5)
      for (double x = area.x(); x < area.maxX(); x += 0.5)
        if (picture.rgbaAt({x, y}) != before.rgbaAt({x, y})) ++n;
    return n;
  };
  EXPECT_GT(changed(cell->leftView()->playButton()), 50u) << "the left tile shows it plays";
  EXPECT_EQ(changed(cell->rightView()->playButton()), 0u) << "the right tile shows it is stopped";
}

}  // namespace
