// The feed list base's pages against the loopback API: the first page of the
// public timeline (read as a guest) becomes post cards with separators and a
// load-more row, a pull-down refresh reads it again, a failed next page waits
// for the person, the cards' photos, hearts, badges, play buttons, operation
// bars and linked captions are drawn, and a tapped card opens the post screen.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Class/RUXI-network/WebServicesCore/WSQVUserSettings.h"
#include "Class/Controllers/Feeds/QVPostFeedCell.h"
#include "Class/Controllers/Feeds/QVPostFeedCellItem.h"
#include "Class/Controllers/PostDetail/QVDetailToolBar.h"
#include "Class/Controllers/PostDetail/QVFeedDetailViewController.h"
#include "Class/Controllers/RUXI-Common/QVRXNavigationController.h"
#include "Class/Controllers/RUXI-Common/QVAttributedLabel.h"
#include "Class/Controllers/RUXI-Common/QVAudioPlayButton.h"
#include "Class/Controllers/RUXI-Common/QVCharactersView.h"
#include "Class/RUXI-Common/Lists/FWTableMoreCellItem.h"
#include "Class/RUXI-Common/Lists/FWTableViewMoreCell.h"
#include "Class/RUXI-Common/Lists/QVSeparatorCellItem.h"
#include "Class/RUXI-Common/Images/QVTImageView.h"
#include "Class/RUXI-Common/Items/QVPersonItem.h"
#include "Class/RUXI-Common/Items/QVPostItem.h"
#include "Class/RUXI-Common/Lists/FWTableView.h"
#include "Class/RUXI-Common/Media/Player/QVFeedPlayingPlaceHolder.h"
#include "Class/RUXI-Common/Media/Player/QVTFeedPlayer.h"
#include "Platform/Foundation/Json.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/UI/ActivityIndicatorView.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/Image.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/NavigationItem.h"
#include "Platform/UI/TestDriver.h"
#include "Platform/UI/Window.h"
#include "tests/support/client/FeedsListScreen.h"
#include "tests/support/client/ScreenTest.h"

namespace {

using FeedsListPagesTest = testsupport::ScreenTest;
using testsupport::FeedsListScreen;

constexpr const char* kTimeline = "/api/v2/timeline/recommend";

// The recorded page of 20 posts, its pictures served by the loopback API.
std::string pageServedBy(const testsupport::LoopbackApi& api) {
  std::string page = testsupport::sourceFileText("bench/fixtures/feed20.json");
  const std::string from = "http://img.example.com/";
  const std::string to = "http://" + api.host() + "/";
  for (size_t at = page.find(from); at != std::string::npos; at = page.find(from, at + to.size()))
    page.replace(at, from.size(), to);
  return page;
}

// A photograph stand-in: warm colours across the whole picture, none grey.
std::string photoJpeg() {
  constexpr int kSide = 140;
  std::vector<uint8_t> rgba(kSide * kSide * 4);
  for (int y = 0; y < kSide; ++y)
    for (int x = 0; x < kSide; ++x) {
      uint8_t* p = &rgba[(y * kSide + x) * 4];
      p[0] = static_cast<uint8_t>(220 - x / 2);
      p[1] = static_cast<uint8_t>(40 + y / 2);
      p[2] = 30;
      p[3] = 255;
    }
  auto jpeg = ui::Image::fromRGBA(kSide, kSide, rgba.data())->jpegData(0.9);
  return std::string(jpeg.begin(), jpeg.end());
}

std::shared_ptr<QVPostFeedCell> cardCellAt(FeedsListScreen& screen, long row) {
  return std::dynamic_pointer_cast<QVPostFeedCell>(
      screen.tableView()->cellForRowAtIndexPath(ui::IndexPath::forRow(row, 0)));
}

}  // namespace

