// Whole-point rounding and the frame accessors of UIViewTools and its sibling
// view extensions.
#include <gtest/gtest.h>

#include "Platform/Foundation/RunLoop.h"
#include "Platform/UI/Animation.h"
#include "Platform/UI/GestureRecognizer.h"
#include "Platform/UI/View.h"
#include "Platform/UI/ViewController.h"
#include "QVCore/VyCore/Core/Categories/UIView+Tools.h"
#include "tests/QVCore/UI/ThemeTestSupport.h"

using ui::Point;
using ui::Rect;
using ui::View;
namespace T = UIViewTools;

namespace {

// Adds nothing of its own: the tests below take the window and the driver they use from ThemeTest.
// The rounding test further down is a plain TEST because it works on numbers alone and needs no
// window.
class GeometryToolsTest : public themetest::ThemeTest {};

std::shared_ptr<View> viewAt(double x, double y, double w, double h) {
  return std::make_shared<View>(Rect{x, y, w, h});
}

}  // namespace

TEST(RoundingTest, RoundsInSinglePrecisionWithHalvesAwayFromZero) {
  // Each input is seen as a single-precision number before it is rounded. Near 2.5 such numbers
  // lie about 2.4e-7 apart, so 2.49999999 becomes exactly 2.5 and goes to 3, while 1.4999 is far
  // enough from 1.5 to stay below it and goes to 1.
  struct Case {
    double in, out;
  } cases[] = {{0.5, 1},
               {1.5, 2},
               {2.5, 3},
               {-0.5, -1},
               {-2.5, -3},
               {1.49, 1},
               {1.4999, 1},
               // Closer to the half than single precision can tell: rounds as the half.
               {2.49999999, 3},
               {-1.4, -1},
               {0, 0}};
  for (const auto& c : cases) {
    EXPECT_EQ(RoundedPointMake(c.in, c.in), (Point{c.out, c.out})) << c.in;
    EXPECT_EQ(RoundedSizeMake(c.in, 0).width, c.out) << c.in;
  }
  // The four numbers are rounded one by one, not edge by edge: x 0.5 and width 2.5 put the right
  // edge at 3, yet the result 1 + 3 puts it at 4. A negative height is kept and rounds away from
  // zero too.
  EXPECT_EQ(RoundedRectMake(0.5, 1.5, 2.5, -0.5), (Rect{1, 2, 3, -1}));
}

TEST_F(GeometryToolsTest, EdgeSettersMoveOneEdgeAndKeepTheSize) {
  auto v = viewAt(10, 20, 15, 30);
  EXPECT_EQ(T::middleX(*v), 18);  // 10 + rounded 7.5
  EXPECT_EQ(T::middleY(*v), 35);
  // The setter subtracts the exact half width, 100 - 7.5 = 92.5, while the getter above adds a
  // rounded half. Writing a value just read can therefore move a view: 18 read from x 10 would put
  // x at 10.5.
  T::setMiddleX(*v, 100);
  EXPECT_EQ(v->frame(), (Rect{92.5, 20, 15, 30}));  // not rounded
  T::setMiddleY(*v, 50);
  EXPECT_EQ(v->frame(), (Rect{92.5, 35, 15, 30}));

  // From here each step starts from the frame the step before left behind, so the order of the
  // calls is part of the expected values.
  auto w = viewAt(0, 0, 100, 40);
  T::setRight(*w, 320);
  EXPECT_EQ(w->frame(), (Rect{220, 0, 100, 40}));
  // A new width keeps the left edge at 220, so it is the right edge that moves, from 320 to 270.
  T::setWidth(*w, 50);
  EXPECT_EQ(w->frame(), (Rect{220, 0, 50, 40}));
  EXPECT_EQ(T::right(*w), 270);
  // The height has to be set first, because setBottom works from the current height: 100 - 10 =
  // 90. The other way round y would be 60 and the bottom would end at 70.
  T::setHeight(*w, 10);
  T::setBottom(*w, 100);
  EXPECT_EQ(w->frame(), (Rect{220, 90, 50, 10}));
  T::setLeft(*w, 1);
  T::setTop(*w, 2);
  EXPECT_EQ(w->frame(), (Rect{1, 2, 50, 10}));
  T::setSize(*w, {7, 8});
  EXPECT_EQ(w->frame(), (Rect{1, 2, 7, 8}));
  EXPECT_EQ(T::size(*w), (ui::Size{7, 8}));

  // With no height the top and the bottom are the same line, so a bottom of 40 must also read back
  // as a top of 40.
  auto flat = viewAt(5, 5, 10, 0);
  T::setBottom(*flat, 40);
  EXPECT_EQ(T::top(*flat), 40);
}

