// The featured page's headline carousel against the loopback API, driven by
// the virtual clock and the test driver: one banner stands still (no paging,
// timer or dots); with more, N + 2 slots wrap both ways without a visible
// jump (the copy pages show the banner they copy, checked by pixels), a tap
// on a copy reports the banner it copies, the 5-s rotation stops at its first
// tick off screen and starts again when the row is filled or swiped, and the
// row shows the same page after scrolling away and back.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Class/Controllers/Discovery/QVDiscoveryHeadlineScrollView.h"
#include "Class/Controllers/Feeds/QVDiscoveryHeadlineCell.h"
#include "Class/Controllers/Feeds/QVDiscoveryHeadlineCellItem.h"
#include "Class/Controllers/Feeds/QVHomeTimelineServices.h"
#include "Class/Controllers/Feeds/QVTimelineFeatureViewController.h"
#include "Class/Controllers/RUXI-Common/QVPageControl.h"
#include "Class/Controllers/RUXI-Common/QVRXButton.h"
#include "Class/RUXI-Common/Images/QVImageMemoryCache.h"
#include "Class/RUXI-Common/Images/QVTImageView.h"
#include "Class/RUXI-Common/Items/QVGotoPageItem.h"
#include "Class/RUXI-Common/Lists/FWTableView.h"
#include "Class/RUXI-Common/Media/Player/QVTFeedPlayer.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/UI/Image.h"
#include "Platform/UI/TestDriver.h"
#include "Platform/UI/Window.h"
#include "tests/support/client/ScreenTest.h"

namespace {

constexpr const char* kHeadlineBannersPath = "/api/v2/tag/recommend/general/banners";
constexpr const char* kHeadlineEntriesPath = "/api/v2/timeline/channel";
constexpr uint32_t kHeadlineColours[] = {0xD02818, 0x18A040, 0x2050D8, 0xD0A010};
constexpr double kWidth = 375;

std::string headlineEnvelope(const std::string& response) {
  return R"({"meta":{"status":200,"msg":"OK"},"response":)" + response + "}";
}

std::string headlineJpeg(uint32_t rgb) {
  constexpr int kSide = 32;
  std::vector<uint8_t> rgba(kSide * kSide * 4);
  for (size_t i = 0; i < rgba.size(); i += 4) {
    rgba[i] = static_cast<uint8_t>(rgb >> 16);
    rgba[i + 1] = static_cast<uint8_t>(rgb >> 8);
    rgba[i + 2] = static_cast<uint8_t>(rgb);
    rgba[i + 3] = 255;
  }
  auto jpeg = ui::Image::fromRGBA(kSide, kSide, rgba.data())->jpegData(0.95);
  return std::string(jpeg.begin(), jpeg.end());
}

class QVDiscoveryHeadlineTest : public testsupport::ScreenTest {
 protected:
  ~QVDiscoveryHeadlineTest() override { QVTFeedPlayer::getInstance()->resetForTesting(); }

  // Banners b0..b<n-1>, each its own colour; `posts` post entries under them.
  std::shared_ptr<QVTimelineFeatureViewController> openWith(int banners, int posts = 4) {
    std::string list;
    for (int i = 0; i < banners; ++i) {
      const std::string n = std::to_string(i);
      api.routes.add("GET", "/banner/" + n + ".jpg",
                     {200, headlineJpeg(kHeadlineColours[i]), {{"Content-Type", "image/jpeg"}}});
      list += std::string(list.empty() ? "" : ",") + R"({"id":"b)" + n + R"(","image":{"urlPattern":"http://)" +
              api.host() + "/banner/" + n + R"(.jpg?s={w}","key":"b)" + n + R"("},"gotoPage":{"type":3,"param":"b)" +
              n + R"("}})";
    }
    api.route("GET", kHeadlineBannersPath, headlineEnvelope(R"({"banners":{"list":[)" + list + "]}}"));
    std::string entries;
    for (int i = 0; i < posts; ++i)
      entries += std::string(entries.empty() ? "" : ",") + R"({"type":"Post","id":"d)" + std::to_string(i) +
                 R"(","summary":"s","post":{"id":"p)" + std::to_string(i) + R"("}})";
    api.route("GET", kHeadlineEntriesPath,
              headlineEnvelope(R"({"discoveries":{"list":[)" + entries + R"(],"hasMore":false}})"));
    api.fallback(headlineJpeg(0x808080), 200, {{"Content-Type", "image/jpeg"}});
    auto screen = host.open<QVTimelineFeatureViewController>();
    EXPECT_TRUE(host.waitFor([&] {
      return screen->headlineCellItem()->banners().size() == static_cast<size_t>(banners) && cell(*screen) &&
             cell(*screen)->scrollView()->imageViews().front()->image();
    }));
    host.settle();
    return screen;
  }
  static std::shared_ptr<QVDiscoveryHeadlineCell> cell(QVTimelineFeatureViewController& screen) {
    return std::dynamic_pointer_cast<QVDiscoveryHeadlineCell>(
        screen.tableView()->cellForRowAtIndexPath(ui::IndexPath::forRow(0, 0)));
  }
  // The carousel's centre in the window.
  static ui::Point centre(QVDiscoveryHeadlineCell& row) {
    const ui::Rect frame = row.scrollView()->convertRectToView(row.scrollView()->bounds(), nullptr);
    return {frame.midX(), frame.midY()};
  }
  // A tick of the 5-s timer and the 0.3-s page animation after it.
  void tick() {
    time.clock().advanceBy(QVDiscoveryHeadlineCell::kRotationInterval);
    host.driver().advanceFrames(30);
  }
  bool shows(QVDiscoveryHeadlineCell& row, int banner) {
    return host.render().isNear(centre(row), kHeadlineColours[banner], 12);
  }
};

}  // namespace

