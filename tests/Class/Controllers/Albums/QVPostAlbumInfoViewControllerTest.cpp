// The album screen and its header over the loopback API: the header's counts
// (" 999+", "99+"), the empty summary with and without the pen, the default
// cover shown at once and the album's own cover blurred a second later, the
// offline count; the post rows' texts ("暂无描述" on a 15-point line, a caption
// on 30); the empty album; the more sheet by owner and the cache switch;
// "全部缓存" starting the downloads (the downloading mark, then a finished one
// turning its row downloaded without a reload); the
// shuffle with the album as playlist tag and source 9, stopped by a second
// press; like signed out, an unlike at 0 and its failure; the deleted album's
// alert. Then against the local service, as a user: the own tab's "个人专辑",
// an album tile, the shuffle, the manage mode's panel taking a post out, and
// the edit screen renaming the album. Drawn.
#include <gtest/gtest.h>

#include <set>

#include "Class/Controllers/Account/QVCheckLoginManager.h"
#include "Class/Controllers/Albums/QVAlbumDeleting.h"
#include "Class/Controllers/Albums/QVLikeAlbumCell.h"
#include "Class/Controllers/Albums/QVPostAlbumCell.h"
#include "Class/Controllers/Albums/QVPostAlbumCellItem.h"
#include "Class/Controllers/Albums/QVPostAlbumInfoViewController.h"
#include "Class/Controllers/Albums/QVPostAlbumMineViewController.h"
#include "Class/Controllers/Albums/QVPostAlbumOneCell.h"
#include "Class/Controllers/Albums/QVPostAlbumOneView.h"
#include "Class/Controllers/Albums/QVPostAlbumRightViewController.h"
#include "Class/Controllers/Albums/QVPostAlbumRootViewController.h"
#include "Class/Controllers/Albums/QVPostAlbumsHeaderView.h"
#include "Class/Controllers/Albums/QVPostCreatAlbumViewController.h"
#include "Class/Controllers/Feeds/QVFeedsTableViewController.h"
#include "Class/Controllers/Feeds/QVLikeActivityView.h"
#include "Class/Controllers/Feeds/QVLikeFeedCellItem.h"
#include "Class/Controllers/Profile/QVMyProfileFounctionCollectionCell.h"
#include "Class/Controllers/Profile/QVMyProfileFounctionCollectionCellItem.h"
#include "Class/Controllers/RUXI-Common/QVCharacterButton.h"
#include "Class/Controllers/RUXI-Common/QVCharactersView.h"
#include "Class/Controllers/RUXI-Common/QVUICharacter.h"
#include "Class/Controllers/Profile/QVMyProfileViewController.h"
#include "Class/Controllers/RUXI-Common/QVAudioPlayButton.h"
#include "Class/Controllers/RUXI-Common/QVRXBaseViewController.h"
#include "Class/Controllers/RUXI-Common/QVRXNavigationController.h"
#include "Class/Controllers/RUXI-Common/TZAlertCenter.h"
#include "Class/Controllers/Share/RXShareActivityView.h"
#include "Class/Controllers/Share/RXShareActivityViewItem.h"
#include "Class/RUXI-Common/Items/QVAlbumItem.h"
#include "Class/RUXI-Common/Items/QVConstantItem.h"
#include "Class/RUXI-Common/Items/QVPersonItem.h"
#include "Class/RUXI-Common/Items/QVPostItem.h"
#include "Class/RUXI-Common/Items/QVTagItem.h"
#include "Class/RUXI-Common/Lists/FWTableEmptyCellItem.h"
#include "Class/RUXI-Common/Lists/FWTableView.h"
#include "Class/RUXI-Common/Media/Player/QVPlaylist.h"
#include "Class/RUXI-Common/Media/Player/QVTFeedPlayer.h"
#include "Class/RUXI-Common/ResourceLoader/QVOfflineFileManager.h"
#include "Class/RUXI-network/RequestModels/Endpoints/WSQVAlbumRequestModels.h"
#include "Class/RUXI-network/RequestModels/Endpoints/WSQVFeedsRequestModels.h"
#include "Class/RUXI-network/WebServicesCore/WSQVAccountItem.h"
#include "Class/RUXI-network/WebServicesCore/WSQVUserSettings.h"
#include "Class/RUXI-network/WebServicesCore/WSURLStringHost.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/UI/AlertView.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/CollectionView.h"
#include "Platform/UI/Image.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/NavigationController.h"
#include "Platform/UI/SideMenuController.h"
#include "Platform/UI/TestDriver.h"
#include "Platform/UI/Window.h"
#include "QVCore/VyCore/Core/Categories/UIView+Tools.h"
#include "QVCore/VyCore/Core/Database/CachedPost.h"
#include "tests/DevServer/DevServerFixture.h"
#include "tests/support/client/AlertTaps.h"
#include "tests/support/client/FeedsListScreen.h"
#include "tests/support/client/ScreenTest.h"
#include "tests/support/client/DrawnToast.h"
#include "tests/support/client/ServiceScreenTest.h"

