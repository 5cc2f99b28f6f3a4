// The post screen against the loopback API: it loads the post's details and
// merges them into the shared post, plays unless another post buffers or
// plays, plays 1.0 s after the details when opened by id, plays a post without
// playlist alone, follows the player only to the post right after the shown
// one, never plays a silent post and marks it read, closes on a deleted post
// (offline row gone, the list below told), fades its bar in and pins the
// operation bar while the list scrolls, keeps the backdrop of the shown post,
// and likes at once with "99"/"99+", rollback on a refusal and the sign-in gate.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Class/Controllers/RUXI-Common/QVIntroManager.h"
#include "Class/Controllers/RUXI-Common/QVPartHitIntroductionView.h"
#include "Class/RUXI-network/WebServicesCore/WSQVUserSettings.h"
#include "Class/App/AppDelegate.h"
#include "Class/Controllers/Account/QVCheckLoginManager.h"
#include "Class/Controllers/PostDetail/QVFeedDetailCell.h"
#include "Class/Controllers/PostDetail/QVFeedDetailCellItem.h"
#include "Class/Controllers/Profile/QVProfileRootViewController.h"
#include "Class/Controllers/PostDetail/QVFeedDetailNavToolBar.h"
#include "Class/Controllers/PostDetail/QVFeedDetailViewController.h"
#include "Class/Controllers/PostDetail/QVPresetHandler.h"
#include "Class/Controllers/RUXI-Common/QVAudioPlayButton.h"
#include "Class/Controllers/RUXI-Common/QVRXNavigationController.h"
#include "Class/RUXI-Common/Images/QVTImageView.h"
#include "Class/RUXI-Common/Items/QVPersonItem.h"
#include "Class/RUXI-Common/Items/QVPostItem.h"
#include "Class/RUXI-Common/Lists/FWTableLoadingCellItem.h"
#include "Class/RUXI-Common/Lists/FWTableView.h"
#include "Class/RUXI-Common/Media/Player/QVFeedDeleting.h"
#include "Class/RUXI-Common/Media/Player/QVFeedPlayingPlaceHolder.h"
#include "Class/RUXI-Common/Media/Player/QVTFeedPlayer.h"
#include "Class/RUXI-Common/ResourceLoader/QVOfflineFileManager.h"
#include "Class/RUXI-network/WebServicesCore/WSQVAccountItem.h"
#include "Platform/Foundation/AppHome.h"
#include "Platform/Foundation/Json.h"
#include "Platform/UI/Application.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/Color.h"
#include "Platform/UI/Image.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/NavigationController.h"
#include "QVCore/VyCore/Core/Database/CachedPost.h"
#include "QVCore/VyCore/Core/Database/DatabaseManager.h"
#include "Class/Controllers/PostDetail/QVXiamiViewController.h"
#include "Class/RUXI-Common/Items/QVConstantItem.h"
#include "Platform/UI/TestDriver.h"
#include "Platform/Web/WebView.h"
#include "QVCore/VyCore/Core/Categories/NSString+RUXI.h"
#include "tests/Class/Controllers/PostDetail/PostDetailTestSupport.h"
#include "tests/support/client/ScreenTest.h"

namespace {

// The tests wait on the number of requests to this path to know that a screen asked for its
// details. A request's target also carries a query, such as post=p1, which is not part of this
// path.
constexpr const char* kPostInfoPath = "/api/v2/post";

// The list below the post screen: it hears which post was deleted.
class DeletingList : public postdetailtest::HostScreen, public QVFeedDeleting {
 public:
  RUXI_CLASS(DeletingList, postdetailtest::HostScreen)
  void postItemDidDelete(const std::shared_ptr<QVPostItem>& post) override {
    // A null post is recorded as "nil" and a post without an id as "", so a wrong call shows up as
    // a readable mismatch in the test instead of a crash.
    deleted.push_back(post ? post->qvId().value_or("") : "nil");
  }
  std::vector<std::string> deleted;
};

// Fixture for the screen tests. Its helpers build a post twice over, as a local object and as the
// service's answer, from the same field text. A test can therefore give the two different counts
// and watch the merge.
class QVFeedDetailViewControllerTest : public testsupport::ScreenTest {
 protected:
  // The swipe-for-next hint covers the first post screen with a playlist; it has its own test.
  QVFeedDetailViewControllerTest() { WSQVUserSettings::getInstance()->setDetailPlaylistIntroShown(true); }
  // The player, the account, the object store and the database context are singletons that outlive
  // a test, so anything left in them would reach the next one. A derived destructor runs before
  // the base fixture's, so this happens while the base's members still exist.
  ~QVFeedDetailViewControllerTest() override {
    QVTFeedPlayer::getInstance()->resetForTesting();
    WSQVAccountItem::getInstance()->reset();
    AppDelegate::sharedAppDelegate()->resetObjectStoreForTesting();
    DatabaseManager::getInstance()->setManagedObjectContext(nullptr);
  }

