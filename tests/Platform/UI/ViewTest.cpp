/*
 * Checks the view tree: geometry, hit testing, autoresizing, deferred layout, subview order,
 * window membership and the responder chain. Cases that need a window attach their views to the
 * fixture's key window, while the others work on detached trees. Layout runs when the main run
 * loop is drained or layoutIfNeeded is called, so the layout case drains explicitly before it
 * counts.
 */
#include <gtest/gtest.h>

#include "Platform/Foundation/RunLoop.h"
#include "Platform/UI/TextField.h"
#include "Platform/UI/View.h"
#include "Platform/UI/ViewController.h"
#include "tests/Platform/UI/UITestSupport.h"

using namespace ui;

namespace {

class ViewTest : public uitest::UITest {};

// Records layout passes and window changes in call order. A null window means leaving;
// didMoveToWindow gets no argument and asks window() instead, so that must already hold the new
// value when the callback runs.
class CountingView : public View {
 public:
  using View::View;
  int layouts = 0;
  std::vector<std::string> events;
  void layoutSubviews() override { ++layouts; }
  void willMoveToWindow(Window* w) override { events.push_back(w ? "willMoveToWindow" : "willLeaveWindow"); }
  void didMoveToWindow() override { events.push_back(window() ? "didMoveToWindow" : "didLeaveWindow"); }
};

}  // namespace

TEST_F(ViewTest, FrameFollowsCenterBoundsAndTransform) {
  auto v = std::make_shared<View>(Rect{10, 20, 30, 40});
  EXPECT_EQ(v->center(), (Point{25, 40}));
  EXPECT_EQ(v->bounds(), (Rect{0, 0, 30, 40}));
  v->setTransform(AffineTransform::scale(2, 2));
  // The scale works around the centre (25, 40): 30 x 40 becomes 60 x 80, and the origin is 25 - 30
  // = -5 and 40 - 40 = 0.
  EXPECT_EQ(v->frame(), (Rect{-5, 0, 60, 80}));
  // Setting a frame under a scale keeps the scale: the bounds take the unscaled size.
  v->setFrame({0, 0, 20, 20});
  EXPECT_EQ(v->bounds().size, (Size{10, 10}));
  EXPECT_EQ(v->frame(), (Rect{0, 0, 20, 20}));
  // The anchor point moves the frame around the centre.
  v->setTransform(AffineTransform::identity());
  // With the anchor at the top left corner, the centre names that corner instead of the middle, so
  // the frame's origin coincides with it.
  v->layer().setAnchorPoint({0, 0});
  EXPECT_EQ(v->frame().origin, v->center());
}

TEST_F(ViewTest, BoundsOriginShiftsHitTestingAndConversion) {
  // A holder whose content is shifted 20 points to the left.
  auto holder = std::make_shared<View>(Rect{0, 0, 60, 44});
  holder->setBounds({20, 0, 60, 44});
  auto child = std::make_shared<View>(Rect{30, 0, 20, 20});
  holder->addSubview(child);
  window->addSubview(holder);
  // A null target means window coordinates. The child's x of 30 less the bounds origin of 20 gives
  // 10, so it covers 10 to 30 on screen: 15 hits it and 35 falls through to the holder.
  EXPECT_EQ(child->convertPointToView({0, 0}, nullptr), (Point{10, 0}));
  EXPECT_EQ(window->hitTest({15, 10}, nullptr), child.get());
  EXPECT_EQ(window->hitTest({35, 10}, nullptr), holder.get());
  // Inside the holder's own coordinates the shift does not show, so x stays 30.
  EXPECT_EQ(child->convertRectToView(child->bounds(), holder.get()), (Rect{30, 0, 20, 20}));
}

TEST_F(ViewTest, HitTestingHonoursTransformsAndSkipsHiddenOrInert) {
  auto v = std::make_shared<View>(Rect{100, 100, 20, 20});
  v->setTransform(AffineTransform::scale(3, 3));  // covers 80...140 on screen
  window->addSubview(v);
  EXPECT_EQ(window->hitTest({85, 85}, nullptr), v.get());
  EXPECT_EQ(window->hitTest({75, 85}, nullptr), window.get());
  Point local = v->convertPointFromView({85, 85}, nullptr);
  // The scaled left edge is at 110 - 30 = 80, so the local x is (85 - 80) / 3 = 1.6667.
  EXPECT_NEAR(local.x, 1.6667, 1e-3);
  Point back = v->convertPointToView(local, nullptr);
  EXPECT_NEAR(back.x, 85, 1e-9);

  struct Case {
    const char* name;
    std::function<void(View&)> change;
  } cases[] = {{"hidden", [](View& x) { x.setHidden(true); }},
               {"alpha", [](View& x) { x.setAlpha(0.005); }},
               {"no interaction", [](View& x) { x.setUserInteractionEnabled(false); }}};
  for (auto& c : cases) {
    auto w = std::make_shared<View>(Rect{0, 0, 50, 50});
    window->addSubview(w);
    c.change(*w);
    EXPECT_EQ(window->hitTest({10, 10}, nullptr), window.get()) << c.name;
    w->removeFromSuperview();
  }
}

