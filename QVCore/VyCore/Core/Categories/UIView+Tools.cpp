/*
 * Reads and changes view geometry through the frame, and adds layer styling, tap recognizers,
 * animation and a controller lookup. The edge getters and one-edge setters are the base; the
 * corner and edge-middle setters chain two of them, so such a call writes the frame twice and the
 * second step reads what the first one left. Rounding happens in the getters for middles and inner
 * points and in the rounded centre pair, while the edge setters store fractions as given.
 * swizzleAnimationBlocks is the exception to per-view work: it switches an option shared by all
 * plain animations.
 */
#include "QVCore/VyCore/Core/Categories/UIView+Tools.h"

#include <vector>

#include "Platform/UI/GestureRecognizer.h"
#include "Platform/UI/View.h"
#include "Platform/UI/ViewController.h"

using ui::Point;
using ui::Rect;
using ui::View;

ui::Point RoundedPointMake(double x, double y) { return ui::roundedPoint(x, y); }
ui::Size RoundedSizeMake(double width, double height) { return ui::roundedSize(width, height); }
// Origin and size round separately, so the far edge can move: x 0.5 with width 10.5 becomes 1 and
// 11, ending at 12 instead of 11.
ui::Rect RoundedRectMake(double x, double y, double width, double height) {
  return ui::roundedRect(x, y, width, height);
}