namespace {

// A bare screen to lie under the album screen. Unlike AlbumsBelow further down, it does not
// implement QVAlbumDeleting, so it serves where a test just needs a place to return to.
class PlainScreen : public QVRXBaseViewController {
 public:
  RUXI_CLASS(PlainScreen, QVRXBaseViewController)
};

constexpr const char* kOk = R"({"meta":{"status":200,"msg":"OK"},"response":{}})";

// The album has no cover, which keeps the header on its default backdrop. The author's id decides
// whose album it is: "me" is the user signed in by SetUp, another id such as "u7" is someone else.
std::shared_ptr<QVAlbumItem> albumOf(const std::string& author, int64_t posts, int64_t likes,
                                     const std::string& summary = "") {
  auto album = std::make_shared<QVAlbumItem>();
  album->setQvId(std::string("a1"));
  album->setTitle(std::string("旅行的歌"));
  album->setSummary(summary);
  auto person = std::make_shared<QVPersonItem>();
  person->setQvId(author);
  person->setName("作者");
  album->setAuthor(person);
  album->setPostCount(posts);
  album->setLikesCount(likes);
  return album;
}

// A solid 32 x 32 JPEG of one colour.
std::string solidJpeg(uint32_t rgb) {
  std::vector<uint8_t> rgba(32 * 32 * 4);
  // Walks the buffer four bytes at a time, one pixel in red, green, blue, alpha order. The casts
  // keep the low byte: for 0xD02020 the shift by 16 gives 0xD0 and the shift by 8 gives 0xD020,
  // cut to 0x20. Alpha 255 makes the pixel opaque.
  for (size_t i = 0; i < rgba.size(); i += 4) {
    rgba[i] = static_cast<uint8_t>(rgb >> 16);
    rgba[i + 1] = static_cast<uint8_t>(rgb >> 8);
    rgba[i + 2] = static_cast<uint8_t>(rgb);
    rgba[i + 3] = 255;
  }
  // JPEG is lossy, so the decoded colour can differ slightly from the one asked for. The tests
  // that look for these pictures on the screen therefore use thresholds and not exact colours.
  auto jpeg = ui::Image::fromRGBA(32, 32, rgba.data())->jpegData(0.95);
  return std::string(jpeg.begin(), jpeg.end());
}

// Starts each test signed in as "me". The usual order is routeAlbum, which sets the replies, then
// openAlbum, which shows the screen and waits for them. Routing again with other posts and
// reopening or reloading lets one test go through several states.
class AlbumScreenTest : public testsupport::ScreenTest {
 protected:
  void SetUp() override { signIn("me"); }
  // The player, the account, the alerts, the toasts and the cache switch belong to the whole
  // process and outlive a fixture, so they are put back here for the next test. A derived
  // destructor runs before that of its base, so the base fixture's host is still there while this
  // happens.
  ~AlbumScreenTest() override {
    QVTFeedPlayer::getInstance()->resetForTesting();
    auto account = WSQVAccountItem::getInstance();
    account->setAccessToken(std::nullopt);
    account->setUid(std::nullopt);
    for (const auto& a : ui::AlertView::visibleAlerts()) a->dismissWithClickedButtonIndex(-1, false);
    TZAlertCenter::resetForTesting();
    ui::AlertView::resetForTesting();
    setCacheSwitch(false);
  }
  static void signIn(const std::string& uid) {
    WSQVAccountItem::getInstance()->setAccessToken(std::string("token"));
    WSQVAccountItem::getInstance()->setUid(uid);
  }
  static void setCacheSwitch(bool on) {
    auto constants = WSQVUserSettings::sharedConstantItem();
    // There may be no constants yet, in which case an item is made and installed first. Later
    // calls change that shared item in place.
    if (!constants) {
      constants = std::make_shared<QVConstantItem>();
      WSQVUserSettings::getInstance()->setConstantItem(constants);
    }
    constants->setIos_cache_offline(on);
  }
  // The album a1 by the author, with these posts (JSON objects) and a cover on the loopback host.
  void routeAlbum(const std::string& author, const std::vector<std::string>& posts, int likes = 3, bool favored = false,
                  bool cover = true) {
    api.routes.add("GET", "/cover/c1.jpg", {200, solidJpeg(0xD02020), {{"Content-Type", "image/jpeg"}}});
    // The address carries a query while the picture is routed under its bare path, so the tests
    // count the cover's requests as "/cover/c1.jpg" whatever size is asked for. With "cover" false
    // the whole field is left out of the JSON.
    const std::string coverJson =
        cover ? R"("cover":{"urlPattern":"http://)" + api.host() + R"(/cover/c1.jpg?s={w}","key":"c1"},)" : "";
    api.route("GET", "/api/v2/album/get/info",
              R"({"meta":{"status":200},"response":{"album":{"id":"a1","title":"旅行的歌","summary":"",)" + coverJson +
                  R"("author":{"id":")" + author + R"(","name":"作者"},"postCount":)" + std::to_string(posts.size()) +
                  R"(,"likesCount":)" + std::to_string(likes) + R"(,"favored":)" + (favored ? "true" : "false") +
                  "}}}");
    std::string list;
    for (const auto& p : posts) list += (list.empty() ? "" : ",") + p;
    api.route("GET", "/api/v2/album/get/posts",
              R"({"meta":{"status":200},"response":{"posts":{"list":[)" + list + R"(],"hasMore":false}}})");
  }
  // A post whose sound the loopback host serves (a real MP3).
  std::string post(const std::string& id, const std::string& title, const std::string& caption) {
    // Building the JSON also registers the sound, so a post named in a reply can be played or
    // downloaded straight away. A test that wants another sound reply must add its route after
    // this call.
    api.routes.add(
        "GET", "/a/" + id + ".mp3",
        {200, testsupport::sourceFileText("tests/fixtures/media/speech.mp3"), {{"Content-Type", "audio/mpeg"}}});
    // The photo's address lies on port 9 and not on the loopback API, so loading photos does not
    // enter the API's request counts.
    return R"({"id":")" + id + R"(","title":")" + title + R"(","caption":")" + caption +
           R"(","author":{"id":"u9","name":"歌手"},"playedCount":12,"likesCount":3,)"
           R"("audio":{"url":"http://)" +
           api.host() + "/a/" + id + R"(.mp3","length":8},"image":{"url":"http://127.0.0.1:9/i/)" + id + R"(.jpg"}})";
  }
  std::shared_ptr<QVPostAlbumInfoViewController> openAlbum(std::shared_ptr<QVAlbumItem> album = nullptr) {
    if (!album) {
      // The default album carries an id and nothing else, so the title, counts and cover that a
      // test then reads must have come from the replies.
      album = std::make_shared<QVAlbumItem>();
      album->setQvId(std::string("a1"));
    }
    auto screen = std::make_shared<QVPostAlbumInfoViewController>();
    screen->setAlbumItem(album);
    host.open(screen);
    // Both models have to be idle before the rows are read. The request count is part of the
    // condition because, on a test's first opening, a model that has not yet started is not in
    // progress either, and the wait would end too early.
    EXPECT_TRUE(host.waitFor([&] {
      return api.requestsTo("/api/v2/album/get/posts") > 0 && !screen->albumPostsRequestModel()->inProgress() &&
             !screen->albumInfoRequestModel()->inProgress();
    }));
    host.settle();
    return screen;
  }
  std::shared_ptr<RXShareActivityView> shownSheet() {
    // The sheet is looked for in the navigation controller's view, not in the album screen's. With
    // several present the last one is returned, which is the one drawn on top; with none the
    // result is null.
    std::shared_ptr<RXShareActivityView> sheet;
    for (const auto& v : host.navigationController()->view()->subviews())
      if (auto s = std::dynamic_pointer_cast<RXShareActivityView>(v)) sheet = s;
    return sheet;
  }
  std::vector<std::string> sheetTitles() {
    std::vector<std::string> titles;
    // No sheet and a sheet without entries both give an empty list, so a case that expects no
    // titles holds for either.
    if (auto sheet = shownSheet())
      for (const auto& entry : sheet->shareItem()->opreationCCCellItems()) titles.push_back(entry->titleName());
    return titles;
  }
  // Gives null when the row has no cell at the moment or a cell of another class, so callers check
  // the result before use. In manage mode the first row is the cancel row, and the posts move down
  // by one.
  std::shared_ptr<QVPostAlbumCell> rowCell(QVPostAlbumInfoViewController& screen, long row) {
    return std::dynamic_pointer_cast<QVPostAlbumCell>(
        screen.tableView()->cellForRowAtIndexPath(ui::IndexPath::forRow(row, 0)));
  }
};