TEST_F(QVDiscoveryHeadlineTest, OneBannerStandsStillWithoutTimerOrDots) {
  auto screen = openWith(1);
  auto row = cell(*screen);
  ASSERT_NE(row, nullptr);
  const auto& carousel = *row->scrollView();
  EXPECT_FALSE(carousel.isScrollEnabled());
  EXPECT_FALSE(carousel.isPagingEnabled());
  EXPECT_EQ(carousel.contentSize().width, kWidth);
  ASSERT_EQ(carousel.buttons().size(), 1u);
  EXPECT_EQ(carousel.buttons()[0]->tag(), 100);
  EXPECT_EQ(carousel.imageViews()[0]->frame().minX(), carousel.margin());
  EXPECT_EQ(carousel.lastCopyImageView(), nullptr);
  EXPECT_EQ(row->imageLooper(), nullptr);
  EXPECT_TRUE(row->pageControl()->isHidden()) << "the picture is shown, the dots are not";
  time.clock().advanceBy(12);
  host.driver().advanceFrames(30);
  EXPECT_EQ(carousel.contentOffset().x, 0);
  EXPECT_TRUE(shows(*row, 0));
}

TEST_F(QVDiscoveryHeadlineTest, SlotsWrapBothWaysWithoutAVisibleJump) {
  auto screen = openWith(3);
  auto row = cell(*screen);
  ASSERT_NE(row, nullptr);
  auto& carousel = *row->scrollView();
  // Slots: the last's copy, banners 0..2, the first's copy.
  std::vector<long> pictureTags, buttonTags;
  for (const auto& view : carousel.subviews()) {
    if (std::dynamic_pointer_cast<QVRXButton>(view)) {
      buttonTags.push_back(view->tag());
    } else if (std::dynamic_pointer_cast<QVTImageView>(view)) {
      pictureTags.push_back(view->tag());
    }
  }
  EXPECT_EQ(pictureTags, (std::vector<long>{231, 200, 201, 202, 232}));
  EXPECT_EQ(buttonTags, (std::vector<long>{102, 100, 101, 102, 100}));
  EXPECT_EQ(carousel.contentSize().width, 5 * kWidth);
  EXPECT_EQ(carousel.contentOffset().x, kWidth);
  EXPECT_TRUE(carousel.isPagingEnabled());
  EXPECT_TRUE(host.waitFor([&] { return !row->pageControl()->isHidden(); }, 1))
      << "two or more banners show the dots once a picture has faded in";
  EXPECT_EQ(row->pageControl()->numberOfPages(), 3);
  EXPECT_EQ(row->pageControl()->frame().minY(), row->frame().height() - 20);
  // The dots come with the first picture faded in, which may be a copy's:
  // banner 0's own is decoded on the global queue and fades in after it.
  EXPECT_TRUE(host.waitFor([&] { return shows(*row, 0); }, 1));

  // Forwards every 5 s: 1, 2, then over the first's copy back onto banner 0.
  for (int banner : {1, 2}) {
    tick();
    EXPECT_EQ(carousel.contentOffset().x, (banner + 1) * kWidth);
    EXPECT_EQ(row->pageControl()->currentPage(), banner);
    EXPECT_EQ(screen->headlineCellItem()->pageIndex(), banner);
    EXPECT_TRUE(shows(*row, banner)) << banner;
  }
  ASSERT_TRUE(host.waitFor([&] { return carousel.firstCopyImageView()->image() != nullptr; }));
  time.clock().advanceBy(QVDiscoveryHeadlineCell::kRotationInterval);
  host.driver().advanceFrames(9);  // half way into the first's copy
  auto between = host.render();
  between.write("headline-wrapping");
  const ui::Point c = centre(*row);
  EXPECT_TRUE(between.isNear({c.x - kWidth / 2 + 20, c.y}, kHeadlineColours[2], 12));
  EXPECT_TRUE(between.isNear({c.x + kWidth / 2 - 20, c.y}, kHeadlineColours[0], 12)) << "the copy shows banner 0";
  host.driver().advanceFrames(21);
  EXPECT_EQ(carousel.contentOffset().x, kWidth) << "back on banner 0 itself";
  EXPECT_EQ(row->pageControl()->currentPage(), 0);
  EXPECT_TRUE(shows(*row, 0));

  // Backwards: a swipe right from banner 0 settles on the last's copy and lands on banner 2.
  host.driver().dragWithVelocity(c, {c.x + 200, c.y}, 600);
  ASSERT_TRUE(host.waitFor([&] { return !carousel.isDecelerating() && carousel.contentOffset().x == 3 * kWidth; }, 5));
  EXPECT_EQ(row->pageControl()->currentPage(), 2);
  EXPECT_EQ(screen->headlineCellItem()->pageIndex(), 2);
  EXPECT_TRUE(shows(*row, 2));
  ASSERT_TRUE(row->imageLooper() && row->imageLooper()->isValid()) << "a swipe's end starts the rotation again";
  EXPECT_NEAR(row->imageLooper()->fireDate(), time.now() + 5, 0.5);
}

