// The full-screen player and its parts against the loopback API: the panel's
// counts, times, seeking and silent layout; the cache control's faces; the
// screen opened by the preset handler plays the post with the playlist, pages
// by previous and next (enabled by the post's place in the list), follows the
// player to another post of the list, repeats with presses held 1.5 s apart on
// every screen, likes at once with a rollback on a refusal, alerts once on a
// deleted post and hands over to a new post screen on the opener's controller.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Class/Controllers/Account/QVCheckLoginManager.h"
#include "Class/Controllers/PostDetail/QVFeedDetailAudioControlView.h"
#include "Class/Controllers/PostDetail/QVFeedDetailAudioToolBar.h"
#include "Class/Controllers/PostDetail/QVFeedDetailPlayerViewController.h"
#include "Class/Controllers/PostDetail/QVFeedDetailViewController.h"
#include "Class/Controllers/PostDetail/QVPresetHandler.h"
#include "Class/Controllers/Playlist/QVPlaylistFeedsViewController.h"
#include "Class/Controllers/PostDetail/QVPreviewImageButton.h"
#include "Class/RUXI-Common/Images/QVTImageView.h"
#include "Class/Controllers/RUXI-Common/QVAudioPlayButton.h"
#include "Class/Controllers/RUXI-Common/QVPostDownloadAnimationView.h"
#include "Class/Controllers/RUXI-Common/QVRXNavigationController.h"
#include "Class/Controllers/RUXI-Common/QVSlider.h"
#include "Class/Controllers/RUXI-Common/TZAlertCenter.h"
#include "Class/RUXI-Common/Items/QVAudioItem.h"
#include "Class/RUXI-Common/Items/QVConstantItem.h"
#include "Class/RUXI-Common/Items/QVPersonItem.h"
#include "Class/RUXI-Common/Items/QVPostItem.h"
#include "Class/RUXI-Common/Lists/FWTableView.h"
#include "Class/RUXI-Common/Media/Player/QVFeedPlayingPlaceHolder.h"
#include "Class/RUXI-Common/Media/Player/QVPlaylist.h"
#include "Class/RUXI-Common/Media/Player/QVTFeedPlayer.h"
#include "Class/RUXI-network/WebServicesCore/WSQVAccountItem.h"
#include "Class/RUXI-network/WebServicesCore/WSQVUserSettings.h"
#include "Platform/Foundation/Clock.h"
#include "Platform/Foundation/Json.h"
#include "Platform/UI/AlertView.h"
#include "Platform/UI/Application.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/Image.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/NavigationController.h"
#include "Platform/UI/TestDriver.h"
#include "Platform/UI/Window.h"
#include "QVCore/VyCore/Core/Categories/UIView+Tools.h"
#include "tests/Class/Controllers/PostDetail/PostDetailTestSupport.h"
#include "tests/support/client/AlertTaps.h"
#include "tests/support/client/ScreenTest.h"
#include "tests/support/client/DrawnToast.h"

