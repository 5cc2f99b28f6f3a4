// The offline area in a window: the list of every cached post (its order
// rules and the stored order), an author's list, the author rows' counts,
// "更多" with deleting all, editing and the order switch, row deletes that
// take the files with them, the refusal while old rows are upgraded, a row
// following its download by itself, playing a cached post with the network
// gone, and the root reopening on the page last shown.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <memory>
#include <string>
#include <vector>

#include "Class/Controllers/Offline/QVOfflineFeedCell.h"
#include "Class/Controllers/Offline/QVOfflineFeedCellItem.h"
#include "Class/Controllers/Offline/QVOfflineFeedItem.h"
#include "Class/Controllers/Offline/QVOfflineFeedsViewController.h"
#include "Class/Controllers/Offline/QVOfflinePersonCell.h"
#include "Class/Controllers/PostDetail/QVFeedDetailViewController.h"
#include "Class/Controllers/Offline/QVOfflinePersonCellItem.h"
#include "Class/Controllers/PostDetail/QVFeedDetailCell.h"
#include "Class/RUXI-Common/Items/QVPostItemFactory.h"
#include "Class/Controllers/Offline/QVOfflinePersonsViewController.h"
#include "Class/Controllers/Offline/QVOfflineRootViewController.h"
#include "Class/Controllers/RUXI-Common/QVBadgeButton.h"
#include "Class/Controllers/RUXI-Common/QVDarkButtonLabel.h"
#include "Class/Controllers/RUXI-Common/QVProgressBar.h"
#include "Class/Controllers/RUXI-Common/QVRXNavigationController.h"
#include "Class/Controllers/RUXI-Common/QVViewPager.h"
#include "Class/RUXI-Common/Items/QVAudioItem.h"
#include "Class/RUXI-Common/Items/QVPersonItem.h"
#include "Class/RUXI-Common/Items/QVPostItem.h"
#include "Class/RUXI-Common/Lists/FWTablePlaceholderCellItem.h"
#include "Class/RUXI-Common/Lists/FWTableView.h"
#include "Class/RUXI-Common/Media/Player/QVPlaylist.h"
#include "Class/RUXI-Common/Media/Player/QVTFeedPlayer.h"
#include "Class/RUXI-Common/ResourceLoader/QVOfflineFileManager.h"
#include "Class/RUXI-Common/ResourceLoader/QVResourceLoader.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Media/AudioHardware.h"
#include "Platform/Media/RecordingSink.h"
#include "Platform/Net/Reachability.h"
#include "Platform/UI/ActionSheet.h"
#include "Platform/UI/AlertView.h"
#include "Platform/UI/BarButtonItem.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/NavigationItem.h"
#include "Platform/UI/TestDriver.h"
#include "QVCore/VyCore/Core/Categories/NSString+RUXI.h"
#include "QVCore/VyCore/Core/Database/CachedPost.h"
#include "QVCore/VyCore/Core/Database/DatabaseManager.h"
#include "tests/Class/Playback/PlaybackTestSupport.h"
#include "tests/support/client/AlertTaps.h"
#include "tests/support/client/DrawnText.h"
#include "tests/support/client/ScreenHost.h"
#include "tests/support/client/DrawnToast.h"

namespace {

using namespace playbacktest;
using testsupport::pixels::blue;
using testsupport::pixels::green;
using testsupport::pixels::red;

// Fixture for the offline screens. A test puts posts in the cache either by writing rows straight
// into the database with row() and then calling reloadManager(), or by letting the manager
// download them from the media server. It then opens a screen in the host window and checks three
// sides of it: the list's items, the drawn cells, and what the manager, database and disk hold.
// The manager, the resource loader, the player and the audio hardware are shared instances, so
// set-up and tear-down have to put them in a known state around each test.
class OfflineScreens : public PlaybackFixture {
 protected:
  void SetUp() override {
    PlaybackFixture::SetUp();
    signIn("u1");
    manager_ = QVOfflineFileManager::getInstance();
    // Without this delegate the loader would have no manager to hand its cached downloads to, and
    // the tests that go through cachedFileAction() would not see a row reach state 3.
    QVResourceLoader::getInstance()->setCachedDownloadDelegate(manager_);
    // A recording sink takes the place of a real output device, so the playback tests need no
    // sound hardware.
    media::AudioHardware::shared().setOutputDevice(std::make_shared<media::RecordingSink>(16000, 1, false));
    host_ = std::make_unique<testsupport::ScreenHost>();
  }
  void TearDown() override {
    // The window goes first, while the player and the audio hardware its screens may still use are
    // in place; the base fixture goes last because it was set up first.
    host_.reset();
    QVTFeedPlayer::getInstance()->stop();
    media::AudioHardware::shared().resetForTesting();
    PlaybackFixture::TearDown();
  }
  testsupport::ScreenHost& host() { return *host_; }

