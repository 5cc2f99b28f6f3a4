// The picture pager: disc pages with their rings, loading the current page with
// a placeholder and two on each side without, hiding pages more than three
// away, a post outside the list starting at page 0, an empty list making a page
// of its own, the same list jumping or (loading locally) staying, the move
// reported only on a real page change, loads reported only for the current
// page, taps and double taps, the 50-s turn paused and resumed where it stood,
// and the discs drawn round.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "Class/Controllers/PostDetail/QVPostScrollView.h"
#include "Class/RUXI-Common/Images/QVTImageView.h"
#include "Class/RUXI-Common/Items/QVPostItem.h"
#include "Platform/UI/Layer.h"
#include "Platform/UI/TestDriver.h"
#include "Platform/UI/Window.h"
#include "tests/Class/Controllers/PostDetail/PostDetailTestSupport.h"
#include "tests/support/client/ScreenTest.h"

namespace {

// One colour per post, in list order, so a drawn disc tells which page it belongs to. The
// fixture's loop over eight posts indexes this table directly, so the two must keep the same
// length.
constexpr uint32_t kPageColours[] = {0xC03020, 0x2060D0, 0x30A050, 0xD0A020, 0x8040C0, 0x20A0A0, 0x606060, 0xE06090};

// Moves, taps and loads go into separate lists, so each can be checked alone. Views are named by
// their tag, which is 10 plus the page: "13:p3" is page 3 showing post p3.
class PagerOwner : public QVPostScrollViewDelegate {
 public:
  void postScrollViewDidMoveToIndexWithCaller(QVPostScrollView&, long index,
                                              const std::shared_ptr<QVPostItem>& post) override {
    moves.push_back(std::to_string(index) + ":" + (post ? post->qvId().value_or("") : "nil"));
  }
  void postScrollViewDidTapWithCaller(QVPostScrollView&, QVTImageView& view) override {
    taps.push_back("tap " + std::to_string(view.tag()));
  }
  void postScrollViewDidDoubleTapWithCaller(QVPostScrollView&, QVTImageView& view) override {
    taps.push_back("double " + std::to_string(view.tag()));
  }
  void postScrollViewImageDidLoadWithCaller(QVPostScrollView&, QVTImageView& view,
                                            const std::shared_ptr<QVPostItem>& post) override {
    loads.push_back(std::to_string(view.tag()) + ":" + post->qvId().value_or(""));
  }
  std::vector<std::string> moves, taps, loads;
};

class QVPostScrollViewTest : public testsupport::ScreenTest {
 protected:
  void SetUp() override {
    // The list is filled through a non-const pointer and then kept as a pointer to const, so the
    // tests pass the same unchanging list each time. The pager's behaviour for "the same list"
    // depends on that identity.
    auto list = std::make_shared<QVPostScrollView::PostList>();
    for (int i = 0; i < 8; ++i) {
      auto post = std::make_shared<QVPostItem>();
      post->setQvId("p" + std::to_string(i));
      const std::string path = "/photo/" + std::to_string(i) + ".png";
      post->setImageUrlL("http://" + api.host() + path);
      api.routes.add("GET", path,
                     {200, postdetailtest::solidPng(kPageColours[i], 200), {{"Content-Type", "image/png"}}});
      list->push_back(post);
    }
    playlist = list;
    screen = host.open<postdetailtest::HostScreen>();
    pager = std::make_shared<QVPostScrollView>(ui::Rect{0, 64, 375, 375});
    pager->setType(1);
    pager->setLbDelegate(owner);
    // The black ground gives the drawing test known colours outside the disc and under its
    // translucent ring.
    screen->view()->setBackgroundColor(ui::Color::blackColor());
    screen->view()->addSubview(pager);
    // No post is set here; each test chooses its own starting page, and pages can be asked for
    // only after that.
    host.settle();
  }
  // The index is not checked, so it must stay within 0 to 7.
  std::shared_ptr<QVPostItem> post(int i) const { return (*playlist)[static_cast<size_t>(i)]; }
  // Requests per photo, with the position in the result equal to the page, so one comparison shows
  // both what was loaded and what was left alone.
  std::vector<size_t> photoRequests() const {
    std::vector<size_t> out;
    for (int i = 0; i < 8; ++i) out.push_back(api.requestsTo("/photo/" + std::to_string(i) + ".png"));
    return out;
  }
  bool loaded(long index) const { return pager->imageViewWithIndex(index)->image() != nullptr; }