  // A post's fields as the service writes them: its picture and voice on the
  // loopback API (length 0: silent).
  std::string postFields(const std::string& id, int64_t likes, bool favored, int length = 2) const {
    // The fields come without the enclosing braces, because post() wraps them as a bare object
    // while the routes put them under "response" and "post". The author's id is "a" plus the
    // post's id, so "p1" is written by "ap1", which the profile test relies on.
    return R"("id":")" + id + R"(","captionEx":"说说 )" + id + R"(","title":"标题)" + id + R"(","author":{"id":"a)" +
           id + R"(","name":"作者)" + id + R"("},"imageLarge":"http://)" + api.host() + "/photo/" + id +
           R"(.png","audio":{"url":"http://)" + api.host() + "/a/" + id + R"(.mp3","length":)" +
           std::to_string(length) + R"(},"likesCount":)" + std::to_string(likes) + R"(,"favored":)" +
           (favored ? "true" : "false") + R"(,"commentsCount":0,"playedCount":3)";
  }
  // Builds the local copy by the same parsing path as service data. With likes 5 here and 120 in
  // routePostInfo, a later count of 120 can only have come from the service.
  std::shared_ptr<QVPostItem> post(const std::string& id, int64_t likes = 1, bool favored = false, int length = 2) {
    auto dict = fnd::parseJson("{" + postFields(id, likes, favored, length) + "}");
    return QVRawItem::createWithDict<QVPostItem>(dict);
  }
  // The route is registered on the path alone and not on the post in the query. A test that shows
  // several posts must look into the request targets to learn which post was asked for.
  void routePostInfo(const std::string& id, int64_t likes, bool favored = false, int length = 2) {
    api.route("GET", kPostInfoPath,
              R"({"meta":{"status":200,"msg":"OK"},"response":{"post":{)" + postFields(id, likes, favored, length) +
                  R"(},"giftCount":0}})");
  }
  // Serves the picture and the sound at the addresses that postFields writes for the same id. The
  // picture has one solid colour, so a test can find it again in the rendered pixels.
  void servePost(const std::string& id, uint32_t colour) {
    api.routes.add("GET", "/photo/" + id + ".png",
                   {200, postdetailtest::solidPng(colour, 320), {{"Content-Type", "image/png"}}});
    // A function-local static: the sound file is read on the first call and reused by later ones,
    // whatever the id.
    static const std::string voice = testsupport::sourceFileText("tests/fixtures/media/speech.mp3");
    api.routes.add("GET", "/a/" + id + ".mp3", {200, voice, {{"Content-Type", "audio/mpeg"}}});
  }
  // Sets every property before the screen is returned, so a test that opens it afterwards starts
  // with the post, the playlist and the type in place. With the defaults the screen updates the
  // playlist and has type 0.
  std::shared_ptr<QVFeedDetailViewController> screenFor(const std::shared_ptr<QVPostItem>& shown,
                                                        const std::vector<std::shared_ptr<QVPostItem>>& playlist,
                                                        bool shouldUpdatePlaylist = true, unsigned long fromType = 0) {
    auto screen = std::make_shared<QVFeedDetailViewController>();
    screen->setPostItem(shown);
    screen->setPlaylistPostItems(playlist);
    screen->setShouldUpdatePlaylist(shouldUpdatePlaylist);
    screen->setFromType(fromType);
    return screen;
  }
  // Asks the shared player about this screen's own playing object, so the result is not the state
  // of some other post. The playing object is dereferenced and must not be null.
  int stateOf(QVFeedDetailViewController& screen) {
    return QVTFeedPlayer::getInstance()->playerPlayStateWithObject(*screen.playingObject());
  }
  // Fills the account in memory without any request or login screen. It can therefore also be
  // called in the middle of a test to stand for a login that has just succeeded. The fixture's
  // destructor clears it again.
  void signIn() {
    auto account = WSQVAccountItem::getInstance();
    account->setAccessToken(std::string("token-49"));
    account->setUid(std::string("me"));
    auto me = std::make_shared<QVPersonItem>();
    me->setQvId("me");
    me->setName("我");
    account->setMyselfPersonItem(me);
  }
};

}  // namespace