TEST_F(FeedsListPagesTest, ListsThePublicTimelineAndRefreshesOnPullingDown) {
  api.routeFile("GET", kTimeline, "bench/fixtures/feed20.json");
  auto screen = host.open<FeedsListScreen>();
  ASSERT_TRUE(host.waitFor([&] { return screen->currentPostCount() == 20; }));
  EXPECT_EQ(api.requestsTo(kTimeline), 1u);
  EXPECT_EQ(api.requests()[0].target.find("ruxi="), std::string::npos) << "read as a guest";

  // A card and a separator per post, then the load-more row (the page says there is more).
  auto rows = screen->rows();
  ASSERT_EQ(rows.cellItemsCount(), 41u);
  for (uint64_t i = 0; i < 40; i += 2) {
    EXPECT_TRUE(std::dynamic_pointer_cast<QVPostFeedCellItem>(rows.cellItemForRow(i))) << i;
    auto separator = std::dynamic_pointer_cast<QVSeparatorCellItem>(rows.cellItemForRow(i + 1));
    ASSERT_TRUE(separator) << i + 1;
    EXPECT_EQ(separator->cellHeight(), 10);
  }
  EXPECT_TRUE(std::dynamic_pointer_cast<FWTableMoreCellItem>(rows.lastCellItem()));
  auto first = std::dynamic_pointer_cast<QVPostFeedCellItem>(rows.cellItemForRow(0));
  ASSERT_TRUE(first && first->postItem());
  EXPECT_EQ(first->postItem()->qvId(), "p52000000");
  auto cell = cardCellAt(*screen, 0);
  ASSERT_TRUE(cell);
  EXPECT_EQ(cell->authorNameLabel()->text(), "木子30");
  EXPECT_EQ(cell->captionLabel()->text(), "录了一段吉他，献丑了 @微博好友");

  // The list framework's pull-down refresh reads the page again; it replaces the rows.
  auto table = screen->tableView();
  table->doDragDownRefresh();
  ASSERT_TRUE(host.waitFor([&] { return api.requestsTo(kTimeline) == 2; }));
  ASSERT_TRUE(host.waitFor([&] { return table->headerView()->state() == FWRefreshTableHeaderView::Normal; }));
  EXPECT_EQ(screen->currentPostCount(), 20u);
}

TEST_F(FeedsListPagesTest, AFailedNextPageWaitsForATapOrANewDragToTheEnd) {
  api.routeFile("GET", kTimeline, "bench/fixtures/feed20.json");
  auto screen = host.open<FeedsListScreen>();
  ASSERT_TRUE(host.waitFor([&] { return screen->currentPostCount() == 20; }));
  // The next page fails three times, then comes.
  api.routes.add("GET", kTimeline,
                 testsupport::afterFailures(3, {200, testsupport::sourceFileText("bench/fixtures/feed20.json"), {}}));
  auto table = screen->tableView();
  const ui::IndexPath moreRow = ui::IndexPath::forRow(40, 0);
  screen->scrollToBottomAnimated(false);
  host.settle();
  ASSERT_TRUE(host.waitFor([&] { return api.requestsTo(kTimeline) == 2; })) << "the shown row asks";
  auto waitsWithItsButton = [&] {
    auto cell = std::dynamic_pointer_cast<FWTableViewMoreCell>(table->cellForRowAtIndexPath(moreRow));
    return cell && !cell->spinner()->superview() && cell->moreButton()->isEnabled() &&
           cell->moreButton()->currentTitle() == "点击加载更多...";
  };
  // A minute passes: the failed row asks nothing by itself; it waits with its button.
  fnd::RunLoop::main().runFor(60);
  EXPECT_EQ(api.requestsTo(kTimeline), 2u);
  ASSERT_TRUE(host.waitFor(waitsWithItsButton));

  // A tap on its button asks once (the second failure).
  host.driver().tapView(
      *std::dynamic_pointer_cast<FWTableViewMoreCell>(table->cellForRowAtIndexPath(moreRow))->moreButton());
  ASSERT_TRUE(host.waitFor([&] { return api.requestsTo(kTimeline) == 3; }));
  ASSERT_TRUE(host.waitFor(waitsWithItsButton));
  fnd::RunLoop::main().runFor(60);
  EXPECT_EQ(api.requestsTo(kTimeline), 3u);

  // A new drag that ends at the end of the list asks once (the third failure), and so does the next.
  for (size_t asked : {4u, 5u}) {
    host.driver().drag({187, 500}, {187, 420});
    ASSERT_TRUE(host.waitFor([&] { return api.requestsTo(kTimeline) == asked; })) << asked;
    if (asked == 4) {
      ASSERT_TRUE(host.waitFor(waitsWithItsButton));
      fnd::RunLoop::main().runFor(60);
      EXPECT_EQ(api.requestsTo(kTimeline), 4u);
    }
  }
  // The fourth asking brings the page.
  ASSERT_TRUE(host.waitFor([&] { return screen->currentPostCount() == 40; }));
  fnd::RunLoop::main().runFor(60);
  EXPECT_EQ(api.requestsTo(kTimeline), 5u);
}

