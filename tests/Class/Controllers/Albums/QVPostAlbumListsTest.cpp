// The album lists and tiles: a page of albums paired into rows (the create
// tile beside the first of one's own), the counts' short forms, the own list
// drawn as tiles, the create tile refusing at 50 albums (counted over every
// page loaded) and otherwise opening the create screen, a tile opening its
// album (a new, empty one ending its loading row and saying it is empty),
// "我的专辑" with its two tabs, a profile's albums page drawn.
#include <gtest/gtest.h>

#include <tuple>

#include "Class/Controllers/Albums/QVPostAlbumBaseListTableViewController.h"
#include "Class/Controllers/Albums/QVPostAlbumCreateView.h"
#include "Class/Controllers/Albums/QVPostAlbumFavorViewController.h"
#include "Class/Controllers/Albums/QVPostAlbumInfoViewController.h"
#include "Class/Controllers/Albums/QVPostAlbumMineViewController.h"
#include "Class/Controllers/Albums/QVPostAlbumOneCell.h"
#include "Class/Controllers/Albums/QVPostAlbumOneCellItem.h"
#include "Class/Controllers/Albums/QVPostAlbumOneView.h"
#include "Class/Controllers/Albums/QVPostAlbumRootViewController.h"
#include "Class/Controllers/Albums/QVPostCreatAlbumViewController.h"
#include "Class/Controllers/Albums/QVProfilePostAlbumViewController.h"
#include "Class/Controllers/Profile/QVProfileRootViewController.h"
#include "Class/Controllers/RUXI-Common/QVRXNavigationController.h"
#include "Class/Controllers/RUXI-Common/TZAlertCenter.h"
#include "Class/RUXI-Common/Items/QVAlbumItem.h"
#include "Class/RUXI-Common/Items/QVPersonItem.h"
#include "Class/RUXI-Common/Lists/FWTablePlaceholderCellItem.h"
#include "Class/RUXI-Common/Lists/FWRefreshTableHeaderView.h"
#include "Class/RUXI-Common/Lists/FWTableViewEmptyCell.h"
#include "Class/RUXI-Common/Lists/FWTableViewLoadingCell.h"
#include "Class/RUXI-Common/Lists/FWTableView.h"
#include "Class/RUXI-Common/Lists/QVRXTableViewController.h"
#include "Class/RUXI-network/RequestModels/Endpoints/WSQVAlbumRequestModels.h"
#include "Platform/UI/ImageView.h"
#include "Class/RUXI-network/WebServicesCore/WSQVAccountItem.h"
#include "Platform/Foundation/ClassRegistry.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/NavigationBar.h"
#include "Platform/UI/NavigationController.h"
#include "Platform/UI/TestDriver.h"
#include "tests/support/client/DrawnText.h"
#include "tests/support/client/ScreenTest.h"
#include "tests/support/client/DrawnToast.h"

namespace {

// Ids run from "1" to n in list order and nothing else is set, because rowText below reads only
// the id. With n at 0 the list is empty.
std::vector<std::shared_ptr<QVAlbumItem>> albums(int n) {
  std::vector<std::shared_ptr<QVAlbumItem>> out;
  for (int i = 1; i <= n; ++i) {
    auto album = std::make_shared<QVAlbumItem>();
    album->setQvId(std::to_string(i));
    out.push_back(album);
  }
  return out;
}

// A row as text: "+" for the create tile, then the album ids.
std::string rowText(const QVPostAlbumOneCellItem& row) {
  // The separating space depends on whether anything has been written yet, so a create row with
  // album 1 reads "+ 1" while a plain row reads "1 2" with no leading space. An album without an
  // id shows as "?".
  std::string text = row.supportAdd() ? "+" : "";
  for (const auto& album : row.albums()) text += (text.empty() ? "" : " ") + album->qvId().value_or("?");
  return text;
}

// Album i gets the title "专辑i" and i * 10 posts, so a label's text tells which album it was drawn
// from; the like count is the same for all. The author "me" is the uid that AlbumListTest signs in
// with.
std::string albumsReply(int n, int likes = 0) {
  std::string list;
  for (int i = 1; i <= n; ++i)
    list += (i > 1 ? "," : "") + std::string(R"({"id":")") + std::to_string(i) + R"(","title":"专辑)" +
            std::to_string(i) + R"(","postCount":)" + std::to_string(i * 10) + R"(,"likesCount":)" +
            std::to_string(likes) + R"(,"author":{"id":"me"}})";
  // The reply ends its list with "hasMore":false, so one page is the whole list.
  // TheFiftyAlbumLimitCountsEveryPageLoaded searches for exactly this text to turn it into a first
  // page, so its spelling matters there.
  return R"({"meta":{"status":200},"response":{"albums":{"list":[)" + list + R"(],"hasMore":false}}})";
}