namespace {

// The details path without its query. Counting requests by it takes in every post, so a test that
// cares about one post has to look for the id in the request target.
constexpr const char* kPostInfoPath = "/api/v2/post";
constexpr const char* kFavorPath = "/api/v1/favor";

// Records the panel's presses.
class PanelListener : public fnd::Object, public QVFeedDetailAudioControlViewDeleagte {
 public:
  RUXI_CLASS(PanelListener, fnd::Object)
  void qvFeedDetailAudioControlViewDetailInfoButtonPressed() override { presses.push_back("details"); }
  void qvFeedDetailAudioControlViewShareButtonPressed() override { presses.push_back("share"); }
  void qvFeedDetailAudioControlViewCommentButtonPressed() override { presses.push_back("comment"); }
  // The flag is the state being asked for, not the present one: a press on a panel that is not
  // liked is recorded as "like 1", on a liked one as "like 0".
  void qvFeedDetailAudioControlViewLikeButtonPressedWithLiked(bool liked) override {
    presses.push_back(liked ? "like 1" : "like 0");
  }
  void qvFeedDetailAudioControlViewPlayModelButtonPressed() override { presses.push_back("repeat"); }
  void qvFeedDetailAudioControlViewPreviousButtonPressed() override { presses.push_back("previous"); }
  void qvFeedDetailAudioControlViewPlayButtonPressed() override { presses.push_back("play"); }
  void qvFeedDetailAudioControlViewNextButtonPressed() override { presses.push_back("next"); }
  void qvFeedDetailAudioControlViewDownloadViewPressedWithView(QVPostDownloadAnimationView&) override {
    presses.push_back("cache");
  }
  // Seeks are kept apart from the presses, so a test can count how many seeks one drag makes
  // without picking them out of the button names.
  void qvFeedDetailAudioControlViewSliderValueDidChangedWithValue(double value) override { seeks.push_back(value); }
  std::vector<std::string> presses;
  std::vector<double> seeks;
};

// The screen below the player: it hears which post the player was left on.
class SwapListener : public fnd::Object, public QVFeedDetailPlayerViewControllerDelegate {
 public:
  RUXI_CLASS(SwapListener, fnd::Object)
  void qvFeedDetaillPlayerViewControllerSwapToPost(const std::shared_ptr<QVPostItem>& post) override {
    // A missing post is recorded as "nil" and a post without an id as an empty string, so the two
    // cases stay distinct in a failed comparison.
    swaps.push_back(post ? post->qvId().value_or("") : "nil");
  }
  std::vector<std::string> swaps;
};

// Creates the shared constants when there are none yet, then sets the flag. Tests that want the
// cache control call it before they build a panel or present the player.
void setCacheOffline(bool on) {
  auto constants = WSQVUserSettings::sharedConstantItem();
  if (!constants) {
    constants = std::make_shared<QVConstantItem>();
    WSQVUserSettings::getInstance()->setConstantItem(constants);
  }
  constants->setIos_cache_offline(on);
}

class QVFeedDetailPlayerTest : public testsupport::ScreenTest {
 protected:
  // The one-time swipe hint has been seen.
  QVFeedDetailPlayerTest() {
    WSQVUserSettings::getInstance()->setPlayerPlaylistIntroShown(true);
    WSQVUserSettings::getInstance()->setDetailPlaylistIntroShown(true);
  }
  // The player, account, alert centre and settings are shared by the whole process. Without these
  // resets a playlist, a sign-in, a waiting alert or the cache flag would leak into the next test.
  ~QVFeedDetailPlayerTest() override {
    QVTFeedPlayer::getInstance()->resetForTesting();
    WSQVAccountItem::getInstance()->reset();
    TZAlertCenter::resetForTesting();
    ui::AlertView::resetForTesting();
    setCacheOffline(false);
  }
  // Returns the fields without the outer braces, so post() can wrap them as an item and
  // routePostInfo() can set them inside a response. The id goes into the JSON and the addresses as
  // it is, so it must be plain text without quotes: "p1" gives /photo/p1.png and /a/p1.mp3, the
  // paths servePost() answers.
  std::string postFields(const std::string& id, int64_t likes, bool favored, int length = 2,
                         int64_t comments = 0) const {
    return R"("id":")" + id + R"(","captionEx":"说说 )" + id + R"(","author":{"id":"a)" + id + R"(","name":"作者)" +
           id + R"("},"imageLarge":"http://)" + api.host() + "/photo/" + id + R"(.png","audio":{"url":"http://)" +
           api.host() + "/a/" + id + R"(.mp3","length":)" + std::to_string(length) + R"(},"likesCount":)" +
           std::to_string(likes) + R"(,"favored":)" + (favored ? "true" : "false") + R"(,"commentsCount":)" +
           std::to_string(comments) + R"(,"playedCount":3)";
  }
  // Every call parses a new item. The tests compare items by pointer, so a test keeps the one it
  // made and does not call post() again for the same id.
  std::shared_ptr<QVPostItem> post(const std::string& id, int64_t likes = 1, bool favored = false, int length = 2) {
    return QVRawItem::createWithDict<QVPostItem>(fnd::parseJson("{" + postFields(id, likes, favored, length) + "}"));
  }
  // The route is set for the path alone, so the answer carries this post whatever id the request
  // names. Tests that move between posts mostly route a refusal instead, which leaves each item as
  // it was made.
  void routePostInfo(const std::string& id, int64_t likes, int64_t comments = 0) {
    api.route("GET", kPostInfoPath,
              R"({"meta":{"status":200,"msg":"OK"},"response":{"post":{)" + postFields(id, likes, false, 2, comments) +
                  R"(},"giftCount":0}})");
  }
  // A plain one-colour picture lets the drawing tests recognise the post by its colour at a single
  // point.
  void servePost(const std::string& id, uint32_t colour) {
    api.routes.add("GET", "/photo/" + id + ".png",
                   {200, postdetailtest::solidPng(colour, 320), {{"Content-Type", "image/png"}}});
    // Static, so the sound file is read once and every post is served the same voice.
    static const std::string voice = testsupport::sourceFileText("tests/fixtures/media/speech.mp3");
    api.routes.add("GET", "/a/" + id + ".mp3", {200, voice, {{"Content-Type", "audio/mpeg"}}});
  }
  // Fills in the token, the id and the person together; the fixture's destructor takes them out
  // again through reset().
  void signIn() {
    auto account = WSQVAccountItem::getInstance();
    account->setAccessToken(std::string("token-50"));
    account->setUid(std::string("me"));
    auto me = std::make_shared<QVPersonItem>();
    me->setQvId("me");
    me->setName("我");
    account->setMyselfPersonItem(me);
  }
  // The player presented by the preset handler from the host's screen.
  std::shared_ptr<QVFeedDetailPlayerViewController> present(const std::shared_ptr<QVPostItem>& shown,
                                                            const std::vector<std::shared_ptr<QVPostItem>>& list,
                                                            const fnd::ObjectRef& delegate = nullptr) {
    // The host screen is opened only when there is no controller yet, so a test can present the
    // player a second time on the same controller.
    if (!host.navigationController()) host.open<postdetailtest::HostScreen>();
    QVPresetHandler::getInstance()->presetDetailPlayerFromViewController(host.navigationController(), delegate, 2, 0,
                                                                         shown, list, nullptr, false);
    host.settle();
    // The condition is never true, so waitFor() runs for its full time: half a second for the
    // presentation to finish. The same form serves as a plain delay throughout these tests.
    host.waitFor([] { return false; }, 0.5);
    auto nav =
        std::dynamic_pointer_cast<ui::NavigationController>(host.navigationController()->presentedViewController());
    // Gives null when nothing was presented, or when something other than the player is on top, so
    // callers assert the result before using it.
    return nav ? std::dynamic_pointer_cast<QVFeedDetailPlayerViewController>(nav->topViewController()) : nullptr;
  }
  std::string title(const std::shared_ptr<ui::Button>& b) { return b->titleForState(ui::ControlState::Normal); }
};

using QVFeedDetailAudioControlViewTest = QVFeedDetailPlayerTest;

}  // namespace

// ---- The panel ------------------------------------------------------------------------------------------

TEST_F(QVFeedDetailAudioControlViewTest, CountsTimesAndTheTopRowFromTheRight) {
  auto panel = std::make_shared<QVFeedDetailAudioControlView>(ui::Rect{0, 0, 375, 184});
  struct Case {
    int64_t count;
    const char* title;
  };
  // 999 is the last count written out; from 1000 on the title stays at "999+". The leading space
  // is part of the title. The like count is held at 7 to show that the comment count does not
  // touch it.
  for (const Case& c : {Case{0, " 0"}, Case{999, " 999"}, Case{1000, " 999+"}, Case{123456, " 999+"}}) {
    panel->updateWithCommentCount(c.count, 7);
    EXPECT_EQ(title(panel->commentButton()), c.title);
    EXPECT_EQ(title(panel->likeButton()), " 7");
    // The like button's right edge stays at 360 whatever the titles say, and the other two are
    // placed leftwards from it. A wider " 999+" therefore pushes the share button to the left and
    // leaves the 20-point gaps alone.
    EXPECT_DOUBLE_EQ(UIViewTools::right(*panel->likeButton()), 375 - 15);
    EXPECT_NEAR(UIViewTools::left(*panel->likeButton()) - UIViewTools::right(*panel->commentButton()), 20, 1e-9);
    EXPECT_NEAR(UIViewTools::left(*panel->commentButton()) - UIViewTools::right(*panel->shareButton()), 20, 1e-9);
  }
  // Read before any length is set: the label starts with a time, not empty.
  EXPECT_EQ(panel->totalTimelabel()->text(), "00:00");
  struct Time {
    int64_t seconds;
    const char* text;
  };
  // Hours appear from 3600 seconds on and have no leading zero. 3725 is 3600 + 2 * 60 + 5, hence
  // "1:02:05", while 3599 still reads "59:59".
  for (const Time& t : {Time{59, "00:59"}, Time{3599, "59:59"}, Time{3600, "1:00:00"}, Time{3725, "1:02:05"}}) {
    panel->setTotalLength(t.seconds);
    EXPECT_EQ(panel->totalTimelabel()->text(), t.text);
  }
  EXPECT_EQ(panel->playButton()->spinnerFrame(), (ui::Rect{23, 25, 20, 16}));
}