TEST_F(FeedsListPagesTest, DrawsTheRowsPhotosOnceLoaded) {
  api.route("GET", kTimeline, pageServedBy(api));
  api.fallback(photoJpeg(), 200, {{"Content-Type", "image/jpeg"}});
  auto screen = host.open<FeedsListScreen>();
  ASSERT_TRUE(host.waitFor([&] { return screen->currentPostCount() == 20; }));
  auto cell = cardCellAt(*screen, 0);
  ASSERT_TRUE(cell);
  ASSERT_TRUE(host.waitFor([&] { return cell->photoImageView()->image() != nullptr; }))
      << "the visible cards ask for their photos once the list settles";

  ASSERT_TRUE(host.finishAnimations());
  auto picture = host.render();
  picture.write("page");
  // The first card: its photo is the photograph.
  const auto& photo = *cell->photoImageView();
  ui::Rect box = photo.convertRectToView(photo.bounds(), host.windowRef().get());
  size_t area = static_cast<size_t>(box.width() * box.height() * picture.scale() * picture.scale());
  ASSERT_GT(area, 0u);
  EXPECT_GT(picture.countWhere(box, [](uint32_t p) { return testsupport::pixels::isColourful(p); }), area * 8 / 10);
}

// The first card as a person sees it once scrolled to the top of the list: the
// play button's disc darkens the photo's centre, the heart and the badge sit on
// the photo, the operation bar draws its buttons and counts, and the caption
// with its mention is drawn under the title.
TEST_F(FeedsListPagesTest, TheFirstCardShowsItsPartsByPixels) {
  api.route("GET", kTimeline, pageServedBy(api));
  api.fallback(photoJpeg(), 200, {{"Content-Type", "image/jpeg"}});
  auto screen = host.open<FeedsListScreen>();
  ASSERT_TRUE(host.waitFor([&] { return screen->currentPostCount() == 20; }));
  auto cell = cardCellAt(*screen, 0);
  ASSERT_TRUE(cell);
  ASSERT_TRUE(host.waitFor([&] { return cell->photoImageView()->image() != nullptr; }));
  auto* window = host.windowRef().get();
  // The heart ("99+" in white over the red heart: the post is liked), before scrolling.
  {
    ASSERT_TRUE(host.finishAnimations());
    auto top = host.render();
    const auto& heart = *cell->likeButton();
    EXPECT_GT(top.countWhere(
                  heart.convertRectToView(heart.bounds(), window),
                  [](uint32_t p) { return testsupport::pixels::red(p) > 180 && testsupport::pixels::green(p) < 90; }),
              50u);
  }
  auto table = screen->tableView();
  table->setContentOffset({0, cell->frame().y() + 200 - table->contentInset().top}, false);
  host.settle();
  auto picture = host.render();
  picture.write("card");
  auto boxOf = [&](const ui::View& v) { return v.convertRectToView(v.bounds(), window); };
  auto count = [&](const ui::Rect& box, auto pred) { return picture.countWhere(box, pred); };
  auto dark = [](uint32_t p) {
    return testsupport::pixels::red(p) < 120 && testsupport::pixels::green(p) < 120 &&
           testsupport::pixels::blue(p) < 120;
  };
  auto white = [](uint32_t p) {
    return testsupport::pixels::red(p) > 230 && testsupport::pixels::green(p) > 230 &&
           testsupport::pixels::blue(p) > 230;
  };
  // The play button: a dark disc with a white triangle over the warm photo.
  ui::Rect play = boxOf(*cell->audioPlayButton());
  EXPECT_GT(count(play, dark), 100u);
  EXPECT_GT(count(play, white), 20u);
  // The badge's white text.
  EXPECT_GT(count(boxOf(*cell->charactersView()), white), 10u);
  // The operation bar: its counts in grey and its four buttons.
  ui::Rect bar = boxOf(*cell->operationView());
  auto grey = [](uint32_t p) {
    int r = testsupport::pixels::red(p), g = testsupport::pixels::green(p), b = testsupport::pixels::blue(p);
    return r < 200 && std::abs(r - g) < 20 && std::abs(g - b) < 25;
  };
  EXPECT_GT(count(boxOf(*cell->operationView()->moreButton()), grey), 10u);
  EXPECT_GT(count(boxOf(*cell->operationView()->shareButton()), grey), 10u);
  EXPECT_GT(count(boxOf(*cell->operationView()->playCountLabel()), grey), 10u);
  EXPECT_GT(bar.height(), 0);
  // The caption's text is drawn.
  ui::Rect caption = boxOf(*cell->captionLabel());
  ASSERT_GT(caption.height(), 0);
  EXPECT_GT(count(caption, dark), 50u);
}

