// Whole-point geometry and the view extensions every screen lays out with.
//
// RoundedPointMake / RoundedSizeMake / RoundedRectMake build geometry with each
// component rounded the system's way: narrowed to single precision, rounded to
// the nearest whole number with halves away from zero, widened back.
//
// UIViewTools reads and moves a view's frame one edge, centre line or anchor
// point at a time, keeping the size unless the operation is about the size.
// Every answer is computed from the view's frame, bounds and centre at the
// moment of the call; nothing is stored.
//
// UIViewVyViewHiarachy, UIViewVyTouch, UIViewVyAutoresizing and
// UIViewCustomStyle: the controller showing a view, tap actions on any view,
// following the parent's size, and the layer's corner and border.
//
// Threading: main thread only (views).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "Platform/UI/Color.h"
#include "Platform/UI/Control.h"
#include "Platform/UI/Geometry.h"

namespace ui {
class View;
class ViewController;
}  // namespace ui

ui::Point RoundedPointMake(double x, double y);
ui::Size RoundedSizeMake(double width, double height);
ui::Rect RoundedRectMake(double x, double y, double width, double height);

namespace UIViewTools {

// ---- Edges and centre lines ---------------------------------------------------
double left(const ui::View& v);
void setLeft(ui::View& v, double value);
double top(const ui::View& v);
void setTop(ui::View& v, double value);
double right(const ui::View& v);
void setRight(ui::View& v, double value);
double bottom(const ui::View& v);
void setBottom(ui::View& v, double value);
// x + rounded(width / 2); x itself is not rounded.
double middleX(const ui::View& v);
// Puts x at value - width / 2 (not rounded).
void setMiddleX(ui::View& v, double value);
double middleY(const ui::View& v);
void setMiddleY(ui::View& v, double value);
double width(const ui::View& v);
// Keeps the left edge.
void setWidth(ui::View& v, double value);
double height(const ui::View& v);
// Keeps the top edge.
void setHeight(ui::View& v, double value);
// The bounds' size; the setter sets the width, then the height.
ui::Size size(const ui::View& v);
void setSize(ui::View& v, ui::Size value);

// ---- Origin and anchor points -------------------------------------------------------
// The frame origin. position/pos/leftTopPosition set it keeping the bounds'
// size; leftTopPoint keeps the frame's size (they differ under a transform).
ui::Point position(const ui::View& v);
void setPosition(ui::View& v, ui::Point p);
ui::Point pos(const ui::View& v);
void setPos(ui::View& v, ui::Point p);
ui::Point leftTopPosition(const ui::View& v);
void setLeftTopPosition(ui::View& v, ui::Point p);
ui::Point leftTopPoint(const ui::View& v);
void setLeftTopPoint(ui::View& v, ui::Point p);
// Corners (not rounded); setters move one edge, then the other.
ui::Point rightTopPosition(const ui::View& v);
void setRightTopPosition(ui::View& v, ui::Point p);
ui::Point rightBottomPosition(const ui::View& v);
void setRightBottomPosition(ui::View& v, ui::Point p);
ui::Point leftBottomPosition(const ui::View& v);
void setLeftBottomPosition(ui::View& v, ui::Point p);
// Edge middles: the getters round, the setters do not.
ui::Point leftCenterPosition(const ui::View& v);
void setLeftCenterPosition(ui::View& v, ui::Point p);
ui::Point rightCenterPosition(const ui::View& v);
void setRightCenterPosition(ui::View& v, ui::Point p);
ui::Point topCenterPosition(const ui::View& v);
void setTopCenterPosition(ui::View& v, ui::Point p);
ui::Point bottomCenterPosition(const ui::View& v);
void setBottomCenterPosition(ui::View& v, ui::Point p);

// ---- Points inside the view (from the frame's size, each rounded) ----------------------
ui::Point boundsCenter(const ui::View& v);
ui::Point leftTopboundsPosition(const ui::View& v);
ui::Point rightTopBoundsPosition(const ui::View& v);
ui::Point rightBottomBoundsPosition(const ui::View& v);
ui::Point leftBottomBoundsPosition(const ui::View& v);
ui::Point leftCenterBoundsPosition(const ui::View& v);
ui::Point rightCenterBoundsPosition(const ui::View& v);
ui::Point topCenterBoundsPosition(const ui::View& v);
ui::Point bottomCenterBoundsPosition(const ui::View& v);

// ---- Centre on whole points ----------------------------------------------------------------
// Each centre component c as 2 * rounded(c / 2): the nearest even whole number.
ui::Point roundedCenter(const ui::View& v);
// Sets the centre, then moves the origin onto whole points (size kept).
void setRoundedCenter(ui::View& v, ui::Point p);

// ---- Small operations ------------------------------------------------------------------------
bool isOnWindow(const ui::View& v);
void removeAllSubviews(ui::View& v);
// Layer corner radius 0, clear border colour, border width 0.
void normalize(ui::View& v);
// Clips to bounds with a corner radius of half the width.
void circlize(ui::View& v);
void addTestBorderLine(ui::View& v);
void addTestBorderLineWithColor(ui::View& v, ui::ColorRef color);
void localInit(ui::View& v);
void pass(ui::View& v);
// The platform's view animation with the linear curve (delay 0, option 0x30000).
void logAnimateWithDurationAnimationsCompletion(double duration, const std::function<void()>& animations,
                                                std::function<void(bool)> completion);
// Exchanges the plain animation (animate(duration, animations, completion)) with
// the linear one above: afterwards plain animations run linear; a second call
// exchanges them back. Plain animations are class operations of every view
// class at once here.
void swizzleAnimationBlocks();

}  // namespace UIViewTools

namespace UIViewVyViewHiarachy {
// Going up from the superview, the first ancestor whose next responder is a
// view controller gives that controller; nil at the top. The view's own next
// responder is not asked.
std::shared_ptr<ui::ViewController> viewController(const ui::View& v);
}  // namespace UIViewVyViewHiarachy

namespace UIViewVyTouch {
// Turns user interaction on and adds one more tap recognizer sending the action
// (with the recognizer as sender) to the target (held weakly; nil: always runs).
void addTapActionTarget(ui::View& v, ui::ActionFn action, const fnd::ObjectRef& target, std::string actionName = {});
void addTargetTapAction(ui::View& v, const fnd::ObjectRef& target, ui::ActionFn action, std::string actionName = {});
// A member function of the target as the action.
template <class T>
void addTargetTapAction(ui::View& v, const std::shared_ptr<T>& target, void (T::*method)(const fnd::ObjectRef&),
                        std::string actionName = {}) {
  std::weak_ptr<T> weak = target;
  addTargetTapAction(
      v, target,
      [weak, method](const fnd::ObjectRef& sender) {
        if (auto t = weak.lock()) ((*t).*method)(sender);
      },
      std::move(actionName));
}
}  // namespace UIViewVyTouch

namespace UIViewVyAutoresizing {
// Flexible width plus flexible height (18).
unsigned fullfillAutoresizing();
void fullfillPrarentView(ui::View& v);
}  // namespace UIViewVyAutoresizing

namespace UIViewCustomStyle {
// The layer's corner radius (clipping unchanged).
void addRoundCorner(ui::View& v, double radius);
// The layer's border width, then its colour.
void addBorderWithColorWidth(ui::View& v, ui::ColorRef color, double width);
}  // namespace UIViewCustomStyle