TEST_F(QVFeedDetailAudioControlViewTest, DraggingShowsThePlayedTimeAndSeeksOnRelease) {
  auto screen = host.open<postdetailtest::HostScreen>();
  auto panel = std::make_shared<QVFeedDetailAudioControlView>(ui::Rect{0, 400, 375, 184});
  auto listener = std::make_shared<PanelListener>();
  panel->setDelegate(listener);
  // With 200 seconds in all, a slider value of 0.5 stands for 100 seconds, which reads 01:40.
  panel->setTotalLength(200);
  screen->view()->addSubview(panel);
  host.settle();
  auto slider = panel->slider();
  // The driver touches in window coordinates, so the track is converted from the slider, which
  // sits inside a panel placed 400 points down.
  const ui::Rect track = slider->convertRectToView(slider->bounds(), nullptr);
  const double y = track.y() + track.height() / 2;
  // The thumb starts at the left end; drag it to the middle of the track.
  host.driver().touchDown({track.x() + 8, y});
  host.driver().touchMove({track.x() + track.width() / 2, y});
  // The finger takes hold 8 points in from the track's end, so the value need not land on exactly
  // 0.5; the tolerance of 0.03 covers that.
  EXPECT_NEAR(slider->value(), 0.5, 0.03);
  const std::string shown = panel->playedTimelabel()->text();
  // Stands in for the player reporting its position during a drag. If the slider took the value,
  // the thumb would jump away from under the finger and the release would seek to the wrong place.
  slider->setValue(0.9);
  EXPECT_NEAR(slider->value(), 0.5, 0.03) << "the player's tick is dropped while the finger is down";
  host.driver().touchUp({track.x() + track.width() / 2, y});
  // One seek for the whole gesture: the move has changed the time shown but has not reported a
  // position.
  ASSERT_EQ(listener->seeks.size(), 1u);
  EXPECT_NEAR(listener->seeks[0], 0.5, 0.03);
  // Exactly the middle shows 01:40.
  slider->ui::Slider::setValue(0.5);
  // The line above names the base class's setter outright, so QVSlider's own version is not
  // involved. The panel is then told by hand, since the label follows this handler.
  panel->sliderValueChanged(nullptr);
  EXPECT_EQ(panel->playedTimelabel()->text(), "01:40");
  // Within the tolerance the value lies between 0.47 and 0.53, that is 94 to 106 seconds or 01:34
  // to 01:46, so only the minute is certain.
  EXPECT_EQ(shown.substr(0, 3), "01:") << shown;

  host.driver().tapView(*panel->nextButton());
  host.driver().tapView(*panel->likeButton());
  // Marking the panel liked between the two taps turns the second press into a request to take the
  // like back.
  panel->setLiked(true);
  host.driver().tapView(*panel->likeButton());
  EXPECT_EQ(listener->presses, (std::vector<std::string>{"next", "like 1", "like 0"}));
}

TEST_F(QVFeedDetailAudioControlViewTest, SilentLayoutAndTheCacheControlOnlyWhenOffered) {
  setCacheOffline(false);
  // The flag decides this when the panel is built, so one panel is made with it off and another
  // after it is turned on.
  auto without = std::make_shared<QVFeedDetailAudioControlView>(ui::Rect{0, 0, 375, 184});
  EXPECT_FALSE(without->downloadAnimationView()) << "four buttons in the middle row";
  setCacheOffline(true);
  auto panel = std::make_shared<QVFeedDetailAudioControlView>(ui::Rect{0, 0, 375, 184});
  ASSERT_TRUE(panel->downloadAnimationView());
  EXPECT_DOUBLE_EQ(UIViewTools::right(*panel->downloadAnimationView()), 375 - 15);
  // The state is first set on a post with sound, where 2 is kept and animates, so the silent case
  // below has to stop a running animation.
  panel->setMute(false);
  panel->setDownloadState(2);
  EXPECT_EQ(panel->downloadAnimationView()->downloadState(), 2u);
  EXPECT_TRUE(panel->downloadAnimationView()->downloadImageView()->isAnimating());
  panel->setMute(true);
  // Silence wins over a state that arrives later: 3 is passed in, yet the control keeps 4 and
  // takes no touches.
  panel->setDownloadState(3);
  EXPECT_EQ(panel->downloadAnimationView()->downloadState(), 4u) << "a silent post cannot be cached";
  EXPECT_FALSE(panel->downloadAnimationView()->downloadImageView()->isAnimating());
  EXPECT_FALSE(panel->downloadAnimationView()->isUserInteractionEnabled());
  EXPECT_TRUE(panel->slider()->isHidden());
  EXPECT_TRUE(panel->playedTimelabel()->isHidden());
  EXPECT_TRUE(panel->totalTimelabel()->isHidden());
  EXPECT_FALSE(panel->playButton()->isEnabled());
  EXPECT_FALSE(panel->playModelButton()->isEnabled());
  // Only what needs a sound is hidden or disabled; moving to the next post and liking still work
  // on a silent one.
  EXPECT_TRUE(panel->nextButton()->isEnabled());
  EXPECT_TRUE(panel->likeButton()->isEnabled());
}