TEST_F(QVDiscoveryHeadlineTest, ATapOnACopyReportsTheBannerItCopies) {
  std::vector<std::string> opened;
  QVHomeTimelineServices::shared().needCheckLoginWith = [](const auto&, const auto&) { return false; };
  QVHomeTimelineServices::shared().handlePushWithItem = [&](const auto& target, bool, bool) {
    opened.push_back(target && target->param() ? *target->param() : "?");
  };
  auto screen = openWith(3);
  auto row = cell(*screen);
  ASSERT_NE(row, nullptr);
  for (double x : {0.0, 4 * kWidth, 2 * kWidth}) {
    row->scrollView()->setContentOffset({x, 0});
    host.settle();
    host.driver().tap(centre(*row));
    host.settle();
  }
  EXPECT_EQ(opened, (std::vector<std::string>{"b2", "b0", "b1"}));
}

TEST_F(QVDiscoveryHeadlineTest, RotationStopsOffScreenAndThePageSurvivesScrollingAway) {
  auto screen = openWith(3, 40);
  auto row = cell(*screen);
  ASSERT_NE(row, nullptr);
  tick();
  EXPECT_EQ(screen->headlineCellItem()->pageIndex(), 1);

  screen->tableView()->setContentOffset({0, 3000});
  host.settle();
  ASSERT_EQ(row->window(), nullptr) << "the row left the screen";
  auto timer = row->imageLooper();
  ASSERT_TRUE(timer && timer->isValid());
  time.clock().advanceBy(QVDiscoveryHeadlineCell::kRotationInterval);
  host.settle();
  EXPECT_FALSE(timer->isValid()) << "the first tick off screen stops the rotation";
  time.clock().advanceBy(3 * QVDiscoveryHeadlineCell::kRotationInterval);
  host.settle();
  EXPECT_EQ(screen->headlineCellItem()->pageIndex(), 1);

  screen->tableView()->setContentOffset({0, -64});
  host.settle();
  auto back = cell(*screen);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->scrollView()->contentOffset().x, 2 * kWidth) << "the page it showed before";
  ASSERT_TRUE(back->imageLooper() && back->imageLooper()->isValid()) << "filling the row starts the rotation";
  tick();
  EXPECT_EQ(back->scrollView()->contentOffset().x, 3 * kWidth);
  EXPECT_EQ(screen->headlineCellItem()->pageIndex(), 2);
}

// Turning pages asks every page's picture view (and the copy pages') for its
// banner again: each banner's picture is decoded once, the copies show the
// very picture of the banner they copy, and later turns decode nothing.
TEST_F(QVDiscoveryHeadlineTest, TurningPagesDecodesEachBannerOnce) {
  auto screen = openWith(3, 0);
  auto row = cell(*screen);
  ASSERT_NE(row, nullptr);
  auto& carousel = *row->scrollView();
  for (int turn = 0; turn < 3; ++turn) {
    tick();
    host.settle();
  }
  ASSERT_TRUE(
      host.waitFor([&] { return carousel.firstCopyImageView()->image() && carousel.lastCopyImageView()->image(); }));
  auto& pictures = QVImageMemoryCache::shared();
  EXPECT_EQ(pictures.decodes(), 3u) << "one decode per banner";
  EXPECT_EQ(carousel.firstCopyImageView()->image().get(), carousel.imageViews().front()->image().get());
  EXPECT_EQ(carousel.lastCopyImageView()->image().get(), carousel.imageViews().back()->image().get());
  for (int turn = 0; turn < 6; ++turn) {
    tick();
    host.settle();
    EXPECT_TRUE(shows(*row, (turn + 1) % 3)) << turn;
  }
  EXPECT_EQ(pictures.decodes(), 3u) << "turns decode nothing already decoded";
}