TEST_F(AlbumScreenTest, HeaderCountsSummaryPenAndOfflineCount) {
  auto header = std::make_shared<QVPostAlbumsHeaderView>(ui::Rect{0, 0, 375, 375});
  struct Case {
    int64_t posts, likes;
    std::string ruxi, favor, button;
  };
  // The cases sit on both sides of each limit. The labels change at 1000: 999 is still written
  // out, 1000 becomes " 999+" and loses its prefix. The button changes at 100: 99 stays, 100
  // becomes "99+" while the label still reads 100.
  const Case cases[] = {{0, 0, "Ruxi: 0", "喜欢: 0", "0"},
                        {999, 99, "Ruxi: 999", "喜欢: 99", "99"},
                        {12, 100, "Ruxi: 12", "喜欢: 100", "99+"},
                        {1000, 1000, " 999+", " 999+", "99+"}};
  for (const auto& c : cases) {
    auto album = albumOf("u7", c.posts, c.likes, "");
    header->updateWithAlbumItem(album);
    header->updateWithRuxiCountLikeCount(c.posts, c.likes);
    header->updateLikeStateWithLiked(false);
    EXPECT_EQ(header->ruxiLabel()->text(), c.ruxi);
    EXPECT_EQ(header->favorLabel()->text(), c.favor);
    EXPECT_EQ(header->headerBottomView()->likeButton()->titleForState(0), c.button);
    // The labels are laid out from the right: the likes end 15 points before the 375-point edge,
    // at 360, and the posts end 15 points left of where the likes begin. It is checked for each
    // case because a longer text moves that beginning.
    EXPECT_NEAR(header->favorLabel()->frame().maxX(), 375 - 15, 0.5);
    EXPECT_NEAR(header->ruxiLabel()->frame().maxX(), header->favorLabel()->frame().x() - 15, 0.5);
  }
  // Someone else's album without a summary: the words, no pen.
  EXPECT_EQ(header->descriptionLabel()->text(), "此专辑暂无描述 ");
  // The header still shows the last album of the loop, by "u7", while "me" is signed in.
  EXPECT_TRUE(header->editPenView()->isHidden());
  // One's own: the pen 2 points right of the centred words.
  header->updateWithAlbumItem(albumOf("me", 1, 1, ""));
  EXPECT_FALSE(header->editPenView()->isHidden());
  EXPECT_GT(header->editPenView()->frame().x(), 375 / 2.0);
  // A summary: shown, no pen.
  header->updateWithAlbumItem(albumOf("me", 1, 1, "夏天"));
  EXPECT_EQ(header->descriptionLabel()->text(), "夏天");
  EXPECT_TRUE(header->editPenView()->isHidden());
  // A title of three lines is cut to two and pushes the summary down.
  auto longTitle = albumOf("u7", 1, 1, "夏天");
  // Sixty wide letters are too many for two lines at this width, so the height of two lines below
  // proves the cut.
  longTitle->setTitle(std::string(60, 'W'));
  header->updateWithAlbumItem(longTitle);
  const double line = header->titleLabel()->font()->lineHeight();
  EXPECT_NEAR(header->titleLabel()->frame().height(), 2 * line, 2);
  // The summary hangs 10 points under the title's actual bottom edge and not at a fixed height, so
  // a title of two lines moves it down.
  EXPECT_NEAR(header->descriptionLabel()->frame().y(), header->titleLabel()->frame().maxY() + 10, 0.5);
  // The offline count: hidden at 0, right after "随机播放" otherwise.
  auto bar = header->headerBottomView();
  bar->updateCachedCountLabelWithCount(0);
  EXPECT_TRUE(bar->cachedCountLable()->isHidden());
  bar->updateCachedCountLabelWithCount(3);
  EXPECT_FALSE(bar->cachedCountLable()->isHidden());
  EXPECT_EQ(bar->cachedCountLable()->text(), "(已缓存3首)");
  EXPECT_NEAR(bar->cachedCountLable()->frame().x(), bar->playDescriptionLabel()->frame().maxX() + 10, 0.5);
  // A default cover: the plain backdrop at once, nothing loaded, still plain later.
  auto plain = ui::Image::imageNamed(QVPostAlbumsHeaderView::kDefaultBackdrop);
  header->updateWithAlbumItem(albumOf("u7", 1, 1, ""));
  EXPECT_EQ(header->backGroundImageView()->image(), plain);
  // The condition is never true, so this simply lets the window run for the full 2 s. A cover
  // would appear after about one second, so an unchanged backdrop by then means that none is
  // coming.
  host.waitFor([] { return false; }, 2);
  EXPECT_EQ(header->backGroundImageView()->image(), plain);
  EXPECT_EQ(api.requests().size(), 0u);
}

TEST_F(AlbumScreenTest, AnAlbumShowsItsRowsAndItsCoverBlurredASecondLater) {
  // The three posts cover the choice of text: with neither title nor caption the fixed words
  // appear, with a caption alone the caption, and with both the title wins.
  routeAlbum("u7", {post("p1", "", ""), post("p2", "", "只有描述"), post("p3", "标题", "描述")});
  auto screen = openAlbum();
  ASSERT_EQ(screen->playList().size(), 3u);
  ASSERT_TRUE(std::dynamic_pointer_cast<QVPostAlbumCellItem>(screen->rows().cellItemForRow(0)));
  EXPECT_EQ(screen->header()->titleLabel()->text(), "旅行的歌");
  EXPECT_FALSE(screen->playButton()->isHidden());
  EXPECT_FALSE(screen->header()->headerBottomView()->playDescriptionLabel()->isHidden());
  // The rows' texts: none, the caption on 30 points, the title.
  auto first = rowCell(*screen, 0), second = rowCell(*screen, 1), third = rowCell(*screen, 2);
  ASSERT_TRUE(first && second && third);
  EXPECT_EQ(first->titleLabel()->text(), "暂无描述");
  EXPECT_DOUBLE_EQ(first->titleLabel()->frame().height(), 15);
  EXPECT_EQ(second->titleLabel()->text(), "只有描述");
  EXPECT_DOUBLE_EQ(second->titleLabel()->frame().height(), 30);
  EXPECT_EQ(third->titleLabel()->text(), "标题");
  EXPECT_EQ(first->authorLabel()->text(), "歌手");
  EXPECT_EQ(first->playCountLabel()->text(), "12播放");
  EXPECT_EQ(first->favorCountLabel()->text(), "3喜欢");
  EXPECT_TRUE(first->editView()->isHidden());
  // The cover comes a second after the reply, blurred over the plain backdrop.
  const size_t asked = api.requestsTo("/cover/c1.jpg");
  host.waitFor([] { return false; }, 2);
  EXPECT_EQ(api.requestsTo("/cover/c1.jpg"), asked + 1);
  ASSERT_TRUE(host.waitFor([&] {
    return screen->header()->backGroundImageView()->image() !=
           ui::Image::imageNamed(QVPostAlbumsHeaderView::kDefaultBackdrop);
  }));
  host.waitFor([] { return false; }, 1);
  auto picture = host.render();
  picture.write("album-screen");
  // The header's red cover, darkened, across the square; the title's white.
  auto header = screen->header();
  // A point near the header's left edge, away from the title, so that the cover's own colour is
  // read and not a letter's.
  auto corner = header->convertPointToView({20, 40}, nullptr);
  const uint32_t c = picture.rgbaAt(corner);
  // Blurring and darkening leave no exact value to expect, so red just has to lead green by more
  // than 40. In the source picture red is 0xD0 = 208 and green 0x20 = 32.
  EXPECT_GT(testsupport::pixels::red(c), testsupport::pixels::green(c) + 40) << std::hex << c;
  auto title = header->titleLabel();
  // The cover's green is about 32 at most, so pixels with green above 200 inside the title's frame
  // can come from the white letters but not from the picture.
  EXPECT_GT(picture.countWhere(title->convertRectToView(title->bounds(), nullptr),
                               [](uint32_t p) { return testsupport::pixels::green(p) > 200; }),
            20u);
  // The first row under the header: its red-free "暂无描述" in grey-black.
  auto label = first->titleLabel();
  EXPECT_GT(picture.countWhere(label->convertRectToView(label->bounds(), nullptr),
                               [](uint32_t p) { return testsupport::pixels::red(p) < 150; }),
            10u);
}

