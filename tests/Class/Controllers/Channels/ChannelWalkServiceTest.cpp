// A channel walk in the running client against the local service, by taps: the
// main tabs over the delegate's navigation controller, the home tab's "频道"
// page, the hot channel's card, the channel page; "签到" checks in (the card
// pops up, the bar reads "已签到"), a second tap opens "我的影响力"; "热播榜"
// ranks the channel's posts; "签到排行" lists the channel's check-ins with the
// demo user among them. Every step is drawn and checked by pixels.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "Class/App/AppDelegate.h"
#include "Class/App/QVMainTabViewController.h"
#include "Class/Controllers/Channels/JXTrackResultViewManager.h"
#include "Class/Controllers/Channels/QVNewTagFeatureViewController.h"
#include "Class/Controllers/Channels/QVNewTagHeaderCell.h"
#include "Class/Controllers/Channels/QVNewTagHeaderCellItem.h"
#include "Class/Controllers/Channels/QVNewTagHotFeedsViewController.h"
#include "Class/Controllers/Channels/QVTagHotListCell.h"
#include "Class/Controllers/Channels/QVTagHotListCellItem.h"
#include "Class/Controllers/Channels/QVTagTrackItem.h"
#include "Class/Controllers/Channels/QVTagTrackRankViewController.h"
#include "Class/Controllers/Channels/QVTimelineChannelViewController.h"
#include "Class/Controllers/Channels/QVTrackManager.h"
#include "Class/Controllers/Channels/QVTrackMineViewController.h"
#include "Class/Controllers/Channels/QVTrackRankListCell.h"
#include "Class/Controllers/Feeds/QVHalfFeedCellItem.h"
#include "Class/Controllers/Feeds/QVTimelineChannelCellItem.h"
#include "Class/Controllers/Feeds/QVTimelineScrollViewController.h"
#include "Class/Controllers/RUXI-Common/QVFlatButton.h"
#include "Class/Controllers/RUXI-Common/QVOperationCollectionCellItem.h"
#include "Class/Controllers/RUXI-Common/QVOperationCollectionView.h"
#include "Class/Controllers/RUXI-Common/QVRXNavigationController.h"
#include "Class/RUXI-Common/Images/QVTImageView.h"
#include "Class/RUXI-Common/Items/QVPersonItem.h"
#include "Class/RUXI-Common/Items/QVTagItem.h"
#include "Class/RUXI-Common/Lists/FWTableView.h"
#include "Class/RUXI-Common/Media/Player/QVTFeedPlayer.h"
#include "Class/RUXI-network/RequestModels/Endpoints/WSQVFeedsRequestModels.h"
#include "Class/RUXI-network/RequestModels/Endpoints/WSQVTagRequestModels.h"
#include "Class/RUXI-network/WebServicesCore/WSQVAccountItem.h"
#include "Class/RUXI-network/WebServicesCore/WSQVUserSettings.h"
#include "Platform/Foundation/Clock.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/NavigationController.h"
#include "Platform/UI/TestDriver.h"
#include "Platform/UI/Window.h"
#include "tests/Class/Controllers/Channels/ChannelServiceTest.h"
#include "tests/support/client/MainTabsInWindow.h"

