// The rows of the user's own publishing, drawn and driven on the clock: the
// progress row's tip machine, the success row's flip to its share buttons, the
// draft rows; and the feed list that shows them as a job goes up.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <csignal>
#include <cstdlib>

#include "Class/Controllers/Feeds/QVFeedsTableViewController.h"
#include "Class/Controllers/Publish/QVDraftFeedCell.h"
#include "Class/Controllers/Publish/QVDraftFeedCellItem.h"
#include "Class/Controllers/Publish/QVPostSession.h"
#include "Class/Controllers/Publish/QVPublishProgressCell.h"
#include "Class/Controllers/Publish/QVPublishProgressCellItem.h"
#include "Class/Controllers/Publish/QVPublishProgressItem.h"
#include "Class/Controllers/Publish/QVPublishProgressQueueManager.h"
#include "Class/Controllers/Publish/QVPublishSuccedShareCell.h"
#include "Class/Controllers/Publish/QVPublishSuccedShareCellItem.h"
#include "Class/Controllers/RUXI-Common/QVAvatarView.h"
#include "Class/Controllers/RUXI-Common/QVProgressBar.h"
#include "Class/RUXI-Common/ResourceLoader/QVResourceLoader.h"
#include "Class/RUXI-Common/Images/QVTImageView.h"
#include "Class/RUXI-Common/Items/QVPostFeedItem.h"
#include "Class/RUXI-Common/Items/QVPostItem.h"
#include "Class/RUXI-Common/Lists/FWTableView.h"
#include "Class/RUXI-Common/Lists/QVListTableViewController.h"
#include "Class/RUXI-Common/Media/Audio/QVAudioFilterProvider.h"
#include "Platform/Foundation/BoxedValue.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Kits/WeChatKit.h"
#include "Platform/UI/ActivityIndicatorView.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/Image.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/TestDriver.h"
#include "QVCore/VyCore/Core/Categories/NSObject+Tools.h"
#include "QVCore/VyCore/Core/Database/DatabaseManager.h"
#include "QVCore/VyCore/Core/Database/WaitingPost.h"
#include "tests/Class/Publish/PublishTestSupport.h"
#include "tests/support/client/DrawnText.h"
#include "tests/support/client/ScreenHost.h"

// A list screen that hears the draft rows' delete button.
class PublishRowsListViewController : public QVListTableViewController {
 public:
  RUXI_CLASS(PublishRowsListViewController, QVListTableViewController)
  PublishRowsListViewController() {
    // The static initializer runs on the first construction alone, so the selector is registered
    // one time however many lists the tests open.
    static const bool registered = [] {
      // The handler is filed under the class name and gets its receiver as a plain Object, so it
      // must cast before it can reach the list's own field.
      NSObjectTools::registerSelector(std::string(staticClassName()),
                                      "draftFeedCellDelete:", [](fnd::Object& receiver, const fnd::Array& args) {
                                        // A receiver of another class is ignored. A call without
                                        // arguments still pushes an empty value, so the size of
                                        // deletes counts the calls whatever they carried.
                                        if (auto* list = dynamic_cast<PublishRowsListViewController*>(&receiver))
                                          list->deletes.push_back(args.empty() ? fnd::Value() : args.front());
                                        return fnd::Value();
                                      });
      return true;
    }();
    (void)registered;
  }
  // One entry for each delete message, in order of arrival; the draft test reads only the size.
  std::vector<fnd::Value> deletes;
};