TEST(AlbumRows, PagesPairIntoRows) {
  struct Case {
    int albums;
    bool createFirst;
    std::vector<std::string> rows;
  };
  // The create tile takes a place like an album: 4 albums with it are 5 tiles in three rows, the
  // last holding one, and 21 albums are 22 tiles in eleven full rows. Without albums the create
  // tile still gets a row of its own, while a list without it has no rows.
  const Case cases[] = {
      {0, true, {"+"}},
      {0, false, {}},
      {1, true, {"+ 1"}},
      {3, false, {"1 2", "3"}},
      {4, true, {"+ 1", "2 3", "4"}},
      {21, true, {"+ 1", "2 3", "4 5", "6 7", "8 9", "10 11", "12 13", "14 15", "16 17", "18 19", "20 21"}},
  };
  // rowsForAlbums is called on the class itself, so the pairing is checked without a screen, a
  // table or a reply.
  for (const auto& c : cases) {
    std::vector<std::string> texts;
    for (const auto& row : QVPostAlbumBaseListTableViewController::rowsForAlbums(albums(c.albums), c.createFirst))
      texts.push_back(rowText(*row));
    EXPECT_EQ(texts, c.rows) << c.albums << (c.createFirst ? " with create" : "");
  }
}

TEST(AlbumRows, CountsShortenAboveTenThousand) {
  // The cases sit on both sides of the switch at 10000. A whole result drops its decimal (10000 is
  // "1万", not "1.0万"), and the one decimal is rounded, not cut: 1234567 is 123.4567万 and reads
  // "123.5万".
  const std::pair<int64_t, const char*> cases[] = {
      {0, "0"},         {7, "7"},         {9999, "9999"},   {10000, "1万"},
      {15000, "1.5万"}, {12345, "1.2万"}, {100000, "10万"}, {1234567, "123.5万"}};
  for (const auto& [count, text] : cases) EXPECT_EQ(QVPostAlbumOneView::titleWithCount(count), text) << count;
}

class AlbumListTest : public testsupport::ScreenTest {
 protected:
  // The account is set before a test opens any screen, so the lists start out signed in as "me",
  // the user whose own lists carry the create tile.
  void SetUp() override {
    WSQVAccountItem::getInstance()->setAccessToken(std::string("token"));
    WSQVAccountItem::getInstance()->setUid(std::string("me"));
  }
  // Gives null when the row has no cell or a cell of another kind, such as the closing
  // placeholder, so a caller should assert the result before using it.
  std::shared_ptr<QVPostAlbumOneCell> cellAt(QVPostAlbumMineViewController& list, long row) {
    return std::dynamic_pointer_cast<QVPostAlbumOneCell>(
        list.tableView()->cellForRowAtIndexPath(ui::IndexPath::forRow(row, 0)));
  }
};

