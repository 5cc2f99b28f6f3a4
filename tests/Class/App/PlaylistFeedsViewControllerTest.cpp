// The playlist screen against the loopback API: the playlist's posts as rows
// over the blurred picture of the playing post (drawn: white names over a
// coloured background, the wave on the playing row only), the mark following
// the player, a tap swapping the delegate to the post, the rows' descriptions,
// the "playlist" link and the play-mode screens' ticks.
#include <gtest/gtest.h>

#include "Class/App/AppDelegate.h"
#include "Class/App/QVMainTabViewController.h"
#include "Class/App/QVURLHandler.h"
#include "Class/Controllers/Playlist/QVPlayListCell.h"
#include "Class/Controllers/Playlist/QVPlayListCellItem.h"
#include "Class/Controllers/Playlist/QVPlaylistAutoPlaySettingsViewController.h"
#include "Class/Controllers/Playlist/QVPlaylistFeedsViewController.h"
#include "Class/Controllers/RUXI-Common/QVRXNavigationController.h"
#include "Class/Controllers/RUXI-Common/QVWaveAnimationView.h"
#include "Class/RUXI-Common/Items/QVAudioItem.h"
#include "Class/RUXI-Common/Items/QVPersonItem.h"
#include "Class/RUXI-Common/Items/QVPostItem.h"
#include "Class/RUXI-Common/Lists/FWTableView.h"
#include "Class/RUXI-Common/Lists/QVDefaultCellItem.h"
#include "Class/RUXI-Common/Media/Player/QVFeedPlayingPlaceHolder.h"
#include "Class/RUXI-Common/Media/Player/QVPlaylist.h"
#include "Class/RUXI-Common/Media/Player/QVTFeedPlayer.h"
#include "Class/RUXI-network/WebServicesCore/WSQVAccountItem.h"
#include "Platform/UI/Image.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/TestDriver.h"
#include "Platform/UI/Window.h"
#include "tests/support/client/ScreenTest.h"