TEST_F(QVFeedDetailAudioControlViewTest, TheCacheControlsFacesAndTitles) {
  struct Case {
    unsigned long state;
    const char* title;
    const char* icon;
  };
  // 5 is outside the states with a face of their own and falls back to the title and picture of 0.
  // Only 2 animates, although it shares its still picture with 0, 4 and 5.
  for (const Case& c : {Case{0, "缓存", "operation_download"}, Case{1, "继续缓存", "operation_download_pause"},
                        Case{2, "正在缓存", "operation_download"}, Case{3, "已缓存", "operation_download_complate"},
                        Case{4, "无法缓存", "operation_download"}, Case{5, "缓存", "operation_download"}}) {
    auto titled = std::make_shared<QVPostDownloadAnimationView>(ui::Rect{0, 0, 70, 80}, c.state);
    ASSERT_TRUE(titled->downloadLabel());
    EXPECT_EQ(titled->downloadLabel()->text(), c.title) << c.state;
    EXPECT_EQ(titled->downloadImageView()->image(), ui::Image::imageNamed(c.icon)) << c.state;
    EXPECT_EQ(titled->downloadImageView()->isAnimating(), c.state == 2);
    EXPECT_DOUBLE_EQ(UIViewTools::middleY(*titled->downloadImageView()), 25);
    EXPECT_DOUBLE_EQ(UIViewTools::middleY(*titled->downloadLabel()), 60);
    // The third argument leaves the title out and picks the white picture set.
    auto plain = std::make_shared<QVPostDownloadAnimationView>(ui::Rect{0, 0, 30, 30}, c.state, false);
    EXPECT_FALSE(plain->downloadLabel());
    // The expected name is built by skipping the nine letters of "operation" in the icon's name
    // and putting the rest after "operation_white": "operation_download_pause" becomes
    // "operation_white_download_pause".
    EXPECT_EQ(plain->downloadImageView()->image(),
              ui::Image::imageNamed(std::string("operation_white") + (c.icon + std::string("operation").size())));
  }
  // The loop builds a new view for each state; here a living view leaves the animated state, which
  // must stop the animation and change the title.
  auto view = std::make_shared<QVPostDownloadAnimationView>(ui::Rect{0, 0, 70, 80}, 2);
  view->setDownloadState(3);
  EXPECT_FALSE(view->downloadImageView()->isAnimating());
  EXPECT_EQ(view->downloadLabel()->text(), "已缓存");
}

// ---- The screen ------------------------------------------------------------------------------------------

TEST_F(QVFeedDetailPlayerTest, OpensPlayingThePostWithThePlaylistAndDrawsIt) {
  setCacheOffline(true);
  servePost("p1", 0xC03020);
  servePost("p2", 0x2060D0);
  // The server's counts differ from the item's own 5 likes and 0 comments, so " 12" and " 999+"
  // can only appear once the details answer has arrived.
  routePostInfo("p1", 12, 1000);
  auto p1 = post("p1", 5), p2 = post("p2"), p3 = post("p3");
  auto screen = present(p1, {p1, p2, p3});
  ASSERT_TRUE(screen);
  auto player = QVTFeedPlayer::getInstance();
  ASSERT_TRUE(host.waitFor([&] { return player->playerPlayStateWithObject(*screen->playingObject()) == 2; }));
  ASSERT_EQ(player->playlist()->playlistPostItems().size(), 3u) << "the whole playlist";
  // The answer is written into the very item the test passed in, so watching p1 is enough to know
  // that it has been taken over.
  ASSERT_TRUE(host.waitFor([&] { return p1->likesCount() == 12; }));
  auto panel = screen->audioControlView();
  EXPECT_EQ(title(panel->commentButton()), " 999+");
  EXPECT_EQ(title(panel->likeButton()), " 12");
  EXPECT_EQ(screen->navToolBar()->title(), "作者p1");
  EXPECT_FALSE(screen->navToolBar()->rightButton()->isHidden());
  // p1 is first of three, so there is nothing before it and something after it.
  EXPECT_FALSE(panel->previousEnable());
  EXPECT_TRUE(panel->nextEnable());
  EXPECT_EQ(panel->totalTimelabel()->text(), "00:02");
  EXPECT_EQ(panel->playButton()->playerState(), kQVPlayerStatePlaying);
  EXPECT_DOUBLE_EQ(UIViewTools::bottom(*panel), 667);
  EXPECT_DOUBLE_EQ(screen->postScrollView()->bounds().width(), 375);

  // The background starts with a named placeholder picture, and the blurred copy is ready some
  // time later. Rendering before the change would check the placeholder.
  ASSERT_TRUE(host.waitFor(
      [&] { return screen->backGroundImageView()->image() != ui::Image::imageNamed("feeddetail_effct_bg"); }));
  host.waitFor([] { return false; }, 1.2);
  auto picture = host.render();
  picture.write("player");
  // The red picture in the middle over its blurred copy; the panel's white
  // controls at the bottom; the author's name in the top bar.
  EXPECT_TRUE(picture.isNear({187, 300}, 0xC03020, 40)) << std::hex << picture.rgbaAt({187, 300});
  // The middle row's frame is given in the panel's coordinates, so the panel converts it to the
  // window's.
  const ui::Rect middle = panel->convertRectToView(panel->middleContentView()->frame(), nullptr);
  EXPECT_GT(picture.countWhere(middle,
                               [](uint32_t c) {
                                 using namespace testsupport::pixels;
                                 // The post's colour has 192 red, 48 green and 32 blue, far below
                                 // 230, so the picture behind cannot be counted as white icons.
                                 return red(c) > 230 && green(c) > 230 && blue(c) > 230;
                               }),
            200u)
      << "white previous, next and cache icons";
  EXPECT_GT(picture.countWhere({60, 20, 255, 44},
                               [](uint32_t c) {
                                 using namespace testsupport::pixels;
                                 return red(c) > 230 && green(c) > 230 && blue(c) > 230;
                               }),
            30u)
      << "the author's name";
  // The tolerance is 90 here and 40 at the middle, because this point shows the blurred copy and
  // not the picture itself.
  EXPECT_TRUE(picture.isNear({187, 80}, 0xC03020, 90)) << "the blurred copy behind the bar";
}