  std::shared_ptr<const QVPostScrollView::PostList> playlist;
  std::shared_ptr<postdetailtest::HostScreen> screen;
  std::shared_ptr<QVPostScrollView> pager;
  std::shared_ptr<PagerOwner> owner = std::make_shared<PagerOwner>();
};

TEST_F(QVPostScrollViewTest, DiscPagesLoadAroundTheCurrentOne) {
  pager->setPostItem(post(3), playlist, false);
  EXPECT_EQ(pager->postsCount(), 8);
  EXPECT_EQ(pager->currentIndex(), 3);
  // Pages are as wide as the pager, so page 3 starts at 3 * 375 = 1125 of a content width of 3000.
  EXPECT_EQ(pager->contentOffset().x, 3 * 375);
  EXPECT_EQ(pager->contentSize(), (ui::Size{8 * 375, 375}));
  for (long i = 0; i < 8; ++i) {
    auto view = pager->imageViewWithIndex(i);
    EXPECT_EQ(view->tag(), 10 + i);
    // A 200-point disc is centred in a 375-point page: (375 - 200) / 2 = 87.5 on both axes, so
    // page 3's disc starts at 1125 + 87.5 = 1212.5. The corner radius of 100 is half its side,
    // which makes it a circle.
    EXPECT_EQ(view->frame(), (ui::Rect{375.0 * static_cast<double>(i) + 87.5, 87.5, 200, 200}));
    EXPECT_EQ(view->layer().cornerRadius(), 100);
    // From page 3, pages 0 and 6 are exactly three away and stay visible; page 7 is four away.
    EXPECT_EQ(view->isHidden(), i == 7) << "page " << i << ": more than three away";
    EXPECT_EQ(view->placeHolderImageUrl().has_value(), i == 3) << "only the current page gets a placeholder";
  }
  ASSERT_TRUE(host.waitFor([&] { return loaded(1) && loaded(2) && loaded(3) && loaded(4) && loaded(5); }));
  // Loading reaches less far than showing: pages 1 to 5 are fetched once each, while 0 and 6 are
  // visible but not requested.
  EXPECT_EQ(photoRequests(), (std::vector<size_t>{0, 1, 1, 1, 1, 1, 0, 0}));
  // The wait may run out without failing here; the comparison that follows does the judging.
  host.waitFor([&] { return !owner->loads.empty(); }, 2);  // the pictures fade in
  EXPECT_EQ(owner->loads, (std::vector<std::string>{"13:p3"})) << "only the current page's load is reported";
}

TEST_F(QVPostScrollViewTest, StartingPageAndTheSameList) {
  auto stranger = std::make_shared<QVPostItem>();
  stranger->setQvId("x");
  // The last argument is true, yet the pager still takes the list, because it had none before. The
  // argument holds the page in place only when the list is the one already shown.
  pager->setPostItem(stranger, playlist, true);
  EXPECT_EQ(pager->currentIndex(), 0) << "a post outside the list starts at page 0";
  pager->setPostItem(post(5), playlist, true);
  EXPECT_EQ(pager->currentIndex(), 0) << "the same list loading locally: nothing moves";
  // The same post and list as before, now with false: this time the pager jumps to the post's
  // page.
  pager->setPostItem(post(5), playlist, false);
  EXPECT_EQ(pager->currentIndex(), 5);
  EXPECT_EQ(pager->contentOffset().x, 5 * 375);
  pager->setPostItem(nullptr, playlist, false);
  EXPECT_EQ(pager->currentIndex(), 5) << "no post, no change";

  std::weak_ptr<const QVPostScrollView::PostList> weakList;
  {
    auto empty = std::make_shared<const QVPostScrollView::PostList>();
    // With an empty list the pager builds a list holding just the given post, so there is one page
    // and the index goes back from 5 to 0.
    pager->setPostItem(post(2), empty, false);
    EXPECT_EQ(pager->postsCount(), 1);
    EXPECT_EQ(pager->postItems()->front(), post(2));
    weakList = playlist;
  }
  // The empty list handed in is gone once the block ends, so the pager must not depend on it.
  EXPECT_TRUE(pager->postItems()) << "the one-post list is the pager's own";
  EXPECT_EQ(pager->currentIndex(), 0);
}

TEST_F(QVPostScrollViewTest, MovesReportedOnlyOnARealPageChange) {
  pager->setPostItem(post(3), playlist, false);
  // A short drag settles back on the same page.
  host.driver().dragWithVelocity({200, 250}, {170, 250}, 40);
  // The drag covers only 30 of the page's 375 points, and slowly. The frames let the scroll come
  // to rest, since a move could still be reported at its end.
  host.driver().advanceFrames(90);
  EXPECT_TRUE(owner->moves.empty());
  EXPECT_EQ(pager->currentIndex(), 3);
  // A swipe to the left goes to the next page.
  host.driver().dragWithVelocity({300, 250}, {60, 250}, 900);
  // This drag covers 240 points, well over half a page, at a much higher speed. Exactly one move
  // is expected once it has come to rest.
  host.driver().advanceFrames(120);
  ASSERT_EQ(owner->moves, (std::vector<std::string>{"4:p4"}));
  EXPECT_EQ(pager->currentIndex(), 4);
  // Page 6 was three away from page 3 and so not loaded; from page 4 it is two away and comes into
  // range.
  ASSERT_TRUE(host.waitFor([&] { return loaded(6); })) << "the next two load";
  EXPECT_TRUE(pager->imageViewWithIndex(0)->isHidden()) << "page 0 is four away now";
  EXPECT_FALSE(pager->imageViewWithIndex(1)->isHidden());
  // Page 7, hidden at the start, is three away from page 4 and shows again, as page 1 still does
  // on the other side.
  EXPECT_FALSE(pager->imageViewWithIndex(7)->isHidden());
}

TEST_F(QVPostScrollViewTest, TapsAndDoubleTaps) {
  pager->setPostItem(post(0), playlist, false);
  host.settle();
  const auto& page = *pager->imageViewWithIndex(0);
  ui::Point centre = page.convertPointToView({100, 100}, host.windowRef().get());
  host.driver().tap(centre);
  // The pause ends the first tap on its own, so it cannot pair with the tap that follows.
  host.waitFor([] { return false; }, 1);
  host.driver().tap(centre);
  // The second tap of a pair, sent with a tap count of 2. The pair must be reported as one double
  // tap, without another single tap before it.
  host.driver().tap(centre, 2);
  host.waitFor([] { return false; }, 1);
  EXPECT_EQ(owner->taps, (std::vector<std::string>{"tap 10", "double 10"}));
}

TEST_F(QVPostScrollViewTest, TheTurnPausesAndResumesWhereItStood) {
  pager->setPostItem(post(2), playlist, false);
  pager->pauseAnimation();  // nothing turns yet: nothing happens
  EXPECT_EQ(pager->imageViewWithIndex(2)->layer().speed(), 1);
  pager->startAnimation();
  const ui::LayerAnimation* turn = pager->imageViewWithIndex(2)->layer().animationForKey("rotationAnimation");
  ASSERT_TRUE(turn);
  EXPECT_EQ(turn->keyPath, "transform.rotation.z");
  EXPECT_EQ(turn->duration, 50);
  EXPECT_FALSE(turn->removedOnCompletion);
  // A full turn in 50 seconds is about 0.1257 radians a second, so 10 seconds give about 1.257.
  const double turnPerSecond = 2 * std::numbers::pi / 50;
  time.clock().advanceBy(10);
  EXPECT_NEAR(pager->currentDiscAngle(), 10 * turnPerSecond, 1e-9);
  pager->pauseAnimation();
  // Twenty seconds pass during the pause and must not count towards the angle.
  time.clock().advanceBy(20);
  EXPECT_NEAR(pager->currentDiscAngle(), 10 * turnPerSecond, 1e-9) << "held while paused";
  pager->resumeAnimation();
  EXPECT_NEAR(pager->currentDiscAngle(), 10 * turnPerSecond, 1e-9) << "resumed where it stood";
  // The angle goes on from 10 seconds to 15; had the pause been counted it would stand at 35.
  time.clock().advanceBy(5);
  EXPECT_NEAR(pager->currentDiscAngle(), 15 * turnPerSecond, 1e-9);
  pager->stopAnimation();
  // Stopping drops the angle altogether, unlike a pause, so the resume that follows has nothing to
  // continue and starts from 0.
  EXPECT_EQ(pager->currentDiscAngle(), 0);
  pager->resumeAnimation();  // without a turn: a fresh one
  EXPECT_TRUE(pager->imageViewWithIndex(2)->layer().animationForKey("rotationAnimation"));
  EXPECT_NEAR(pager->currentDiscAngle(), 0, 1e-9);
}

TEST_F(QVPostScrollViewTest, DiscsDrawnRound) {
  pager->setPostItem(post(1), playlist, false);
  ASSERT_TRUE(host.waitFor([&] { return loaded(1); }));
  auto picture = host.render();
  picture.write("pager-discs");
  const auto& disc = *pager->imageViewWithIndex(1);
  ui::Point centre = disc.convertPointToView({100, 100}, host.windowRef().get());
  // The point (6, 6) is about 133 points from the disc's centre, beyond its radius of 100, so the
  // picture must be cut away there.
  ui::Point corner = disc.convertPointToView({6, 6}, host.windowRef().get());
  // This point is 102.5 from the centre, just outside the picture, where the ring is drawn. A
  // fifth of white over black is 255 / 5 = 51, or 0x33 in each channel.
  ui::Point ring = disc.convertPointToView({100, -2.5}, host.windowRef().get());
  EXPECT_TRUE(picture.isNear(centre, kPageColours[1], 10));
  EXPECT_TRUE(picture.isNear(corner, 0x000000, 10)) << "outside the disc the black screen shows";
  // The ring: white at a fifth over black.
  EXPECT_TRUE(picture.isNear(ring, 0x333333, 12));
}

}  // namespace