TEST_F(AlbumListTest, OwnAlbumsShowAsTilesAfterTheCreateTile) {
  api.route("GET", "/api/v2/timeline/profile/album", albumsReply(21, 15000));
  auto list = host.open<QVPostAlbumMineViewController>();
  // 21 albums and the create tile fill eleven rows, indexes 0 to 10; the twelfth item, at index
  // 11, is the placeholder that closes the list.
  ASSERT_TRUE(host.waitFor([&] { return list->rows().cellItemsCount() == 12; }));
  EXPECT_TRUE(std::dynamic_pointer_cast<FWTablePlaceholderCellItem>(list->rows().cellItemForRow(11)));
  // Read as soon as the rows are in, while the list's own request is still expected to be the last
  // one recorded.
  auto request = api.requests().back();
  EXPECT_NE(request.target.find("count=21"), std::string::npos) << request.target;
  // The condition cannot come true, so this simply keeps the screen running for a second before
  // its cells are read. The result is ignored on purpose, here and wherever the same call appears
  // below.
  host.waitFor([] { return false; }, 1);
  auto first = cellAt(*list, 0);
  ASSERT_TRUE(first);
  // The create tile stands in the left place, so the left album view is hidden and album 1 moves
  // to the right one. Its 1 * 10 posts give "Ruxi:10", and its 15000 likes show in the short form
  // "1.5万".
  EXPECT_FALSE(first->createView()->isHidden());
  EXPECT_TRUE(first->leftView()->isHidden());
  EXPECT_FALSE(first->rightView()->isHidden());
  EXPECT_EQ(first->rightView()->ruxiCountLabel()->text(), "Ruxi:10");
  EXPECT_EQ(first->rightView()->favorCountLabel()->text(), "喜欢:1.5万");
  auto second = cellAt(*list, 1);
  EXPECT_EQ(second->leftView()->titleLabel()->text(), "专辑2");
  EXPECT_EQ(second->rightView()->titleLabel()->text(), "专辑3");
  auto picture = host.render();
  picture.write("own-albums");
  // The create tile's light grey square and the record sleeve's red label
  // beside it; the album tile's title in dark text.
  auto face = first->createView()->convertPointToView({40, 40}, nullptr);
  EXPECT_TRUE(picture.isNear(face, 0xF7F7F7, 6)) << std::hex << picture.rgbaAt(face);
  // The sampled point is found from the last subview's frame, 4 points in from its right edge at
  // half its height. Adding another subview on top of the create tile would move this sample to a
  // different view.
  auto frame = first->createView()->subviews().back()->frame();
  auto label = first->createView()->convertPointToView({frame.maxX() - 4, frame.midY()}, nullptr);
  EXPECT_TRUE(picture.isNear(label, 0xDA372A, 30)) << std::hex << picture.rgbaAt(label);
  auto title = second->leftView()->titleLabel();
  // Counts dark pixels inside the title's own rectangle, which shows that the text reaches the
  // picture and not only that the label holds it.
  EXPECT_GT(picture.countWhere(title->convertRectToView(title->bounds(), nullptr),
                               [](uint32_t p) { return testsupport::pixels::red(p) < 120; }),
            10u);

  // The create tile opens the create screen.
  host.driver().tap(face);
  // The cast gives null for any other screen on top, so this waits until the create screen has
  // been pushed.
  ASSERT_TRUE(host.waitFor([&] {
    return std::dynamic_pointer_cast<QVPostCreatAlbumViewController>(
               host.navigationController()->topViewController()) != nullptr;
  }));
}

TEST_F(AlbumListTest, TheCreateTileRefusesAtFiftyAlbums) {
  api.route("GET", "/api/v2/timeline/profile/album", albumsReply(50));
  auto list = host.open<QVPostAlbumMineViewController>();
  // 50 albums and the create tile make 26 rows, so a count above 20 means the reply has been
  // turned into rows. The create tile must know about all 50 before it is tapped.
  ASSERT_TRUE(host.waitFor([&] { return list->rows().cellItemsCount() > 20; }));
  host.waitFor([] { return false; }, 1);
  auto first = cellAt(*list, 0);
  ASSERT_TRUE(first);
  host.driver().tap(first->createView()->convertPointToView({40, 40}, nullptr));
  EXPECT_TRUE(testsupport::toastReads(host, "您的个人专辑数量已达上限"));
  // A push would take a moment to show, so the screen runs on for a second before the list is
  // checked to be still on top.
  host.waitFor([] { return false; }, 1);
  EXPECT_EQ(host.navigationController()->topViewController(), list);
}