  // A cached row (state 3 unless told) with a real file on disk.
  std::shared_ptr<CachedPost> row(const std::string& id, double cachedTime, const std::string& author = "a1",
                                  int64_t state = 3, int64_t playStatus = 1) {
    // The row is written to the database without telling the manager, so call reloadManager()
    // after the last row() and before opening a screen.
    auto r = storedRow(id, media_.url("/v/" + id + ".mp3"), cachedTime, author);
    r->setDownloadState(fnd::Value(state));
    r->setPlayStatus(fnd::Value(playStatus));
    r->setCaption(fnd::Value("caption " + id));
    r->setTotalSize(fnd::Value(int64_t(2048)));
    // A cached row has all of its 2048 bytes, any other state 512 of them. Only these fields tell
    // the two apart: the file written below is 2048 bytes long in either case.
    r->setDownloadSize(fnd::Value(state == 3 ? int64_t(2048) : int64_t(512)));
    DatabaseManager::getInstance()->commitDatabase();
    // The manager works out the path from the row, so the file lies exactly where the delete and
    // playback code will look for it. No file is written when it has no path for the row.
    if (auto path = manager_->localPathForCachedPost(r)) writeFileBytes(*path, std::string(2048, 'x'));
    return r;
  }
  void reloadManager() {
    // The reset comes first so that prepareCachedItem() builds its items from the database as it
    // is now, not from what the manager held before. This also stands in for a new launch of the
    // app.
    manager_->resetForTesting();
    manager_->prepareCachedItem();
  }
  template <class Screen>
  static std::vector<std::string> listedIds(const std::shared_ptr<Screen>& screen) {
    // Reads the list's items rather than its cells, so rows scrolled out of sight count too.
    // Picking by class leaves out the storage row and the blank row, and the ids come back in list
    // order.
    std::vector<std::string> ids;
    for (const auto& item : screen->rows().template objectsOfClass<QVOfflineFeedItem>())
      ids.push_back(item->cachedPost()->qvId().string());
    return ids;
  }
  // A missing button counts as disabled, so EXPECT_FALSE(enabled(...)) holds for either.
  static bool enabled(const std::shared_ptr<ui::BarButtonItem>& item) { return item && item->isEnabled(); }
  template <class Screen>
  std::shared_ptr<ui::BarButtonItem> rightItem(const std::shared_ptr<Screen>& screen) {
    return screen->navigationItem()->rightBarButtonItem();
  }