namespace {

using publishtest::PublishFixture;
using publishtest::PublishLog;
using publishtest::uploadReply;
using testsupport::pixels::blue;
using testsupport::pixels::green;
using testsupport::pixels::red;

// The thresholds leave out edge pixels blended with white: a half-covered pixel near (255, 128,
// 128) fails on green and blue, so the counts come from solid red.
bool isRuxiRed(uint32_t p) { return red(p) > 190 && green(p) < 90 && blue(p) < 90; }
// Asks for three dark channels, so the pale fringes of antialiased glyphs don't count. The tests
// therefore use low minimums, such as 40 pixels for a short tip.
bool isInk(uint32_t p) { return red(p) < 120 && green(p) < 120 && blue(p) < 120; }
// Takes mid greys, judged by red and blue lying within 20 of each other. A grey of 150 passes here
// and fails isInk, while white at 255 fails the upper bound, so the background is not counted.
bool isLightInk(uint32_t p) { return red(p) > 120 && red(p) < 230 && std::abs(red(p) - blue(p)) < 20; }
bool isShareGreen(uint32_t p) { return green(p) > 150 && red(p) < 100 && blue(p) < 120; }

// A colourful picture file, as the camera leaves in a job's folder.
std::string writePhoto(const std::string& path) {
  std::vector<uint32_t> pixels(64 * 64);
  for (int y = 0; y < 64; ++y) {
    // Red climbs with x from 0 to 252, green falls with y from 255 to 3, and blue stays at 48. The
    // top right pixel is (252, 255, 48), far from the greys of text and placeholders, so a drawn
    // photo can be told apart by colour.
    for (int x = 0; x < 64; ++x) pixels[y * 64 + x] = 0xFF000000u | (x * 4u) << 16 | (255u - y * 4u) << 8 | 0x30u;
  }
  auto png = ui::Image::fromPixels(64, 64, pixels)->pngData();
  fnd::FileManager::writeFile(path, png, true);
  return path;
}

// Builds a row's model from a post that carries just an id and a local picture path. The id
// matters most: it is what postProgress must send as sessionID for the row to react.
std::shared_ptr<QVPublishProgressItem> progressItem(const std::string& id, double progress, bool failed,
                                                    const std::string& photo) {
  auto post = QVRawItem::createWithDict<QVPostItem>(fnd::Value::dict({{"id", id}}));
  post->setImageUrlL(photo);
  auto item = QVPublishProgressItem::itemWithPostItem(post);
  item->setUploadProgress(progress);
  item->setPublishFailed(failed);
  return item;
}

// Plays the part of an uploading job. The tests read the bar straight after this call without
// running the loop, so they count on the row hearing the notification before post returns.
void postProgress(const std::string& id, float p) {
  fnd::NotificationCenter::defaultCenter().post(
      kQVPostUploadProgressNotification, nullptr,
      fnd::Dictionary{{"uploadProgress", fnd::Value(p)}, {"sessionID", fnd::Value(id)}});
}

class PublishRows : public PublishFixture {
 protected:
  // Settles before returning, so a test adds its rows to a screen that is already laid out.
  template <class Screen>
  std::shared_ptr<Screen> openList() {
    auto screen = host.open<Screen>();
    host.settle();
    return screen;
  }
  // Fills the list by hand in the given order, so an item's index here is the row number for
  // cellAt. The vector is a copy but its pointers are shared, which lets the caller go on reading
  // the same items after the list has measured them.
  void show(const std::shared_ptr<QVListTableViewController>& screen, std::vector<FWTableCellItemRef> items) {
    for (auto& item : items) {
      // The width goes in before the reload because a draft's caption wraps to it, and the row's
      // height follows from the wrapped caption.
      item->setCellWidth(375);
      screen->rows().addCellItem(item);
    }
    screen->tableView()->reloadData();
    host.settle();
  }
  // Gives null both when the row has no cell and when the cell is of another class, so the cast
  // doubles as a check of the row's kind.
  template <class Cell>
  std::shared_ptr<Cell> cellAt(const std::shared_ptr<QVListTableViewController>& screen, long row) {
    return std::dynamic_pointer_cast<Cell>(screen->tableView()->cellForRowAtIndexPath({0, row}));
  }
  // A rectangle of a cell's subview in the window.
  ui::Rect inWindow(const ui::View& view) { return view.convertRectToView(view.bounds(), nullptr); }
  void advance(double seconds) {
    // The condition is never true, so the loop runs for the full time given, firing what falls due
    // on the way.
    fnd::RunLoop::main().runUntil([] { return false; }, seconds);
    host.settle();
  }