namespace {

// Drives the playlist screen, its two mode screens and the link that opens it, checking both their
// state and the drawn pixels. The fixture puts three posts into the shared player's playlist, and
// the screens read their rows, marks and modes from that player and playlist. The picture made
// here, one flat red, answers the image requests, so the blurred background has a colour the tests
// can count. Taps go through the host's driver, and the results are read back from the playlist,
// the recorder or the navigation stack.
std::string playlistJpeg() {
  constexpr int kSide = 64;
  std::vector<uint8_t> rgba(kSide * kSide * 4);
  for (size_t i = 0; i < rgba.size(); i += 4) {
    rgba[i] = 220;
    rgba[i + 1] = 60;
    rgba[i + 2] = 40;
    rgba[i + 3] = 255;
  }
  auto jpeg = ui::Image::fromRGBA(kSide, kSide, rgba.data())->jpegData(0.9);
  return std::string(jpeg.begin(), jpeg.end());
}

// Stands in for the screen's delegate and keeps the ids of the posts it is handed, in order. A
// post without an id is kept as an empty string, so an unexpected call still shows in the list.
class SwapRecorder : public fnd::Object, public QVPlaylistFeedsViewControllerDelegate {
 public:
  RUXI_CLASS(SwapRecorder, fnd::Object)
  void qvPlaylistFeedsViewControllerSwapToPost(const std::shared_ptr<QVPostItem>& post) override {
    swapped.push_back(post->qvId().value_or(""));
  }
  std::vector<std::string> swapped;
};

class PlaylistFeedsViewControllerTest : public testsupport::ScreenTest {
 protected:
  // Fills the playlist before any screen exists, since the tests expect three rows as soon as one
  // has opened. Requests without a route of their own, such as /img/pl0.jpg, get the red JPEG.
  void SetUp() override {
    api.fallback(playlistJpeg(), 200, {{"Content-Type", "image/jpeg"}});
    for (int i = 0; i < 3; ++i) {
      auto post = std::make_shared<QVPostItem>();
      post->setQvId("pl" + std::to_string(i));
      auto author = std::make_shared<QVPersonItem>();
      author->setName("听众" + std::to_string(i));
      post->setAuthor(author);
      auto audio = std::make_shared<QVAudioItem>();
      audio->setLength(30 + i);
      // The sound never comes: the player stays on the post while the test looks.
      audio->setUrl("http://" + api.host() + "/audio/pl" + std::to_string(i) + ".mp3");
      // Without this route the sound request would drop to the fallback and be answered with the
      // JPEG.
      api.routes.add("GET", "/audio/pl" + std::to_string(i) + ".mp3",
                     testsupport::RouteReply{200, "", {{"Content-Type", "audio/mpeg"}}, true});
      post->setAudioItem(audio);
      post->setImageUrlK("http://" + api.host() + "/img/pl" + std::to_string(i) + ".jpg");
      // Only the first post has a caption, so the other rows must show the placeholder
      // description.
      if (i == 0) post->setCaption(std::string("海边的风"));
      posts.push_back(post);
    }
    QVTFeedPlayer::getInstance()->playlist()->setPlaylistPostItems(posts);
  }
  // Puts another screen underneath first, so the playlist has something to go back to after a tap.
  // The wait's condition is never true, so it runs its full second and lets the pictures and the
  // layout arrive.
  std::shared_ptr<QVPlaylistFeedsViewController> openPlaylist() {
    auto first = std::make_shared<QVPlaylistAutoPlaySettingsViewController>();
    host.open(first);
    auto screen = std::make_shared<QVPlaylistFeedsViewController>();
    screen->setDelegate(recorder);
    host.navigationController()->pushViewController(screen, false);
    host.waitFor([] { return false; }, 1);
    return screen;
  }
  // Gives null when the table has no cell for the row or the cell is of another class.
  std::shared_ptr<QVPlayListCell> cellAt(QVPlaylistFeedsViewController& screen, long row) {
    return std::dynamic_pointer_cast<QVPlayListCell>(screen.tableView()->cellForRowAtIndexPath({0, row}));
  }
  std::vector<std::shared_ptr<QVPostItem>> posts;
  // Owned by the fixture, so it lives through the whole test whatever kind of reference the screen
  // keeps to its delegate.
  std::shared_ptr<SwapRecorder> recorder = std::make_shared<SwapRecorder>();
};

TEST_F(PlaylistFeedsViewControllerTest, ThePlayingRowIsMarkedOverTheBlurredPicture) {
  auto player = QVTFeedPlayer::getInstance();
  // Playing starts before the screen opens, so this covers a screen that must find the playing row
  // by itself rather than be told of a change.
  player->playObject(std::make_shared<QVFeedPlayingPlaceHolder>(posts[1]));
  auto screen = openPlaylist();
  ASSERT_EQ(screen->rows().cellItemsCount(), 3u);
  ASSERT_TRUE(screen->currentPlayIndexPath());
  EXPECT_EQ(screen->currentPlayIndexPath()->row, 1);
  ASSERT_TRUE(host.waitFor([&] { return screen->backGroundImageView()->image() != nullptr; }, 30));
  host.waitFor([] { return false; }, 1);
  for (long row = 0; row < 3; ++row) {
    auto cell = cellAt(*screen, row);
    ASSERT_TRUE(cell) << row;
    EXPECT_EQ(cell->nameLabel()->text(), "听众" + std::to_string(row));
    EXPECT_EQ(cell->waveAnimationView()->isHidden(), row != 1) << row;
  }
  EXPECT_EQ(cellAt(*screen, 0)->descriptionLabel()->text(), "海边的风");
  EXPECT_EQ(cellAt(*screen, 2)->descriptionLabel()->text(), "暂无描述");

  auto picture = host.render();
  picture.write("playlist");
  // The blurred red picture fills the screen behind the rows, the bar's strip included.
  auto reddish = [](uint32_t p) {
    using namespace testsupport::pixels;
    // Red has to lead both other channels by more than 40. The source colour 220, 60, 40 passes
    // easily (220 > 100 and 220 > 80), while white and grey fail because their channels are equal.
    return red(p) > green(p) + 40 && red(p) > blue(p) + 40;
  };
  // The areas are in points but the count is in pixels, four to each square point. The 375 by 300
  // area holds 450000 pixels, and more than 225000 of them must be reddish, which leaves room for
  // text and cells.
  EXPECT_GT(picture.countWhere({0, 300, 375, 300}, reddish), 375u * 300 * 4 / 2) << "the background";
  EXPECT_GT(picture.countWhere({0, 0, 375, 20}, reddish), 375u * 20 * 4 / 2) << "the bar's strip";
  // White text: the title in the bar and the names in the rows.
  auto white = [](uint32_t p) {
    using namespace testsupport::pixels;
    return red(p) > 235 && green(p) > 235 && blue(p) > 235;
  };
  EXPECT_GT(picture.countWhere({100, 20, 175, 44}, white), 40u) << "the title";
  auto table = screen->tableView();
  // Row rectangles are in the table's own coordinates; converting them to a null view gives window
  // coordinates, which the picture uses.
  ui::Rect second = table->convertRectToView(table->rectForRowAtIndexPath({0, 1}), nullptr);
  EXPECT_GT(picture.countWhere({second.x() + 73, second.y() + 15, 150, 15}, white), 20u) << "a name";
  EXPECT_GT(picture.countWhere({second.maxX() - 26, second.y() + 30, 16, 20}, white), 10u) << "the wave";
  ui::Rect third = table->convertRectToView(table->rectForRowAtIndexPath({0, 2}), nullptr);
  // The same box that held the wave in the playing row must have no white pixel here, which shows
  // that the white counted above came from the wave and not from something every row draws.
  EXPECT_EQ(picture.countWhere({third.maxX() - 26, third.y() + 30, 16, 20}, white), 0u) << "no wave";

  // The player moves on: the mark follows; a stop clears it.
  player->playObject(std::make_shared<QVFeedPlayingPlaceHolder>(posts[2]));
  // Posted after playObject, so that when the screen reacts the player is already on the third
  // post.
  fnd::NotificationCenter::defaultCenter().post(kQVTFeedPlayerObjectPlaylistNext);
  host.settle();
  EXPECT_TRUE(cellAt(*screen, 1)->waveAnimationView()->isHidden());
  EXPECT_FALSE(cellAt(*screen, 2)->waveAnimationView()->isHidden());
  player->stopWithPlayerLevel(1);
  host.settle();
  for (long row = 0; row < 3; ++row) EXPECT_TRUE(cellAt(*screen, row)->waveAnimationView()->isHidden()) << row;
}

TEST_F(PlaylistFeedsViewControllerTest, ATapSwapsToThePostAndGoesBack) {
  auto screen = openPlaylist();
  EXPECT_FALSE(screen->currentPlayIndexPath()) << "nothing plays";
  auto table = screen->tableView();
  ui::Rect row = table->convertRectToView(table->rectForRowAtIndexPath({0, 2}), nullptr);
  // The tap point lies well inside the third row, 150 points from its left edge and 40 down.
  host.driver().tap({row.x() + 150, row.y() + 40});
  host.waitFor([] { return false; }, 1);
  // Comparing the whole list also proves that one tap makes exactly one swap.
  EXPECT_EQ(recorder->swapped, std::vector<std::string>{"pl2"});
  EXPECT_EQ(host.navigationController()->viewControllers().size(), 1u);
}

TEST_F(PlaylistFeedsViewControllerTest, TheContinuousPlayScreenTicksTheStoredModeAndStoresAChoice) {
  WSQVAccountItem::getInstance()->setUid("42");
  auto playlist = QVTFeedPlayer::getInstance()->playlist();
  // Stored before the mode screen is made, so the tick on row 1 must come from the playlist and
  // not from a default of the screen.
  playlist->setPlaylistAutoPlayMode(1);
  auto first = std::make_shared<QVPlaylistFeedsViewController>();
  host.open(first);
  auto modes = std::make_shared<QVPlaylistAutoPlaySettingsViewController>();
  host.navigationController()->pushViewController(modes, false);
  host.settle();
  ASSERT_EQ(modes->rows().cellItemsCount(), 3u);
  for (uint64_t i = 0; i < 3; ++i) {
    auto row = std::dynamic_pointer_cast<QVDefaultCellItem>(modes->rows().cellItemForRow(i));
    // An accessory type of 1 is the tick and 0 is none. The row number doubles as the mode value,
    // so row i also carries the text for mode i.
    EXPECT_EQ(row->cellAccessoryType(), i == 1 ? 1 : 0) << i;
    EXPECT_EQ(row->titleString(), QVPlaylist::stringDescriptionWithAutoPlayMode(i));
  }
  auto table = modes->tableView();
  ui::Rect last = table->convertRectToView(table->rectForRowAtIndexPath({0, 2}), nullptr);
  host.driver().tap({last.x() + 100, last.midY()});
  host.waitFor([] { return false; }, 1);
  EXPECT_EQ(playlist->playlistAutoPlayMode(), 2u);
  // The choice also closes the screen: of the two on the stack only the first is left.
  EXPECT_EQ(host.navigationController()->viewControllers().size(), 1u);
}

TEST_F(PlaylistFeedsViewControllerTest, ThePlaylistLinkOpensTheScreenWhenSignedIn) {
  auto delegate = AppDelegate::sharedAppDelegate();
  auto tabs = QVMainTabViewController::getInstance();
  // The start screen and the main tabs are set to the same object before the navigation controller
  // is asked for, so the link acts on the tabs that are on show.
  delegate->setStartScreenMaker([tabs] { return tabs; });
  delegate->setMainTabViewController(tabs);
  auto root = delegate->navigationController();
  host.window().setRootViewController(root);
  host.settle();
  // Tried first with nobody signed in, when the link must be refused; the same address succeeds
  // below once the account has a token and a user id.
  EXPECT_FALSE(QVURLHandler::handleOpenURL("ruxizezazed://playlist", delegate));
  auto account = WSQVAccountItem::getInstance();
  account->setAccessToken("tok-playlist");
  account->setUid("42");
  EXPECT_TRUE(QVURLHandler::handleOpenURL("ruxizezazed://playlist", delegate));
  host.settle();
  // The cast gives null if another screen is on top, so the assertion after it checks both that a
  // screen was pushed and that it is the right one.
  auto screen = std::dynamic_pointer_cast<QVPlaylistFeedsViewController>(root->topViewController());
  ASSERT_TRUE(screen);
  EXPECT_EQ(screen->rows().cellItemsCount(), 3u);
}

}  // namespace