namespace {

// Drives the client from the main tabs as a user would and checks each step against several
// sources: the view controllers' state, the rendered picture and, for the check-in and the
// ranking, the service's database. The helpers share one pattern: act, wait for a condition, run
// some frames so animations end, then settle, so that later taps and pictures meet views at rest.
// The walk is one long test because its steps depend on each other. The check-in made early is
// counted in the ranking at the end, and each side screen is left by the back button so the next
// step starts from the same channel page.
class ChannelWalkTest : public channeltest::ChannelServiceTest {
 protected:
  // The base fixture must succeed first: the lines after it dereference the signed-in uid and
  // query the service. A fatal failure in the base does not stop this function by itself, hence
  // the explicit return.
  void SetUp() override {
    ChannelServiceTest::SetUp();
    if (HasFatalFailure()) return;
    me = *WSQVAccountItem::getInstance()->uid();
    testsupport::nameSignedInPerson(q1("SELECT name FROM users WHERE id=" + me));
    // No rating prompt in the way: it was answered a moment ago.
    WSQVUserSettings::getInstance()->setFirstLaunchDate(fnd::now());
    // nav() and the test body dereference delegate and tabs, so neither may be used before this
    // call.
    client.show(host.window());
    host.settle();
  }
  // The result card and the feed player are process-wide singletons, so what the walk leaves in
  // them would carry over into the next test. The card goes without animation, so no frames have
  // to be run for it here.
  void TearDown() override {
    JXTrackResultViewManager::getInstance()->dismissWithAnimated(false);
    testsupport::MainTabsInWindow::hide(host.window());
    QVTFeedPlayer::getInstance()->resetForTesting();
  }
  std::shared_ptr<ui::NavigationController> nav() const { return delegate->navigationController(); }
  // Null means the top screen is of another class, so callers can use the result both as a check
  // and as the screen.
  template <class Screen>
  std::shared_ptr<Screen> top() const {
    return std::dynamic_pointer_cast<Screen>(nav()->topViewController());
  }
  // The wait's own result is dropped: on a timeout screen is still null, and callers must assert
  // on it before use. If a screen of this class is already on top, the wait ends at once.
  template <class Screen>
  std::shared_ptr<Screen> waitForTop() {
    std::shared_ptr<Screen> screen;
    host.waitFor([&] { return (screen = top<Screen>()) != nullptr; });
    host.driver().advanceFrames(30);
    host.settle();
    return screen;
  }
  // Converting to a null view gives window coordinates, which the driver's taps use. A view drawn
  // at {100, 200} and sized 80 by 40 is tapped at {140, 220}.
  void tapCentreOf(const ui::View& view) {
    const ui::Rect r = view.convertRectToView(view.bounds(), nullptr);
    host.driver().tap({r.origin.x + r.size.width / 2, r.origin.y + r.size.height / 2});
    host.settle();
  }
  void tapOperation(QVNewTagHeaderCell& cell, uint64_t type) { channeltest::tapOperation(host, cell, type); }
  static bool hasOperation(QVNewTagHeaderCell& cell, uint64_t type) {
    for (const auto& item : cell.bottomOperationCollectionView()->items())
      if (item->type() == type) return true;
    return false;
  }
  // The first feed row decides: with one present, the answer is whether the request has finished.
  // A page without feed rows counts as not loaded, even when its request is over.
  static bool gridLoaded(const QVNewTagFeatureViewController& page) {
    for (const auto& row : page.rows())
      if (std::dynamic_pointer_cast<QVHalfFeedCellItem>(row)) return !page.requestModel()->inProgress();
    return false;
  }
  // Dark text pixels in a window rectangle.
  static size_t inkIn(const testsupport::ScreenPicture& picture, const ui::Rect& area) {
    // All three channels must be dark, so coloured pixels do not pass for text: a grey of 51, 51,
    // 51 counts, a pure red of 255, 0, 0 does not.
    return picture.countWhere(area, [](uint32_t p) {
      using namespace testsupport::pixels;
      return red(p) < 120 && green(p) < 120 && blue(p) < 120;
    });
  }
  // The red of the kit's emphasis (scores, ranks) in a window rectangle.
  static size_t redIn(const testsupport::ScreenPicture& picture, const ui::Rect& area) {
    // The limits on green and blue keep white out, whose red channel is high too: 255, 51, 51
    // counts, 255, 255, 255 does not.
    return picture.countWhere(area, [](uint32_t p) {
      using namespace testsupport::pixels;
      return red(p) > 180 && green(p) < 100 && blue(p) < 100;
    });
  }
  // Back to the screen below the top one, by the bar's back button.
  void goBack() {
    // The depth is taken before the tap, so the wait can tell a pop from a tap that did nothing. A
    // timeout is not reported here; callers compare the top screen afterwards.
    const size_t depth = nav()->viewControllers().size();
    host.driver().tap({22, 42});
    host.waitFor([&] { return nav()->viewControllers().size() < depth; });
    host.driver().advanceFrames(30);
    host.settle();
  }