namespace UIViewTools {

double left(const View& v) { return v.frame().x(); }
double top(const View& v) { return v.frame().y(); }
double right(const View& v) {
  Rect f = v.frame();
  return f.x() + f.width();
}
double bottom(const View& v) {
  Rect f = v.frame();
  return f.y() + f.height();
}
double width(const View& v) { return v.frame().width(); }
double height(const View& v) { return v.frame().height(); }

void setLeft(View& v, double value) { v.setFrame({value, top(v), width(v), height(v)}); }
void setTop(View& v, double value) { v.setFrame({left(v), value, width(v), height(v)}); }
// Moves the view instead of stretching it: value 300 with width 120 puts x at 180.
void setRight(View& v, double value) { v.setFrame({value - width(v), top(v), width(v), height(v)}); }
void setBottom(View& v, double value) { v.setFrame({left(v), value - height(v), width(v), height(v)}); }
void setWidth(View& v, double value) { v.setFrame({left(v), top(v), value, height(v)}); }
void setHeight(View& v, double value) { v.setFrame({left(v), top(v), width(v), value}); }

// Only the half width is rounded: x 10.5 with width 25 gives 10.5 + 13 = 23.5, where the exact
// middle is 23.
double middleX(const View& v) {
  Rect f = v.frame();
  return f.x() + ui::roundSingle(f.width() * 0.5);
}
double middleY(const View& v) {
  Rect f = v.frame();
  return f.y() + ui::roundSingle(f.height() * 0.5);
}
// Value 100 with width 25 puts x at 87.5; the fraction stays in the frame.
void setMiddleX(View& v, double value) { v.setFrame({value - width(v) * 0.5, top(v), width(v), height(v)}); }
void setMiddleY(View& v, double value) { v.setFrame({left(v), value - height(v) * 0.5, width(v), height(v)}); }

ui::Size size(const View& v) { return v.bounds().size; }
// The frame passes through an intermediate size: new width with the old height, then both new.
// Code that reacts to frame changes can see both steps.
void setSize(View& v, ui::Size value) {
  setWidth(v, value.width);
  setHeight(v, value.height);
}

Point position(const View& v) { return v.frame().origin; }
void setPosition(View& v, Point p) { v.setFrame({p.x, p.y, v.bounds().width(), v.bounds().height()}); }
Point pos(const View& v) { return position(v); }
void setPos(View& v, Point p) { setPosition(v, p); }
Point leftTopPosition(const View& v) { return position(v); }
void setLeftTopPosition(View& v, Point p) { setPosition(v, p); }
Point leftTopPoint(const View& v) { return v.frame().origin; }
void setLeftTopPoint(View& v, Point p) { v.setFrame({p.x, p.y, width(v), height(v)}); }

Point rightTopPosition(const View& v) { return {right(v), top(v)}; }
// Each step changes one coordinate and reads the other back from the frame, so the two could run
// in either order.
void setRightTopPosition(View& v, Point p) {
  setRight(v, p.x);
  setTop(v, p.y);
}
Point rightBottomPosition(const View& v) { return {right(v), bottom(v)}; }
void setRightBottomPosition(View& v, Point p) {
  setRight(v, p.x);
  setBottom(v, p.y);
}
Point leftBottomPosition(const View& v) { return {left(v), bottom(v)}; }
void setLeftBottomPosition(View& v, Point p) {
  setLeft(v, p.x);
  setBottom(v, p.y);
}

// Top 10 with height 25 has its middle at 22.5, returned as 23. Handing 23 to the setter puts the
// top at 10.5.
Point leftCenterPosition(const View& v) {
  return {ui::roundSingle(left(v)), ui::roundSingle(top(v) + height(v) * 0.5)};
}
void setLeftCenterPosition(View& v, Point p) {
  setLeft(v, p.x);
  setTop(v, p.y - height(v) * 0.5);
}
Point rightCenterPosition(const View& v) {
  return {ui::roundSingle(right(v)), ui::roundSingle(top(v) + height(v) * 0.5)};
}
void setRightCenterPosition(View& v, Point p) {
  setRight(v, p.x);
  setTop(v, p.y - height(v) * 0.5);
}
Point topCenterPosition(const View& v) { return {ui::roundSingle(left(v) + width(v) * 0.5), ui::roundSingle(top(v))}; }
void setTopCenterPosition(View& v, Point p) {
  setLeft(v, p.x - width(v) * 0.5);
  setTop(v, p.y);
}
Point bottomCenterPosition(const View& v) {
  return {ui::roundSingle(left(v) + width(v) * 0.5), ui::roundSingle(bottom(v))};
}
// Point (100, 200) with a 40 by 30 view gives left 80 and top 170.
void setBottomCenterPosition(View& v, Point p) {
  setLeft(v, p.x - width(v) * 0.5);
  setBottom(v, p.y);
}

// Measured from (0, 0) with the frame's size, whatever origin the bounds have: a 25 by 40 view
// gives (13, 20).
Point boundsCenter(const View& v) { return ui::roundedPoint(width(v) * 0.5, height(v) * 0.5); }
Point leftTopboundsPosition(const View&) { return ui::roundedPoint(0, 0); }
Point rightTopBoundsPosition(const View& v) { return ui::roundedPoint(width(v), 0); }
Point rightBottomBoundsPosition(const View& v) { return ui::roundedPoint(width(v), height(v)); }
Point leftBottomBoundsPosition(const View& v) { return ui::roundedPoint(0, height(v)); }
Point leftCenterBoundsPosition(const View& v) { return ui::roundedPoint(0, height(v) * 0.5); }
Point rightCenterBoundsPosition(const View& v) { return ui::roundedPoint(width(v), height(v) * 0.5); }
Point topCenterBoundsPosition(const View& v) { return ui::roundedPoint(width(v) * 0.5, 0); }
Point bottomCenterBoundsPosition(const View& v) { return ui::roundedPoint(width(v) * 0.5, height(v)); }

// Halving before the rounding makes the result even: 12.9 gives 2 * 6 = 12, and 13 gives 2 * 7 =
// 14 because 6.5 rounds away from zero.
Point roundedCenter(const View& v) {
  Point c = v.center();
  return {2 * ui::roundSingle(c.x * 0.5), 2 * ui::roundSingle(c.y * 0.5)};
}
// The centre goes first because it determines the origin that is then rounded. Centre x 50 with
// width 25 puts the left edge at 37.5, rounded to 38, so the final centre is 50.5.
void setRoundedCenter(View& v, Point p) {
  v.setCenter(p);
  setPosition(v, {ui::roundSingle(left(v)), ui::roundSingle(top(v))});
}

bool isOnWindow(const View& v) { return v.window() != nullptr; }

void removeAllSubviews(View& v) {
  // A copy: removing edits the list being walked.
  std::vector<ui::ViewRef> subviews = v.subviews();
  for (auto& s : subviews) s->removeFromSuperview();
}

void normalize(View& v) {
  v.layer().setCornerRadius(0);
  v.layer().setBorderColor(ui::Color::clearColor());
  v.layer().setBorderWidth(0);
}

// Gives a circle only for a square view. The radius is computed once, so call it again after the
// width changes.
void circlize(View& v) {
  v.setClipsToBounds(true);
  v.layer().setCornerRadius(width(v) * 0.5);
}

void addTestBorderLine(View& v) { addTestBorderLineWithColor(v, ui::Color::whiteColor()); }

void addTestBorderLineWithColor(View& v, ui::ColorRef color) {
  v.layer().setBorderColor(std::move(color));
  v.layer().setBorderWidth(2);
}

void localInit(View&) {}
void pass(View&) {}

void logAnimateWithDurationAnimationsCompletion(double duration, const std::function<void()>& animations,
                                                std::function<void(bool)> completion) {
  // The lambda keeps its own copy of the animations and tests it, since calling an empty
  // std::function throws.
  View::animate(
      duration, 0, ui::AnimationOption::CurveLinear,
      [animations] {
        if (animations) animations();
      },
      std::move(completion));
}

// The current option itself serves as the switch: linear turns into ease-in-out, and anything else
// turns into linear.
void swizzleAnimationBlocks() {
  bool linear = View::plainAnimationOptions() == ui::AnimationOption::CurveLinear;
  View::setPlainAnimationOptions(linear ? ui::AnimationOption::CurveEaseInOut : ui::AnimationOption::CurveLinear);
}

}  // namespace UIViewTools