namespace {

// The sleep timer, presented as it expects: seven modes, the stored one ticked
// (drawn), a choice starts the timer and closes the screen, and when the time
// is up the player stops and the mode goes back to "关闭".
TEST_F(PlaylistFeedsViewControllerTest, TheSleepTimerTicksItsModeAndStopsThePlayerWhenTheTimeIsUp) {
  auto player = QVTFeedPlayer::getInstance();
  auto playlist = player->playlist();
  auto first = std::make_shared<QVPlaylistAutoPlaySettingsViewController>();
  host.open(first);
  auto sleep = std::make_shared<QVPlaylistSleepModeSettingsViewController>();
  first->presentViewController(std::make_shared<QVRXNavigationController>(sleep), false);
  host.settle();
  EXPECT_EQ(sleep->title(), "睡眠定时器");
  ASSERT_EQ(sleep->rows().cellItemsCount(), 7u);
  for (uint64_t i = 0; i < 7; ++i) {
    auto row = std::dynamic_pointer_cast<QVDefaultCellItem>(sleep->rows().cellItemForRow(i));
    EXPECT_EQ(row->titleString(), QVPlaylist::stringDescriptionWithSleepMode(i)) << i;
    // No sleep mode has been chosen yet, so the tick belongs on row 0.
    EXPECT_EQ(row->cellAccessoryType(), i == 0 ? 1 : 0) << i;
  }
  auto table = sleep->tableView();
  // Works out the rectangle afresh at each call, in window coordinates, for use both with the
  // picture and with taps.
  auto rowRect = [&](long row) { return table->convertRectToView(table->rectForRowAtIndexPath({0, row}), nullptr); };
  auto picture = host.render();
  picture.write("sleep-timer");
  auto inked = [](uint32_t p) {
    using namespace testsupport::pixels;
    // One channel below 200 is enough, so coloured marks count as well as dark ones, while a white
    // or nearly white background doesn't.
    return red(p) < 200 || green(p) < 200 || blue(p) < 200;
  };
  const ui::Rect off = rowRect(0), fiveMinutes = rowRect(1);
  EXPECT_GT(picture.countWhere({off.x() + 10, off.y() + 10, 150, off.height() - 20}, inked), 40u) << "\"关闭\"";
  EXPECT_GT(picture.countWhere({off.maxX() - 45, off.y() + 5, 40, off.height() - 10}, inked), 15u) << "its tick";
  // The same strip at the right edge as for the ticked row, which shows that the ink found there
  // was the tick and not a decoration shared by all rows.
  EXPECT_EQ(picture.countWhere({fiveMinutes.maxX() - 45, fiveMinutes.y() + 5, 40, fiveMinutes.height() - 10}, inked),
            0u)
      << "no tick on another mode";

  // A post plays; "15分钟后结束" is chosen.
  player->playObject(std::make_shared<QVFeedPlayingPlaceHolder>(posts[0]));
  host.settle();
  // Makes sure something is playing before the timer is set; otherwise the silence at the end
  // would prove nothing.
  ASSERT_TRUE(player->isPlayingWithObject(QVFeedPlayingPlaceHolder(posts[0])));
  const ui::Rect fifteen = rowRect(3);
  host.driver().tap({fifteen.x() + 100, fifteen.midY()});
  host.waitFor([] { return false; }, 1);
  EXPECT_EQ(playlist->playlistSleepMode(), 3u);
  ASSERT_TRUE(playlist->sleepTimer());
  EXPECT_EQ(first->presentedViewController(), nullptr) << "the screen closes itself";

  // A minute before the end the post still plays (its sound is on its way); at 900 s it pauses.
  auto sounding = [&] {
    // Buffering counts as sounding because the audio reply never arrives, so the player can be
    // waiting for data for as long as the post is on.
    const int state = player->playerPlayStateWithObject(QVFeedPlayingPlaceHolder(posts[0]));
    return state == QVTAudioPlayer::Buffering || state == QVTAudioPlayer::Playing;
  };
  // The wait after the tap already used 1 of the 900 seconds, so another 839 bring the total to
  // 840, a minute before the end.
  host.waitFor([] { return false; }, 900 - 1 - 60);
  EXPECT_TRUE(sounding());
  EXPECT_EQ(playlist->playlistSleepMode(), 3u);
  // Brings the total to 901 seconds, one past the end, so the check doesn't fall on the exact
  // moment the timer fires.
  host.waitFor([] { return false; }, 61);
  EXPECT_FALSE(sounding()) << "state " << player->playerPlayStateWithObject(QVFeedPlayingPlaceHolder(posts[0]));
  EXPECT_EQ(playlist->playlistSleepMode(), 0u) << "back to 关闭";
  // The timer object must be gone as well as the mode reset, so that nothing is left to stop a
  // later post.
  EXPECT_FALSE(playlist->sleepTimer());
}

}  // namespace