// Follows one opening from the first rows to the rendered picture: rows at once, then the merged
// details, then the sound, then the blurred backdrop.
TEST_F(QVFeedDetailViewControllerTest, LoadsThePostsDetailsMergesThemAndPlaysWithThePlaylist) {
  servePost("p1", 0xC03020);
  servePost("p2", 0x2060D0);
  // The service says 120 likes and favored, the local p1 says 5 and not favored, so both values
  // have to change for the merge to be proved.
  routePostInfo("p1", 120, true);
  auto p1 = post("p1", 5), p2 = post("p2"), p3 = post("p3");
  auto screen = screenFor(p1, {p1, p2, p3});
  host.open(screen);
  auto rows = screen->rows();
  // Right after opening, before any waiting, the table already has the post's row and a loading
  // row below it.
  ASSERT_EQ(rows.cellItemsCount(), 2u);
  EXPECT_TRUE(std::dynamic_pointer_cast<QVFeedDetailCellItem>(rows.cellItemForRow(0)));
  EXPECT_TRUE(std::dynamic_pointer_cast<FWTableLoadingCellItem>(rows.cellItemForRow(1)));
  EXPECT_EQ(screen->firstPostItem(), p1);

  // The wait looks at the test's own p1 and not at the screen, which shows that the details are
  // written into the shared object and not into a copy.
  ASSERT_TRUE(host.waitFor([&] { return p1->likesCount() == 120; }));
  EXPECT_EQ(api.requestsTo(kPostInfoPath), 1u);
  // The post's own read, wherever it stands among the picture's and the sound's.
  std::string infoTarget;
  for (const auto& r : api.requests())
    if (testsupport::ApiRoutes::pathOf(r.target) == kPostInfoPath) infoTarget = r.target;
  EXPECT_NE(infoTarget.find("post=p1"), std::string::npos) << infoTarget;
  EXPECT_TRUE(p1->favored()) << "merged into the shared post";
  // Counts above 99 are cut off in the title: the merged 120 reads "99+".
  EXPECT_EQ(screen->likeButton()->titleForState(ui::ControlState::Normal), "99+");

  auto player = QVTFeedPlayer::getInstance();
  EXPECT_TRUE(player->isPlayingWithObject(*screen->playingObject()));
  const auto& playlist = player->playlist()->playlistPostItems();
  ASSERT_EQ(playlist.size(), 3u) << "the whole playlist";
  EXPECT_EQ(playlist[2], p3);
  ASSERT_TRUE(host.waitFor([&] { return stateOf(*screen) == kQVPlayerStatePlaying; }));
  // A predicate that is never true turns waitFor into a plain pause of 0.6 s. Its result is
  // ignored on purpose, and the lines below check that playing went on and that the sound was
  // fetched once.
  host.waitFor([] { return false; }, 0.6);
  EXPECT_EQ(screen->playButton()->playerState(), kQVPlayerStatePlaying);
  EXPECT_EQ(api.requestsTo("/a/p1.mp3"), 1u);

  // Until the post's picture has been loaded and blurred, the backdrop is the bundled placeholder.
  // Rendering before the change would test the placeholder's colours.
  ASSERT_TRUE(host.waitFor(
      [&] { return screen->backGroundImageView()->image() != ui::Image::imageNamed("feeddetail_effct_bg"); }));
  auto picture = host.render();
  picture.write("post");
  // The picture (a red disc on the blurred red backdrop) fills the header; the
  // first row's author and caption lie below it.
  EXPECT_TRUE(picture.isNear({187, 110}, 0xC03020, 40)) << std::hex << picture.rgbaAt({187, 110});
  // The header square holds 375 x 375 = 140625 pixels, so the limit of 40000 asks for a little
  // over a quarter of them to be colourful. That leaves room for the buttons and for pale parts of
  // the blur.
  EXPECT_GT(picture.countWhere({0, 0, 375, 375}, [](uint32_t c) { return testsupport::pixels::isColourful(c); }),
            40000u);
  // Counts dark pixels in a strip 60 points high just below the header. Text is the dark content
  // expected there, so a handful is enough and no glyph shapes are compared.
  EXPECT_GT(picture.countWhere({0, 380, 375, 60}, [](uint32_t c) { return testsupport::pixels::red(c) < 120; }), 20u)
      << "the author's name";
}

TEST_F(QVFeedDetailViewControllerTest, DoesNotPlayWhileAnotherPostPlaysAndPlaysAPostWithoutPlaylistAlone) {
  servePost("p1", 0xC03020);
  routePostInfo("p1", 1);
  auto other = post("p9");
  auto player = QVTFeedPlayer::getInstance();
  // The player is given p9 before the screen exists, so the screen finds it taken when it would
  // start to play by itself.
  player->playObject(std::make_shared<QVFeedPlayingPlaceHolder>(other));
  auto p1 = post("p1");
  // An empty playlist is passed on purpose: the screen has to fill in a list holding just the
  // shown post, which the size checks below confirm.
  auto screen = screenFor(p1, {}, false);
  host.open(screen);
  // That something does not play can't be waited for. The test waits for the details request and
  // lets the screen settle, so that the moment for playing has passed before it checks.
  ASSERT_TRUE(host.waitFor([&] { return api.requestsTo(kPostInfoPath) == 1; }));
  host.settle();
  EXPECT_FALSE(screen->playerHoldsPost()) << "another post plays";
  ASSERT_TRUE(screen->playlistPostItems());
  ASSERT_EQ(screen->playlistPostItems()->size(), 1u) << "the post alone";
  EXPECT_EQ(screen->postScrollView()->postsCount(), 1);

  // Its own play button plays it, with a playlist of that post alone.
  screen->playButtonPressed(nullptr);
  // A press on the button overrides the rule that kept the screen quiet: it takes the player over
  // from p9.
  EXPECT_TRUE(screen->playerHoldsPost());
  ASSERT_EQ(player->playlist()->playlistPostItems().size(), 1u);
  EXPECT_EQ(player->playlist()->playlistPostItems()[0], p1);
}