TEST_F(AlbumScreenTest, ARowFilledAgainWithLongerCountsDrawsThemOnOneLineAsAFreshRowDoes) {
  auto postWithCounts = [&](long plays, long likes) {
    // Takes the JSON made by post() and swaps its fixed counts for the given ones. The text
    // searched for must match that of post() letter for letter; if it is not found, replace()
    // throws std::out_of_range and the test stops there.
    std::string json = post("p1", "", "");
    const std::string from = R"("playedCount":12,"likesCount":3,)";
    return json.replace(
        json.find(from), from.size(),
        R"("playedCount":)" + std::to_string(plays) + R"(,"likesCount":)" + std::to_string(likes) + ",");
  };
  // The first counts are short on purpose. The later "2072播放" needs more room than "460播放", so a
  // label that kept its first width would wrap the new text.
  routeAlbum("u7", {postWithCounts(460, 3)});
  auto screen = openAlbum();
  ASSERT_TRUE(rowCell(*screen, 0));
  // The posts are read again (as after a post was deleted) and the same row shows longer counts.
  routeAlbum("u7", {postWithCounts(2072, 13)});
  // The posts are loaded again into the open screen instead of a new one, so the existing row is
  // filled a second time, which is the case under test.
  screen->loadRequestModel(screen->albumPostsRequestModel(), false);
  ASSERT_TRUE(host.waitFor([&] {
    auto row = rowCell(*screen, 0);
    return row && row->playCountLabel()->text() == "2072播放" && !screen->albumPostsRequestModel()->inProgress();
  }));
  host.settle();
  // The counts' part of the row: under the title ("暂无描述"), right of the photo, left of the edit strip.
  auto countsOf = [&](QVPostAlbumInfoViewController& shown) {
    // The area is worked out from the row's own frames and then turned into window coordinates, so
    // the refilled row and the fresh one are each measured where they lie.
    auto row = rowCell(shown, 0);
    const double top = row->titleLabel()->frame().maxY() + 1;
    const double left = row->titleLabel()->frame().x();
    return row->convertRectToView({left, top, row->editView()->frame().x() - left, row->bounds().height() - top},
                                  host.windowRef().get());
  };
  auto isInk = [](uint32_t p) {
    using namespace testsupport::pixels;
    // Takes the darkest channel, so that coloured pixels count as ink as well as grey ones: pure
    // red has a minimum of 0 and counts, a light grey of 230 does not.
    return std::min({red(p), green(p), blue(p)}) < 200;
  };
  // The area is fixed before another album screen is opened, because the row it is measured from
  // belongs to the present one.
  const ui::Rect refilledArea = countsOf(*screen);
  auto refilled = host.render();
  refilled.write("refilled-counts");
  // "2072播放  13喜欢" on one line above the photo's bottom, not "13喜" over the title and "欢" below.
  const ui::Rect ink = refilled.boundsWhere(refilledArea, isInk);
  // Without any ink the bounds would be empty, and their height of 0 would pass the limit below
  // without showing anything.
  ASSERT_FALSE(ink.isEmpty());
  // One line of these counts stays under 16 points, while a wrapped text spreads over two lines
  // and goes beyond it. The width check complements it: both counts side by side need more than 80
  // points.
  EXPECT_LT(ink.height(), 16) << "the counts wrapped: ink from " << ink.y() << " to " << ink.maxY();
  EXPECT_GT(ink.width(), 80) << "both counts side by side";

  // The same counts in a row filled once draw the same pixels.
  auto fresh = openAlbum();
  ASSERT_TRUE(rowCell(*fresh, 0));
  // Comparing pixels catches what the frames would not show, such as letters left over from the
  // first filling or a different cut of the text.
  EXPECT_EQ(refilled.pixelsIn(refilledArea), host.render().pixelsIn(countsOf(*fresh)));
}

TEST_F(AlbumScreenTest, TheMoreSheetFollowsTheOwnerAndTheCacheSwitch) {
  struct Case {
    const char* author;
    bool cacheSwitch;
    bool posts;
    std::vector<std::string> titles;
  };
  // Two conditions are crossed. "全部缓存" needs the cache switch on and at least one post, whoever
  // owns the album; "编辑专辑" and "管理内容" need the owner, even when the album is empty. Someone else's
  // album with the switch off leaves nothing to offer.
  const Case cases[] = {
      {"u7", true, true, {"全部缓存"}},
      {"u7", false, true, {}},
      {"me", true, true, {"全部缓存", "编辑专辑", "管理内容"}},
      {"me", true, false, {"编辑专辑", "管理内容"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.author) + (c.cacheSwitch ? " cache" : "") + (c.posts ? " posts" : ""));
    setCacheSwitch(c.cacheSwitch);
    routeAlbum(c.author, c.posts ? std::vector<std::string>{post("p1", "歌", "")} : std::vector<std::string>{});
    auto screen = openAlbum();
    screen->rightBarButtonItemPressed();
    host.settle();
    EXPECT_EQ(sheetTitles(), c.titles);
    // The sheet lies in the navigation controller's view, where shownSheet() looks, so it is taken
    // away before the next case. Otherwise the second case, which expects no titles, could read
    // those of the first.
    if (auto sheet = shownSheet()) sheet->removeFromSuperview();
    if (!c.posts) {
      // The empty album: its words under the header, no shuffle.
      EXPECT_TRUE(screen->playButton()->isHidden());
      EXPECT_TRUE(screen->header()->headerBottomView()->playDescriptionLabel()->isHidden());
      EXPECT_EQ(screen->tableView()->emptyCellItem()->tipString(), "这张专辑内还没有音乐哦！");
      auto picture = host.render();
      picture.write("album-empty");
    }
  }
}