TEST_F(GeometryToolsTest, AnchorPointsRoundOnlyInTheirGetters) {
  // The frame runs from 10.25 to 40.25 across and from 20.5 to 35.5 down, with its middle at
  // (25.25, 28). The edge midpoints are rounded when read; the corners come back with their
  // fractions.
  auto v = viewAt(10.25, 20.5, 30, 15);
  EXPECT_EQ(T::leftCenterPosition(*v), (Point{10, 28}));        // (10.25, 28)
  EXPECT_EQ(T::rightCenterPosition(*v), (Point{40, 28}));       // (40.25, 28)
  EXPECT_EQ(T::topCenterPosition(*v), (Point{25, 21}));         // (25.25, 20.5)
  EXPECT_EQ(T::bottomCenterPosition(*v), (Point{25, 36}));      // (25.25, 35.5)
  EXPECT_EQ(T::rightBottomPosition(*v), (Point{40.25, 35.5}));  // not rounded
  EXPECT_EQ(T::leftBottomPosition(*v), (Point{10.25, 35.5}));
  EXPECT_EQ(T::rightTopPosition(*v), (Point{40.25, 20.5}));

  // The setters take the point as given and subtract half the size where needed: y becomes 10 -
  // 7.5 = 2.5 and stays fractional.
  T::setLeftCenterPosition(*v, {0, 10});
  EXPECT_EQ(v->frame(), (Rect{0, 2.5, 30, 15}));
  T::setRightCenterPosition(*v, {100, 10});
  EXPECT_EQ(v->frame(), (Rect{70, 2.5, 30, 15}));
  T::setTopCenterPosition(*v, {50, 0});
  EXPECT_EQ(v->frame(), (Rect{35, 0, 30, 15}));
  T::setBottomCenterPosition(*v, {50, 100});
  EXPECT_EQ(v->frame(), (Rect{35, 85, 30, 15}));
  T::setRightBottomPosition(*v, {100, 100});
  EXPECT_EQ(v->frame(), (Rect{70, 85, 30, 15}));
  T::setRightTopPosition(*v, {100, 0});
  EXPECT_EQ(v->frame(), (Rect{70, 0, 30, 15}));
  T::setLeftBottomPosition(*v, {0, 15});
  EXPECT_EQ(v->frame(), (Rect{0, 0, 30, 15}));
}

TEST_F(GeometryToolsTest, PointsInsideComeFromTheFrameSizeRounded) {
  // The origin (3, 4) must not show up in any result, since these points are measured from the
  // view's own corner. Only the size counts, with 15.5 rounding to 16 and 9.5 to 10.
  auto v = viewAt(3, 4, 15.5, 9.5);
  EXPECT_EQ(T::leftTopboundsPosition(*v), (Point{0, 0}));
  EXPECT_EQ(T::rightTopBoundsPosition(*v), (Point{16, 0}));
  EXPECT_EQ(T::rightBottomBoundsPosition(*v), (Point{16, 10}));
  EXPECT_EQ(T::leftBottomBoundsPosition(*v), (Point{0, 10}));
  EXPECT_EQ(T::leftCenterBoundsPosition(*v), (Point{0, 5}));  // 4.75
  EXPECT_EQ(T::rightCenterBoundsPosition(*v), (Point{16, 5}));
  EXPECT_EQ(T::topCenterBoundsPosition(*v), (Point{8, 0}));  // 7.75
  EXPECT_EQ(T::bottomCenterBoundsPosition(*v), (Point{8, 10}));
  EXPECT_EQ(T::boundsCenter(*v), (Point{8, 5}));
}