namespace UIViewVyViewHiarachy {

// Walks raw parent pointers but returns an owning one. The lock gives nil when no shared_ptr owns
// the controller any more, and the search ends there instead of going further up.
std::shared_ptr<ui::ViewController> viewController(const View& v) {
  for (View* ancestor = v.superviewPtr(); ancestor; ancestor = ancestor->superviewPtr()) {
    if (auto* vc = dynamic_cast<ui::ViewController*>(ancestor->nextResponder()))
      return std::static_pointer_cast<ui::ViewController>(vc->weak_from_this().lock());
  }
  return nullptr;
}

}  // namespace UIViewVyViewHiarachy

namespace UIViewVyTouch {

void addTapActionTarget(View& v, ui::ActionFn action, const fnd::ObjectRef& target, std::string actionName) {
  // A view with interaction off receives no touches, so its recognizer would not fire.
  v.setUserInteractionEnabled(true);
  v.addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>(target, std::move(actionName), std::move(action)));
}

void addTargetTapAction(View& v, const fnd::ObjectRef& target, ui::ActionFn action, std::string actionName) {
  addTapActionTarget(v, std::move(action), target, std::move(actionName));
}

}  // namespace UIViewVyTouch

namespace UIViewVyAutoresizing {

unsigned fullfillAutoresizing() { return ui::Autoresizing::FlexibleWidth | ui::Autoresizing::FlexibleHeight; }

// Replaces the whole mask, so flexible margins set earlier are lost.
void fullfillPrarentView(View& v) { v.setAutoresizingMask(fullfillAutoresizing()); }

}  // namespace UIViewVyAutoresizing

namespace UIViewCustomStyle {

void addRoundCorner(View& v, double radius) { v.layer().setCornerRadius(radius); }

void addBorderWithColorWidth(View& v, ui::ColorRef color, double width) {
  v.layer().setBorderWidth(width);
  v.layer().setBorderColor(std::move(color));
}

}  // namespace UIViewCustomStyle
