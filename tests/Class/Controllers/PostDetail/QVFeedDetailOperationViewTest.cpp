// The post screen's operation bar: share, album and more from the right edge
// 25 points apart, touch areas reaching further, the white and red icon sets
// (the red album one picture for both states), taps reported only to a
// delegate, and the icons drawn white over a dark picture and red over white.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Class/Controllers/PostDetail/QVFeedDetailOperationView.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/Image.h"
#include "Platform/UI/TestDriver.h"
#include "Platform/UI/Window.h"
#include "QVCore/VyCore/Core/Categories/UIView+Tools.h"
#include "tests/Class/Controllers/PostDetail/PostDetailTestSupport.h"
#include "tests/support/client/ScreenTest.h"

namespace {

// Each callback appends one word to the same vector, so a single comparison at the end of a test
// checks which buttons were heard, in what order and how often.
class OperationOwner : public QVFeedDetailOperationViewDelegate {
 public:
  void qvFeedDetailOperationViewShareButtonPressed() override { taps.push_back("share"); }
  void qvFeedDetailOperationViewAlbumButtonPressed() override { taps.push_back("album"); }
  void qvFeedDetailOperationViewCommentButtonPressed() override { taps.push_back("comment"); }
  void qvFeedDetailOperationViewMoreButtonPressed() override { taps.push_back("more"); }
  std::vector<std::string> taps;
};

class QVFeedDetailOperationViewTest : public testsupport::ScreenTest {
 protected:
  // The bar fills a backdrop of its own size, so its drawing can be judged over a known colour.
  // settle() comes last, once everything is in the view tree, because the tests read frames and
  // render straight away.
  void SetUp() override {
    screen = host.open<postdetailtest::HostScreen>();
    background = std::make_shared<ui::View>(ui::Rect{0, 100, 375, 44});
    background->setBackgroundColor(ui::Color::rgb(0.1, 0.1, 0.2));
    bar = std::make_shared<QVFeedDetailOperationView>(ui::Rect{0, 0, 375, 44});
    background->addSubview(bar);
    screen->view()->addSubview(background);
    host.settle();
  }
  std::shared_ptr<postdetailtest::HostScreen> screen;
  std::shared_ptr<ui::View> background;
  std::shared_ptr<QVFeedDetailOperationView> bar;
};

TEST_F(QVFeedDetailOperationViewTest, ButtonsFromTheRightEdge) {
  const auto& more = *bar->moreButton();
  const auto& album = *bar->albumButton();
  const auto& share = *bar->shareButton();
  // The more button ends at 360 and each other button is placed from the left edge of its
  // neighbour, so a picture of another width moves the buttons to its left but keeps the gaps.
  EXPECT_EQ(UIViewTools::right(more), 375 - 15);
  EXPECT_EQ(UIViewTools::right(album), UIViewTools::left(more) - 25);
  EXPECT_EQ(UIViewTools::right(share), UIViewTools::left(album) - 25);
  for (const ui::Button* b : {&more, &album, &share}) {
    EXPECT_EQ(UIViewTools::middleY(*b), 22);
    EXPECT_EQ(b->frame().size, b->currentImage()->size()) << "sized to its picture";
  }
  // Negative insets grow the touch area beyond the frame, which is what lets the tap test hit the
  // more button from 8 points above it.
  EXPECT_EQ(more.hitTestEdgeInsets(), (ui::EdgeInsets{-20, -10, -20, -10}));
  EXPECT_EQ(album.hitTestEdgeInsets(), (ui::EdgeInsets{-20, -10, -20, -10}));
  EXPECT_EQ(share.hitTestEdgeInsets(), (ui::EdgeInsets{-10, -10, -10, -10}));
  ASSERT_EQ(bar->subviews().size(), 3u);
  EXPECT_EQ(bar->subviews()[0], bar->shareButton());
  EXPECT_EQ(bar->subviews()[2], bar->moreButton());
  EXPECT_TRUE(bar->whiteIcon());
}

// Each pair holds the normal picture first and the highlighted one second. The bar starts white,
// so the first pass sets the set it already has and the second makes the real change.
TEST_F(QVFeedDetailOperationViewTest, IconSets) {
  struct Case {
    bool white;
    const char* more[2];
    const char* album[2];
    const char* share[2];
  } cases[] = {
      {true,
       {"feeddetail_more", "feeddetail_more_h"},
       {"feeddetail_album", "feeddetail_album_h"},
       {"feeddetail_share", "feeddetail_share_h"}},
      {false,
       {"feeddetail_more_red", "feeddetail_more_red_h"},
       {"feeddetail_album_red", "feeddetail_album_red"},
       {"feeddetail_share_red", "feeddetail_share_red_h"}},
  };
  for (const auto& c : cases) {
    bar->changeIconWithWhite(c.white);
    EXPECT_EQ(bar->whiteIcon(), c.white);
    auto check = [](const ui::Button& b, const char* const names[2]) {
      EXPECT_EQ(b.imageForState(ui::ControlState::Normal), ui::Image::imageNamed(names[0]));
      EXPECT_EQ(b.imageForState(ui::ControlState::Highlighted), ui::Image::imageNamed(names[1]));
    };
    check(*bar->moreButton(), c.more);
    check(*bar->albumButton(), c.album);
    check(*bar->shareButton(), c.share);
  }
}

TEST_F(QVFeedDetailOperationViewTest, TapsGoToTheDelegateOnly) {
  host.driver().tapView(*bar->shareButton());  // no delegate yet: nothing happens
  auto owner = std::make_shared<OperationOwner>();
  // The local shared_ptr keeps the owner alive through all the taps below.
  bar->setDelegate(owner);
  host.driver().tapView(*bar->shareButton());
  host.driver().tapView(*bar->albumButton());
  host.driver().tapView(*bar->moreButton());
  // 8 points above the more button still reaches it.
  ui::Point above = bar->moreButton()->convertPointToView({5, -8}, host.windowRef().get());
  // The point is 8 above the button's own top edge, converted first because the driver taps in
  // window coordinates. It accounts for the second "more" in the expected list.
  host.driver().tap(above);
  EXPECT_EQ(owner->taps, (std::vector<std::string>{"share", "album", "more", "more"}));
}

TEST_F(QVFeedDetailOperationViewTest, DrawnWhiteOverThePictureAndRedOverWhite) {
  // The backdrop of 0.1, 0.1, 0.2 is about 26, 26, 51 in bytes, so it counts neither as white nor
  // as red and only the icons can add to the counts.
  auto whiteAt = [](uint32_t p) {
    return testsupport::pixels::red(p) > 230 && testsupport::pixels::green(p) > 230 &&
           testsupport::pixels::blue(p) > 230;
  };
  auto redAt = [](uint32_t p) {
    return testsupport::pixels::red(p) > 180 && testsupport::pixels::green(p) < 100 &&
           testsupport::pixels::blue(p) < 100;
  };
  // The rendered picture is read in window coordinates, so a button's bounds are converted before
  // its pixels are counted.
  auto area = [&](const ui::Button& b) { return b.convertRectToView(b.bounds(), host.windowRef().get()); };
  auto picture = host.render();
  picture.write("operation-white");
  for (const auto& b : {bar->shareButton(), bar->albumButton(), bar->moreButton()}) {
    EXPECT_GT(picture.countWhere(area(*b), whiteAt), 10u);
    EXPECT_EQ(picture.countWhere(area(*b), redAt), 0u);
  }
  // The backdrop turns white together with the icon change, and settle() runs before the second
  // render so that both are drawn.
  background->setBackgroundColor(ui::Color::whiteColor());
  bar->changeIconWithWhite(false);
  host.settle();
  picture = host.render();
  picture.write("operation-red");
  // Only red is counted this time: the white backdrop would pass whiteAt by itself and prove
  // nothing about the icons.
  for (const auto& b : {bar->shareButton(), bar->albumButton(), bar->moreButton()})
    EXPECT_GT(picture.countWhere(area(*b), redAt), 10u);
}

}  // namespace