TEST_F(QVFeedDetailViewControllerTest, OpenedByIdPlaysOneSecondAfterTheDetails) {
  servePost("p1", 0xC03020);
  // The last field, true, makes the server hold this answer until release() is called, so the test
  // decides when the details arrive.
  api.routes.add("GET", kPostInfoPath,
                 {200,
                  R"({"meta":{"status":200,"msg":"OK"},"response":{"post":{)" + postFields("p1", 1, false) + "}}}",
                  {},
                  true});
  auto p1 = post("p1");
  // Type 7 is the opening by id. It plays later than the other openings and hides the channel
  // information.
  auto screen = screenFor(p1, {p1}, false, 7);
  host.open(screen);
  // Two seconds are longer than the one-second delay. If the delay were counted from the opening
  // and not from the details, the post would be playing by now and the next check would fail.
  host.passTime(2);  // the details are held meanwhile
  EXPECT_FALSE(screen->playerHoldsPost()) << "nothing plays before the details";
  EXPECT_FALSE(screen->showTagInfo());
  // The clock is read before the answer is released, so the measured time includes the answer's
  // way to the screen. It can only be longer than the delay itself, hence a lower bound and no
  // upper one.
  const double asked = fnd::now();
  api.server().release();
  ASSERT_TRUE(host.waitFor([&] { return screen->playerHoldsPost(); }));
  EXPECT_GE(fnd::now() - asked, 1.0);
}

TEST_F(QVFeedDetailViewControllerTest, FollowsThePlayerOnlyToThePostRightAfterTheShownOne) {
  for (const char* id : {"p1", "p2", "p3"}) servePost(id, 0x30A050);
  routePostInfo("p1", 1);
  auto p1 = post("p1"), p2 = post("p2"), p3 = post("p3");
  auto screen = screenFor(p1, {p1, p2, p3});
  host.open(screen);
  ASSERT_TRUE(host.waitFor([&] { return api.requestsTo(kPostInfoPath) == 1; }));
  auto player = QVTFeedPlayer::getInstance();
  // p3 is at index 2 while the screen shows index 0. The player moves on, but the screen must
  // stay, because only index 0 + 1 counts as the next post.
  player->playNextObject(std::make_shared<QVFeedPlayingPlaceHolder>(p3));
  host.settle();
  EXPECT_EQ(screen->postItem(), p1) << "p3 does not follow p1";
  // p2 is at index 1, right after the shown p1, so this time the screen goes along: its post, the
  // pager's index and the first row all change.
  player->playNextObject(std::make_shared<QVFeedPlayingPlaceHolder>(p2));
  host.settle();
  EXPECT_EQ(screen->postItem(), p2);
  EXPECT_EQ(screen->postScrollView()->currentIndex(), 1);
  ASSERT_TRUE(host.waitFor([&] { return api.requestsTo(kPostInfoPath) == 2; }));
  size_t askedForP2 = 0;
  // Each comparison yields 0 or 1, which is added to the count. The question mark in the pattern
  // keeps out longer paths that begin the same way, and the id keeps out the first request, made
  // for p1.
  for (const auto& request : api.requests())
    askedForP2 += request.target.find("/api/v2/post?") != std::string::npos &&
                  request.target.find("post=p2") != std::string::npos;
  EXPECT_EQ(askedForP2, 1u) << "the details of the post switched to";
  EXPECT_EQ(screen->rows().cellItemForRow(0)->as<QVPostItem>(), p2);
}

TEST_F(QVFeedDetailViewControllerTest, ASilentPostIsNeverPlayedAndIsMarkedRead) {
  servePost("p1", 0x30A050);
  // The served post has length 0 as well. With the default of 2 the merge could give the silent
  // post a sound, and the test would no longer be about a silent one.
  routePostInfo("p1", 1, false, 0);
  auto silent = post("p1", 1, false, 0);
  ASSERT_TRUE(silent->mute());
  auto p2 = post("p2", 1, false, 0);
  // Declared before the observer's token, so it is destroyed after it. The handler writes into
  // this vector by reference.
  std::vector<std::string> marks;
  // Observing starts before the screen opens, so a mark sent during the opening would be recorded
  // too.
  auto token = fnd::NotificationCenter::defaultCenter().observe(
      kQVRSSMayChangedNotification, [&marks](const fnd::Notification& n) {
        auto p = fnd::objectCast<QVPostItem>(n.object);
        const fnd::Value* read = n.userInfo.find("markAsRead");
        marks.push_back((p ? p->qvId().value_or("") : "nil") + (read && read->boolValue() ? " read" : ""));
      });
  auto screen = screenFor(silent, {silent, p2});
  host.open(screen);
  ASSERT_TRUE(host.waitFor([&] { return api.requestsTo(kPostInfoPath) == 1; }));
  EXPECT_FALSE(screen->playerHoldsPost());
  // Moves on as the player would, but to a post that is also silent. No playing can mark it as
  // read, so the change itself has to.
  screen->changeToNextPost(p2);
  host.settle();
  EXPECT_FALSE(screen->playerHoldsPost());
  // Comparing the whole vector also shows that opening p1 sent no mark and that p2 was marked
  // once, not twice.
  EXPECT_EQ(marks, (std::vector<std::string>{"p2 read"}));
}