TEST_F(AlbumScreenTest, CacheAllStartsTheDownloadsAndAFinishedOneTurnsItsRowWithoutAReload) {
  setCacheSwitch(true);
  routeAlbum("me", {post("p1", "一", ""), post("p2", "二", "")});
  // The sounds are held at the service: both downloads stay under way while the rows are looked at.
  for (const char* id : {"p1", "p2"}) {
    // These routes come after routeAlbum, whose post() calls registered the same paths with
    // replies sent at once. The final true holds the reply back, so neither download can finish by
    // itself during the test.
    api.routes.add(
        "GET", std::string("/a/") + id + ".mp3",
        {200, testsupport::sourceFileText("tests/fixtures/media/speech.mp3"), {{"Content-Type", "audio/mpeg"}}, true});
  }
  auto screen = openAlbum();
  auto first = rowCell(*screen, 0);
  ASSERT_TRUE(first);
  EXPECT_TRUE(first->downloadSateView()->isHidden());
  // While the mark is hidden the play count starts at the author's left edge. Once a download runs
  // it starts 5 points right of the mark, as checked further down.
  EXPECT_DOUBLE_EQ(first->playCountLabel()->frame().x(), first->authorLabel()->frame().x());
  screen->rightBarButtonItemPressed();
  host.settle();
  ASSERT_EQ(sheetTitles(), (std::vector<std::string>{"全部缓存", "编辑专辑", "管理内容"}));
  // The sheet has served its purpose once its titles are read. The operation is then given to the
  // screen directly, as the sheet would report it.
  shownSheet()->removeFromSuperview();
  screen->rxShareActivityViewOperationItemPressWithType(RXShareActivityViewItem::kOperationCacheAll,
                                                        screen->albumItem());
  // Both posts downloading: the rows show the downloading mark, the counts moved right of it.
  ASSERT_EQ(screen->playList().front()->downloadState(), 2);
  host.settle();
  auto row = rowCell(*screen, 0);
  ASSERT_TRUE(row);
  EXPECT_FALSE(row->downloadSateView()->isHidden());
  EXPECT_EQ(row->downloadSateView()->image(), ui::Image::imageNamed(QVPostAlbumCell::kDownloadingImage));
  EXPECT_DOUBLE_EQ(row->playCountLabel()->frame().x(), row->downloadSateView()->frame().maxX() + 5);
  auto picture = host.render();
  picture.write("album-downloading");
  auto mark = row->downloadSateView();
  EXPECT_GT(picture.countWhere(
                mark->convertRectToView(mark->bounds(), nullptr),
                [](uint32_t p) { return testsupport::pixels::red(p) > 180 && testsupport::pixels::green(p) < 110; }),
            4u);
  // The offline cache's finish notice for the first post: its row turns downloaded at once, the
  // same cell and nothing else laid out again.
  const ui::Rect counts = row->playCountLabel()->frame();
  // The finish notice carries the offline cache's own record of the post, stored under a key equal
  // to the notice's name. It is posted by hand because the held sounds let no real download
  // finish.
  auto record = QVOfflineFileManager::getInstance()->__cachedPostWithPostId(screen->playList().front()->qvId());
  ASSERT_TRUE(record);
  fnd::Dictionary info;
  info.set(kQVCachedFileDownloadFinish, fnd::Value(std::static_pointer_cast<fnd::Object>(record)));
  fnd::NotificationCenter::defaultCenter().post(kQVCachedFileDownloadFinish, nullptr, std::move(info));
  // Read right after the post() call, with no wait between, so the row must change while the
  // notice is being delivered.
  EXPECT_EQ(row->downloadSateView()->image(), ui::Image::imageNamed(QVPostAlbumCell::kDownloadedImage));
  EXPECT_EQ(rowCell(*screen, 1)->downloadSateView()->image(),
            ui::Image::imageNamed(QVPostAlbumCell::kDownloadingImage));
  // The same cell object and an unchanged frame for the counts mean that the mark was swapped in
  // place. A table reload could have handed out another cell.
  EXPECT_EQ(rowCell(*screen, 0), row);
  EXPECT_EQ(row->playCountLabel()->frame(), counts);
}

TEST_F(AlbumScreenTest, ShufflePlaysTheAlbumUnderItsTagAndASecondPressStops) {
  routeAlbum("u7", {post("p1", "一", ""), post("p2", "二", ""), post("p3", "三", "")});
  auto screen = openAlbum();
  // A fixed seed makes the order the same on each run.
  screen->setShuffleSeed(7);
  host.driver().tapView(*screen->playButton());
  auto player = QVTFeedPlayer::getInstance();
  ASSERT_TRUE(player->playlistTag());
  EXPECT_EQ(player->playlistTag()->tag(), "a1");
  EXPECT_EQ(player->playerFromType(), 9u);
  EXPECT_EQ(screen->playerState(), 2u);
  // The set ignores the order, which a shuffle may change, but keeps duplicates: a post left out
  // or played twice would make the comparison fail.
  std::multiset<std::string> played;
  for (const auto& p : player->playlist()->playlistPostItems()) played.insert(p->qvId().value_or(""));
  EXPECT_EQ(played, (std::multiset<std::string>{"p1", "p2", "p3"}));
  EXPECT_EQ(player->playlist()->albumItem(), screen->albumItem());
  // The same button stops what it started. The state goes from 2 back to 0 without a second
  // playlist being built.
  host.driver().tapView(*screen->playButton());
  EXPECT_EQ(screen->playerState(), 0u);
  // A one-post album plays that post.
  routeAlbum("u7", {post("p9", "九", "")});
  auto single = openAlbum();
  host.driver().tapView(*single->playButton());
  ASSERT_EQ(player->playlist()->playlistPostItems().size(), 1u);
  EXPECT_EQ(player->playlist()->playlistPostItems().front()->qvId(), "p9");
  // A row's play of another post replaces the shuffle: the album in order, no album tag.
  player->stop();
  host.settle();
  routeAlbum("u7", {post("p1", "一", ""), post("p2", "二", "")});
  auto again = openAlbum();
  host.driver().tapView(*again->playButton());
  ASSERT_FALSE(player->playlist()->playlistPostItems().empty());
  // The row to press must not be the one now playing, and this screen's shuffle has no fixed seed,
  // so the row is worked out: if the list begins with p1 it is row 1, otherwise row 0.
  const long other = player->playlist()->playlistPostItems().front()->qvId() == "p1" ? 1 : 0;
  auto row = rowCell(*again, other);
  ASSERT_TRUE(row);
  host.driver().tapView(*row->playButton());
  EXPECT_FALSE(player->playlistTag());
  std::vector<std::string> order;
  for (const auto& p : player->playlist()->playlistPostItems()) order.push_back(p->qvId().value_or(""));
  // The list is p1, p2 whichever row was pressed, so a row's play takes the album in its own order
  // and does not begin the list with the pressed post.
  EXPECT_EQ(order, (std::vector<std::string>{"p1", "p2"}));

  // The row of the very post the shuffle plays: stopped, the tag cleared.
  again = openAlbum();
  ASSERT_EQ(again->playerState(), 0u);
  host.driver().tapView(*again->playButton());
  ASSERT_TRUE(player->playlistTag());
  // The opposite choice to the one above: the row of the post that the shuffle put first, because
  // pressing that one should stop it.
  const long first = player->playlist()->playlistPostItems().front()->qvId() == "p1" ? 0 : 1;
  auto playingRow = std::dynamic_pointer_cast<QVPostAlbumCellItem>(again->rows().cellItemForRow(first));
  // The press has to meet a post that is really playing, so the test waits until the player
  // reports it, which includes loading the sound from the loopback host.
  ASSERT_TRUE(host.waitFor(
      [&] { return player->playerPlayStateWithObject(*playingRow->playingObject()) == QVTAudioPlayer::Playing; }, 10));
  host.driver().tapView(*rowCell(*again, first)->playButton());
  EXPECT_FALSE(player->playlistTag());
  EXPECT_NE(player->playerPlayStateWithObject(*playingRow->playingObject()), QVTAudioPlayer::Playing);
  // The tag and the player change with the press itself, while the screen's own state is read
  // after the window has settled.
  host.settle();
  EXPECT_EQ(again->playerState(), 0u);
}

