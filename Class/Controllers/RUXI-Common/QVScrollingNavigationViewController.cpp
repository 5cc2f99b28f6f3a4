/*
 * Hides and shows the navigation view as the user pans a scrollable view. handlePan turns the pan
 * into steps, positive when the bar goes up; scrollWithDelta moves the bar between -deltaLimit_
 * and statusBar_, and checkForPartialScroll finishes a bar left half-way. Each move also goes
 * through updateSizingWithDeltaAnimating, so the content's parent follows the bar.
 * makeScrollableView sets the limits and attaches the gesture, so it comes first.
 */
#include "Class/Controllers/RUXI-Common/QVScrollingNavigationViewController.h"

#include <algorithm>
#include <cmath>

#include "Class/Controllers/RUXI-Common/QVNavigationView.h"
#include "Platform/UI/PanGestureRecognizer.h"
#include "Platform/UI/ScrollView.h"

void QVScrollingNavigationViewController::makeScrollableView(const std::shared_ptr<ui::View>& view) {
  deltaLimit_ = 44;
  statusBar_ = 0;
  scrollableView_ = view;
  scrollingEnabled_ = true;
  auto self = std::static_pointer_cast<QVScrollingNavigationViewController>(shared_from_this());
  panGesture_ =
      std::make_shared<ui::PanGestureRecognizer>(self, &QVScrollingNavigationViewController::handlePan, "handlePan:");
  panGesture_->setMaximumNumberOfTouches(1);
  panGesture_->setDelegate(std::static_pointer_cast<ui::GestureRecognizerDelegate>(self));
  if (view) view->addGestureRecognizer(panGesture_);
  // Null for a view that is not a scroll view; the content offset checks and corrections are then
  // skipped.
  scrollView_ = std::dynamic_pointer_cast<ui::ScrollView>(view);
}

bool QVScrollingNavigationViewController::gestureRecognizerShouldBegin(ui::GestureRecognizer& g) {
  auto* pan = dynamic_cast<ui::PanGestureRecognizer*>(&g);
  auto view = scrollableView();
  if (!pan || !view) return false;
  ui::Point t = pan->translationInView(view.get());
  // Only a mainly vertical pan begins; one of exactly 45 degrees is refused.
  return std::fabs(t.y) > std::fabs(t.x);
}

void QVScrollingNavigationViewController::handlePan(const fnd::ObjectRef& sender) {
  if (!scrollingEnabled_) return;
  auto pan = std::dynamic_pointer_cast<ui::PanGestureRecognizer>(sender);
  auto view = scrollableView();
  if (!pan || !view) return;
  double t = pan->translationInView(view->superviewPtr()).y;
  // The translation is cumulative, so the step is the difference from the last one: a finger going
  // from 0 to -5 gives 5, which moves the bar up.
  double delta = static_cast<float>(lastScrollOffset_ - t);
  lastScrollOffset_ = t;
  if (delta > 0)
    accumulatedScrollDistance_ = 0;
  else
    accumulatedScrollDistance_ += -delta;
  // Close to the top of the content the bar may come back at once, without the usual downward
  // distance.
  if (auto sv = scrollView(); sv && delta < 0 && sv->contentOffset().y < kNearTopOffset)
    accumulatedScrollDistance_ = kExpandDistance;
  // Hiding starts with the first upward step, but showing waits until kExpandDistance of downward
  // movement has built up since the last upward one.
  if (delta > 0 || accumulatedScrollDistance_ >= kExpandDistance) scrollWithDelta(delta);
  if (pan->state() == ui::GestureState::Ended) {
    // The next pan's translation starts from zero again. The accumulated distance is kept, because
    // checkForPartialScroll chooses the direction by it.
    lastScrollOffset_ = 0;
    checkForPartialScroll();
  }
}