TEST_F(QVFeedDetailPlayerTest, PreviousAndNextFollowThePostsPlaceInTheList) {
  for (const char* id : {"p1", "p2", "p3"}) servePost(id, 0x30A050);
  // A refused details request leaves the post as it is.
  api.route("GET", kPostInfoPath, R"({"meta":{"status":500,"msg":"忙"},"response":{}})", 500);
  auto p1 = post("p1"), p2 = post("p2"), p3 = post("p3"), outside = post("p9");
  auto screen = present(p2, {p1, p2, p3});
  ASSERT_TRUE(screen);
  auto panel = screen->audioControlView();
  struct Case {
    std::shared_ptr<QVPostItem> shown;
    std::vector<std::shared_ptr<QVPostItem>> list;
    bool previous, next;
  };
  // The first three cases walk through the list. The last two have neither neighbour: a post alone
  // in its list, and a post that its list does not contain.
  for (const Case& c :
       {Case{p1, {p1, p2, p3}, false, true}, Case{p2, {p1, p2, p3}, true, true}, Case{p3, {p1, p2, p3}, true, false},
        Case{p1, {p1}, false, false}, Case{outside, {p1, p2, p3}, false, false}}) {
    // The fields are written directly and only the controls are refreshed, so each case tests how
    // the buttons follow from the list, without any paging or playing.
    screen->playlistPostItems = c.list;
    screen->postItem = c.shown;
    screen->updateAudioControlUI();
    EXPECT_EQ(panel->previousEnable(), c.previous) << c.shown->qvId().value_or("");
    EXPECT_EQ(panel->nextEnable(), c.next) << c.shown->qvId().value_or("");
    EXPECT_EQ(panel->preButton()->isEnabled(), c.previous);
  }
  screen->playlistPostItems = {p1, p2, p3};
  // The cases above left the screen on a post outside the list. Going through changeToNextPost()
  // brings the pager and the player into step with p2 before real taps begin.
  screen->changeToNextPost(p2);
  const size_t asked = api.requestsTo(kPostInfoPath);
  host.driver().tapView(*panel->nextButton());
  EXPECT_EQ(screen->postItem, p3);
  // Pages count from 0, so p3, the third post, is at 2.
  EXPECT_EQ(screen->postScrollView()->currentIndex(), 2);
  EXPECT_TRUE(QVTFeedPlayer::getInstance()->isPlayingWithObject(*screen->playingObject())) << "p3 plays";
  // Counting by path would mix in the requests for other posts. The "?" ends the path exactly and
  // "post=p3" picks the post; each matching request adds 1.
  auto askedForP3 = [&] {
    size_t n = 0;
    for (const auto& request : api.requests())
      n += request.target.find("/api/v2/post?") != std::string::npos &&
           request.target.find("post=p3") != std::string::npos;
    return n;
  };
  ASSERT_TRUE(host.waitFor([&] { return askedForP3() == 1; })) << "the details of the post switched to";
  // At least one more and not exactly one: the request for p2, caused by the switch before the
  // count was taken, may only arrive afterwards.
  EXPECT_GE(api.requestsTo(kPostInfoPath), asked + 1);
  host.driver().tapView(*panel->nextButton());
  EXPECT_EQ(screen->postItem, p3) << "the last post has no next";
  host.driver().tapView(*panel->preButton());
  EXPECT_EQ(screen->postItem, p2);

  // The player moving on: to a post of the list switches, outside it nothing.
  auto player = QVTFeedPlayer::getInstance();
  // This time the player changes and the screen has to follow. The post outside the list goes
  // first: p2 must still be shown after it, and p1 then proves that the screen does listen.
  player->playNextObject(std::make_shared<QVFeedPlayingPlaceHolder>(outside));
  host.settle();
  EXPECT_EQ(screen->postItem, p2);
  player->playNextObject(std::make_shared<QVFeedPlayingPlaceHolder>(p1));
  host.settle();
  EXPECT_EQ(screen->postItem, p1);
  EXPECT_EQ(screen->postScrollView()->currentIndex(), 0);
}

TEST_F(QVFeedDetailPlayerTest, RepeatPressesCloserThanOneAndAHalfSecondsAreIgnoredOnEveryScreen) {
  servePost("p1", 0x30A050);
  routePostInfo("p1", 1);
  auto p1 = post("p1"), p2 = post("p2");
  auto screen = present(p1, {p1, p2});
  ASSERT_TRUE(screen);
  auto player = QVTFeedPlayer::getInstance();
  ASSERT_TRUE(host.waitFor([&] { return player->playerPlayStateWithObject(*screen->playingObject()) == 2; }));
  // Taken right before the press, so the times below are measured from the moment the press was
  // accepted.
  const double accepted = time.now();
  screen->qvFeedDetailAudioControlViewPlayModelButtonPressed();
  EXPECT_TRUE(testsupport::toastReads(host, "单曲循环"));
  EXPECT_TRUE(screen->audioControlView()->repeatMode());
  // Repeating one post is kept in the playlist as that post's sound address; the return to playing
  // in order clears it again.
  EXPECT_EQ(player->playlist()->singlePlayUrl(), p1->audioItem()->url());
  // (The toast has faded by then: the clock runs through its fade, the player
  // playing meanwhile. Each look for another lasts 0.04 s.)
  host.passTime(accepted + 1.4 - time.now());
  // At 1.4 s the press is too early. The two looks for a toast add 0.04 s each, so the clock
  // stands near 1.48 s and the other screen's press is still inside the 1.5 s.
  screen->qvFeedDetailAudioControlViewPlayModelButtonPressed();
  EXPECT_TRUE(testsupport::noToastWithin(0.04)) << "ignored, no toast";
  EXPECT_TRUE(screen->audioControlView()->repeatMode());
  // Another player screen shares the time of the last accepted press.
  auto other = std::make_shared<QVFeedDetailPlayerViewController>(p1, std::vector<std::shared_ptr<QVPostItem>>{p1});
  // Asking for the view makes the controller load it, so that the press meets a screen with its
  // parts in place.
  other->view();
  other->qvFeedDetailAudioControlViewPlayModelButtonPressed();
  EXPECT_TRUE(testsupport::noToastWithin(0.04));
  // Exactly 1.5 s after the accepted press is enough. It also shows that the ignored presses did
  // not restart the wait, since the latest of them came only a moment ago.
  time.clock().advanceTo(accepted + 1.5);
  screen->qvFeedDetailAudioControlViewPlayModelButtonPressed();
  EXPECT_TRUE(testsupport::toastReads(host, "顺序播放")) << "toasts show one after another";
  EXPECT_FALSE(screen->audioControlView()->repeatMode());
  EXPECT_FALSE(player->playlist()->singlePlayUrl());
}