TEST_F(AlbumScreenTest, LikesFollowTheSignInAndRollBackOnFailure) {
  // Signed out: the login screen, nothing sent.
  WSQVAccountItem::getInstance()->setAccessToken(std::nullopt);
  WSQVAccountItem::getInstance()->setUid(std::nullopt);
  routeAlbum("u7", {post("p1", "一", "")}, 0, true);
  auto screen = openAlbum();
  host.driver().tapView(*screen->header()->headerBottomView()->likeButton());
  host.waitFor([] { return false; }, 1);
  EXPECT_TRUE(host.navigationController()->presentedViewController());
  EXPECT_EQ(api.requestsTo("/api/v1/album/favor/delete"), 0u);
  EXPECT_EQ(api.requestsTo("/api/v1/album/favor"), 0u);
  // Signing in there reads the album again for the new user, and likes nothing.
  const size_t reads = api.requestsTo("/api/v2/album/get/info");
  signIn("me");
  // Closes the login screen as a finished login would, without filling in its form. The press that
  // led there is not carried out afterwards, as the two favor counts below show.
  QVCheckLoginManager::getInstance()->loginDismissWithAnimatedNormalBlock(false, {});
  ASSERT_TRUE(host.waitFor([&] { return api.requestsTo("/api/v2/album/get/info") == reads + 1; }));
  host.settle();
  EXPECT_FALSE(host.navigationController()->presentedViewController());
  EXPECT_EQ(api.requestsTo("/api/v1/album/favor"), 0u);
  EXPECT_EQ(api.requestsTo("/api/v1/album/favor/delete"), 0u);
  QVCheckLoginManager::getInstance()->resetForTesting();

  // Signed in, liked at 0 likes: the unlike keeps 0; its failure gives 1 and the like back.
  signIn("me");
  int changes = 0;
  auto token = fnd::NotificationCenter::defaultCenter().observe("AlbumChanged",
                                                                [&changes](const fnd::Notification&) { ++changes; });
  api.route("POST", "/api/v1/album/favor/delete", R"({"meta":{"status":500,"msg":"失败"},"response":{}})", 500);
  // Liked with a count of 0 is a pair that does not fit together, chosen to test the lower limit.
  // The unlike would give -1 and is held at 0; the failed request then adds one, so the album ends
  // at 1 and not at the 0 it began with.
  routeAlbum("u7", {post("p1", "一", "")}, 0, true);
  screen = openAlbum();
  ASSERT_TRUE(screen->albumItem()->favored());
  screen->qvQVPostAlbumsHeaderBottomViewLikeButtonPressed();
  // Checked right after the press with no wait: the flag and the count change at once, before any
  // reply has come.
  EXPECT_FALSE(screen->albumItem()->favored());
  EXPECT_EQ(screen->albumItem()->likesCount(), 0);
  ASSERT_TRUE(host.waitFor([&] { return screen->albumItem()->favored(); }));
  EXPECT_EQ(screen->albumItem()->likesCount(), 1);
  EXPECT_EQ(screen->header()->headerBottomView()->likeButton()->titleForState(0), "1");
  // The notice belongs to a change the service has accepted, so a rolled-back one sends none.
  EXPECT_EQ(changes, 0);
  // A like that goes through: counted at once, "AlbumChanged" on the reply.
  api.route("POST", "/api/v1/album/favor/delete", kOk);
  api.route("POST", "/api/v1/album/favor", kOk);
  // Goes on from the state the failure left, liked with a count of 1. This press is an unlike down
  // to 0 and the next a like back up to 1, each followed by one notice.
  screen->qvQVPostAlbumsHeaderBottomViewLikeButtonPressed();
  ASSERT_TRUE(host.waitFor([&] { return changes == 1; }));
  EXPECT_FALSE(screen->albumItem()->favored());
  EXPECT_EQ(screen->albumItem()->likesCount(), 0);
  screen->qvQVPostAlbumsHeaderBottomViewLikeButtonPressed();
  ASSERT_TRUE(host.waitFor([&] { return changes == 2; }));
  EXPECT_TRUE(screen->albumItem()->favored());
  EXPECT_EQ(screen->albumItem()->likesCount(), 1);
  EXPECT_EQ(screen->header()->headerBottomView()->likeButton()->backgroundImageForState(0),
            ui::Image::imageNamed("feeddetail_liked"));
}

// The screen under the album screen, told when the album turns out to be gone.
class AlbumsBelow : public QVRXBaseViewController, public QVAlbumDeleting {
 public:
  RUXI_CLASS(AlbumsBelow, QVRXBaseViewController)
  void albumItemDidDelete(const std::shared_ptr<QVAlbumItem>& album) override { gone.push_back(album); }
  // Keeps each album it is told about, so a test can compare the object itself and not just its
  // id.
  std::vector<std::shared_ptr<QVAlbumItem>> gone;
};

TEST_F(AlbumScreenTest, AnAlbumTheServiceNoLongerHasIsReportedToTheScreenBelow) {
  api.route("GET", "/api/v2/album/get/info", R"({"meta":{"status":404,"msg":"专辑不存在"},"response":{}})", 404);
  // The posts still answer 200 with an empty list, so it is the 404 of the info request that leads
  // to the report.
  api.route("GET", "/api/v2/album/get/posts",
            R"({"meta":{"status":200},"response":{"posts":{"list":[],"hasMore":false}}})");
  auto below = std::make_shared<AlbumsBelow>();
  host.open(below);
  auto album = std::make_shared<QVAlbumItem>();
  album->setQvId(std::string("a404"));
  auto screen = std::make_shared<QVPostAlbumInfoViewController>();
  screen->setAlbumItem(album);
  // Pushed over the screen below instead of being opened by itself, because the report goes to the
  // screen underneath and there has to be one.
  host.navigationController()->pushViewController(screen, false);
  ASSERT_TRUE(host.waitFor([&] { return !below->gone.empty(); }));
  EXPECT_EQ(below->gone.front(), album);
  EXPECT_EQ(host.navigationController()->topViewController(), screen) << "the screen itself stays";
}

TEST_F(AlbumScreenTest, ADeletedAlbumAsksThenDropsItsLikeAndLeaves) {
  // The album is liked, with a count of 4, so that confirming the alert has a like to take back.
  routeAlbum("u7", {post("p1", "一", "")}, 4, true);
  api.route("POST", "/api/v1/album/favor/delete", kOk);
  auto below = std::make_shared<PlainScreen>();
  host.open(below);
  auto album = std::make_shared<QVAlbumItem>();
  album->setQvId(std::string("a1"));
  // The flag is set before the screen opens, as a list that knows of the deletion would hand the
  // album over. The routed info reply says nothing about it, so it must not clear the flag.
  album->setDeleted(true);
  auto screen = std::make_shared<QVPostAlbumInfoViewController>();
  screen->setAlbumItem(album);
  host.navigationController()->pushViewController(screen, false);
  // Runs a full second so that the alert is up and the info reply has come in before either is
  // checked.
  host.waitFor([] { return false; }, 1);
  EXPECT_TRUE(testsupport::alertSays(host, "", "该专辑已被创建者删除", {"确定"}));
  EXPECT_TRUE(screen->albumItem()->deleted()) << "the info reply leaves the flag as the opener gave it";
  ASSERT_TRUE(testsupport::tapAlertButton(host, "确定"));
  ASSERT_TRUE(host.waitFor([&] { return host.navigationController()->topViewController() == below; }));
  // One request and no more: leaving the screen after the confirmation does not send the unlike
  // again.
  EXPECT_EQ(api.requestsTo("/api/v1/album/favor/delete"), 1u);
}