TEST_F(QVFeedDetailViewControllerTest, ADeletedPostLosesItsOfflineCopyTellsTheListAndCloses) {
  signIn();
  // The store as a launch opens it.
  AppDelegate::sharedAppDelegate()->resetObjectStoreForTesting();
  DatabaseManager::getInstance()->updateContext();
  auto p1 = post("p1");
  // Asking for the cached post creates its row, and the commit below writes it to the file.
  // Without the commit the count taken from the file would not be 1.
  ASSERT_TRUE(DatabaseManager::getInstance()->cachedPostWithPostItem(p1));
  DatabaseManager::getInstance()->commitDatabase();
  QVOfflineFileManager::getInstance()->prepareCachedItem();
  ASSERT_EQ(QVOfflineFileManager::getInstance()->cachePostStateWithPostItem(p1.get()), 0) << "kept offline, waiting";
  const std::string store = fnd::AppHome::documentsPath() + "/RUXI.sqlite";
  // Counts the rows with the sqlite3 tool in a process of its own, so it sees what is saved in the
  // file and not what the app's context holds in memory. The tool ends its output with a line
  // break, hence "1\n" and "0\n".
  auto count = [&] {
    std::string out;
    testsupport::runCommand("sqlite3 -batch '" + store + "' \"SELECT count(*) FROM CachedPost WHERE qvId = 'p1'\"",
                            &out);
    return out;
  };
  // Proves that the row was there to begin with; otherwise the 0 at the end would mean nothing.
  ASSERT_EQ(count(), "1\n");
  // The deletion is told by the status inside the body's "meta", and its "msg" is the text the
  // screen has to show.
  api.route("GET", kPostInfoPath, R"({"meta":{"status":400001,"msg":"该作品已被删除"},"response":{}})");
  // The list is opened first and the post screen pushed on top of it, so that closing the screen
  // has something to go back to and someone to tell.
  auto list = host.open<DeletingList>();
  auto screen = screenFor(p1, {p1});
  host.navigationController()->pushViewController(screen, true);
  ASSERT_TRUE(host.waitFor([&] { return !list->deleted.empty(); }));
  EXPECT_EQ(list->deleted, (std::vector<std::string>{"p1"}));
  EXPECT_EQ(screen->ruxiDeletedAlertMessage(), "该作品已被删除");
  ASSERT_TRUE(host.waitFor([&] {
    return host.navigationController()->topViewController() == std::static_pointer_cast<ui::ViewController>(list);
  }));
  EXPECT_EQ(count(), "0\n");
}

TEST_F(QVFeedDetailViewControllerTest, TheBarFadesInAndTheOperationBarStaysPinned) {
  routePostInfo("p1", 1);
  auto p1 = post("p1");
  auto screen = screenFor(p1, {p1});
  host.open(screen);
  auto table = screen->tableView();
  auto bar = screen->navToolBar();
  const double rest = screen->oprationTop();
  // The bar rests at 375 - 10 - 20 = 345, measured from the top while the list is not scrolled.
  EXPECT_EQ(rest, 375 - 10 - 20) << "the bar's bottom on the music button's";
  struct Case {
    double y;
    double alpha;
    double width;
    bool white;
  };
  // The fade runs over 44 points from offset 212: at 223 the alpha is 11/44 = 0.25, at 255 it is
  // 43/44 and from 256 on it is 1. The bar takes the full width as soon as the fade begins, while
  // the icons stay white until it is complete.
  for (const Case& c :
       {Case{0, 0, 187.5, true}, Case{100, 0, 187.5, true}, Case{212, 0, 187.5, true}, Case{223, 0.25, 375, true},
        Case{255, 43.0 / 44, 375, true}, Case{256, 1, 375, false}, Case{400, 1, 375, false}}) {
    table->setContentOffset({0, c.y});
    EXPECT_NEAR(bar->shadowImageView()->alpha(), c.alpha, 1e-9) << c.y;
    EXPECT_EQ(bar->frame().width(), c.width) << c.y;
    // The operation bar moves up with the list until it reaches 29. Offset 100 gives 345 - 100 =
    // 245 and offset 256 gives 89, but 400 would give -55 and is held at 29.
    EXPECT_EQ(screen->operationView()->frame().y(), std::max(rest - c.y, 29.0)) << c.y;
    EXPECT_EQ(screen->operationView()->whiteIcon(), c.white) << c.y;
    // The status bar switches at the start of the fade, earlier than the icons: at 223 and 255 it
    // is already dark while the back arrow is still white.
    EXPECT_EQ(ui::Application::shared().statusBarStyle(),
              c.y > 212 ? ui::StatusBarStyle::Default : ui::StatusBarStyle::LightContent)
        << c.y;
    EXPECT_EQ(bar->backButton()->imageForState(ui::ControlState::Normal),
              ui::Image::imageNamed(c.white ? "navi_arrow_white_left" : "navi_arrow_left"))
        << c.y;
  }
  // Jumps straight back from 400, where the bar was pinned, so its place must follow from the
  // offset and not from the steps taken before.
  table->setContentOffset({0, 0});
  EXPECT_EQ(screen->operationView()->frame().y(), rest) << "it comes down again";
}