TEST_F(QVFeedDetailPlayerTest, LikesAtOnceRollsBackARefusalAndAsksForASignIn) {
  servePost("p1", 0x30A050);
  routePostInfo("p1", 4);
  auto p1 = post("p1", 4);
  auto screen = present(p1, {p1});
  ASSERT_TRUE(screen);
  // The details must be asked for and settled first; an answer coming later would write its own
  // count and favoured flag over the like being tested.
  ASSERT_TRUE(host.waitFor([&] { return api.requestsTo(kPostInfoPath) == 1; }));
  host.settle();
  auto panel = screen->audioControlView();

  // Signed out: the login screen, nothing else.
  screen->qvFeedDetailAudioControlViewLikeButtonPressedWithLiked(true);
  host.settle();
  // The count and the request are both checked, because a like that ran before the sign-in check
  // would have changed at least one of them.
  EXPECT_EQ(p1->likesCount(), 4);
  EXPECT_EQ(api.requestsTo(kFavorPath), 0u);
  EXPECT_TRUE(screen->navigationController()->presentedViewController()) << "the login screen";
  // Closed without animation, so the player is on top again for the steps below.
  screen->navigationController()->dismissViewController(false);
  host.settle();

  signIn();
  std::vector<std::string> heard;
  // The observer writes into heard by reference. token is declared after it and so is destroyed
  // before it.
  auto token = fnd::NotificationCenter::defaultCenter().observe("FeedDeatilPlayerLikeButtonPressed",
                                                                [&heard](const fnd::Notification& n) {
                                                                  auto p = fnd::objectCast<QVPostItem>(n.object);
                                                                  heard.push_back(p ? p->qvId().value_or("") : "nil");
                                                                });
  api.route("POST", kFavorPath, R"({"meta":{"status":500,"msg":"不行"},"response":{}})", 500);
  screen->qvFeedDetailAudioControlViewLikeButtonPressedWithLiked(true);
  // Checked straight after the call, before the refusal has been waited for: 4 has become 5 on the
  // item and on the panel, and observers have heard of it.
  EXPECT_TRUE(p1->favored());
  EXPECT_EQ(p1->likesCount(), 5);
  EXPECT_TRUE(panel->liked());
  EXPECT_EQ(title(panel->likeButton()), " 5");
  EXPECT_EQ(heard, (std::vector<std::string>{"p1"}));
  // The refusal takes back the flag, the count and the panel together. One request in all shows
  // that it was not sent again.
  ASSERT_TRUE(host.waitFor([&] { return !p1->favored(); }));
  EXPECT_EQ(p1->likesCount(), 4);
  EXPECT_FALSE(panel->liked());
  EXPECT_EQ(title(panel->likeButton()), " 4");
  EXPECT_EQ(api.requestsTo(kFavorPath), 1u);

  // Takes the place of the refusal for the same path, so the next like is accepted.
  api.route("POST", kFavorPath, R"({"meta":{"status":200,"msg":"OK"},"response":{}})");
  screen->qvFeedDetailAudioControlViewLikeButtonPressedWithLiked(true);
  ASSERT_TRUE(host.waitFor([&] { return api.requestsTo(kFavorPath) == 2; }));
  // A rollback would come after the answer, so half a second passes before the like is checked to
  // have stayed. The request count of 2 above includes the refused one.
  host.waitFor([] { return false; }, 0.5);
  EXPECT_TRUE(p1->favored());
  EXPECT_EQ(p1->likesCount(), 5);
}

TEST_F(QVFeedDetailPlayerTest, ADeletedPostAlertsOnceAndCloses) {
  servePost("p1", 0x30A050);
  // Unlike the refusals elsewhere, no HTTP error is given: the deletion is told by the status in
  // the body. The route also answers for p2, which the second half of the test relies on.
  api.route("GET", kPostInfoPath, R"({"meta":{"status":400001,"msg":"该内容已被删除"},"response":{}})");
  auto p1 = post("p1"), p2 = post("p2");
  auto screen = present(p1, {p1, p2});
  ASSERT_TRUE(screen);
  ASSERT_TRUE(host.waitFor([&] { return testsupport::alertDrawn(host.window()); }));
  EXPECT_TRUE(testsupport::alertSays(host, "", "该内容已被删除", {"确定"}));
  EXPECT_TRUE(screen->ruxiDeletedAlertMessageShown());
  const size_t asked = api.requestsTo(kPostInfoPath);
  // Asks for details again and gets the same deletion answer, which is the chance for a second
  // alert to appear.
  screen->changeToNextPost(p2);
  ASSERT_TRUE(host.waitFor([&] { return api.requestsTo(kPostInfoPath) == asked + 1; }));
  // Waiting for the request alone would be too early, since an alert could only follow its answer.
  host.waitFor([] { return false; }, 0.5);
  // One tap has to clear the window: a second alert waiting behind the first would be drawn now.
  ASSERT_TRUE(testsupport::tapAlertButton(host, "确定"));
  EXPECT_FALSE(testsupport::alertDrawn(host.window())) << "once in the screen's life";
  host.waitFor([] { return false; }, 1);
  EXPECT_FALSE(host.navigationController()->presentedViewController()) << "the screen closed";
}