TEST_F(AlbumListTest, LikedAlbumsHaveNoCreateTile) {
  api.route("GET", "/api/v2/album/favor/list", albumsReply(3));
  auto list = host.open<QVPostAlbumFavorViewController>();
  // Three albums without a create tile make two rows, "1 2" and "3", and the third item closes the
  // list.
  ASSERT_TRUE(host.waitFor([&] { return list->rows().cellItemsCount() == 3; }));
  EXPECT_EQ(rowText(*std::dynamic_pointer_cast<QVPostAlbumOneCellItem>(list->rows().cellItemForRow(0))), "1 2");
  EXPECT_EQ(rowText(*std::dynamic_pointer_cast<QVPostAlbumOneCellItem>(list->rows().cellItemForRow(1))), "3");
  // The right tile of a row of two opens the second album; a row's only album is its left tile.
  // (The album screen finds an empty album, so no error toast lies over the list afterwards.)
  api.route("GET", "/api/v2/album/get/info",
            R"({"meta":{"status":200},"response":{"album":{"id":"2","title":"专辑"}}})");
  api.route("GET", "/api/v2/album/get/posts",
            R"({"meta":{"status":200},"response":{"posts":{"list":[],"hasMore":false}}})");
  host.waitFor([] { return false; }, 1);
  // Each entry holds the row, whether to tap its right tile, and the id of the album expected to
  // open.
  for (const auto& [row, right, album] : {std::tuple{0, true, "2"}, std::tuple{1, false, "3"}}) {
    SCOPED_TRACE(album);
    auto cell = std::dynamic_pointer_cast<QVPostAlbumOneCell>(
        list->tableView()->cellForRowAtIndexPath(ui::IndexPath::forRow(row, 0)));
    ASSERT_TRUE(cell);
    host.driver().tapView(*(right ? cell->rightView() : cell->leftView())->maskButton());
    std::shared_ptr<QVPostAlbumInfoViewController> screen;
    ASSERT_TRUE(host.waitFor([&] {
      screen =
          std::dynamic_pointer_cast<QVPostAlbumInfoViewController>(host.navigationController()->topViewController());
      return screen != nullptr;
    }));
    // The info route answers with id "2" for both taps, yet "3" is expected for the second. The
    // check is therefore on the album the tile passed on, read as soon as its screen is on top.
    EXPECT_EQ(screen->albumItem()->qvId(), album);
    // The album screen has to be gone before the next turn: that turn's wait accepts any album
    // screen on top and would be met at once by this one. The pause afterwards lets the list come
    // to rest before it is tapped again.
    host.navigationController()->popViewController(false);
    host.settle();
    host.waitFor([] { return false; }, 0.5);
  }
}

// A new album's page, opened from its tile: once its empty posts reply is in,
// no loading row is left; the album's empty row says so under the header.
TEST_F(AlbumListTest, ANewAlbumsPageEndsItsLoadingRowAndSaysItIsEmpty) {
  api.route("GET", "/api/v2/timeline/profile/album", albumsReply(1));
  api.route("GET", "/api/v2/album/get/info",
            R"({"meta":{"status":200},"response":{"album":{"id":"1","title":"专辑1","postCount":0,)"
            R"("author":{"id":"me"}}}})");
  api.route("GET", "/api/v2/album/get/posts",
            R"({"meta":{"status":200},"response":{"posts":{"list":[],"hasMore":false}}})");
  auto list = host.open<QVPostAlbumMineViewController>();
  // Any first row is enough here; the cast in cellAt and the assertion after it settle whether it
  // is a row of tiles.
  ASSERT_TRUE(host.waitFor([&] { return list->rows().cellItemsCount() >= 1; }));
  host.waitFor([] { return false; }, 1);
  auto tiles = cellAt(*list, 0);
  ASSERT_TRUE(tiles);
  // With one album the first row is "+ 1", so the album is the right tile.
  host.driver().tapView(*tiles->rightView()->maskButton());
  std::shared_ptr<QVPostAlbumInfoViewController> screen;
  ASSERT_TRUE(host.waitFor([&] {
    screen = std::dynamic_pointer_cast<QVPostAlbumInfoViewController>(host.navigationController()->topViewController());
    // A request model is also not in progress before it has started, so the count of posts
    // requests is checked first: one must have been sent, and then both models must have finished.
    return screen && api.requestsTo("/api/v2/album/get/posts") == 1 &&
           !screen->albumPostsRequestModel()->inProgress() && !screen->albumInfoRequestModel()->inProgress();
  }));
  // The push has to be over before anything is measured, as the rectangles below are compared in
  // window coordinates.
  ASSERT_TRUE(host.finishAnimations());
  auto table = screen->tableView();
  for (const auto& cell : table->visibleCells())
    EXPECT_EQ(std::dynamic_pointer_cast<FWTableViewLoadingCell>(cell), nullptr) << "no loading row is left";
  // The header is not a table row, so the empty row is row 0.
  auto empty =
      std::dynamic_pointer_cast<FWTableViewEmptyCell>(table->cellForRowAtIndexPath(ui::IndexPath::forRow(0, 0)));
  ASSERT_TRUE(empty);
  host.render().write("new-album-empty");
  EXPECT_TRUE(testsupport::labelShows(host, *empty->tipLabel(), "这张专辑内还没有音乐哦！"));
  // The header and the tip label sit in different views; both are converted to window coordinates
  // so that their edges can be compared.
  const ui::Rect header = screen->header()->convertRectToView(screen->header()->bounds(), nullptr);
  const ui::Rect tip = empty->tipLabel()->convertRectToView(empty->tipLabel()->bounds(), nullptr);
  EXPECT_GE(tip.y(), header.maxY()) << "under the header";
  EXPECT_LE(tip.maxY(), 667) << "on the screen";
}