TEST_F(QVFeedDetailViewControllerTest, ANeighboursPictureNeverReplacesTheBackdrop) {
  servePost("p1", 0xC03020);
  servePost("p2", 0x2060D0);
  routePostInfo("p1", 1);
  auto p1 = post("p1"), p2 = post("p2");
  auto screen = screenFor(p1, {p1, p2});
  host.open(screen);
  auto pager = screen->postScrollView();
  // Waits for both pictures. Once the neighbour's is loaded and the backdrop is no longer the
  // placeholder, a change seen below comes from the calls made by hand.
  ASSERT_TRUE(host.waitFor([&] {
    return pager->imageViewWithIndex(1)->image() &&
           screen->backGroundImageView()->image() != ui::Image::imageNamed("feeddetail_effct_bg");
  }));
  auto backdrop = screen->backGroundImageView()->image();
  // Repeats the pager's report for p2 while p1 is shown, as happens when a neighbour's picture
  // arrives late.
  screen->postScrollViewImageDidLoadWithCaller(*pager, *pager->imageViewWithIndex(1), p2);
  EXPECT_EQ(screen->backGroundImageView()->image(), backdrop) << "p2's picture";
  // The counterpart to the check above: the same call for the shown post does replace the
  // backdrop. Without it, a handler that ignored every report would pass.
  screen->postScrollViewImageDidLoadWithCaller(*pager, *pager->imageViewWithIndex(0), p1);
  EXPECT_NE(screen->backGroundImageView()->image(), backdrop) << "the shown post's picture, blurred anew";
}

TEST_F(QVFeedDetailViewControllerTest, LikesShowAtOnceCountNeverBelowZeroAndRollBackWhenRefused) {
  signIn();
  // The service and the local post agree on 99, the highest count still shown in full, so a single
  // like crosses over to "99+".
  routePostInfo("p1", 99);
  api.route("POST", "/api/v1/favor", R"({"meta":{"status":200,"msg":"OK"},"response":{"id":"f1"}})");
  // Unlikes are refused at first, while likes are accepted. The route is replaced further down for
  // the accepted unlike.
  api.route("POST", "/api/v1/favor/delete", R"({"meta":{"status":500,"msg":"busy"},"response":{}})", 500);
  auto p1 = post("p1", 99);
  auto screen = screenFor(p1, {p1});
  host.open(screen);
  ASSERT_TRUE(host.waitFor([&] { return api.requestsTo(kPostInfoPath) == 1; }));
  host.settle();
  auto like = screen->likeButton();
  EXPECT_EQ(like->titleForState(ui::ControlState::Normal), "99");
  EXPECT_EQ(like->backgroundImageForState(ui::ControlState::Normal), ui::Image::imageNamed("feeddetail_like"));

  // The checks that follow directly have no wait between them and the press: flag, count, title
  // and picture change before the service has answered.
  screen->likeButtonPressed(nullptr);
  EXPECT_TRUE(p1->favored());
  EXPECT_EQ(p1->likesCount(), 100);
  EXPECT_EQ(like->titleForState(ui::ControlState::Normal), "99+");
  EXPECT_EQ(like->backgroundImageForState(ui::ControlState::Normal), ui::Image::imageNamed("feeddetail_liked"));
  ASSERT_TRUE(p1->favors() && !p1->favors()->empty());
  // The like's request must have gone out before the unlike is pressed, so that the two do not
  // mix.
  ASSERT_TRUE(host.waitFor([&] { return api.requestsTo("/api/v1/favor") == 1; }));

  // A refused unlike: liked again, even after the screen went.
  std::vector<std::string> unfavors;
  auto token =
      fnd::NotificationCenter::defaultCenter().observe("kN_Post_UnFavor", [&unfavors](const fnd::Notification& n) {
        auto p = fnd::objectCast<QVPostItem>(n.object);
        unfavors.push_back(p ? p->qvId().value_or("") : "nil");
      });
  screen->likeButtonPressed(nullptr);
  EXPECT_FALSE(p1->favored());
  EXPECT_EQ(p1->likesCount(), 99);
  // Cancels the screen's own requests while the unlike is still under way. The roll-back must
  // happen all the same, since the post is shared with other screens and would otherwise stay
  // wrong.
  screen->cancelAppRequests();
  ASSERT_TRUE(host.waitFor([&] { return p1->favored(); }));
  EXPECT_EQ(p1->likesCount(), 100);
  // The unlike is announced once it is accepted. The refused one took the count from 100 to 99 and
  // back to 100 without telling anyone.
  EXPECT_TRUE(unfavors.empty());

  // An accepted unlike of a post counted at 0 stays at 0 and is announced.
  api.route("POST", "/api/v1/favor/delete", R"({"meta":{"status":200,"msg":"OK"},"response":"1"})");
  // The post is still liked but its count is forced to 0, as with a stale number from the service.
  // Taking one off would give -1, and the count has to stop at 0.
  p1->setLikesCount(0);
  screen->likeButtonPressed(nullptr);
  EXPECT_EQ(p1->likesCount(), 0);
  ASSERT_TRUE(host.waitFor([&] { return !unfavors.empty(); }));
  EXPECT_EQ(unfavors, (std::vector<std::string>{"p1"}));
  EXPECT_EQ(like->titleForState(ui::ControlState::Normal), "0");
}