TEST_F(QVFeedDetailPlayerTest, CommentsAndDetailsHandOverToAPostScreenOnTheOpenersController) {
  servePost("p1", 0x30A050);
  servePost("p2", 0x30A050);
  routePostInfo("p2", 1);
  auto p1 = post("p1"), p2 = post("p2");
  auto below = std::make_shared<SwapListener>();
  // The player holds its delegate weakly, so this local pointer is what keeps the listener alive.
  auto screen = present(p1, {p1, p2}, below);
  ASSERT_TRUE(screen);
  // Moves away from the post the player was opened with, so the handover must take the post now
  // shown: p1 in the results below would mean the old one was used.
  screen->changeToNextPost(p2);
  host.driver().tapView(*screen->audioControlView()->detailInfoButton());
  host.waitFor([] { return false; }, 1);
  EXPECT_EQ(below->swaps, (std::vector<std::string>{"p2"}));
  EXPECT_FALSE(host.navigationController()->presentedViewController());
  // The post screen is looked for on the host's controller, not on the player's own, which has
  // gone with the dismissal checked above.
  auto pushed = std::dynamic_pointer_cast<QVFeedDetailViewController>(host.navigationController()->topViewController());
  ASSERT_TRUE(pushed);
  EXPECT_EQ(pushed->postItem(), p2);
  EXPECT_TRUE(pushed->forceHideTagInfo() || !pushed->showTagInfo());
  // The two ways out differ here: the details button leaves the playlist alone, while the comment
  // button below opens a screen that may update it.
  EXPECT_FALSE(pushed->shouldUpdatePlaylist());
  ASSERT_EQ(pushed->playlistPostItems()->size(), 2u);
  // Takes the pushed screen away, so the second player is presented from the host screen again.
  host.navigationController()->popViewController(false);
  host.settle();

  auto again = present(p1, {p1, p2}, below);
  ASSERT_TRUE(again);
  host.driver().tapView(*again->audioControlView()->commentButton());
  host.waitFor([] { return false; }, 1);
  // Still the one entry from the details button, as the same listener was passed to both players.
  EXPECT_EQ(below->swaps.size(), 1u) << "the comment button tells nobody";
  auto comments =
      std::dynamic_pointer_cast<QVFeedDetailViewController>(host.navigationController()->topViewController());
  ASSERT_TRUE(comments);
  EXPECT_EQ(comments->postItem(), p1);
  EXPECT_TRUE(comments->shouldUpdatePlaylist());
}

TEST_F(QVFeedDetailPlayerTest, ThePostScreensPictureOpensThePlayerAndTheScreenFollowsWhereItWasLeft) {
  for (const char* id : {"p1", "p2"}) servePost(id, 0x2060D0);
  // With the details refused, both posts keep the values they were made with and no answer for one
  // can be written into the other.
  api.route("GET", kPostInfoPath, R"({"meta":{"status":500,"msg":"忙"},"response":{}})", 500);
  auto p1 = post("p1"), p2 = post("p2");
  auto screen = std::make_shared<QVFeedDetailViewController>();
  screen->setPostItem(p1);
  screen->setPlaylistPostItems({p1, p2});
  screen->setShouldUpdatePlaylist(true);
  host.open(screen);
  host.settle();
  // Beside the play button in the middle of the picture.
  host.driver().tap({187, 100});
  ASSERT_TRUE(host.waitFor([&] { return host.navigationController()->presentedViewController() != nullptr; }));
  auto nav =
      std::dynamic_pointer_cast<ui::NavigationController>(host.navigationController()->presentedViewController());
  ASSERT_TRUE(nav);
  auto player = std::dynamic_pointer_cast<QVFeedDetailPlayerViewController>(nav->topViewController());
  ASSERT_TRUE(player);
  EXPECT_EQ(player->postItem, p1);
  EXPECT_TRUE(player->onlyDismiss);
  // The post screen makes itself the delegate; that is how it learns below which post was left.
  EXPECT_EQ(player->delegate.lock(), screen);
  // Lets the presentation finish before the next button is tapped.
  host.waitFor([] { return false; }, 0.5);
  host.driver().tapView(*player->audioControlView()->nextButton());
  EXPECT_EQ(player->postItem, p2);
  host.driver().tapView(*player->navToolBar()->leftButton());
  host.waitFor([] { return false; }, 1);
  EXPECT_FALSE(host.navigationController()->presentedViewController());
  // Compared by pointer: the post screen takes over the item from the shared list, not a copy, and
  // its pager moves along to page 1.
  EXPECT_EQ(screen->postItem(), p2) << "the post screen switched to where the player was left";
  EXPECT_EQ(screen->postScrollView()->currentIndex(), 1);
}

TEST_F(QVFeedDetailPlayerTest, ThePicturesTapOpensTheFullScreenPreviewAndASwitchClosesIt) {
  setCacheOffline(true);
  servePost("p1", 0xC03020);
  servePost("p2", 0x2060D0);
  routePostInfo("p1", 1);
  auto p1 = post("p1"), p2 = post("p2");
  auto screen = present(p1, {p1, p2});
  ASSERT_TRUE(screen);
  auto page = screen->postScrollView()->imageViewWithIndex(0);
  // The picture has to be loaded before the tap, or the preview would have nothing ready to show
  // and the request count below would prove nothing.
  ASSERT_TRUE(host.waitFor([&] { return page->image() != nullptr; }));
  const size_t photoRequests = api.requestsTo("/photo/p1.png");

  host.driver().tapView(*page);
  ASSERT_TRUE(host.waitFor([&] { return screen->previewButton() != nullptr; }));
  // Kept in a local so the view can still be examined after the screen has let go of it.
  auto preview = screen->previewButton();
  EXPECT_EQ(preview->superview().get(), &host.window()) << "over the whole window";
  host.waitFor([] { return false; }, 0.5);
  EXPECT_TRUE(preview->shown());
  EXPECT_EQ(api.requestsTo("/photo/p1.png"), photoRequests) << "the cached picture shows at once";
  auto picture = host.render();
  picture.write("player_preview");
  // The picture as a square as wide as the screen in the middle, black above
  // and below it, the logo in the lower black band.
  EXPECT_TRUE(picture.isNear({187, 333}, 0xC03020, 8)) << std::hex << picture.rgbaAt({187, 333});
  EXPECT_TRUE(picture.isNear({5, 160}, 0xC03020, 8));
  EXPECT_TRUE(picture.isNear({187, 100}, 0x000000, 8)) << std::hex << picture.rgbaAt({187, 100});
  const ui::Rect logo = preview->logoView()->frame();
  EXPECT_GT(logo.y(), 520);
  EXPECT_GT(picture.countWhere(logo, [](uint32_t c) { return testsupport::pixels::red(c) > 60; }), 20u)
      << "the logo is drawn on the black band";

  // The player moving on to the next post (the voice ended) closes the preview.
  screen->changeToNextPost(p2);
  EXPECT_EQ(screen->postItem, p2);
  // The screen lets go of the preview at once, while the view itself leaves the window only when
  // the closing is over, hence the wait before its superview is checked.
  EXPECT_FALSE(screen->previewButton());
  host.waitFor([] { return false; }, 0.5);
  EXPECT_EQ(preview->superview(), nullptr) << "gone from the window after the close";
  // Closing the preview must also leave the status bar visible.
  EXPECT_FALSE(ui::Application::shared().isStatusBarHidden());

  // Opened again, a tap on the preview closes it; going to the background does too.
  host.driver().tapView(*screen->postScrollView()->imageViewWithIndex(1));
  ASSERT_TRUE(host.waitFor([&] { return screen->previewButton() && screen->previewButton()->shown(); }));
  auto second = screen->previewButton();
  // This point lies in the black band above the picture, so a tap beside the picture closes the
  // preview as well.
  host.driver().tap({187, 100});
  host.waitFor([] { return false; }, 0.5);
  EXPECT_EQ(second->superview(), nullptr);
  host.driver().tapView(*screen->postScrollView()->imageViewWithIndex(1));
  ASSERT_TRUE(host.waitFor([&] { return screen->previewButton() && screen->previewButton()->shown(); }));
  auto third = screen->previewButton();
  host.driver().enterBackground();
  host.waitFor([] { return false; }, 0.5);
  EXPECT_EQ(third->superview(), nullptr);
  // Brings the application back, so it is not left in the background when the test ends.
  host.driver().enterForeground();
}