  // As a member of the derived class the host is built after everything in PublishFixture and
  // destroyed before it, so the screens go first.
  testsupport::ScreenHost host;
};

TEST_F(PublishRows, TheProgressSuccessAndDraftRowsAsDrawn) {
  auto screen = openList<PublishRowsListViewController>();
  const std::string photo = writePhoto(home.path() + "/photo.png");
  // One item for each state the progress row can start in: partly uploaded, full, and failed.
  // Their order with the success item below fixes rows 0 to 3.
  auto uploading = QVPublishProgressCellItem::initWithProgressItem(progressItem("1", 0.4, false, photo));
  auto full = QVPublishProgressCellItem::initWithProgressItem(progressItem("2", 1.0, false, photo));
  auto failed = QVPublishProgressCellItem::initWithProgressItem(progressItem("3", 0.4, true, photo));
  auto post = QVRawItem::createWithDict<QVPostItem>(fnd::Value::dict({{"id", "9"}}));
  auto success = QVPublishSuccedShareCellItem::initWithPostItem(post);
  show(screen, {uploading, full, failed, success});
  // The uploading row: its photo, 40 % of the bar in red, the rest grey.
  auto cell0 = cellAt<QVPublishProgressCell>(screen, 0);
  ASSERT_NE(cell0, nullptr);
  auto bar = inWindow(*cell0->progressBar());
  // One picture serves the checks on the first three rows and the success row's opening state, so
  // it must be taken before the clock moves on.
  auto picture = host.render();
  EXPECT_GT(picture.countWhere(inWindow(*cell0->avatarView()),
                               [](uint32_t p) { return testsupport::pixels::isColourful(p); }),
            1000u);
  // This strip covers points 4 to 84 of the bar and must be red, while the next one, from 110 to
  // 230, must hold none. The gap between them leaves room for where exactly the 40 % fill ends.
  EXPECT_GT(picture.countWhere({bar.origin.x + 4, bar.origin.y, 80, bar.size.height}, isRuxiRed), 200u);
  EXPECT_EQ(picture.countWhere({bar.origin.x + 110, bar.origin.y, 120, bar.size.height}, isRuxiRed), 0u);
  EXPECT_TRUE(cell0->tipLable()->isHidden());
  EXPECT_FALSE(cell0->isUserInteractionEnabled());
  // A row made for a full job shows "正在发布..." at once with the spinner, no bar.
  auto cell1 = cellAt<QVPublishProgressCell>(screen, 1);
  // Progress was already 1.0 when the row was made, so the tip doesn't wait; the wait tested
  // further down belongs to a bar that fills up while it is on show.
  EXPECT_EQ(cell1->tipLable()->text(), QVPublishProgressCell::kFinishedTip);
  EXPECT_TRUE(cell1->progressBar()->isHidden());
  EXPECT_TRUE(cell1->spinner()->isAnimating());
  EXPECT_GT(picture.countWhere(inWindow(*cell1->tipLable()), isInk), 40u);
  // A hidden view still has bounds, so its rectangle can be counted; finding no red there shows
  // that the full bar isn't drawn under the tip.
  EXPECT_EQ(picture.countWhere(inWindow(*cell1->progressBar()), isRuxiRed), 0u);
  // A failed row: the failure tip, the arrow, touchable.
  auto cell2 = cellAt<QVPublishProgressCell>(screen, 2);
  // This item also has a progress of 0.4, like the first row, so the check shows that the failed
  // flag outranks the progress.
  EXPECT_EQ(cell2->tipLable()->text(), QVPublishProgressCell::kFailedTip);
  EXPECT_FALSE(cell2->arrowView()->isHidden());
  EXPECT_TRUE(cell2->isUserInteractionEnabled());
  EXPECT_GT(picture.countWhere(inWindow(*cell2->tipLable()), isInk), 80u);
  // The success row says "发布成功", then flips to the share buttons after 2.0 s.
  auto cell3 = cellAt<QVPublishSuccedShareCell>(screen, 3);
  ASSERT_NE(cell3, nullptr);
  EXPECT_GT(picture.countWhere(inWindow(*cell3->successLabel()), isInk), 40u);
  // The rectangle is read before the flip and used again after it, so one and the same area has to
  // go from no green to more than 1000 green pixels.
  auto friends = inWindow(*cell3->friendsButton());
  EXPECT_EQ(picture.countWhere(friends, isShareGreen), 0u);
  picture.write("progress-rows");
  // 1.9 s stops just short of the 2.0 s delay. The next 0.5 s brings the total to 2.4 s, which
  // leaves 0.4 s for the flip itself.
  advance(1.9);
  EXPECT_TRUE(cell3->shareContentView()->isHidden());
  advance(0.5);
  EXPECT_FALSE(cell3->shareContentView()->isHidden());
  // The earlier picture is a snapshot from before the flip, so the buttons need a new render.
  auto flipped = host.render();
  flipped.write("success-row-share");
  EXPECT_GT(flipped.countWhere(friends, isShareGreen), 1000u);
  EXPECT_GT(flipped.countWhere(inWindow(*cell3->momentsButton()), isShareGreen), 1000u);
}

// The tip machine on the clock, through the notifications a job posts.
TEST_F(PublishRows, TheProgressRowFollowsItsJobAndFailsOver) {
  auto screen = openList<PublishRowsListViewController>();
  // The test keeps the item as well as the row, to read the progress written back to it and to
  // mark it as failed later.
  auto item = progressItem("77", 0, false, writePhoto(home.path() + "/p.png"));
  auto row = QVPublishProgressCellItem::initWithProgressItem(item);
  show(screen, {row});
  auto cell = cellAt<QVPublishProgressCell>(screen, 0);
  ASSERT_NE(cell, nullptr);
  // Even a full bar for another session must leave this row at 0; with several jobs going up, each
  // row may follow its own id only.
  postProgress("other", 1.0f);
  EXPECT_EQ(cell->progressBar()->progress(), 0);
  postProgress("77", 0.4f);
  // 0.4 is sent as a float, which widens to about 0.400000006, so an exact comparison with the
  // double would fail.
  EXPECT_NEAR(cell->progressBar()->progress(), 0.4, 1e-6);
  EXPECT_NEAR(item->uploadProgress(), 0.4, 1e-6) << "the row's item follows too";
  postProgress("77", 1.0f);
  advance(0.9);
  EXPECT_TRUE(cell->tipLable()->isHidden()) << "the tip waits 1.0 s after the bar is full";
  // If this repeat restarted the wait, the tip would come at 1.9 s. The clock reaches 1.1 s after
  // the next step and the tip has to be there, so the first schedule must still hold.
  postProgress("77", 1.0f);  // the bar was already full: nothing is scheduled again
  advance(0.2);
  EXPECT_FALSE(cell->tipLable()->isHidden());
  EXPECT_TRUE(cell->finishUpTipShowing());
  // The spinner starts after the tip's fade, so the test gives the fade time to end before
  // looking.
  advance(0.5);
  EXPECT_TRUE(cell->spinner()->isAnimating()) << "the spinner runs once the tip is in";
  EXPECT_TRUE(cell->progressBar()->isHidden());
  // The job fails: the tip fades out, the failure tip fades in; the row is touchable and deaf.
  item->setPublishFailed(true);
  // The flag was set on the item alone. The reload hands the item to a cell again, and that is
  // when the row takes up the failed state.
  screen->tableView()->reloadData();
  host.settle();
  // After a reload the row may be shown by another cell, so the earlier pointer must not be used
  // for the checks that follow.
  cell = cellAt<QVPublishProgressCell>(screen, 0);
  // Long enough for both halves of the change, the old tip fading out and the failure tip fading
  // in.
  advance(0.8);
  EXPECT_TRUE(cell->sendFailedTipShowing());
  EXPECT_EQ(cell->tipLable()->text(), QVPublishProgressCell::kFailedTip);
  EXPECT_FALSE(cell->spinner()->isAnimating());
  EXPECT_TRUE(cell->isUserInteractionEnabled());
  EXPECT_FALSE(cell->shouldProcessNotification());
  // A late notification with the right id must not bring the bar back over the failure tip.
  postProgress("77", 0.2f);
  EXPECT_TRUE(cell->progressBar()->isHidden());
  host.render().write("progress-row-failed");
}

TEST_F(PublishRows, DraftRowsMeasureTheirCaptionAndRevealDelete) {
  auto screen = openList<PublishRowsListViewController>();
  const std::string photo = writePhoto(home.path() + "/d.png");
  // What goes into a draft, followed by what its row must show. The position in the table is also
  // the row number.
  struct Case {
    const char* caption;
    const char* title;
    double commentHeight;  // 0: more than the minimum
    // True when the draft has neither caption nor title, so the row falls back to the pale
    // placeholder text.
    bool grey;
    // False points the draft at a file this test never writes.
    bool photo;
  };
  // The cases are a caption too long for two lines, a short caption, a title standing in for an
  // empty caption, and neither of them. The third must be drawn in dark ink, not as the grey
  // placeholder.
  const std::vector<Case> cases = {
      {"第一行的字很多很多很多很多很多很多很多很多很多很多很多很多第二行的字也很多很多很多很多很多很多很多很多很多很多"
       "第三行",
       "", 0, false, true},
      {"one line", "", 33, false, true},
      {"", "标题", 33, false, true},
      {"", "", 33, true, false},
  };
  std::vector<FWTableCellItemRef> rows;
  for (const auto& c : cases) {
    // The list grows by one on each pass, so the ids run from d0 to d3 and no two cases share a
    // stored draft.
    auto waiting = DatabaseManager::getInstance()->waitingPostWithId(std::string("d") + std::to_string(rows.size()));
    waiting->setCaption(std::string(c.caption));
    waiting->setTitle(std::string(c.title));
    waiting->setImageUrlL(c.photo ? photo : home.path() + "/gone.png");
    // Taken from the fixture's clock, 120 seconds back, which is what makes the time label read
    // two minutes further down.
    waiting->setCreateTime(fnd::Value::date(time.now() - 120));
    auto entry = std::make_shared<QVPostFeedItem>();
    entry->setType(1);
    entry->setPostItem(QVPostItem::itemWithWaitingPost(*waiting));
    auto item = std::make_shared<QVDraftFeedCellItem>();
    // The draft row gets its post wrapped in a feed item, so the list treats it like a row of the
    // feed.
    item->setRawObject(fnd::Value(fnd::ObjectRef(entry)));
    rows.push_back(item);
  }
  show(screen, rows);
  auto picture = host.render();
  picture.write("draft-rows");
  for (size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(i);
    auto item = std::dynamic_pointer_cast<QVDraftFeedCellItem>(rows[i]);
    auto cell = cellAt<QVDraftFeedCell>(screen, static_cast<long>(i));
    ASSERT_NE(cell, nullptr);
    if (cases[i].commentHeight > 0) {
      EXPECT_EQ(item->commentHeight(), cases[i].commentHeight);
      // A 33-point comment with 20 points of margin needs 53, so the 75-point minimum decides the
      // height.
      EXPECT_EQ(item->cellHeight(), 75);
    } else {
      // Two lines of the comment font at most, whatever the caption's length.
      EXPECT_GT(item->commentHeight(), 33);
      EXPECT_LT(item->commentHeight(), 50);
      // With a comment below 50 points the sum stays under 70, so the minimum wins for the long
      // caption as well. The formula is spelled out so that the check still holds if the font's
      // line height changes a little.
      EXPECT_EQ(item->cellHeight(), std::max(75.0, item->commentHeight() + 20));
    }
    const auto label = inWindow(*cell->commentLabel());
    if (cases[i].grey) {
      EXPECT_EQ(cell->commentLabel()->text(), QVDraftFeedCell::kNoCaption);
      // The placeholder has to be pale: no dark pixel at all, and enough mid grey to prove that
      // the text was drawn.
      EXPECT_EQ(picture.countWhere(label, isInk), 0u);
      EXPECT_GT(picture.countWhere(label, isLightInk), 30u);
    } else {
      EXPECT_GT(picture.countWhere(label, isInk), 30u);
    }
    EXPECT_EQ(cell->timeLabel()->text(), "2分钟前");
    const size_t colourful = picture.countWhere(inWindow(*cell->postTinyView()->avatarImageView()),
                                                [](uint32_t p) { return testsupport::pixels::isColourful(p); });
    if (cases[i].photo) {
      EXPECT_GT(colourful, 1000u);
    } else {
      EXPECT_EQ(colourful, 0u) << "a draft whose photo is gone still lists, without a photo";
    }
  }
  // A left swipe reveals "删除"; its tap reaches the list.
  auto cell = cellAt<QVDraftFeedCell>(screen, 1);
  auto rowRect = screen->tableView()->rectForRowAtIndexPath({0, 1});
  // The driver works in window coordinates, so the row's middle is converted first. The swipe
  // starts at x 260 and ends at 140, well inside the 375-point row.
  auto middle = screen->tableView()->convertPointToView({260, rowRect.midY()}, nullptr);
  host.driver().swipe(middle, -120);
  advance(0.5);
  auto button = inWindow(*cell->deleteButton());
  // The button's right edge must lie within the window, with half a point allowed for rounding.
  EXPECT_LE(button.maxX(), 375.5);
  // White adds up to 765 over the three channels, so a sum below 600 counts whatever is clearly
  // darker, without tying the test to the button's colours.
  EXPECT_GT(host.render().countWhere(button, [](uint32_t p) { return red(p) + green(p) + blue(p) < 600; }), 20u);
  host.driver().tap({button.midX(), button.midY()});
  advance(0.1);
  // The tap arrives through the selector registered in the list's constructor, and exactly once.
  EXPECT_EQ(screen->deletes.size(), 1u);
}

// The disk fills while a post is sent and the post is refused: the draft cannot
// be stored, so its row says so (drawn), never "saved to the drafts box". The
// job's folder stays, the store tries again, and once there is room the draft
// is stored and is in the drafts box after a relaunch.
TEST_F(PublishRows, ADraftTheFullDiskCouldNotTakeIsNotCalledSavedAndIsStoredWhenRoomReturns) {
  // The log has to exist before the job is committed, or it could miss notifications that the
  // waits below depend on.
  PublishLog log;
  auto screen = host.open<QVFeedsTableViewController>();
  screen->setShowsPublishProgress(true);
  host.settle();
  api.route("POST", "/api/v1/upload/image", uploadReply("image_1"));
  api.route("POST", "/api/v1/upload/audio", uploadReply("audio_1"));
  api.routes.add("POST", "/api/v1/post", {500, "{\"meta\":{\"status\":500,\"msg\":\"服务器出错了\"}}", {}, true});
  auto job = jobWithFiles();
  writePhoto(*job->imageFilePath());
  job->setCaption(std::string("满了"));
  job->setAudioFilterItem(QVAudioFilterProvider::originalAudioFilterWithOriginalAudioPath(""));
  commit(job);
  const std::string id = job->sessionId();
  // The image, the audio and the post make three requests. The reply to the third is held back,
  // which gives the test time to look at the store and fill the disk before the refusal arrives.
  ASSERT_TRUE(api.server().runMainLoopUntilRequests(3)) << "the post request is held";
  // The column reads 1 while the post is being sent and 0 once it is a draft; the later queries
  // tell the two states apart by it.
  ASSERT_EQ(sql("SELECT committed FROM WaitingPost WHERE qvId='" + id + "'"), "1");
  {
    // The limit must be in force before the held reply is released, since the refusal is what
    // makes the store try to save the draft.
    publishtest::FileSizeLimit full(512);
    api.server().release();
    // The log's key is the notification name, a colon and the session id, so the failure of
    // another job can't end this wait.
    ASSERT_TRUE(waitFor([&] { return log.count(kQVSessionFailedAsDraftNotification + (":" + id)) == 1; }));
    EXPECT_TRUE(DatabaseManager::getInstance()->hasPendingSave());
    advance(1.5);
    full.lift();
  }
  // Room alone changes nothing: the row stays as it was until the store's next try, which comes
  // with the clock.
  EXPECT_EQ(sql("SELECT committed FROM WaitingPost WHERE qvId='" + id + "'"), "1") << "not stored as a draft yet";
  auto cell = cellAt<QVPublishProgressCell>(screen, 0);
  ASSERT_NE(cell, nullptr);
  EXPECT_TRUE(testsupport::labelShows(host, *cell->tipLable(), "发布失败，草稿未能保存"));
  EXPECT_FALSE(testsupport::labelShows(host, *cell->tipLable(), "发布失败，已存至草稿箱"));
  host.render().write("draft-not-kept");
  // Until the draft is stored, this folder holds the picture and sound it will need, so the failed
  // save must not clear it away.
  EXPECT_TRUE(fnd::FileManager::isDirectory(job->fileDir()));
  EXPECT_TRUE(fnd::FileManager::fileExists(*job->imageFilePath()));

  // Room again: the next try stores the draft.
  advance(DatabaseManager::kSaveRetryInterval);
  // The clock has moved by one whole retry interval since the limit was lifted, so a try has
  // fallen due wherever in the interval the lift came.
  EXPECT_FALSE(DatabaseManager::getInstance()->hasPendingSave());
  EXPECT_EQ(sql("SELECT committed, caption FROM WaitingPost WHERE qvId='" + id + "'"), "0|满了");
  // Reopening the store makes the drafts come from what was written to disk, not from objects
  // still in memory.
  home.relaunchStore();
  bool listed = false;
  // The or keeps an earlier match, so rows that follow it can't reset the result.
  for (const auto& row : DatabaseManager::getInstance()->waitingPostDrafts()) listed = listed || row->qvId() == id;
  EXPECT_TRUE(listed) << "in the drafts box after a relaunch";
}

// A draft stored as the post failed says so, as before.
TEST_F(PublishRows, AStoredDraftIsCalledSaved) {
  PublishLog log;
  auto screen = host.open<QVFeedsTableViewController>();
  screen->setShowsPublishProgress(true);
  host.settle();
  api.route("POST", "/api/v1/upload/image", uploadReply("image_1"));
  api.route("POST", "/api/v1/upload/audio", uploadReply("audio_1"));
  // The same refusal as in the test before, but neither held back nor met by a full disk, so the
  // draft can be stored at the first try.
  api.route("POST", "/api/v1/post", "{\"meta\":{\"status\":500,\"msg\":\"服务器出错了\"}}", 500);
  auto job = jobWithFiles();
  writePhoto(*job->imageFilePath());
  job->setAudioFilterItem(QVAudioFilterProvider::originalAudioFilterWithOriginalAudioPath(""));
  commit(job);
  ASSERT_TRUE(waitFor([&] { return log.count(kQVSessionFailedAsDraftNotification + (":" + job->sessionId())) == 1; }));
  // Gives the row time to swap its tip before the label is read.
  advance(1.5);
  auto cell = cellAt<QVPublishProgressCell>(screen, 0);
  ASSERT_NE(cell, nullptr);
  EXPECT_TRUE(testsupport::labelShows(host, *cell->tipLable(), "发布失败，已存至草稿箱"));
  EXPECT_EQ(sql("SELECT committed FROM WaitingPost WHERE qvId='" + job->sessionId() + "'"), "0");
}

// The feed list shows a job's progress at its top, then the new post, and shares from the success row.
TEST_F(PublishRows, TheFeedListShowsAJobGoingUpAndSharesIt) {
  kits::WeChatKit::setAppInstalled(true);
  kits::WeChatKit::registerApp("wx-test");
  PublishLog log;
  auto screen = host.open<QVFeedsTableViewController>();
  screen->setShowsPublishProgress(true);
  host.settle();
  // Holding back the image reply freezes the job in the middle of its upload, so the bar can be
  // read and drawn without racing the server.
  api.routes.add("POST", "/api/v1/upload/image", {200, uploadReply("image_1"), {}, true});
  api.route("POST", "/api/v1/upload/audio", uploadReply("audio_1"));
  // The new post's picture, served on loopback (a share sends the picture the client holds).
  std::vector<uint8_t> rgba(64 * 48 * 4, 200);
  const fnd::Bytes jpeg = ui::Image::fromRGBA(64, 48, rgba.data())->jpegData(0.9);
  api.routes.add("GET", "/pic/640.jpg", {200, std::string(jpeg.begin(), jpeg.end()), {{"Content-Type", "image/jpeg"}}});
  // The picture's address is a pattern whose {w} the client replaces with a width. The route above
  // answers for 640 alone, so another width would leave the picture unloaded.
  api.route("POST", "/api/v1/post",
            "{\"meta\":{\"status\":200,\"msg\":\"\"},\"response\":{\"id\":\"4242\",\"caption\":\"c\","
            "\"image\":{\"urlPattern\":\"http://" +
                api.host() + "/pic/{w}.jpg\"}}}");
  // The tag's timeline comes back empty, so a refresh adds no posts that could be mistaken for the
  // new one.
  api.route("GET", "/api/v2/timeline/tag/new_new", "{\"meta\":{\"status\":200},\"response\":{}}");
  auto job = jobWithFiles();
  writePhoto(*job->imageFilePath());
  job->setSyncToWechat(false);  // shared only from the success row below
  commit(job);
  host.settle();
  // This is a copy of the list's rows at this moment, which is why it is read again after each
  // change.
  auto rows = screen->rows();
  ASSERT_GE(rows.cellItemsCount(), 1u);
  auto progress = std::dynamic_pointer_cast<QVPublishProgressCellItem>(rows.cellItemForRow(0));
  ASSERT_NE(progress, nullptr);
  EXPECT_EQ(progress->progressItem()->qvId(), job->sessionId());
  auto cell = cellAt<QVPublishProgressCell>(screen, 0);
  ASSERT_NE(cell, nullptr);
  // With the image reply held back, the bar rests at 0.4.
  EXPECT_NEAR(cell->progressBar()->progress(), 0.4, 1e-6);
  auto picture = host.render();
  picture.write("feed-list-uploading");
  EXPECT_GT(picture.countWhere(inWindow(*cell->progressBar()), isRuxiRed), 100u);
  api.server().release();
  const std::string succeeded = std::string(kQVRUXIPublishSucceedNotification) + ":" + job->sessionId();
  ASSERT_TRUE(waitFor([&] { return log.count(succeeded) == 1; }));
  host.settle();
  rows = screen->rows();
  ASSERT_GE(rows.cellItemsCount(), 3u);
  EXPECT_TRUE(std::dynamic_pointer_cast<QVPublishSuccedShareCellItem>(rows.cellItemForRow(0)));
  auto card = rows.cellItemForRow(1);
  ASSERT_TRUE(card && card->as<QVPostFeedItem>());
  // The card carries the id from the server's reply, not the session id that the progress row
  // used.
  EXPECT_EQ(card->as<QVPostFeedItem>()->postItem()->qvId(), "4242");
  // The card's picture in the cache, as a shown card loads it.
  bool loaded = false;
  // The failure block does nothing, so a failed load shows up as the wait below running out. The
  // success block writes to a local by reference, so the test has to wait for it here.
  QVResourceLoader::loadImageWithUrlSuccessFailure(
      card->as<QVPostFeedItem>()->postItem()->imageUrlL(), [&](const fnd::Bytes&) { loaded = true; }, [] {});
  ASSERT_TRUE(waitFor([&] { return loaded; }));
  // Passes the success row's 2.0 s delay, so the share buttons are up before one is tapped.
  advance(2.5);
  auto share = cellAt<QVPublishSuccedShareCell>(screen, 0);
  ASSERT_NE(share, nullptr);
  host.render().write("feed-list-published");
  // The moments button, touched 8 points outside its square.
  auto moments = inWindow(*share->momentsButton());
  // The tap lands to the right of the drawn button, so it only works if the touch area is larger
  // than the picture.
  host.driver().tap({moments.maxX() + 8, moments.midY()});
  advance(0.1);
  auto shares = kits::WeChatKit::recorder().callsNamed("sendMessageRequest");
  ASSERT_EQ(shares.size(), 1u);
  // The scene tells the two share buttons apart: the moments button must send to the timeline.
  EXPECT_EQ(shares[0].arguments.get("scene"), fnd::Value(kits::WeChatKit::kSceneTimeline));
  // The next publish drops the success row and its card.
  time.clock().advanceBy(1);
  api.route("POST", "/api/v1/upload/image", uploadReply("image_2"));
  auto next = jobWithFiles();
  commit(next);
  host.settle();
  rows = screen->rows();
  ASSERT_GE(rows.cellItemsCount(), 1u);
  EXPECT_TRUE(std::dynamic_pointer_cast<QVPublishProgressCellItem>(rows.cellItemForRow(0)));
  // Looks through the whole list, not just the top, because the old success row could also have
  // been pushed down by the new job.
  for (uint64_t i = 0; i < rows.cellItemsCount(); ++i) {
    EXPECT_FALSE(std::dynamic_pointer_cast<QVPublishSuccedShareCellItem>(rows.cellItemForRow(i)));
  }
  const std::string nextSucceeded = std::string(kQVRUXIPublishSucceedNotification) + ":" + next->sessionId();
  // Lets the second job run to its end, so no upload is still under way when the fixture is torn
  // down.
  ASSERT_TRUE(waitFor([&] { return log.count(nextSucceeded) == 1; }));
}

}  // namespace