TEST_F(FeedsListPagesTest, TappingACardOpensThePostScreen) {
  // The post screen as it shows once its first-use swipe hint has been seen.
  WSQVUserSettings::getInstance()->setDetailPlaylistIntroShown(true);
  const std::string page = pageServedBy(api);
  api.route("GET", kTimeline, page);
  api.fallback(photoJpeg(), 200, {{"Content-Type", "image/jpeg"}});
  // The first post's details: the post of the page as the service writes it.
  fnd::Value first = fnd::parseJson(page)["response"]["feeds"]["list"][0]["post"];
  ASSERT_TRUE(first.isDict());
  auto firstText = fnd::writeJsonPretty(first);
  ASSERT_TRUE(firstText);
  api.route("GET", "/api/v2/post", R"({"meta":{"status":200,"msg":"OK"},"response":{"post":)" + *firstText + "}}");
  auto screen = host.open<FeedsListScreen>();
  ASSERT_TRUE(host.waitFor([&] { return screen->currentPostCount() == 20; }));
  auto cell = cardCellAt(*screen, 0);
  ASSERT_TRUE(cell);
  const auto& date = *cell->dateLabel();
  host.driver().tap(
      date.convertPointToView({date.bounds().width() / 2, date.bounds().height() / 2}, host.windowRef().get()));
  std::shared_ptr<QVFeedDetailViewController> detail;
  ASSERT_TRUE(host.waitFor([&] {
    detail = std::dynamic_pointer_cast<QVFeedDetailViewController>(host.navigationController()->topViewController());
    return detail && api.requestsTo("/api/v2/post") == 1;
  }));
  EXPECT_EQ(detail->postItem()->qvId(), "p52000000");
  ASSERT_TRUE(detail->playlistPostItems());
  EXPECT_EQ(detail->playlistPostItems()->size(), 20u);
  ASSERT_TRUE(host.waitFor([&] {
    return detail->postScrollView()->imageViewWithIndex(0)->image() &&
           detail->backGroundImageView()->image() != ui::Image::imageNamed("feeddetail_effct_bg");
  }));
  host.waitFor([] { return false; }, 1);
  auto picture = host.render();
  picture.write("post");
  // The picture pager's disc and the blurred backdrop fill the header.
  EXPECT_GT(picture.countWhere({0, 0, 375, 375}, [](uint32_t c) { return testsupport::pixels::isColourful(c); }),
            375u * 375 * 4 * 7 / 10);
  // Below it the post's row: the author's name in dark text on white.
  EXPECT_GT(picture.countWhere(
                {50, 385, 150, 30},
                [](uint32_t c) { return testsupport::pixels::red(c) < 110 && testsupport::pixels::green(c) < 110; }),
            30u);
  // The comment bar at the bottom with its white text box.
  const auto& bar = *detail->toolbar();
  ui::Rect box = bar.convertRectToView(bar.bounds(), host.windowRef().get());
  EXPECT_EQ(box.y() + box.height(), 667);
  EXPECT_TRUE(picture.isNear({200, box.y() + box.height() / 2}, 0xFFFFFF, 6))
      << std::hex << picture.rgbaAt({200, box.y() + box.height() / 2});
}