// The parent grows by 100 across and 50 down, and the flexible parts absorb it. A flexible width
// goes from 80 to 180; a flexible left margin moves x from 10 to 110; two flexible side margins,
// both 10 at first, take 50 each, so x is 60. With no flexible part the frame stays put.
TEST_F(ViewTest, AutoresizingResizesByMask) {
  struct Case {
    unsigned mask;
    Rect expected;
  } cases[] = {
      {Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight, {10, 10, 180, 130}},
      {Autoresizing::FlexibleLeftMargin, {110, 10, 80, 80}},
      {Autoresizing::FlexibleRightMargin | Autoresizing::FlexibleBottomMargin, {10, 10, 80, 80}},
      {Autoresizing::FlexibleTopMargin, {10, 60, 80, 80}},
      {Autoresizing::FlexibleLeftMargin | Autoresizing::FlexibleRightMargin, {60, 10, 80, 80}},
      {Autoresizing::None, {10, 10, 80, 80}},
  };
  for (auto& c : cases) {
    auto parent = std::make_shared<View>(Rect{0, 0, 100, 100});
    auto child = std::make_shared<View>(Rect{10, 10, 80, 80});
    child->setAutoresizingMask(c.mask);
    parent->addSubview(child);
    parent->setFrame({0, 0, 200, 150});
    EXPECT_EQ(child->frame(), c.expected) << c.mask;
  }
}

TEST_F(ViewTest, LayoutIsLazyAndCoalesced) {
  auto v = std::make_shared<CountingView>(Rect{0, 0, 10, 10});
  window->addSubview(v);
  // Adding the view may itself ask for layout, so that is flushed before the baseline is taken.
  fnd::RunLoop::main().drain();
  int before = v->layouts;
  v->setNeedsLayout();
  v->setNeedsLayout();
  v->setFrame({0, 0, 20, 20});
  EXPECT_EQ(v->layouts, before);  // nothing until the end of the turn
  fnd::RunLoop::main().drain();
  // Two marks and a resize end in a single pass.
  EXPECT_EQ(v->layouts, before + 1);
  v->setNeedsLayout();
  v->layoutIfNeeded();
  EXPECT_EQ(v->layouts, before + 2);
  v->layoutIfNeeded();
  EXPECT_EQ(v->layouts, before + 2);  // not marked: no layout
}

TEST_F(ViewTest, SubviewOrderOperations) {
  auto p = std::make_shared<View>();
  auto a = std::make_shared<View>(), b = std::make_shared<View>(), c = std::make_shared<View>();
  p->addSubview(a);
  p->addSubview(b);
  // The list runs from back to front, so below a means just before it.
  p->insertSubviewBelow(c, a);
  EXPECT_EQ(p->subviews(), (std::vector<ViewRef>{c, a, b}));
  p->bringSubviewToFront(c);
  EXPECT_EQ(p->subviews(), (std::vector<ViewRef>{a, b, c}));
  p->addSubview(a);  // re-adding moves it to the front
  EXPECT_EQ(p->subviews(), (std::vector<ViewRef>{b, c, a}));
  auto other = std::make_shared<View>();
  other->addSubview(b);  // moving to another parent removes it here
  EXPECT_EQ(p->subviews(), (std::vector<ViewRef>{c, a}));
  EXPECT_EQ(b->superview(), other);
  c->setTag(7);
  EXPECT_EQ(p->viewWithTag(7), c);
  // The view is refused as its own child, and the two existing subviews stay.
  p->addSubview(p);  // never a cycle
  EXPECT_EQ(p->subviews().size(), 2u);
}

TEST_F(ViewTest, WindowMembershipReachesTheWholeSubtree) {
  auto parent = std::make_shared<View>();
  auto child = std::make_shared<CountingView>();
  // Neither view is in a window yet, so this adds no event; the four expected ones come from
  // attaching and detaching the parent alone.
  parent->addSubview(child);
  window->addSubview(parent);
  EXPECT_EQ(child->window(), window.get());
  parent->removeFromSuperview();
  EXPECT_EQ(child->window(), nullptr);
  EXPECT_EQ(child->events,
            (std::vector<std::string>{"willMoveToWindow", "didMoveToWindow", "willLeaveWindow", "didLeaveWindow"}));
}

TEST_F(ViewTest, SuperviewIsWeakAndClearedWhenTheParentGoes) {
  auto child = std::make_shared<View>();
  {
    auto parent = std::make_shared<View>();
    parent->addSubview(child);
    EXPECT_EQ(child->superview(), parent);
  }
  // The block held the last reference to the parent, so the child must not keep it alive. The raw
  // pointer has to be cleared as well, or it would dangle.
  EXPECT_EQ(child->superview(), nullptr);
  EXPECT_EQ(child->superviewPtr(), nullptr);
}

TEST_F(ViewTest, ResponderChainAndFirstResponder) {
  auto vc = std::make_shared<ViewController>();
  auto sub = std::make_shared<View>();
  vc->view()->addSubview(sub);
  window->addSubview(vc->view());
  // The chain climbs from a view to its superview, but a controller's own view passes to the
  // controller first, which then passes to the view's superview.
  EXPECT_EQ(sub->nextResponder(), vc->view().get());
  EXPECT_EQ(vc->view()->nextResponder(), vc.get());
  EXPECT_EQ(vc->nextResponder(), window.get());
  EXPECT_EQ(window->nextResponder(), &Application::shared());

  auto field = std::make_shared<TextField>(Rect{0, 0, 100, 30});
  sub->addSubview(field);
  EXPECT_TRUE(field->becomeFirstResponder());
  EXPECT_EQ(window->firstResponder(), field.get());
  EXPECT_TRUE(field->isFirstResponder());
  EXPECT_FALSE(sub->becomeFirstResponder());  // a plain view cannot
  // Only the ancestor is removed, yet the field below it loses focus too.
  sub->removeFromSuperview();                 // leaving the window resigns
  EXPECT_FALSE(field->isFirstResponder());
}