  // Kept as text because it is spliced into the SQL and compared with the user ids of the
  // ranking's rows.
  std::string me;
  testsupport::MainTabsInWindow client;
  // These references bind to members of client, so client has to stay declared above them; they
  // then follow whatever it holds.
  std::shared_ptr<AppDelegate>& delegate = client.delegate;
  std::shared_ptr<QVMainTabViewController>& tabs = client.tabs;
};

TEST_F(ChannelWalkTest, CheckInThenTheHotListThenTheRanking) {
  const std::string hot = busiestChannel();
  ASSERT_FALSE(hot.empty());
  const std::string hotId = q1("SELECT id FROM tags WHERE name='" + hot + "'");
  // Taken before any tap, so the later check can ask for one more than this instead of a fixed
  // number.
  const std::string tracksBefore = q1("SELECT COUNT(*) FROM checkins WHERE tag_id=" + hotId + " AND user_id=" + me);

  // ---- The home tab's "频道" page, from its strip ----
  auto home = std::dynamic_pointer_cast<QVTimelineScrollViewController>(tabs->viewControllerForIndex(0));
  ASSERT_TRUE(home);
  // The middle of the second of three equal titles across 375 points: 125 * 1.5 = 187.5.
  host.driver().tap({375.0 / 3 * 1.5, 42});
  host.settle();
  host.driver().advanceFrames(30);
  std::shared_ptr<QVTimelineChannelViewController> channels;
  ASSERT_TRUE(host.waitFor([&] {
    channels = std::dynamic_pointer_cast<QVTimelineChannelViewController>(
        home->viewControllerForIndex(QVTimelineScrollViewController::kChannelType));
    return channels && home->currentDisplayingType() == QVTimelineScrollViewController::kChannelType;
  })) << "the strip's second title shows the channels";
  std::shared_ptr<QVTimelineChannelCellItem> card;
  // card is looked up afresh on each poll, and the wait ends only once the request is idle. The
  // row index is then asked for an item of the current list, not of one about to be replaced.
  ASSERT_TRUE(host.waitFor([&] {
    for (const auto& row : channels->rows())
      if (auto c = std::dynamic_pointer_cast<QVTimelineChannelCellItem>(row))
        if (c->tagItem() && c->tagItem()->tag() == hot) card = c;
    return card && !channels->generalTagRequestModel()->inProgress();
  })) << "the hot channel's card";
  host.settle();
  const long cardRow = static_cast<long>(channels->rows().rowIndexForCellItem(card));
  channels->tableView()->scrollToRowAtIndexPath({0, cardRow}, ui::TableViewScrollPosition::Top, false);
  host.settle();
  auto picture = host.render();
  picture.write("channel-walk-1-channels");
  // Worked out after the scroll, since the conversion to window coordinates depends on the table's
  // offset. Both the pixel count and the tap below rely on it.
  const ui::Rect cardRect =
      channels->tableView()->convertRectToView(channels->tableView()->rectForRowAtIndexPath({0, cardRow}), nullptr);
  EXPECT_GT(picture.countWhere(cardRect, feedstest::colourful), 1000u) << "the card's photo";

  // ---- The card opens the channel page ----
  host.driver().tap({cardRect.origin.x + 40, cardRect.origin.y + 40});
  auto page = waitForTop<QVNewTagFeatureViewController>();
  ASSERT_TRUE(page) << "the card opens the channel";
  EXPECT_EQ(page->tagName(), hot);
  using Op = QVOperationCollectionCellItem;
  std::shared_ptr<QVNewTagHeaderCell> cell;
  // The header's bar is laid out a moment after the rows.
  ASSERT_TRUE(host.waitFor([&] {
    // Fetched again on each poll because the table may have no header cell yet or may replace it.
    cell = channeltest::headerCell(*page);
    // Either operation ends the wait, so a user who has already checked in fails at the clear
    // assertions below rather than by a timeout.
    return gridLoaded(*page) && cell && (hasOperation(*cell, Op::kCheckIn) || hasOperation(*cell, Op::kCheckedIn));
  }));
  ASSERT_TRUE(page->tagItem()->hot());
  ASSERT_FALSE(QVTrackManager::getInstance()->isTrackForTag(hot)) << "the demo user has not checked in today";
  ASSERT_TRUE(hasOperation(*cell, Op::kCheckIn));
  host.driver().advanceFrames(30);
  host.settle();
  picture = host.render();
  picture.write("channel-walk-2-page");
  const ui::Rect cover = cell->coverImageView()->convertRectToView(cell->coverImageView()->bounds(), nullptr);
  // The threshold scales with the cover: one of 300 by 150 needs more than 15000 colourful pixels.
  EXPECT_GT(picture.countWhere(cover, feedstest::colourful), cover.size.width * cover.size.height / 3) << "the cover";

  // ---- "签到": the check-in is sent, the card pops up, the bar says "已签到" ----
  tapOperation(*cell, Op::kCheckIn);
  auto result = JXTrackResultViewManager::getInstance();
  // The container may not exist yet, and existing is not enough: having a window shows that the
  // card is on screen.
  ASSERT_TRUE(host.waitFor([&] { return result->containerView() && result->containerView()->window(); }))
      << service_->log();
  host.driver().advanceFrames(60);
  host.settle();
  // The stored rows must grow by exactly one, "0" becoming "1" for instance. The client's own
  // record is checked separately below, so neither side can stand in for the other.
  EXPECT_EQ(q1("SELECT COUNT(*) FROM checkins WHERE tag_id=" + hotId + " AND user_id=" + me),
            std::to_string(std::stoll(tracksBefore) + 1));
  EXPECT_TRUE(QVTrackManager::getInstance()->isTrackForTag(hot));
  picture = host.render();
  picture.write("channel-walk-3-checked-in");
  const ui::Rect content = result->contentView()->convertRectToView(result->contentView()->bounds(), nullptr);
  // Counting is limited to the card's content, so red elsewhere on the page cannot satisfy it.
  EXPECT_GT(redIn(picture, content), 100u) << "the card's red score line";
  // The card closes by its close button; the bar reads "已签到".
  tapCentreOf(*result->closeButton());
  host.driver().advanceFrames(60);
  host.settle();
  EXPECT_FALSE(result->containerView() && result->containerView()->window());
  ASSERT_TRUE(host.waitFor([&] {
    cell = channeltest::headerCell(*page);
    return cell && hasOperation(*cell, Op::kCheckedIn);
  })) << "the bar reads 已签到";
  // The new operation must replace the old one, not appear beside it.
  EXPECT_FALSE(hasOperation(*cell, Op::kCheckIn));

  // ---- A second tap opens "我的影响力" ----
  tapOperation(*cell, Op::kCheckedIn);
  auto mine = waitForTop<QVTrackMineViewController>();
  ASSERT_TRUE(mine) << "the second tap opens the influence page";
  EXPECT_EQ(mine->title(), "我的影响力");
  // The condition is never true, so this simply lets a second pass before the picture is taken;
  // its result means nothing.
  host.waitFor([] { return false; }, 1);
  host.settle();
  picture = host.render();
  picture.write("channel-walk-4-influence");
  // The area runs from y 64 to 667, leaving out the bar, whose title would otherwise count as
  // text.
  EXPECT_GT(inkIn(picture, {0, 64, 375, 603}), 100u) << "the score screen's texts";
  goBack();
  // Compares the objects, so a new page for the same channel would fail.
  ASSERT_EQ(top<QVNewTagFeatureViewController>(), page);

  // ---- "热播榜": the channel's posts ranked ----
  cell = channeltest::headerCell(*page);
  ASSERT_TRUE(cell);
  tapCentreOf(*cell->hotestButton());
  auto hotList = waitForTop<QVNewTagHotFeedsViewController>();
  ASSERT_TRUE(hotList) << "热播榜 opens the hot list";
  // Rebuilt from the current rows at each call, skipping rows of other kinds.
  auto ranked = [&] {
    std::vector<std::shared_ptr<QVTagHotListCellItem>> out;
    for (const auto& row : hotList->rows())
      if (auto r = std::dynamic_pointer_cast<QVTagHotListCellItem>(row)) out.push_back(r);
    return out;
  };
  // Three entries are needed before the loop below may index them.
  ASSERT_TRUE(host.waitFor([&] { return ranked().size() >= 3; }));
  host.waitFor([] { return false; }, 1);
  host.settle();
  for (size_t i = 0; i < 3; ++i) EXPECT_EQ(ranked()[i]->rank(), static_cast<long>(i + 1));
  picture = host.render();
  picture.write("channel-walk-5-hot-list");
  // Row 1, not row 0, holds the first ranked post, so list rows and ranks happen to share numbers
  // here.
  auto first = std::dynamic_pointer_cast<QVTagHotListCell>(hotList->tableView()->cellForRowAtIndexPath({0, 1}));
  ASSERT_TRUE(first);
  EXPECT_EQ(first->rankLabel()->text(), "1");
  const ui::Rect firstRow = first->convertRectToView(first->bounds(), nullptr);
  // Only the leftmost 30 points are searched, so red in the post's photo further right cannot pass
  // for the rank.
  EXPECT_GT(redIn(picture, {firstRow.origin.x, firstRow.origin.y, 30, firstRow.size.height}), 10u) << "the red rank";
  EXPECT_GT(picture.countWhere(firstRow,
                               [](uint32_t p) {
                                 using namespace testsupport::pixels;
                                 // One channel below 225 is enough, so this counts everything that
                                 // is not near white, photo and pale text included; inkIn below is
                                 // the stricter test for text.
                                 return red(p) < 225 || green(p) < 225 || blue(p) < 225;
                               }),
            2500u)
      << "the first row's photo and texts";
  EXPECT_GT(inkIn(picture, firstRow), 50u) << "the first row's texts";
  goBack();
  ASSERT_EQ(top<QVNewTagFeatureViewController>(), page);

  // ---- "签到排行": the check-ins ranked, the demo user among them ----
  cell = channeltest::headerCell(*page);
  ASSERT_TRUE(cell);
  tapCentreOf(*cell->ranklistButton());
  auto ranking = waitForTop<QVTagTrackRankViewController>();
  ASSERT_TRUE(ranking) << "签到排行 opens the ranking";
  auto userIds = [&] {
    std::vector<std::string> ids;
    // A record without a user or an id still adds an entry, so it shows up as a mismatch in its
    // place instead of silently shortening the list.
    for (const auto& record : ranking->rows().objectsOfClass<QVTagTrackItem>())
      ids.push_back(record->userItem() ? record->userItem()->qvId().value_or("") : "");
    return ids;
  };
  // The service's order: most check-ins first, the demo user's new one counted.
  const auto expected = service_->query("SELECT user_id FROM checkins WHERE tag_id=" + hotId +
                                        " GROUP BY user_id ORDER BY COUNT(*) DESC, user_id LIMIT 20");
  // Guards the comparison below: without the demo user among the first 20, matching lists would
  // prove nothing about the new check-in. Ties go to the lower user id: with three check-ins for
  // user 7 and two each for 5 and 2, the order is 7, 2, 5.
  ASSERT_NE(std::find(expected.begin(), expected.end(), me), expected.end()) << "the demo user is on the first page";
  // The whole list must match in order and length, so this holds while only the first page of at
  // most 20 is loaded.
  ASSERT_TRUE(host.waitFor([&] { return userIds() == expected; })) << ::testing::PrintToString(userIds());
  host.waitFor([] { return false; }, 1);
  host.settle();
  picture = host.render();
  picture.write("channel-walk-6-ranking");
  auto firstRank = std::dynamic_pointer_cast<QVTrackRankListCell>(ranking->tableView()->cellForRowAtIndexPath({0, 0}));
  ASSERT_TRUE(firstRank);
  EXPECT_FALSE(firstRank->nameLabel()->text().empty());
  const ui::Rect rankRow = firstRank->convertRectToView(firstRank->bounds(), nullptr);
  EXPECT_GT(inkIn(picture, rankRow), 50u) << "the first ranked row's texts";
}

}  // namespace