TEST_F(AlbumListTest, TheFiftyAlbumLimitCountsEveryPageLoaded) {
  std::string page = albumsReply(25);
  // The 15 characters of "hasMore":false are swapped for a true flag and a cursor for the next
  // page. The route gives this same page to every request, so the second load brings ids 1 to 25
  // again; the limit counts loaded entries, not distinct ids.
  page.replace(page.find(R"("hasMore":false)"), 15, R"("hasMore":true,"nextCursorId":"c2")");
  api.route("GET", "/api/v2/timeline/profile/album", page);
  auto list = host.open<QVPostAlbumMineViewController>();
  ASSERT_TRUE(
      host.waitFor([&] { return QVPostAlbumBaseListTableViewController::loadedAlbumCount(list->rows()) == 25; }));
  // Asks for the next page through the list's own paging call, so the test does not depend on how
  // far a drag scrolls.
  list->moreItemsWillLoadWithTableView(*list->tableView());
  ASSERT_TRUE(
      host.waitFor([&] { return QVPostAlbumBaseListTableViewController::loadedAlbumCount(list->rows()) == 50; }));
  // Calls the create tile's handler directly. Neither page reaches 50 alone, so the toast can only
  // come from the sum of 25 and 25.
  list->halfPostAlbumAddPressedWithInfo(fnd::Value());
  EXPECT_TRUE(testsupport::toastReads(host, "您的个人专辑数量已达上限"));
  EXPECT_EQ(host.navigationController()->topViewController(), list);
}

TEST_F(AlbumListTest, MyAlbumsHasTwoTabsAndIsMadeByItsName) {
  // The screen is made from its class name through the registry, and the cast below proves that
  // the name leads to the right type. Its title is already set before it is opened.
  auto made = fnd::classes::make("QVPostAlbumRootViewController");
  auto root = std::dynamic_pointer_cast<QVPostAlbumRootViewController>(made);
  ASSERT_TRUE(root);
  EXPECT_EQ(root->title(), "我的专辑");
  // Both lists have a reply ready before the screen opens, so it does not matter whether the
  // second tab loads at once or later.
  api.route("GET", "/api/v2/timeline/profile/album", albumsReply(2));
  api.route("GET", "/api/v2/album/favor/list", albumsReply(1));
  host.open(root);
  EXPECT_EQ(root->tabItems(), (std::vector<std::string>{"我创建的专辑", "我喜欢的专辑"}));
  ASSERT_TRUE(host.waitFor([&] { return api.requestsTo("/api/v2/timeline/profile/album") == 1; }));
  EXPECT_EQ(root->currentChildViewController()->className(), "QVPostAlbumMineViewController");
  host.waitFor([] { return false; }, 1);
  EXPECT_EQ(host.navigationController()->navigationBar()->titleLabel()->text(), "我的专辑");
  auto picture = host.render();
  picture.write("my-albums");
  // The active tab's red underline under "我创建的专辑", none under the other.
  auto strip = root->viewPager()->convertRectToView(root->viewPager()->bounds(), nullptr);
  auto isRed = [](uint32_t p) { return testsupport::pixels::red(p) > 180 && testsupport::pixels::green(p) < 90; };
  // The two tabs share the strip equally, so each half is searched for red in its lowest 4 points.
  // The second search starts 2 points further right, so that the edge of the first tab's underline
  // is not counted against it.
  const double w = strip.width() / 2;
  EXPECT_GT(picture.countWhere({strip.x(), strip.maxY() - 4, w, 4}, isRed), 100u);
  EXPECT_EQ(picture.countWhere({strip.x() + w + 2, strip.maxY() - 4, w - 2, 4}, isRed), 0u);
}

