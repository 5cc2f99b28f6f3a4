// ScrollView: a view whose bounds origin (the content offset) moves over a
// content area of contentSize, as the phone platform's scroll view.
//
// Limits: the offset rests between min = (-inset.left, -inset.top) and
// max = (max(min.x, contentSize.width + inset.right - width),
//        max(min.y, contentSize.height + inset.bottom - height)).
//
// Dragging (panGestureRecognizer, a pan on the scroll view; it only begins
// along an axis that scrolls: the content is larger than the view on it, or
// alwaysBounce is set for it): the offset follows the finger from where the
// drag began; past a limit only kRubberBand of the finger's movement counts
// (with bounces off it stops at the limit). Release: the velocity (points per
// millisecond, positive toward larger offsets) gives the target
//   target = offset + velocity * r / (1 - r),  r = decelerationRate,
// clamped to the limits; with paging on, the target is the page (bounds-size
// multiples) nearest to it, at most one page from the page the drag began on;
// released beyond a limit, the target is that limit (the spring-back). The
// delegate may change the target in willEndDragging. When the target is not
// the current offset, the scroll view decelerates: each frame (kFrameInterval
// on the main-loop clock) the offset is
//   target + (release offset - target) * rate^(milliseconds since release),
// rate = r when coasting, kSettleRate for a spring-back or a paging settle,
// until it is within half a point of the target, where it lands exactly.
//
// Delegate order for a drag: willBeginDragging, didScroll for every offset
// change, willEndDragging, didEndDragging(willDecelerate), and when it
// decelerates: willBeginDecelerating, didScroll per frame, didEndDecelerating.
// Animated programmatic scrolls (setContentOffset animated,
// scrollRectToVisible animated) ease in and out over kAnimationDuration, with
// didScroll per frame and didEndScrollingAnimation at the end. A drag stops a
// running deceleration or animation.
//
// Scroll to top (a status-bar tap): only when exactly one visible scroll view in
// the window has scrollsToTop; its delegate may refuse; it animates to the top
// limit and then tells didScrollToTop.
//
// delaysContentTouches (on by default): a touch on the content is held back
// from the content view for kContentTouchDelay; a drag that begins sooner never
// reaches it, a touch that ends sooner delivers its touch-down and then its end.
// Off, the content hears the touch at once and a drag cancels it there.
//
// Threading: main thread only.
#pragma once

#include <memory>

#include "Platform/UI/PanGestureRecognizer.h"
#include "Platform/UI/View.h"

namespace fnd {
class Timer;
}

namespace ui {

class ScrollView;

// Every method is optional.
class ScrollViewDelegate {
 public:
  virtual ~ScrollViewDelegate();
  virtual void scrollViewDidScroll(ScrollView& scrollView) {}
  virtual void scrollViewWillBeginDragging(ScrollView& scrollView) {}
  // velocity in points per millisecond; the target may be changed.
  virtual void scrollViewWillEndDragging(ScrollView& scrollView, Point velocity, Point* targetContentOffset) {}
  virtual void scrollViewDidEndDragging(ScrollView& scrollView, bool willDecelerate) {}
  virtual void scrollViewWillBeginDecelerating(ScrollView& scrollView) {}
  virtual void scrollViewDidEndDecelerating(ScrollView& scrollView) {}
  virtual void scrollViewDidEndScrollingAnimation(ScrollView& scrollView) {}
  virtual bool scrollViewShouldScrollToTop(ScrollView& scrollView) { return true; }
  virtual void scrollViewDidScrollToTop(ScrollView& scrollView) {}
};

namespace ScrollViewDecelerationRate {
inline constexpr double Normal = 0.998;
inline constexpr double Fast = 0.99;
}  // namespace ScrollViewDecelerationRate

class ScrollView : public View {
 public:
  static constexpr double kRubberBand = 0.5;
  static constexpr double kSettleRate = 0.99;
  static constexpr double kFrameInterval = 1.0 / 60;
  static constexpr double kAnimationDuration = 0.3;
  static constexpr double kContentTouchDelay = 0.15;

  ScrollView();
  explicit ScrollView(const Rect& frame);
  ~ScrollView() override;

  // ---- Offset and content -------------------------------------------------------
  Point contentOffset() const { return bounds().origin; }
  // Moves the bounds origin; didScroll when it changed. Stops running motion.
  virtual void setContentOffset(Point offset);
  virtual void setContentOffset(Point offset, bool animated);
  Size contentSize() const { return contentSize_; }
  virtual void setContentSize(Size size) { contentSize_ = size; }
  const EdgeInsets& contentInset() const { return contentInset_; }
  virtual void setContentInset(const EdgeInsets& insets) { contentInset_ = insets; }
  const EdgeInsets& scrollIndicatorInsets() const { return indicatorInsets_; }
  void setScrollIndicatorInsets(const EdgeInsets& insets) { indicatorInsets_ = insets; }
  Point minimumContentOffset() const;
  Point maximumContentOffset() const;
  // Scrolls the least distance that shows rect (content coordinates) inside
  // the inset bounds (its top-left part when it is larger).
  void scrollRectToVisible(const Rect& rect, bool animated);