// No signIn() at the start: the account is empty, so the press leads to the login and not to a
// like.
TEST_F(QVFeedDetailViewControllerTest, LikingSignedOutShowsTheLoginAndReloadsTheDetailsAfterTheSignIn) {
  routePostInfo("p1", 3);
  auto p1 = post("p1", 3);
  auto screen = screenFor(p1, {p1});
  host.open(screen);
  ASSERT_TRUE(host.waitFor([&] { return api.requestsTo(kPostInfoPath) == 1; }));
  screen->likeButtonPressed(nullptr);
  ASSERT_TRUE(host.waitFor([&] { return host.navigationController()->presentedViewController() != nullptr; }));
  EXPECT_FALSE(p1->favored());
  // Stands for the user's login: the account is filled first, then the login is dismissed as
  // finished. In this order the code that runs after the dismissal finds a signed-in account.
  signIn();
  QVCheckLoginManager::getInstance()->loginDismissWithAnimatedNormalBlock(true, nullptr);
  // The second request shows that the details are read again, now for the signed-in user.
  ASSERT_TRUE(host.waitFor([&] { return api.requestsTo(kPostInfoPath) == 2; }));
  host.settle();
  EXPECT_FALSE(p1->favored()) << "the like does not happen by itself";
  EXPECT_EQ(api.requestsTo("/api/v1/favor"), 0u);
}

// The handler remembers the navigation controller it pushed on last. A push on a second one
// replaces the first, even though the second is never put on the screen here.
TEST_F(QVFeedDetailViewControllerTest, TwoPushesLeaveTheSecondNavigationControllerAsController) {
  auto p1 = post("p1");
  auto list = host.open<postdetailtest::HostScreen>();
  auto second = std::make_shared<ui::NavigationController>(std::make_shared<postdetailtest::HostScreen>());
  auto handler = QVPresetHandler::getInstance();
  handler->pushDetailFromViewController(host.navigationController(), 7u, 0u, p1, {}, false, false, std::nullopt);
  host.settle();
  EXPECT_EQ(handler->controller(), std::static_pointer_cast<ui::ViewController>(host.navigationController()));
  auto pushed = std::dynamic_pointer_cast<QVFeedDetailViewController>(host.navigationController()->topViewController());
  ASSERT_TRUE(pushed);
  EXPECT_EQ(pushed->fromType(), 7u);
  EXPECT_FALSE(pushed->showTagInfo()) << "type 7 hides the channel information";
  handler->pushDetailFromViewController(second, 0u, 0u, p1, {}, false, false, std::nullopt);
  EXPECT_EQ(handler->controller(), std::static_pointer_cast<ui::ViewController>(second));
}

// The post row's author and mentions open profiles; its follow button follows
// the author, unfollows a followed one and unblocks a blocked one, each shown
// once the service agreed (a refusal changes nothing).
TEST_F(QVFeedDetailViewControllerTest, ThePostRowOpensProfilesAndFollowsTheAuthor) {
  signIn();
  routePostInfo("p1", 3);
  // The follow, unfollow and unblock routes can share one answer, because the test looks at the
  // status and at which path was called.
  const std::string ok = R"({"meta":{"status":200,"msg":"OK"},"response":"ap1"})";
  api.route("POST", "/api/v1/relation", ok);
  api.route("POST", "/api/v1/relation/delete", ok);
  api.route("POST", "/api/v1/blacklist/delete", ok);
  auto p1 = post("p1", 3);
  auto screen = screenFor(p1, {p1});
  host.open(screen);
  ASSERT_TRUE(host.waitFor([&] { return api.requestsTo(kPostInfoPath) == 1; }));
  auto row = std::dynamic_pointer_cast<QVFeedDetailCell>(
      screen->tableView()->cellForRowAtIndexPath(ui::IndexPath::forRow(0, 0)));
  ASSERT_TRUE(row);
  // Tells the failures apart: "none" means that no profile is on top or that it has no person, "?"
  // that the person has no id.
  auto topProfileId = [&]() -> std::string {
    auto top = std::dynamic_pointer_cast<QVProfileRootViewController>(host.navigationController()->topViewController());
    return top && top->personItem() ? top->personItem()->qvId().value_or("?") : "none";
  };
  row->avatarViewPressed(nullptr);
  host.settle();
  EXPECT_EQ(topProfileId(), "ap1");
  host.navigationController()->popViewController(false);
  host.settle();
  // Calls the link handler directly with the dictionary a tapped mention would deliver, so the
  // test need not find the link's place in the text.
  screen->qvPostFeedDetailCellLinkDidPressedWithInfo(
      fnd::Value(fnd::Dictionary{{"FWTableUserInfo", fnd::Value("u12")}}));
  host.settle();
  EXPECT_EQ(topProfileId(), "u12");
  host.navigationController()->popViewController(false);
  host.settle();

  auto author = p1->author();
  auto sentTo = [&](const std::string& path) { return api.requestsTo(path); };
  row->followButtonPressed(nullptr);
  // The follow is not shown at once: the flag turns when the answer is in, so the test has to wait
  // for it.
  ASSERT_TRUE(host.waitFor([&] { return author->followed(); }));
  EXPECT_EQ(sentTo("/api/v1/relation"), 1u);
  row->followButtonPressed(nullptr);
  ASSERT_TRUE(host.waitFor([&] { return !author->followed(); }));
  EXPECT_EQ(sentTo("/api/v1/relation/delete"), 1u);
  // Both flags are set to see which one the button obeys. Blocking comes first: the press sends
  // the unblock request and clears both flags without waiting for the answer.
  author->setBlocking(true);
  author->setFollowed(true);
  row->followButtonPressed(nullptr);
  EXPECT_FALSE(author->blocking()) << "at once";
  EXPECT_FALSE(author->followed());
  ASSERT_TRUE(host.waitFor([&] { return sentTo("/api/v1/blacklist/delete") == 1; }));
  // The count is still the 1 from the earlier unfollow.
  EXPECT_EQ(sentTo("/api/v1/relation/delete"), 1u) << "unblocking does not unfollow as well";
  // Refused: still not followed.
  api.route("POST", "/api/v1/relation", R"({"meta":{"status":500,"msg":"服务器出错了"}})", 500);
  row->followButtonPressed(nullptr);
  // The second request to this path is the refused one; the first was the accepted follow above.
  ASSERT_TRUE(host.waitFor([&] { return sentTo("/api/v1/relation") == 2; }));
  // A refusal changes nothing, so there is nothing to wait for. One second gives the answer time
  // to be handled before the flag is checked.
  host.waitFor([] { return false; }, 1);
  EXPECT_FALSE(author->followed());
}