TEST_F(GeometryToolsTest, RoundedCenterGoesToEvenWholePoints) {
  struct Case {
    // The results fit halving, rounding away from zero at the half, and doubling: 5 gives 2.5, 3,
    // 6; 6.9 gives 3.45, 3, 6; -1 gives -0.5, -1, -2.
    Point center, rounded;
  } cases[] = {{{5, 7.2}, {6, 8}}, {{-1, 0}, {-2, 0}}, {{3, 6.9}, {4, 6}}};
  for (const auto& c : cases) {
    auto v = viewAt(0, 0, 10, 10);
    v->setCenter(c.center);
    EXPECT_EQ(T::roundedCenter(*v), c.rounded) << c.center.x << "," << c.center.y;
  }
  auto v = viewAt(0, 0, 11, 7);
  // Here it is the origin that is rounded, not the centre. With an odd size the view ends up
  // centred on (20.5, 20.5) rather than on the point asked for.
  T::setRoundedCenter(*v, {20, 20});  // origin (14.5, 16.5) before rounding
  EXPECT_EQ(v->frame(), (Rect{15, 17, 11, 7}));
}

TEST_F(GeometryToolsTest, PositionKeepsTheBoundsSizeAndLeftTopPointTheFrameSize) {
  auto v = viewAt(0, 0, 10, 10);
  T::setPosition(*v, {5, 6});
  EXPECT_EQ(v->frame(), (Rect{5, 6, 10, 10}));
  T::setLeftTopPoint(*v, {1, 2});
  EXPECT_EQ(T::pos(*v), (Point{1, 2}));
  EXPECT_EQ(T::leftTopPosition(*v), (Point{1, 2}));

  // Without a transform the frame and the bounds have one size, so the two setters cannot be told
  // apart. Scaled by 2, the 10 x 10 bounds give a 20 x 20 frame and the difference shows.
  auto scaled = viewAt(0, 0, 10, 10);
  scaled->setTransform(ui::AffineTransform::scale(2, 2));
  T::setLeftTopPoint(*scaled, {0, 0});
  EXPECT_EQ(scaled->bounds().size, (ui::Size{10, 10}));
  // The frame shrinks from 20 x 20 to the bounds' 10 x 10, and the scale of 2 turns that into
  // bounds of 5 x 5. A further call would halve them again, so setLeftTopPoint is the one that
  // keeps a transformed view's size.
  T::setPosition(*scaled, {0, 0});  // the bounds' size becomes the frame's
  EXPECT_EQ(scaled->bounds().size, (ui::Size{5, 5}));
  EXPECT_EQ(scaled->frame(), (Rect{0, 0, 10, 10}));
}

TEST_F(GeometryToolsTest, SmallOperationsOnTheLayer) {
  auto v = viewAt(0, 0, 40, 20);
  T::circlize(*v);
  EXPECT_TRUE(v->clipsToBounds());
  EXPECT_EQ(v->layer().cornerRadius(), 20);
  T::addTestBorderLine(*v);
  EXPECT_EQ(v->layer().borderWidth(), 2);
  EXPECT_TRUE(ui::colorsEqual(v->layer().borderColor(), ui::Color::whiteColor()));
  T::normalize(*v);
  EXPECT_EQ(v->layer().cornerRadius(), 0);
  EXPECT_EQ(v->layer().borderWidth(), 0);
  EXPECT_TRUE(ui::colorsEqual(v->layer().borderColor(), ui::Color::clearColor()));
  UIViewCustomStyle::addRoundCorner(*v, 3);
  UIViewCustomStyle::addBorderWithColorWidth(*v, ui::Color::redColor(), 1.5);
  EXPECT_EQ(v->layer().cornerRadius(), 3);
  EXPECT_EQ(v->layer().borderWidth(), 1.5);
  UIViewVyAutoresizing::fullfillPrarentView(*v);
  EXPECT_EQ(v->autoresizingMask(), 18u);

  EXPECT_FALSE(T::isOnWindow(*v));
  window->addSubview(v);
  EXPECT_TRUE(T::isOnWindow(*v));
  // Two children, so that a removal loop which skips an entry as the list shrinks would leave one
  // behind.
  v->addSubview(viewAt(0, 0, 1, 1));
  v->addSubview(viewAt(0, 0, 1, 1));
  T::removeAllSubviews(*v);
  EXPECT_TRUE(v->subviews().empty());
}