// ≡ in the top bar opens the playlist screen on the player's own navigation
// controller, over the player's blurred picture; a row switches the player to
// its post and comes back. With an empty playlist the shown post goes in first.
TEST_F(QVFeedDetailPlayerTest, ThePlaylistButtonOpensThePlaylistScreenAndARowSwitchesThePlayer) {
  for (const char* id : {"p1", "p2", "p3"}) servePost(id, 0xC03020);
  api.route("GET", kPostInfoPath, R"({"meta":{"status":500,"msg":"忙"},"response":{}})", 500);
  auto p1 = post("p1"), p2 = post("p2"), p3 = post("p3");
  auto screen = present(p1, {p1, p2, p3});
  ASSERT_TRUE(screen);
  auto player = QVTFeedPlayer::getInstance();
  ASSERT_TRUE(host.waitFor([&] { return player->playerPlayStateWithObject(*screen->playingObject()) == 2; }));
  ASSERT_TRUE(host.waitFor(
      [&] { return screen->backGroundImageView()->image() != ui::Image::imageNamed("feeddetail_effct_bg"); }));
  auto nav = screen->navigationController();
  ASSERT_NE(nav, nullptr);
  // Taps the playlist button, runs the given checks before any time passes, then waits for the
  // list to be on top. The result is null if it never gets there, so callers assert it.
  auto openPlaylist = [&](const std::function<void()>& rightAfterTheTap) {
    host.driver().tapView(*screen->navToolBar()->rightButton());
    rightAfterTheTap();
    std::shared_ptr<QVPlaylistFeedsViewController> list;
    host.waitFor([&] {
      list = std::dynamic_pointer_cast<QVPlaylistFeedsViewController>(nav->topViewController());
      return list != nullptr;
    });
    // The loop above ends as soon as the list is on the stack; this second lets the push finish
    // before anything is drawn or tapped.
    host.waitFor([] { return false; }, 1);
    return list;
  };

  auto list = openPlaylist([] {});
  ASSERT_NE(list, nullptr) << "the playlist screen is pushed on the player's navigation controller";
  EXPECT_NE(list->delegate(), nullptr) << "the player hears the chosen row";
  // The list shows the same image object as the player, which is why the blurred copy had to be
  // ready before the button was tapped.
  EXPECT_EQ(list->effectImage(), screen->backGroundImageView()->image());
  ASSERT_EQ(list->rows().cellItemsCount(), 3u);
  auto picture = host.render();
  picture.write("player_playlist");
  using testsupport::pixels::blue;
  using testsupport::pixels::green;
  using testsupport::pixels::red;
  // The area is given in points and the count in pixels, four to a point: 375 * 300 * 4 = 450000.
  // Half of them, 225000, must be clearly red, which leaves room for what the rows draw on top.
  EXPECT_GT(picture.countWhere({0, 330, 375, 300}, [](uint32_t p) { return red(p) > green(p) + 40; }),
            375u * 300 * 4 / 2)
      << "the player's blurred picture behind the rows";
  // Leaves out 44 points on each side, where bar buttons would otherwise add white pixels to the
  // title's.
  EXPECT_GT(picture.countWhere({44, 20, 375 - 88, 44},
                               [](uint32_t p) { return red(p) > 230 && green(p) > 230 && blue(p) > 230; }),
            60u)
      << "the white title \"播放列表\"";

  // The third row: the player shows p3 again.
  const auto table = list->tableView();
  // The third row is index 2 of section 0. Its rectangle is in the table's coordinates, so it is
  // converted for the driver.
  const auto row = table->convertRectToView(table->rectForRowAtIndexPath({0, 2}), nullptr);
  host.driver().tap({row.midX(), row.midY()});
  // The very same player screen comes back on top, not a new one.
  ASSERT_TRUE(host.waitFor([&] { return nav->topViewController() == screen; }));
  host.waitFor([] { return false; }, 1);
  EXPECT_EQ(screen->postItem, p3);
  EXPECT_EQ(screen->postScrollView()->currentIndex(), 2);

  // An empty playlist: the shown post is put in before the screen opens (the
  // playlist is looked at at once: it empties again when that post ends).
  player->playlist()->setPlaylistPostItems({});
  // A failed ASSERT returns only from this small function, which has to return void for that; the
  // test itself goes on to the null check below.
  list = openPlaylist([&] {
    ASSERT_EQ(player->playlist()->playlistPostItems().size(), 1u);
    EXPECT_EQ(player->playlist()->playlistPostItems().front(), p3);
  });
  ASSERT_NE(list, nullptr);
  // The list screen is built from the playlist as the tap left it, so it has just the one row for
  // p3.
  EXPECT_EQ(list->rows().cellItemsCount(), 1u);
}