TEST_F(AlbumScreenTest, AlbumActivitiesShowUpToThreeTilesAndLoadPicturesOnlyForVisibleRows) {
  // Each album has a cover path of its own, so the requests can be counted tile by tile and an
  // album without a tile can be told from one that has it.
  auto albumJson = [&](int i) {
    return R"({"id":"a)" + std::to_string(i) + R"(","title":"专辑","likesCount":)" + std::to_string(i * 3) +
           R"(,"cover":{"urlPattern":"http://)" + api.host() + "/cover/a" + std::to_string(i) +
           R"(.jpg?s={w}","key":"a)" + std::to_string(i) + R"("}})";
  };
  for (int i = 1; i <= 5; ++i)
    api.routes.add("GET", "/cover/a" + std::to_string(i) + ".jpg",
                   {200, solidJpeg(0x2060D0), {{"Content-Type", "image/jpeg"}}});
  std::string made;
  for (int i = 1; i <= 5; ++i) made += (made.empty() ? "" : ",") + albumJson(i);
  api.route(
      "GET", "/api/v2/timeline/recommend",
      R"({"meta":{"status":200},"response":{"feeds":{"list":[)"
      R"({"type":"AlbumCreate","createTime":1418000000000,"author":{"id":"u3","name":"小三"},"count":5,"albums":[)" +
          made +
          R"(]},{"type":"AlbumLikes","createTime":1418000000000,"author":{"id":"u4","name":"小四"},"likesCount":1,"likes":[)" +
          albumJson(1) + R"(]}],"hasMore":false}}})");
  auto list = host.open<testsupport::FeedsListScreen>();
  // The two activities take at least four rows, and their album cells are rows 0 and 2, so both
  // are there once this count is reached.
  ASSERT_TRUE(host.waitFor([&] { return list->rows().cellItemsCount() >= 4; }));
  auto cellAt = [&](uint64_t row) {
    return std::dynamic_pointer_cast<QVLikeAlbumCell>(list->rows().cellItemForRow(row)->cell());
  };
  auto made5 = cellAt(0), liked1 = cellAt(2);
  ASSERT_TRUE(made5 && liked1);
  // No picture asked before the list's pass over the visible rows.
  EXPECT_EQ(api.requestsTo("/cover/a1.jpg") + api.requestsTo("/cover/a2.jpg"), 0u);
  std::vector<bool> shown5, shown1;
  for (const auto& tile : made5->albumViews()) shown5.push_back(!tile->isHidden());
  for (const auto& tile : liked1->albumViews()) shown1.push_back(!tile->isHidden());
  // Five albums fill the three tiles and the other two are not shown; a single album leaves the
  // second and third tile hidden. The title of the first still says 5, so it does not count the
  // tiles.
  EXPECT_EQ(shown5, (std::vector<bool>{true, true, true}));
  EXPECT_EQ(shown1, (std::vector<bool>{true, false, false}));
  ASSERT_TRUE(made5->charactersView()->buttonWithIndex(0));
  EXPECT_EQ(made5->charactersView()->buttonWithIndex(0)->titleForState(0), "创建5张专辑");
  EXPECT_EQ(liked1->charactersView()->buttonWithIndex(0)->titleForState(0), "喜欢1张专辑");
  // A tile is (375 - 10) / 3, about 121.67 points. The third begins at 10 + 2 * (121.67 + 2.5),
  // about 258.33, and is 124.17 high.
  const double t = (375 - 10) / 3.0;
  EXPECT_NEAR(made5->albumViews()[2]->frame().x(), 10 + 2 * (t + 2.5), 0.01);
  EXPECT_NEAR(made5->albumViews()[2]->frame().height(), t + 2.5, 0.01);
  // The visible rows' pass loads the tiles' pictures: blue tiles drawn.
  list->loadImagesForOnscreenRows();
  // The third tile's picture is the last one a row needs, so the test waits for it before checking
  // that the fourth album's was not asked for.
  ASSERT_TRUE(host.waitFor([&] { return api.requestsTo("/cover/a3.jpg") == 1; }));
  EXPECT_EQ(api.requestsTo("/cover/a4.jpg"), 0u) << "a fourth album has no tile";
  host.waitFor([] { return false; }, 1);
  auto picture = host.render();
  picture.write("album-activity");
  auto tile = made5->albumViews()[1]->photoImageView();
  // The routed pictures are 0x2060D0, red 32 and blue 208, so the limits of 80 and 150 leave room
  // for JPEG loss and scaling while white or grey pixels stay out.
  EXPECT_GT(picture.countWhere(
                tile->convertRectToView(tile->bounds(), nullptr),
                [](uint32_t p) { return testsupport::pixels::blue(p) > 150 && testsupport::pixels::red(p) < 80; }),
            500u);
  // A tile's tap opens nothing.
  const auto before = host.navigationController()->viewControllers().size();
  host.driver().tapView(*made5->albumViews()[0]->maskButton());
  // A push could come late, so the stack is compared after a second and not right after the tap.
  host.waitFor([] { return false; }, 1);
  EXPECT_EQ(host.navigationController()->viewControllers().size(), before);
}

// ---- Against the local service, as a user ----------------------------------------------------------------

class AlbumOnTheService : public testsupport::ServiceScreenTest<6, 12, 78> {
 protected:
  // Besides what the loopback fixture clears of the account, the user's own person item is dropped
  // here, so that the next test does not find a user already loaded.
  ~AlbumOnTheService() override {
    QVTFeedPlayer::getInstance()->resetForTesting();
    auto account = WSQVAccountItem::getInstance();
    account->setAccessToken(std::nullopt);
    account->setUid(std::nullopt);
    account->setMyselfPersonItem(nullptr);
    TZAlertCenter::resetForTesting();
  }
  std::shared_ptr<ui::ViewController> top() { return host.navigationController()->topViewController(); }
};