void QVScrollingNavigationViewController::scrollWithDelta(double x) {
  auto nv = hierarchyNavigationView();
  if (!nv) return;
  ui::Rect f = nv->frame();
  double y = f.y();
  if (x > 0) {
    if (nv->isCollapsed()) return;
    // The step is cut to what the bar can still travel, so the content moves by the same amount:
    // with a limit of 44, y = -40 and x = 10 give x = 4 and a bar at -44.
    if (y - x < -deltaLimit_) x = y + deltaLimit_;
    double newY = std::max(y - x, -deltaLimit_);
    nv->setFrame({f.x(), newY, f.width(), f.height()});
    if (newY == -deltaLimit_) {
      nv->setIsCollapsed(true);
      nv->setIsExpanded(false);
    }
    updateSizingWithDeltaAnimating(x, false);
  } else if (x < 0) {
    if (nv->isExpanded()) return;
    // The same cut downwards: with statusBar_ 0, y = -10 and x = -15 give x = -10 and a bar at 0.
    if (y - x > statusBar_) x = y - statusBar_;
    double newY = std::min(y - x, 20.0);
    nv->setFrame({f.x(), newY, f.width(), f.height()});
    if (newY == statusBar_) {
      nv->setIsExpanded(true);
      nv->setIsCollapsed(false);
    }
    updateSizingWithDeltaAnimating(x, false);
  }
}

void QVScrollingNavigationViewController::checkForPartialScroll() {
  auto nv = hierarchyNavigationView();
  if (!nv) return;
  double y = nv->frame().y();
  if (y > -deltaLimit_ && y < 0) {
    if (accumulatedScrollDistance_ >= kExpandDistance)
      extendNavigationViewAnimated(true);
    else
      collapseNavigationViewAnimated(true);
  }
}

void QVScrollingNavigationViewController::moveNavigationViewTo(double y, double duration, bool adjustOffset) {
  auto nv = hierarchyNavigationView();
  if (!nv) return;
  ui::Rect f = nv->frame();
  double moved = f.y() - y;  // positive when the view goes up
  ui::View::animate(duration, [nv, f, y] { nv->setFrame({f.x(), y, f.width(), f.height()}); });
  // The flag is inverted on the way: collapsing (adjustOffset true) corrects the content offset,
  // extending leaves it alone.
  updateSizingWithDeltaAnimating(moved, !adjustOffset);
}

void QVScrollingNavigationViewController::collapseNavigationViewAnimated(bool) {
  auto nv = hierarchyNavigationView();
  if (!nv) return;
  moveNavigationViewTo(-deltaLimit_, 0.2, true);
  nv->setIsCollapsed(true);
  nv->setIsExpanded(false);
}

void QVScrollingNavigationViewController::extendNavigationViewAnimated(bool animated) {
  extendAnimatedDuration(animated, 0.2);
}

void QVScrollingNavigationViewController::extendAnimatedDuration(bool, double duration) {
  auto nv = hierarchyNavigationView();
  if (!nv) return;
  moveNavigationViewTo(std::min(statusBar_, 20.0), duration, false);
  nv->setIsExpanded(true);
  nv->setIsCollapsed(false);
}

void QVScrollingNavigationViewController::showNavigationView() {
  auto nv = hierarchyNavigationView();
  if (scrollableView() && nv && nv->isCollapsed()) extendNavigationViewAnimated(true);
}

void QVScrollingNavigationViewController::scrollViewWillEndDraggingWithTargetContentOffset(ui::Point target) {
  auto sv = scrollView();
  if (!sv) return;
  // Positive when the content will run back towards its top: from 500 to 300 gives 200.
  float travel = static_cast<float>(sv->contentOffset().y) - static_cast<float>(target.y);
  if (travel > static_cast<float>(kExpandDistance)) extendAnimatedDuration(true, 0.1);
}

void QVScrollingNavigationViewController::updateSizingWithDeltaAnimating(double x, bool animating) {
  auto view = scrollableView();
  if (!view) return;
  if (auto parent = view->superview()) {
    ui::Rect pf = parent->frame();
    // Top and height change by opposite amounts, so the bottom edge stays put: y 64 and height 500
    // with x = 10 become 54 and 510, both ending at 564.
    parent->setFrame({pf.x(), pf.y() - x, pf.width(), pf.height() + x});
    ui::Rect vf = view->frame();
    view->setFrame({vf.x(), vf.y(), vf.width(), parent->bounds().height() - vf.y()});
  }
  if (auto sv = scrollView(); sv && !animating) {
    ui::Point o = sv->contentOffset();
    // The parent has just carried the content up by x; taking x off the offset moves it back down,
    // so the content does not shift twice for one pan step.
    sv->setContentOffset({o.x, o.y - x});
  }
}