// The list under the two-tab strip rests with its pull-down arrow behind the
// translucent strip: the strip draws the same with or without the arrow; a
// pull shows the arrow under the strip.
TEST_F(AlbumListTest, MyAlbumsStripShowsNoPullArrowThroughIt) {
  api.route("GET", "/api/v2/timeline/profile/album", albumsReply(2));
  api.route("GET", "/api/v2/album/favor/list", albumsReply(1));
  auto root = host.open<QVPostAlbumRootViewController>();
  ASSERT_TRUE(host.waitFor([&] { return api.requestsTo("/api/v2/timeline/profile/album") == 1; }));
  ASSERT_TRUE(host.finishAnimations());
  auto list = std::dynamic_pointer_cast<QVRXTableViewController>(root->currentChildViewController());
  ASSERT_TRUE(list);
  const auto& arrow = list->tableView()->headerView()->arrowImage();
  const ui::Rect strip = root->viewPager()->convertRectToView(root->viewPager()->bounds(), nullptr);
  // The arrow has to overlap the strip, or hiding it could not change the strip's pixels and the
  // comparison below would pass without testing anything.
  ASSERT_TRUE(arrow->convertRectToView(arrow->bounds(), nullptr).intersects(strip))
      << "the arrow rests behind the strip";
  const auto shown = host.render().pixelsIn(strip);
  // Two pictures of the same area, with and without the arrow, differ only if the arrow shows
  // through. It is put back afterwards because the pull below needs it visible.
  arrow->setHidden(true);
  host.settle();
  const auto without = host.render().pixelsIn(strip);
  arrow->setHidden(false);
  host.settle();
  EXPECT_TRUE(shown == without) << "the pull arrow shows through the strip";

  // Pulled down, the arrow comes out under the strip.
  host.driver().touchDown({187, 300});
  // Five steps of 10 points drag the list from 300 down to 350. The finger stays down until both
  // pictures are taken, so the list cannot spring back between them.
  for (int y = 310; y <= 350; y += 10) host.driver().touchMove({187, static_cast<double>(y)});
  // The arrow's rectangle is taken again after the drag, since it has moved with the list. Here
  // the pictures must differ, the reverse of the check at rest.
  const ui::Rect below = arrow->convertRectToView(arrow->bounds(), nullptr);
  ASSERT_GT(below.maxY(), strip.maxY()) << "pulled out under the strip";
  const auto pulled = host.render().pixelsIn(below);
  arrow->setHidden(true);
  host.settle();
  const auto pulledWithout = host.render().pixelsIn(below);
  arrow->setHidden(false);
  host.driver().touchUp({187, 350});
  EXPECT_FALSE(pulled == pulledWithout) << "the arrow is drawn once the list is pulled";
}

