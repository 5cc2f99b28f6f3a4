// QVScrollingNavigationViewController: a screen that pushes its navigation view
// (hierarchyNavigationView) up out of sight, to y = -44, while the user drags a
// scrollable view toward the end of its content, and brings it back to y = 0
// when the drag toward the start has gone 500 points (at once near the top of
// the content, below an offset of 800), on a strong flick toward the top (more
// than 500 points of planned travel) or when asked. A half-moved view settles
// to the nearer end when the drag ends. While the view moves, the scrollable
// view's superview moves and grows with it, and the scroll offset follows, so
// the content does not jump.
//
// Nothing moves until makeScrollableView arms it. Main thread only.
#pragma once

#include <memory>

#include "Class/Controllers/RUXI-Common/QVRXBaseViewController.h"
#include "Platform/UI/Geometry.h"
#include "Platform/UI/GestureRecognizer.h"

namespace ui {
class PanGestureRecognizer;
class ScrollView;
}  // namespace ui

class QVScrollingNavigationViewController : public QVRXBaseViewController, public ui::GestureRecognizerDelegate {
 public:
  RUXI_CLASS(QVScrollingNavigationViewController, QVRXBaseViewController)

  void makeScrollableView(const std::shared_ptr<ui::View>& view);
  bool gestureRecognizerShouldBegin(ui::GestureRecognizer& g) override;
  bool gestureRecognizerShouldRecognizeSimultaneously(ui::GestureRecognizer& g, ui::GestureRecognizer& other) override {
    return true;
  }
  void handlePan(const fnd::ObjectRef& sender);
  void scrollWithDelta(double delta);
  void checkForPartialScroll();
  void collapseNavigationViewAnimated(bool animated);
  void extendNavigationViewAnimated(bool animated);
  void extendAnimatedDuration(bool animated, double duration);
  void showNavigationView();
  void scrollViewWillEndDraggingWithTargetContentOffset(ui::Point target);
  void updateSizingWithDeltaAnimating(double delta, bool animating);

  bool scrollingEnabled() const { return scrollingEnabled_; }
  void setScrollingEnabled(bool e) { scrollingEnabled_ = e; }
  std::shared_ptr<ui::View> scrollableView() const { return scrollableView_.lock(); }
  std::shared_ptr<ui::ScrollView> scrollView() const { return scrollView_.lock(); }
  const std::shared_ptr<ui::PanGestureRecognizer>& panGesture() const { return panGesture_; }
  double deltaLimit() const { return deltaLimit_; }
  void setDeltaLimit(double d) { deltaLimit_ = d; }
  double statusBar() const { return statusBar_; }
  void setStatusBar(double s) { statusBar_ = s; }
  double lastScrollOffset() const { return lastScrollOffset_; }
  double accumulatedScrollDistance() const { return accumulatedScrollDistance_; }
  void setAccumulatedScrollDistance(double d) { accumulatedScrollDistance_ = d; }

  static constexpr double kExpandDistance = 500;
  static constexpr double kNearTopOffset = 800;

 private:
  // Moves the navigation view to y (always animated) and resizes the content
  // by the distance moved.
  void moveNavigationViewTo(double y, double duration, bool adjustOffset);
  bool scrollingEnabled_ = false;
  std::weak_ptr<ui::View> scrollableView_;
  std::weak_ptr<ui::ScrollView> scrollView_;
  std::shared_ptr<ui::PanGestureRecognizer> panGesture_;
  double deltaLimit_ = 0;
  double statusBar_ = 0;
  double lastScrollOffset_ = 0;
  double accumulatedScrollDistance_ = 0;
};