namespace {

// The recorded page with its first post's play, like and comment counts replaced.
std::string pageWithCounts(long plays, long likes, long comments) {
  std::string page = testsupport::sourceFileText("bench/fixtures/feed20.json");
  const std::string from = R"("likesCount":2346,"commentsCount":86,"playedCount":3536)";
  const size_t at = page.find(from);
  if (at == std::string::npos) return "";
  return page.replace(at, from.size(),
                      R"("likesCount":)" + std::to_string(likes) + R"(,"commentsCount":)" + std::to_string(comments) +
                          R"(,"playedCount":)" + std::to_string(plays));
}

// A pixel of text on the bar's white: any channel clearly darker than the white.
bool isInk(uint32_t rgba) {
  using namespace testsupport::pixels;
  return std::min({red(rgba), green(rgba), blue(rgba)}) < 200;
}

}  // namespace

TEST_F(FeedsListPagesTest, ACardFilledAgainWithLongerCountsDrawsThemOnOneLineAsAFreshCardDoes) {
  api.route("GET", kTimeline, pageWithCounts(460, 3, 0));
  auto screen = host.open<FeedsListScreen>();
  ASSERT_TRUE(host.waitFor([&] { return screen->currentPostCount() == 20; }));
  // The refresh brings longer counts to the same card.
  api.route("GET", kTimeline, pageWithCounts(2072, 13, 86));
  auto table = screen->tableView();
  table->doDragDownRefresh();
  ASSERT_TRUE(host.waitFor([&] {
    auto cell = cardCellAt(*screen, 0);
    return cell && cell->operationView()->playCountLabel()->text() == "播放:2072" &&
           table->headerView()->state() == FWRefreshTableHeaderView::Normal;
  }));
  host.settle();
  // The counts' part of the bar (from its left to the share button), the first card's bar brought into view.
  auto countsOf = [&](FeedsListScreen& shown) {
    // The refresh header's closing slide ends first: it moves the list as drawn.
    EXPECT_TRUE(host.finishAnimations());
    const auto& bar = *cardCellAt(shown, 0)->operationView();
    const ui::Rect inList = bar.convertRectToView(bar.bounds(), shown.tableView().get());
    shown.tableView()->setContentOffset({0, inList.y() - 300}, false);
    EXPECT_TRUE(host.finishAnimations());
    const double end = bar.shareButton()->frame().x() - 2;
    return bar.convertRectToView({0, 0, end, bar.bounds().height()}, host.windowRef().get());
  };
  const ui::Rect refilledArea = countsOf(*screen);
  auto refilled = host.render();
  refilled.write("refilled-counts");
  // "播放:2072  喜欢:13  评论:86" on one line of the bar's 12-point text, not "播\n放:207\n2".
  const ui::Rect ink = refilled.boundsWhere(refilledArea, isInk);
  ASSERT_FALSE(ink.isEmpty());
  EXPECT_LT(ink.height(), 16) << "the counts wrapped: ink from " << ink.y() << " to " << ink.maxY();
  EXPECT_GT(ink.width(), 120) << "three counts side by side";

  // The same counts in a card filled once draw the same pixels.
  auto fresh = host.open<FeedsListScreen>();
  ASSERT_TRUE(host.waitFor([&] { return fresh->currentPostCount() == 20; }))
      << fresh->currentPostCount() << " " << api.requestsTo(kTimeline);
  host.settle();
  const ui::Rect freshArea = countsOf(*fresh);
  EXPECT_EQ(refilled.pixelsIn(refilledArea), host.render().pixelsIn(freshArea));
}