TEST_F(AlbumListTest, AProfilesAlbumsPageShowsTilesUnderItsHeader) {
  struct Case {
    std::string person;
    int albums;
    std::vector<std::string> rows;
  };
  // The same three albums are shown on another user's page and on one's own. Only the signed-in
  // "me" gets the create tile, which shifts the pairs from "1 2", "3" to "+ 1", "2 3".
  const Case cases[] = {{"u7", 3, {"1 2", "3"}}, {"me", 3, {"+ 1", "2 3"}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.person);
    api.route("GET", "/api/v2/profile",
              R"({"meta":{"status":200},"response":{"user":{"id":")" + c.person +
                  R"(","name":"小七"},"postCount":0,"watched":false,"albumCount":3}})");
    api.route("GET", "/api/v2/timeline/profile/post", R"({"meta":{"status":200},"response":{"feeds":{"list":[]}}})");
    api.route("GET", "/api/v2/timeline/profile/album", albumsReply(c.albums));
    auto person = std::make_shared<QVPersonItem>();
    person->setQvId(c.person);
    person->setName("小七");
    auto profile = QVProfileRootViewController::initWithPersonItem(person);
    // The tab is chosen before the screen opens, so the profile starts on its albums page without
    // a tap.
    profile->setInitialTabIndex(1);
    host.open(profile);
    std::shared_ptr<QVProfilePostAlbumViewController> page;
    std::vector<std::string> texts;
    // The condition runs many times, so the texts are cleared on each try; otherwise rows from
    // earlier tries would pile up. Header rows and the closing row fail the cast and are left out.
    ASSERT_TRUE(host.waitFor([&] {
      page = std::dynamic_pointer_cast<QVProfilePostAlbumViewController>(profile->currentChildViewController());
      texts.clear();
      if (!page) return false;
      auto rows = page->rows();
      for (uint64_t i = 0; i < rows.cellItemsCount(); ++i)
        if (auto tiles = std::dynamic_pointer_cast<QVPostAlbumOneCellItem>(rows.cellItemForRow(i)))
          texts.push_back(rowText(*tiles));
      return !texts.empty();
    }));
    EXPECT_EQ(texts, c.rows);
    // The recorded requests include those of the earlier turn, so the loop keeps the last match,
    // which belongs to this person. The "?" in the prefix ties the match to this path with its
    // query.
    std::string asked;
    for (const auto& request : api.requests())
      if (request.target.rfind("/api/v2/timeline/profile/album?", 0) == 0) asked = request.target;
    EXPECT_NE(asked.find("user=" + c.person), std::string::npos) << asked;
    // The first row of tiles lies under the profile's header rows.
    EXPECT_FALSE(std::dynamic_pointer_cast<QVPostAlbumOneCellItem>(page->rows().cellItemForRow(0)));
    // Drawn: the first tile row's left tile (the create tile's grey on one's own page, else the
    // first album's sleeve frame beside its picture).
    host.waitFor([] { return false; }, 1);
    // The index of the first tile row depends on how many header rows come before it, so it is
    // searched for. The loop ends once a tile row yields a cell.
    std::shared_ptr<QVPostAlbumOneCell> tiles;
    for (uint64_t i = 0; i < page->rows().cellItemsCount() && !tiles; ++i)
      if (std::dynamic_pointer_cast<QVPostAlbumOneCellItem>(page->rows().cellItemForRow(i)))
        tiles = std::dynamic_pointer_cast<QVPostAlbumOneCell>(
            page->tableView()->cellForRowAtIndexPath(ui::IndexPath::forRow(static_cast<long>(i), 0)));
    ASSERT_TRUE(tiles);
    auto picture = host.render();
    picture.write("profile-albums-" + c.person);
    // The two views have different types, and the casts to their common base let one expression
    // choose between them.
    std::shared_ptr<ui::View> left = c.person == "me" ? std::static_pointer_cast<ui::View>(tiles->createView())
                                                      : std::static_pointer_cast<ui::View>(tiles->leftView());
    EXPECT_FALSE(left->isHidden());
    auto face = left->convertPointToView({40, 40}, nullptr);
    EXPECT_TRUE(picture.isNear(face, 0xF7F7F7, 8)) << std::hex << picture.rgbaAt(face);
    // The right tile holds album 1 beside the create tile and album 2 beside album 1.
    EXPECT_EQ(tiles->rightView()->titleLabel()->text(), c.person == "me" ? "专辑1" : "专辑2");
  }
}

}  // namespace