  std::shared_ptr<QVOfflineFileManager> manager_;
  std::unique_ptr<testsupport::ScreenHost> host_;
};

// Columns of points below the navigation bar holding grey drawing.
static int greyColumns(const testsupport::ScreenPicture& picture) {
  using namespace testsupport::pixels;
  // Each column counts once however many grey points it holds, so the result measures how wide the
  // drawing reaches, from 0 to 375, and not how much ink there is.
  int columns = 0;
  for (double x = 0; x < 375; x += 1) {
    // Grey means clearly darker than white with red and blue close together. Black passes as well;
    // green is not looked at.
    auto grey = [](uint32_t p) { return red(p) < 215 && std::abs(red(p) - blue(p)) < 30; };
    // The strip is one point wide and runs from y 70 to 660, which keeps the navigation bar's
    // title out of the count.
    if (picture.countWhere({x, 70, 1, 590}, grey) > 0) ++columns;
  }
  return columns;
}

TEST_F(OfflineScreens, TheEmptyListShowsItsTipAndNoMoreButton) {
  auto list = host().open<QVOfflineFeedsViewController>();
  host().settle();
  EXPECT_EQ(list->title(), "已缓存");
  EXPECT_TRUE(list->rows().isEmpty());
  EXPECT_FALSE(enabled(list->moreItem()));
  // Called directly because the disabled button offers no way to reach it; the handler itself has
  // to refuse an empty list.
  list->editOfflineFeed();
  EXPECT_FALSE(list->tableView()->isEditing()) << "nothing to edit";
  auto picture = host().render();
  picture.write("offline-empty");
  auto grey = [](uint32_t p) { return red(p) < 215 && std::abs(red(p) - blue(p)) < 30; };
  EXPECT_GT(picture.countWhere({40, 100, 295, 400}, grey), 30u) << "the tip is drawn";
  // The tip is a line of text across the list, not the first-load spinner (a
  // small wheel in the middle): its grey reaches over most of the width.
  EXPECT_GT(greyColumns(picture), 150) << "the tip, not a spinner";
  // The same on the authors' page.
  auto authors = host().open<QVOfflinePersonsViewController>();
  host().settle();
  EXPECT_GT(greyColumns(host().render()), 150) << "the authors' tip, not a spinner";
}

TEST_F(OfflineScreens, AllPostsKeepRowsInProgressFirstInBothOrdersAndRememberTheOrder) {
  // By cache time alone the order would be b 300, c 200, a 100, d 50. With the paused rows in
  // front it becomes c and d in some order, then b, a.
  row("a", 100);
  row("b", 300);
  row("c", 200, "a1", 1);  // paused
  row("d", 50, "a2", 1);   // paused
  reloadManager();
  auto list = host().open<QVOfflineFeedsViewController>();
  host().settle();
  // Newest first: the paused rows first, the cached ones by cache time.
  const auto newest = listedIds(list);
  // An assert, not an expect: the iterators at begin() + 2 below are only valid with enough rows.
  ASSERT_EQ(newest.size(), 4u);
  EXPECT_EQ(std::vector<std::string>(newest.begin() + 2, newest.end()), (std::vector<std::string>{"b", "a"}));
  // Compared as a set because the test fixes no order between the two paused rows, only that both
  // come before the cached ones.
  EXPECT_EQ(std::set<std::string>(newest.begin(), newest.begin() + 2), (std::set<std::string>{"c", "d"}));
  // The storage row and the blank row close the list.
  const auto count = list->rows().cellItemsCount();
  // Counted from the end: four posts and two closing rows make six, so these are rows 4 and 5.
  EXPECT_EQ(list->rows().cellItemForRow(count - 2)->identifier(), "tipCellItem");
  EXPECT_NE(std::dynamic_pointer_cast<FWTablePlaceholderCellItem>(list->rows().lastCellItem()), nullptr);
  EXPECT_TRUE(enabled(list->moreItem()));

  list->moreButtonPressed();
  auto sheet = list->moreSheet();
  ASSERT_NE(sheet, nullptr);
  EXPECT_EQ(sheet->buttonTitleAtIndex(0), "全部删除");
  EXPECT_EQ(sheet->buttonTitleAtIndex(1), "编辑");
  // The title names the order a tap would switch to, not the current one. The list is newest first
  // here, so the button offers oldest first; after the switch it offers the reverse.
  EXPECT_EQ(sheet->buttonTitleAtIndex(2), "最旧的排最前");
  EXPECT_EQ(sheet->buttonTitleAtIndex(3), "取消");
  ASSERT_TRUE(host().driver().chooseActionSheetButton(2));
  host().settle();
  const auto oldest = listedIds(list);
  // The switch turns round the cached part alone: a (100) now precedes b (300), while c and d stay
  // on top.
  EXPECT_EQ(std::vector<std::string>(oldest.begin() + 2, oldest.end()), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(std::set<std::string>(oldest.begin(), oldest.begin() + 2), (std::set<std::string>{"c", "d"}));
  // The manager keeps one flag per list. No id stands for the list of all posts, an author's id
  // for that author's list, and switching one must not touch the other.
  EXPECT_TRUE(manager_->offlineOrderByPersonSortingAscendWithId(std::nullopt));
  EXPECT_FALSE(manager_->offlineOrderByPersonSortingAscendWithId(std::string("a1"))) << "an author keeps its own";
  list->moreButtonPressed();
  EXPECT_EQ(list->moreSheet()->buttonTitleAtIndex(2), "最新的排最前");
  // Button 3 is cancel, so the order stays as it is, and the sheet is gone before the rows are
  // drawn and measured below.
  list->moreSheet()->dismissWithClickedButtonIndex(3, false);

  // A paused row shows the continue button, its sizes and a speed of zero;
  // a cached one neither buttons nor bar, and its whole size.
  auto paused = std::dynamic_pointer_cast<QVOfflineFeedCell>(list->tableView()->cellForRowAtIndexPath({0, 0}));
  // Since the switch to oldest first, the rows are two paused ones, then a, then b; row 2 is
  // therefore post a, whose caption is looked for below.
  auto cached = std::dynamic_pointer_cast<QVOfflineFeedCell>(list->tableView()->cellForRowAtIndexPath({0, 2}));
  ASSERT_TRUE(paused && cached);
  EXPECT_FALSE(paused->downloadButton()->isHidden());
  EXPECT_TRUE(paused->pauseButton()->isHidden());
  EXPECT_EQ(paused->dataLabel()->text(), "0.1 K/2.0 K");
  EXPECT_EQ(paused->downloadTimeLabel()->text(), "0 K/S");
  EXPECT_TRUE(cached->downloadButton()->isHidden() && cached->pauseButton()->isHidden());
  EXPECT_TRUE(cached->progressBar()->isHidden());
  EXPECT_EQ(cached->dataLabel()->text(), "2.0 K");
  // Searched for inside the text, so that anything the label shows around the caption does not
  // matter.
  EXPECT_NE(cached->contentLabel()->text().find("caption a"), std::string::npos) << cached->contentLabel()->text();
  auto picture = host().render();
  picture.write("offline-all");
  // The continue button is drawn on the paused row, nothing in that place on the cached one.
  auto button = [&](const std::shared_ptr<QVOfflineFeedCell>& cell) {
    // The button's own bounds, converted to window coordinates, choose the area. A hidden button
    // still has its frame, so the same place is measured on both cells and must come out empty on
    // the cached one.
    return picture.countWhere(cell->downloadButton()->convertRectToView(cell->downloadButton()->bounds(), nullptr),
                              [](uint32_t p) { return red(p) < 200 || green(p) < 200 || blue(p) < 200; });
  };
  EXPECT_GT(button(paused), 20u);
  EXPECT_EQ(button(cached), 0u);
}

TEST_F(OfflineScreens, AuthorsAreCountedAndAnAuthorsListSortsByCreationAndClosesWhenEmptied) {
  // The last argument is the play status: 0 makes a post count as unread, 1 as played. Author a1
  // therefore has two posts and one unread.
  auto a = row("a", 100, "a1", 3, 0);
  auto b = row("b", 300, "a1", 3, 1);
  auto c = row("c", 200, "a2", 3, 0);
  // The authors' posts were made in another order than they were cached.
  a->setPostInfoString(fnd::Value(std::string(R"({"id":"a","caption":"x","createTime":5000000})")));
  // Post a was cached before b (100 against 300) but created after it (5000000 against 1000000).
  // Newest first by creation gives a, b; by cache time it would give b, a, so the two rules cannot
  // be confused.
  b->setPostInfoString(fnd::Value(std::string(R"({"id":"b","caption":"y","createTime":1000000})")));
  DatabaseManager::getInstance()->commitDatabase();
  reloadManager();
  auto authors = host().open<QVOfflinePersonsViewController>();
  host().settle();
  ASSERT_EQ(authors->rows().objectsOfClass<QVPersonItem>().size(), 2u);
  // Newest cache first: a1 (300) before a2 (200).
  auto first = std::dynamic_pointer_cast<QVOfflinePersonCellItem>(authors->rows().cellItemForRow(0));
  auto second = std::dynamic_pointer_cast<QVOfflinePersonCellItem>(authors->rows().cellItemForRow(1));
  ASSERT_TRUE(first && second);
  EXPECT_EQ(first->personItem()->qvId(), "a1");
  // Posts a and b make the total of 2; only a, with play status 0, is unread.
  EXPECT_EQ(first->totalDownloadCount(), 2u);
  EXPECT_EQ(first->unreadCount(), 1u);
  EXPECT_EQ(second->personItem()->qvId(), "a2");
  auto cell = std::dynamic_pointer_cast<QVOfflinePersonCell>(authors->tableView()->cellForRowAtIndexPath({0, 0}));
  ASSERT_NE(cell, nullptr);
  EXPECT_EQ(cell->defaultSubtitleLabel2()->text(), "已缓存2条Ruxi");
  EXPECT_FALSE(cell->badgeView()->isHidden());
  EXPECT_EQ(cell->badgeView()->badgeString(), "1");
  EXPECT_TRUE(cell->arrowImageView()->isHidden()) << "the badge stands in for the arrow";
  host().render().write("offline-authors");

  host().driver().tapView(*cell);
  // The tap makes the authors' page push a list of its own, so the test waits for that screen and
  // then takes it from the top of the navigation stack.
  ASSERT_TRUE(host().waitFor([&] {
    return std::dynamic_pointer_cast<QVOfflineFeedsViewController>(
               host().navigationController()->topViewController()) != nullptr;
  }));
  auto list =
      std::dynamic_pointer_cast<QVOfflineFeedsViewController>(host().navigationController()->topViewController());
  host().settle();
  EXPECT_EQ(listedIds(list), (std::vector<std::string>{"a", "b"})) << "newest post first";
  EXPECT_TRUE(list->rows().cellItemForRow(0)->template as<QVOfflineFeedItem>() != nullptr);
  // The whole list belongs to one author, so its rows are told to leave the name out.
  EXPECT_TRUE(std::dynamic_pointer_cast<QVOfflineFeedCellItem>(list->rows().cellItemForRow(0))->noAuthorName());
  // Two posts and one closing row. The list of all posts ends with two such rows, which would make
  // four here.
  EXPECT_EQ(list->rows().cellItemsCount(), 3u) << "no storage row in an author's list";
  list->moreButtonPressed();
  // An author's list has the same button in the same place, but with a fixed title that does not
  // name the order.
  EXPECT_EQ(list->moreSheet()->buttonTitleAtIndex(2), "更改排序");
  ASSERT_TRUE(host().driver().chooseActionSheetButton(2));
  host().settle();
  // Oldest creation first: b (1000000), then a (5000000).
  EXPECT_EQ(listedIds(list), (std::vector<std::string>{"b", "a"}));
  EXPECT_TRUE(manager_->offlineOrderByPersonSortingAscendWithId(std::string("a1")));
  // The reverse of the check in the previous test: changing an author's order leaves the order of
  // the list of all posts alone.
  EXPECT_FALSE(manager_->offlineOrderByPersonSortingAscendWithId(std::nullopt));

  // Taken now because the path is worked out from the row, and the row is about to be deleted.
  const auto aPath = *manager_->localPathForCachedPost(a);
  list->moreButtonPressed();
  // Deleting all does not act at once; it puts up an alert that has to be confirmed.
  ASSERT_TRUE(host().driver().chooseActionSheetButton(0));
  host().settle();
  EXPECT_TRUE(testsupport::alertSays(host(), "", "确定要删除该作者的所有Ruxi吗?", {"取消", "确定"}));
  ASSERT_TRUE(testsupport::tapAlertButton(host(), "确定"));
  // Once its last post is gone, the author's list has nothing to show and goes back to the
  // authors' page by itself.
  ASSERT_TRUE(host().waitFor([&] { return host().navigationController()->topViewController() == authors; }));
  // Only the posts of a1 were to go; c belongs to a2 and must survive.
  EXPECT_EQ(sql("SELECT qvId FROM CachedPost ORDER BY qvId"), (std::vector<std::string>{"c"}));
  EXPECT_FALSE(fnd::FileManager::fileExists(aPath));
}

TEST_F(OfflineScreens, ASwipedDeleteTakesTheFileAndTheLastPostClosesTheList) {
  auto a = row("a", 100);
  reloadManager();
  // Here root is the list under test and below is the offline root screen. The list is pushed on
  // top because closing it needs a screen to go back to.
  auto root = std::make_shared<QVOfflineFeedsViewController>();
  auto below = std::make_shared<QVOfflineRootViewController>();
  host().open(below);
  host().navigationController()->pushViewController(root, false);
  host().settle();
  // The path and the file are checked before the swipe, so that the missing file at the end proves
  // a deletion and not a file that was never there.
  const auto path = *manager_->localPathForCachedPost(a);
  ASSERT_TRUE(fnd::FileManager::fileExists(path));
  auto cell = std::dynamic_pointer_cast<QVOfflineFeedCell>(root->tableView()->cellForRowAtIndexPath({0, 0}));
  ASSERT_NE(cell, nullptr);
  // The driver works in window coordinates, so a point inside the cell is converted first.
  const auto middle = cell->convertPointToView({200, 50}, nullptr);
  host().driver().swipe(middle, -150);
  // The button is still moving right after the swipe. Its rectangle is read only after these
  // frames, because the tap below aims at its centre.
  host().driver().advanceFrames(30);
  auto picture = host().render();
  picture.write("offline-swiped");
  const auto button = cell->deleteButton()->convertRectToView(cell->deleteButton()->bounds(), nullptr);
  ASSERT_GT(button.maxX(), 300) << "the delete button slid in";
  host().driver().tap({button.midX(), button.midY()});
  // With its only post deleted the list pops itself, and the manager, the table and the disk must
  // then agree that nothing is left.
  ASSERT_TRUE(host().waitFor([&] { return host().navigationController()->topViewController() == below; }));
  EXPECT_TRUE(manager_->isEmpty());
  EXPECT_EQ(sql("SELECT count(*) FROM CachedPost"), std::vector<std::string>{"0"});
  EXPECT_FALSE(fnd::FileManager::fileExists(path));
}

TEST_F(OfflineScreens, WhileOldRowsAreUpgradedDeletingIsRefusedAndSortingAllowed) {
  auto a = row("a", 100);
  row("b", 200);
  // A row without its post info is what counts as an old row, so a single one is enough to start
  // the upgrade when the list opens.
  a->setPostInfoString(fnd::Value());
  DatabaseManager::getInstance()->commitDatabase();
  reloadManager();
  // Must come before the list opens: the upgrade asks the server for the post, and holding the
  // reply keeps upgrading() true for as long as the test needs it.
  media_.holdReplies(true);
  auto list = host().open<QVOfflineFeedsViewController>();
  host().settle();
  ASSERT_TRUE(manager_->upgrading()) << "the list starts the upgrade";
  // The handler is called directly with the row's cell item under the key it reads. It must answer
  // with the toast and leave both rows in place.
  list->offlineFeedCellDelete(fnd::Value::dict({{"FWTableCellItem", fnd::Value(list->rows().cellItemForRow(0))}}));
  // (The upgrade's replies are held: the toast fades in while they wait.)
  EXPECT_TRUE(testsupport::toastReads(host(), "正在升级数据库,\n 暂时无法操作,\n请稍后重试", true));
  EXPECT_EQ(listedIds(list).size(), 2u);
  list->moreButtonPressed();
  ASSERT_TRUE(host().driver().chooseActionSheetButton(2));
  host().settle();
  // Newest first was b (200), a (100), so this order shows that the switch took effect during the
  // upgrade.
  EXPECT_EQ(listedIds(list), (std::vector<std::string>{"a", "b"})) << "sorting goes on";
  // The held replies are let go before the test ends, so the upgrade's request is not left waiting
  // during tear-down.
  media_.release();
  media_.holdReplies(false);
}

TEST_F(OfflineScreens, ARowFollowsItsDownloadWithoutAReload) {
  const std::string mp3 = readFileBytes(makeMp3(20.0));
  media_.put("/v/p.mp3", MediaFile{mp3});
  // With the reply held, the post stays in progress while the list opens and its buttons are
  // pressed.
  media_.holdReplies(true);
  manager_->cachedFileAction(post("p", media_.url("/v/p.mp3")));
  // The request has to have reached the server; otherwise the pause below might hit a download
  // that has not begun.
  ASSERT_TRUE(runUntil([&] { return media_.requestsFor("/v/p.mp3").size() == 1; }));
  auto list = host().open<QVOfflineFeedsViewController>();
  host().settle();
  auto cell = std::dynamic_pointer_cast<QVOfflineFeedCell>(list->tableView()->cellForRowAtIndexPath({0, 0}));
  ASSERT_NE(cell, nullptr);
  // Pausing shows the paused look at once, before the manager answers.
  cell->downLoadButtonPressed();
  EXPECT_FALSE(cell->downloadButton()->isHidden());
  EXPECT_TRUE(cell->pauseButton()->isHidden());
  host().settle();
  // State 1 is paused. The cell changed its look on its own above; this shows that the manager
  // followed.
  EXPECT_EQ(manager_->offlineFileItems().front()->downloadState().int64Value(), 1);
  // Fetched again, because the table may have put another cell in this row while the screen
  // settled.
  cell = std::dynamic_pointer_cast<QVOfflineFeedCell>(list->tableView()->cellForRowAtIndexPath({0, 0}));
  // This press continues the download, just as downLoadButtonPressed() was the one that paused it.
  cell->pauseButtonPressed();
  EXPECT_FALSE(cell->pauseButton()->isHidden()) << "continuing shows the downloading look at once";
  media_.holdReplies(false);
  media_.release();
  ASSERT_TRUE(host().waitFor([&] { return manager_->offlineFileItems().front()->downloadState().int64Value() == 3; }));
  // The manager reaches state 3 before the cell is drawn again, so the row gets two frames to
  // catch up. The test itself never reloads the table.
  host().driver().advanceFrames(2);
  auto same = std::dynamic_pointer_cast<QVOfflineFeedCell>(list->tableView()->cellForRowAtIndexPath({0, 0}));
  ASSERT_NE(same, nullptr);
  EXPECT_TRUE(same->downloadButton()->isHidden() && same->pauseButton()->isHidden());
  EXPECT_TRUE(same->progressBar()->isHidden());
  // Formatted from the real length of the file, so the label must show the size of the finished
  // download and not a partial one.
  EXPECT_EQ(same->dataLabel()->text(), NSStringRUXI::stringWithFileSize(mp3.size()));
}

TEST_F(OfflineScreens, ACachedPostPlaysFromItsFileWithTheNetworkGoneAndTheWholeListQueued) {
  const std::string mp3 = readFileBytes(makeMp3(20.0));
  // Each post is fully cached before the next one starts, so both files are on disk before the
  // network is taken away.
  for (const char* id : {"x", "y"}) {
    media_.put(std::string("/v/") + id + ".mp3", MediaFile{mp3});
    manager_->cachedFileAction(post(id, media_.url(std::string("/v/") + id + ".mp3")));
    ASSERT_TRUE(runUntil([&] { return manager_->audioAlreadyCachedWithPostId(std::string(id)); }));
  }
  auto list = host().open<QVOfflineFeedsViewController>();
  host().settle();
  ASSERT_EQ(listedIds(list).size(), 2u);
  // Read from the list instead of assuming which post comes second. The second row is chosen on
  // purpose: a screen that fell back to the first post would be noticed.
  const std::string second = listedIds(list)[1];
  const size_t requests = media_.requestsFor("/v/" + second + ".mp3").size();
  // This only changes what the app believes about the network; the media server goes on answering.
  // The request count taken above is therefore the proof that nothing was fetched.
  net::Reachability::forceStatusForTesting(net::NetworkStatus::NotReachable);
  auto cell = list->tableView()->cellForRowAtIndexPath({0, 1});
  ASSERT_NE(cell, nullptr);
  host().driver().tapView(*cell);
  auto player = QVTFeedPlayer::getInstance();
  // The player is asked by the post's network address even though the sound comes from the cached
  // file.
  ASSERT_TRUE(host().waitFor([&] { return player->isPlayingWithUrl(media_.url("/v/" + second + ".mp3")); }));
  EXPECT_NE(host().navigationController()->topViewController(), list) << "the post screen opened";
  // Its picture pager shows the chosen post's page, not the first row's.
  auto detail =
      std::dynamic_pointer_cast<QVFeedDetailViewController>(host().navigationController()->topViewController());
  ASSERT_TRUE(detail && detail->postScrollView());
  // Pages count from 0 like the rows, so the tapped row 1 is page 1.
  EXPECT_EQ(detail->postScrollView()->currentIndex(), 1);
  ASSERT_NE(player->playlist(), nullptr);
  std::vector<std::string> queued;
  for (const auto& p : player->playlist()->playlistPostItems()) queued.push_back(p->qvId().value_or(""));
  EXPECT_EQ(queued, listedIds(list)) << "the whole list, in the list's order";
  // A condition that is never met makes this a plain wait, which gives a stray request time to
  // arrive before the count is compared.
  host().waitFor([] { return false; }, 2);
  EXPECT_EQ(media_.requestsFor("/v/" + second + ".mp3").size(), requests) << "played from the file";
  // The forced status is shared by the whole process and would otherwise carry over into later
  // tests.
  net::Reachability::forceStatusForTesting(net::NetworkStatus::ReachableViaWiFi);
}

// A post cached with 12 likes, opened from the list at a later launch with the
// service unreachable: its screen draws the likes the row keeps, not 喜欢(0)
// with "还没有喜欢哦~快支持一下".
TEST_F(OfflineScreens, ACachedPostOpenedOfflineShowsTheCountsItWasCachedWith) {
  const std::string mp3 = readFileBytes(makeMp3(20.0));
  media_.put("/v/x.mp3", MediaFile{mp3});
  auto cached = post("x", media_.url("/v/x.mp3"));
  // The counts are set before the post is cached, so that they go into its row. Three different
  // numbers make a mix-up between the fields visible.
  cached->setLikesCount(12);
  cached->setCommentsCount(3);
  cached->setPlayedCount(40);
  manager_->cachedFileAction(cached);
  ASSERT_TRUE(runUntil([&] { return manager_->audioAlreadyCachedWithPostId(std::string("x")); }));
  // The next launch knows the post only from its row; the service does not answer.
  QVPostItemFactory::getInstance()->reset();
  // The item factory was emptied just before, so the posts rebuilt here cannot take their counts
  // from items still in memory; the row is the only source left.
  reloadManager();
  // An error with an empty body: a refresh by the post screen gets no counts from it and must not
  // put zeros in place of the stored ones.
  media_.setPostReply("x", 503, "");
  net::Reachability::forceStatusForTesting(net::NetworkStatus::NotReachable);
  auto list = host().open<QVOfflineFeedsViewController>();
  host().settle();
  ASSERT_EQ(listedIds(list), std::vector<std::string>{"x"});
  auto cell = list->tableView()->cellForRowAtIndexPath({0, 0});
  ASSERT_NE(cell, nullptr);
  host().driver().tapView(*cell);
  ASSERT_TRUE(host().waitFor([&] {
    return std::dynamic_pointer_cast<QVFeedDetailViewController>(host().navigationController()->topViewController()) !=
           nullptr;
  }));
  host().finishAnimations();
  // Leaves time for that refresh to fail. Checked at once, the labels might be right only because
  // it had not come back yet.
  host().waitFor([] { return false; }, 2);
  auto detail =
      std::dynamic_pointer_cast<QVFeedDetailViewController>(host().navigationController()->topViewController());
  // This local hides the fixture's row() for the rest of the test.
  auto row = std::dynamic_pointer_cast<QVFeedDetailCell>(detail->tableView()->cellForRowAtIndexPath({0, 0}));
  ASSERT_NE(row, nullptr);
  EXPECT_TRUE(testsupport::labelShows(host(), *row->likeLabel(), "     喜欢(12)"));
  EXPECT_FALSE(testsupport::labelShows(host(), *row->placeHolderLabel(), "还没有喜欢哦~快支持一下"));
  ASSERT_TRUE(detail->postItem());
  EXPECT_EQ(detail->postItem()->commentsCount(), 3);
  EXPECT_EQ(detail->postItem()->playedCount(), 40);
  net::Reachability::forceStatusForTesting(net::NetworkStatus::ReachableViaWiFi);
}

TEST_F(OfflineScreens, TheRootReopensOnThePageLastShown) {
  row("a", 100);
  reloadManager();
  {
    // The block ends the test's own hold on the first root before a second one is made, so the
    // page can only be remembered outside the controller.
    auto root = host().open<QVOfflineRootViewController>();
    host().settle();
    EXPECT_EQ(root->currentViewControllerIndex(), 0);
    EXPECT_EQ(root->tabItems(), (std::vector<std::string>{"按缓存时间", "按作者"}));
    // Calls the pager's delegate method directly, as a change to the second tab would.
    root->viewPagerDidChangeTabToIndex(*root->viewPager(), 1);
    host().settle();
    host().render().write("offline-root-authors");
  }
  // The index is kept in the manager, which outlives both controllers, and the second root starts
  // from it.
  EXPECT_EQ(manager_->offlineRootViewIndex(), 1);
  auto again = host().open<QVOfflineRootViewController>();
  host().settle();
  EXPECT_EQ(again->currentViewControllerIndex(), 1);
}

}  // namespace