TEST_F(QVFeedDetailViewControllerTest, TheSwipeForNextHintShowsOnceAndOnlyWithAPlaylist) {
  auto intro = QVIntroManager::getInstance();
  auto settings = WSQVUserSettings::getInstance();
  // Takes back what the fixture's constructor set, so that the hint is due again.
  settings->setDetailPlaylistIntroShown(false);
  // One post: nothing to swipe to.
  auto lone = post("p1");
  // With a single post the hint must neither show nor be recorded as shown, or the user would miss
  // it on the first real playlist.
  host.open(screenFor(lone, {lone}));
  EXPECT_EQ(intro->parHitIntroductionView(), nullptr);
  EXPECT_FALSE(settings->detailPlaylistIntroShown());
  // A playlist: the hint covers the screen once.
  auto p1 = post("p1"), p2 = post("p2");
  auto first = screenFor(p1, {p1, p2});
  host.open(first);
  auto hint = intro->parHitIntroductionView();
  ASSERT_NE(hint, nullptr);
  EXPECT_EQ(hint->superviewPtr(), first->view().get());
  EXPECT_TRUE(settings->detailPlaylistIntroShown());
  EXPECT_FALSE(settings->playerPlaylistIntroShown()) << "the player's hint is its own";
  // Another screen and another shown post, but the same settings: the stored flag decides, not the
  // screen.
  host.open(screenFor(p2, {p1, p2}));
  EXPECT_EQ(intro->parHitIntroductionView(), nullptr) << "shown once per user";
}

// A post that is a music-service song, with the server's "xm" on: its button
// shows on the header and a tap pushes the music service's web page, which
// loads "/xm" of the product's web site under the bar.
TEST_F(QVFeedDetailViewControllerTest, TheMusicServiceButtonOpensItsWebPage) {
  // Points the web pages at the loopback server, so that "/xm" is answered by the route below. The
  // host is a global setting and is cleared at the end of the test.
  NSStringRUXI::setWebHost(api.host());
  api.routes.add("GET", "/xm",
                 {200,
                  "<html><head><meta charset=\"utf-8\"><title>音乐</title></head><body style=\"margin:0\">"
                  "<h2>安装音乐服务的应用</h2></body></html>",
                  {{"Content-Type", "text/html; charset=utf-8"}}});
  // The constants are shared and may not have been loaded yet, so an empty item is put in place
  // before the switch is turned on.
  auto constants = WSQVUserSettings::sharedConstantItem();
  if (!constants) {
    constants = std::make_shared<QVConstantItem>();
    WSQVUserSettings::getInstance()->setConstantItem(constants);
  }
  constants->setXm(true);
  servePost("p1", 0xC03020);
  auto p1 = post("p1");
  // postFields writes no song id, so it is set on the local post. The button still has to be there
  // after the details without one were merged.
  p1->setXiamiSongId(std::string("3301"));
  routePostInfo("p1", 1);
  auto screen = screenFor(p1, {p1});
  host.open(screen);
  host.waitFor([] { return false; }, 1);
  ASSERT_FALSE(screen->xiamiButton()->isHidden());
  host.driver().tapView(*screen->xiamiButton());
  std::shared_ptr<QVXiamiViewController> page;
  // The page is looked up anew on each poll, because the tap's push may not be done yet. A page
  // that is not loading may also not have started, so the address must be filled in as well.
  ASSERT_TRUE(host.waitFor([&] {
    page = std::dynamic_pointer_cast<QVXiamiViewController>(screen->navigationController()->topViewController());
    return page && page->webView() && !page->webView()->isLoading() && !page->webView()->pageURL().empty();
  }));
  host.waitFor([] { return false; }, 1);
  EXPECT_EQ(page->title(), "下载虾米音乐提示");
  // The web view begins below the 64 points of the bar and takes the rest of the screen: 667 - 64
  // = 603.
  EXPECT_EQ(page->webView()->frame(), (ui::Rect{0, 64, 375, 667 - 64}));
  EXPECT_EQ(api.requestsTo("/xm"), 1u);
  auto picture = host.render();
  picture.write("music-service-page");
  // Looks for dark pixels in the top 120 points of the page. Text drawn behind the bar, or a page
  // left blank, would not reach 100.
  EXPECT_GT(picture.countWhere({0, 64, 375, 120}, [](uint32_t c) { return testsupport::pixels::red(c) < 90; }), 100u)
      << "the page's text under the bar";
  NSStringRUXI::setWebHost("");
}