TEST_F(GeometryToolsTest, ViewControllerIsFoundFromTheSuperviewUp) {
  auto vc = std::make_shared<ui::ViewController>();
  auto root = vc->view();
  auto inner = viewAt(0, 0, 10, 10);
  auto leaf = viewAt(0, 0, 5, 5);
  root->addSubview(inner);
  inner->addSubview(leaf);
  EXPECT_EQ(UIViewVyViewHiarachy::viewController(*leaf), vc);
  EXPECT_EQ(UIViewVyViewHiarachy::viewController(*inner), vc);
  // The root view's own controller is not consulted.
  EXPECT_EQ(UIViewVyViewHiarachy::viewController(*root), nullptr);
  // A view without a superview has nowhere to start the search. The temporary pointer lives until
  // the end of the full expression, so the reference stays valid during the call.
  EXPECT_EQ(UIViewVyViewHiarachy::viewController(*viewAt(0, 0, 1, 1)), nullptr);
}

TEST_F(GeometryToolsTest, EveryTapActionAddsARecognizerAndOneTapRunsThemAll) {
  auto v = viewAt(10, 10, 50, 50);
  // Switched off first, so that the check further down proves that adding a tap action switches
  // interaction on.
  v->setUserInteractionEnabled(false);
  window->addSubview(v);
  int first = 0, second = 0;
  // The two functions take the handler and the object in opposite order. Each call adds a
  // recognizer and replaces none, so calling one twice for the same purpose would run the handler
  // twice per tap.
  UIViewVyTouch::addTapActionTarget(
      *v, [&](const fnd::ObjectRef&) { ++first; }, nullptr, "first");
  UIViewVyTouch::addTargetTapAction(
      *v, nullptr, [&](const fnd::ObjectRef&) { ++second; }, "second");
  EXPECT_TRUE(v->isUserInteractionEnabled());
  EXPECT_EQ(v->gestureRecognizers().size(), 2u);
  driver->tap({30, 30});
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 1);
}

TEST_F(GeometryToolsTest, LinearAnimationAndTheExchangeOfPlainAnimations) {
  bool done = false;
  T::logAnimateWithDurationAnimationsCompletion(
      0.5, [] {}, [&](bool) { done = true; });
  // The record is read by index, so the log must be empty when the test begins.
  ASSERT_EQ(ui::AnimationLog::records().size(), 1u);
  EXPECT_EQ(ui::AnimationLog::records()[0].options, ui::AnimationOption::CurveLinear);
  fnd::RunLoop::main().runUntil([&] { return done; }, 1);
  EXPECT_TRUE(done);

  // The exchange is a toggle that outlives the view and the test: the first call makes plain
  // animations linear and the second puts the usual curve back. Calls must come in pairs, or later
  // tests would run with the linear curve.
  T::swizzleAnimationBlocks();
  View::animate(0.2, [] {});
  EXPECT_EQ(ui::AnimationLog::records().back().options, ui::AnimationOption::CurveLinear);
  T::swizzleAnimationBlocks();
  View::animate(0.2, [] {});
  EXPECT_EQ(ui::AnimationLog::records().back().options, ui::AnimationOption::CurveEaseInOut);
}