  // ---- Behaviour --------------------------------------------------------------------
  bool isScrollEnabled() const { return scrollEnabled_; }
  void setScrollEnabled(bool e);
  bool isPagingEnabled() const { return pagingEnabled_; }
  void setPagingEnabled(bool p) { pagingEnabled_ = p; }
  bool bounces() const { return bounces_; }
  void setBounces(bool b) { bounces_ = b; }
  bool alwaysBounceVertical() const { return alwaysBounceVertical_; }
  void setAlwaysBounceVertical(bool b) { alwaysBounceVertical_ = b; }
  bool alwaysBounceHorizontal() const { return alwaysBounceHorizontal_; }
  void setAlwaysBounceHorizontal(bool b) { alwaysBounceHorizontal_ = b; }
  double decelerationRate() const { return decelerationRate_; }
  void setDecelerationRate(double r) { decelerationRate_ = r; }
  bool scrollsToTop() const { return scrollsToTop_; }
  void setScrollsToTop(bool s) { scrollsToTop_ = s; }
  bool showsVerticalScrollIndicator() const { return showsVertical_; }
  void setShowsVerticalScrollIndicator(bool s) { showsVertical_ = s; }
  bool showsHorizontalScrollIndicator() const { return showsHorizontal_; }
  void setShowsHorizontalScrollIndicator(bool s) { showsHorizontal_ = s; }
  bool delaysContentTouches() const { return delaysContentTouches_; }
  void setDelaysContentTouches(bool d) { delaysContentTouches_ = d; }

  // ---- State --------------------------------------------------------------------------
  bool isDragging() const { return dragging_; }
  bool isDecelerating() const { return decelerating_; }
  bool isTracking() const { return dragging_; }
  // Whether the content moves along an axis (see the header comment).
  bool scrollsHorizontally() const;
  bool scrollsVertically() const;
  const std::shared_ptr<PanGestureRecognizer>& panGestureRecognizer() const { return pan_; }

  // Held weakly.
  std::shared_ptr<ScrollViewDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(const std::shared_ptr<ScrollViewDelegate>& d) { delegate_ = d; }

  // The status-bar tap for a window (see the header comment); false when no
  // single scroll view took it.
  static bool scrollToTopInWindow(View& window);

  void drawRect(GraphicsContext& context, const Rect& rect) override;
  // Where drawRect paints now (the vertical indicator's strip along the right
  // edge, in bounds coordinates), or an empty rect when it paints nothing. A
  // frame that moves the kept pixels of a scroll redraws this strip.
  Rect indicatorBand() const;
  std::string className() const override { return "UIScrollView"; }

 protected:
  // Called for every offset change, before the delegate hears didScroll.
  virtual void didScroll() {}

 private:
  enum class Motion { None, Decelerate, Animate };
  void handlePan();
  void applyOffset(Point offset);
  void startMotion(Motion m, Point target, double rate);
  void stepMotion();
  void stopMotion();
  Point clampOffset(Point p) const;
  Point pagedTarget(Point projected) const;

  Size contentSize_;
  EdgeInsets contentInset_;
  EdgeInsets indicatorInsets_;
  std::shared_ptr<PanGestureRecognizer> pan_;
  std::weak_ptr<ScrollViewDelegate> delegate_;
  std::shared_ptr<fnd::Timer> frameTimer_;
  Motion motion_ = Motion::None;
  Point motionStart_;
  Point motionTarget_;
  double motionTime_ = 0;
  double motionRate_ = 0;
  bool scrollingToTop_ = false;
  Point dragStartOffset_;
  double decelerationRate_ = ScrollViewDecelerationRate::Normal;
  bool scrollEnabled_ = true;
  bool pagingEnabled_ = false;
  bool bounces_ = true;
  bool alwaysBounceVertical_ = false;
  bool alwaysBounceHorizontal_ = false;
  bool scrollsToTop_ = true;
  bool showsVertical_ = true;
  bool showsHorizontal_ = true;
  bool delaysContentTouches_ = true;
  bool dragging_ = false;
  bool decelerating_ = false;
  friend struct DamageWalk;
  Rect paintedIndicator_;  // indicatorBand() when last drawn, less the bounds origin
};

}  // namespace ui