TEST_F(AlbumOnTheService, FromTheOwnTabAnAlbumOpensPlaysManagesAndIsRenamed) {
  const std::string me = signInDemo("13800000001");
  ASSERT_FALSE(me.empty());
  // One album of the user's with three posts, made on the service.
  auto demo = devservertest::demoApi(service_->httpPort(), "13800000001");
  auto posts = service_->query("SELECT id FROM posts WHERE deleted=0 ORDER BY id LIMIT 3");
  ASSERT_EQ(posts.size(), 3u);
  // Earlier albums of this user are deleted first, so the one made below is the only one listed
  // and can be found in the first row of "我的专辑".
  for (const auto& id : service_->query("SELECT id FROM albums WHERE user_id=" + me))
    demo.post("/api/v1/album/delete", {{"album", id}});
  demo.post("/api/v2/album", {{"title", "路上"}, {"summary", ""}});
  // The id is read back from the database as the highest one of this user, which is the album just
  // made.
  const std::string album = q1("SELECT id FROM albums WHERE user_id=" + me + " ORDER BY id DESC LIMIT 1");
  ASSERT_FALSE(album.empty());
  for (const auto& p : posts) demo.post("/api/v2/album/update/add", {{"album", album}, {"post", p}});
  // Confirms that the service holds all three posts before the screens are tried, so a later wrong
  // count points at the client and not at the preparation.
  ASSERT_EQ(q1("SELECT COUNT(*) FROM album_posts WHERE album_id=" + album), "3");

  // The program's window: the side-menu container with the panel on the right.
  auto tab = std::make_shared<QVMyProfileViewController>();
  host.open(tab);
  auto panel = std::make_shared<QVPostAlbumRightViewController>();
  // The host's navigation controller is wrapped after the tab was opened in it and then becomes
  // the container's main part. The later top() calls still look at the same stack, while the panel
  // can slide in beside it.
  auto container = std::make_shared<ui::SideMenuController>(nullptr, host.navigationController());
  container->setRightViewController(panel);
  host.window().setRootViewController(container);
  host.settle();

  // The own tab's "个人专辑" tile: "我的专辑".
  long albumsTile = -1;
  // The tile is found by its text, not by a fixed place in the grid. The wait also asks for its
  // cell, because the tap needs a laid-out view to turn its point into window coordinates.
  ASSERT_TRUE(host.waitFor([&] {
    for (size_t i = 0; i < tab->dataSource().size(); ++i)
      if (tab->dataSource()[i]->text() == "个人专辑") albumsTile = static_cast<long>(i);
    return albumsTile >= 0 && tab->collectionView()->cellForItemAtIndexPath(ui::IndexPath::forItem(albumsTile, 0));
  }));
  auto tile = tab->collectionView()->cellForItemAtIndexPath(ui::IndexPath::forItem(albumsTile, 0));
  host.driver().tap(tile->convertPointToView({35, 35}, nullptr));
  std::shared_ptr<QVPostAlbumRootViewController> mine;
  // The condition also does the assignment, so "mine" is filled in the moment the screen is on top
  // and can be used right after the wait. The waits for the album and edit screens work alike.
  ASSERT_TRUE(host.waitFor(
      [&] { return (mine = std::dynamic_pointer_cast<QVPostAlbumRootViewController>(top())) != nullptr; }));
  std::shared_ptr<QVPostAlbumMineViewController> list;
  ASSERT_TRUE(host.waitFor([&] {
    list = std::dynamic_pointer_cast<QVPostAlbumMineViewController>(mine->currentChildViewController());
    return list && list->rows().cellItemsCount() >= 2;
  }));
  host.waitFor([] { return false; }, 1);
  auto row = std::dynamic_pointer_cast<QVPostAlbumOneCell>(
      list->tableView()->cellForRowAtIndexPath(ui::IndexPath::forRow(0, 0)));
  ASSERT_TRUE(row);
  ASSERT_FALSE(row->rightView()->isHidden());
  EXPECT_EQ(row->rightView()->titleLabel()->text(), "路上");
  host.driver().tapView(*row->rightView()->maskButton());

  // The album screen.
  std::shared_ptr<QVPostAlbumInfoViewController> screen;
  ASSERT_TRUE(host.waitFor(
      [&] { return (screen = std::dynamic_pointer_cast<QVPostAlbumInfoViewController>(top())) != nullptr; }));
  // The posts and the album's info arrive by separate requests, so both the row count and the
  // title are awaited.
  ASSERT_TRUE(
      host.waitFor([&] { return screen->playList().size() == 3 && screen->header()->titleLabel()->text() == "路上"; }));
  EXPECT_EQ(screen->header()->ruxiLabel()->text(), "Ruxi: 3");
  EXPECT_FALSE(screen->header()->editPenView()->isHidden()) << "one's own album without a summary";
  EXPECT_EQ(screen->header()->backGroundImageView()->image(),
            ui::Image::imageNamed(QVPostAlbumsHeaderView::kDefaultBackdrop));
  // Longer than the second after which a cover would appear, so the picture shows the backdrop
  // that stays.
  host.waitFor([] { return false; }, 1.5);
  auto picture = host.render();
  picture.write("album-on-service");
  // The plain backdrop's dark wash behind the title, the three post rows' photos.
  auto corner = screen->header()->convertPointToView({20, 40}, nullptr);
  EXPECT_LT(testsupport::pixels::green(picture.rgbaAt(corner)), 90) << std::hex << picture.rgbaAt(corner);

  // Shuffle: the album's tag, source 9.
  host.driver().tapView(*screen->playButton());
  auto player = QVTFeedPlayer::getInstance();
  ASSERT_TRUE(player->playlistTag());
  // The tag is the album's id as the service knows it, here compared with the one read from the
  // database.
  EXPECT_EQ(player->playlistTag()->tag(), album);
  EXPECT_EQ(player->playerFromType(), 9u);
  host.driver().tapView(*screen->playButton());
  EXPECT_EQ(screen->playerState(), 0u);

  // Manage mode: the cancel row first, each row's "编辑"; the panel's bottom bar takes the post out.
  screen->rxShareActivityViewOperationItemPressWithType(0x20000, screen->albumItem());
  ASSERT_TRUE(screen->isManaging());
  host.settle();
  // Manage mode puts the cancel row at index 0, so index 2 is the album's second post.
  auto second = std::dynamic_pointer_cast<QVPostAlbumCell>(
      screen->tableView()->cellForRowAtIndexPath(ui::IndexPath::forRow(2, 0)));
  ASSERT_TRUE(second);
  EXPECT_FALSE(second->editView()->isHidden());
  // The id is noted before the post is taken out, because the row and its item may be gone or
  // filled with another post afterwards.
  const std::string removed = second->postItem()->qvId().value_or("");
  host.driver().tapView(*second->editButton());
  // Waits for the panel to be open and to have rows, so that its remove button is pressed in a
  // panel that is ready.
  ASSERT_TRUE(host.waitFor([&] { return container->isRightPanelOpen() && panel->rows().cellItemsCount() > 0; }));
  EXPECT_FALSE(panel->bottomBar()->isHidden());
  EXPECT_EQ(panel->albumItem(), screen->albumItem());
  host.settle();
  host.driver().tapView(*panel->removeButton());
  ASSERT_TRUE(host.waitFor([&] { return screen->playList().size() == 2; }));
  EXPECT_TRUE(testsupport::toastReads(host, "移出成功"));
  ASSERT_TRUE(host.waitFor([&] { return screen->header()->ruxiLabel()->text() == "Ruxi: 2"; }));
  ASSERT_TRUE(host.waitFor([&] { return !container->isRightPanelOpen(); }));
  // The screen and the service are checked separately: the row is gone from the table of the
  // database, and the next line looks for the post in the screen's list.
  EXPECT_EQ(q1("SELECT COUNT(*) FROM album_posts WHERE album_id=" + album + " AND post_id=" + removed), "0");
  for (const auto& p : screen->playList()) EXPECT_NE(p->qvId(), removed);
  // Taking a post out does not end the manage mode, so several can be removed one after another.
  // Opening the edit screen does end it, as checked below.
  EXPECT_TRUE(screen->isManaging());

  // "编辑专辑": the edit screen; leaving ends the manage mode; a new name saved shows "编辑成功".
  host.settle();
  screen->rxShareActivityViewOperationItemPressWithType(0x10000, screen->albumItem());
  std::shared_ptr<QVPostCreatAlbumViewController> form;
  ASSERT_TRUE(host.waitFor(
      [&] { return (form = std::dynamic_pointer_cast<QVPostCreatAlbumViewController>(top())) != nullptr; }));
  EXPECT_FALSE(screen->isManaging());
  host.waitFor([] { return false; }, 1);
  // The new name is set straight into the field and the bar button's handler is called directly,
  // so no keyboard is needed.
  form->nameTextField()->setText("山路");
  form->rightBarButtonPressed(nullptr);
  // The edit screen closes itself after saving and uncovers the same album screen. Its header then
  // has to take up the new name without being opened again.
  ASSERT_TRUE(host.waitFor([&] { return top() == screen; }));
  ASSERT_TRUE(host.waitFor([&] { return screen->header()->titleLabel()->text() == "山路"; }));
  EXPECT_EQ(q1("SELECT title FROM albums WHERE id=" + album), "山路");
  // (After "移出成功", if it still shows.)
  EXPECT_TRUE(testsupport::anyToastReads(host, "编辑成功", 10));
}

}  // namespace
