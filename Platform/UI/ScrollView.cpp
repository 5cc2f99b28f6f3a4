/*
 * Scrolls content by moving the origin of the view's bounds. Drags (handlePan), timed motion
 * (stepMotion) and direct sets all end in applyOffset, which tells the delegate of each real
 * change. A drag's end picks a target and startMotion runs a repeating timer towards it; animated
 * sets and scroll-to-top use the same timer with another curve. motion_, dragging_, decelerating_
 * and scrollingToTop_ record what is under way, and stopMotion clears all of them except
 * dragging_, so code that needs their values must read them before calling it.
 */
#include "Platform/UI/ScrollView.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "Platform/Foundation/Clock.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/UI/GraphicsContext.h"
#include "Platform/UI/Screen.h"

namespace ui {

ScrollViewDelegate::~ScrollViewDelegate() = default;

namespace {

// The scroll view's own pan: it begins only along an axis that scrolls.
class ScrollViewPanRecognizer : public PanGestureRecognizer {
 public:
  explicit ScrollViewPanRecognizer(ScrollView* owner) : owner_(owner) {}
  std::string className() const override { return "UIScrollViewPanGestureRecognizer"; }

 protected:
  // The larger part of the first movement picks the axis, and a tie counts as vertical.
  bool shouldStartPan(Point, Point delta) const override {
    if (!view() || !owner_->isScrollEnabled()) return false;
    if (std::abs(delta.x) > std::abs(delta.y)) return owner_->scrollsHorizontally();
    return owner_->scrollsVertically();
  }

 private:
  ScrollView* owner_;
};

}  // namespace

ScrollView::ScrollView() : ScrollView(Rect{}) {}

ScrollView::ScrollView(const Rect& frame) : View(frame) {
  setClipsToBounds(true);
  pan_ = std::make_shared<ScrollViewPanRecognizer>(this);
  PanGestureRecognizer* rec = pan_.get();
  // The handler holds plain pointers; a shared pointer to the recognizer would make it keep itself
  // alive through its own target.
  pan_->addTarget(nullptr, "handlePan", [this, rec](const fnd::ObjectRef&) {
    if (rec->view() == this) handlePan();
  });
  addGestureRecognizer(pan_);
}

ScrollView::~ScrollView() {
  if (frameTimer_) frameTimer_->invalidate();
}

Point ScrollView::minimumContentOffset() const { return {-contentInset_.left, -contentInset_.top}; }

// Never less than the minimum, so the clamps have a valid range and short content rests at its
// top. With height 667, top inset 20 and bottom inset 10, content 1000 high gives -20 to 343,
// while content 300 high gives -20 for both.
Point ScrollView::maximumContentOffset() const {
  Point mn = minimumContentOffset();
  return {std::max(mn.x, contentSize_.width + contentInset_.right - bounds().width()),
          std::max(mn.y, contentSize_.height + contentInset_.bottom - bounds().height())};
}

Point ScrollView::clampOffset(Point p) const {
  Point mn = minimumContentOffset(), mx = maximumContentOffset();
  return {std::clamp(p.x, mn.x, mx.x), std::clamp(p.y, mn.y, mx.y)};
}

bool ScrollView::scrollsHorizontally() const {
  return alwaysBounceHorizontal_ || contentSize_.width + contentInset_.left + contentInset_.right > bounds().width();
}

bool ScrollView::scrollsVertically() const {
  return alwaysBounceVertical_ || contentSize_.height + contentInset_.top + contentInset_.bottom > bounds().height();
}

void ScrollView::setScrollEnabled(bool e) {
  scrollEnabled_ = e;
  pan_->setEnabled(e);
}

void ScrollView::applyOffset(Point offset) {
  Rect b = bounds();
  // Setting the same offset again is silent, which also ends the recursion when a delegate sets
  // the current offset from its callback.
  if (b.origin.x == offset.x && b.origin.y == offset.y) return;
  // Holds the view alive in case a callback releases the last other reference.
  auto keep = weak_from_this().lock();
  b.origin = offset;
  setBounds(b);
  didScroll();
  if (auto d = delegate()) d->scrollViewDidScroll(*this);
}

void ScrollView::setContentOffset(Point offset) {
  // A direct set cancels any running motion. Drags and motion steps call applyOffset instead, so
  // they do not cancel themselves.
  stopMotion();
  applyOffset(offset);
}

void ScrollView::setContentOffset(Point offset, bool animated) {
  if (!animated) {
    setContentOffset(offset);
    return;
  }
  // startMotion leaves this flag alone; if it stayed set, this animation would be reported as a
  // scroll to top.
  scrollingToTop_ = false;
  startMotion(Motion::Animate, offset, 0);
}

void ScrollView::scrollRectToVisible(const Rect& rect, bool animated) {
  Rect visible = contentInset_.inset(bounds());
  Point target = contentOffset();
  // Moves just far enough. With 0 to 600 visible, a span of 700 to 750 moves the offset by 150; a
  // span of 700 to 1500 does not fit, so it moves by 700 and shows its start.
  auto axis = [](double lo, double hi, double vlo, double vhi, double& off) {
    if (lo < vlo)
      off -= vlo - lo;
    else if (hi > vhi)
      off += std::min(hi - vhi, lo - vlo);
  };
  axis(rect.minX(), rect.maxX(), visible.minX(), visible.maxX(), target.x);
  axis(rect.minY(), rect.maxY(), visible.minY(), visible.maxY(), target.y);
  target = clampOffset(target);
  if (target.x == contentOffset().x && target.y == contentOffset().y) return;
  setContentOffset(target, animated);
}

// ---- Motion ------------------------------------------------------------------------

void ScrollView::startMotion(Motion m, Point target, double rate) {
  if (frameTimer_) frameTimer_->invalidate();
  frameTimer_.reset();
  motion_ = m;
  motionStart_ = contentOffset();
  motionTarget_ = target;
  motionTime_ = fnd::now();
  motionRate_ = rate;
  // Weak, so that the repeating timer does not keep the scroll view alive.
  std::weak_ptr<fnd::Object> weak = weak_from_this();
  frameTimer_ = fnd::RunLoop::main().scheduleTimer(kFrameInterval, true, [weak](fnd::Timer&) {
    if (auto self = std::static_pointer_cast<ScrollView>(weak.lock())) self->stepMotion();
  });
}

void ScrollView::stopMotion() {
  if (frameTimer_) frameTimer_->invalidate();
  frameTimer_.reset();
  motion_ = Motion::None;
  decelerating_ = false;
  scrollingToTop_ = false;
  noteChange();  // the indicator goes
}

void ScrollView::stepMotion() {
  auto keep = weak_from_this().lock();
  // Positions come from the time elapsed, not from a count of frames, so late ticks do not slow
  // the motion.
  double elapsed = fnd::now() - motionTime_;
  Point next;
  bool done = false;
  if (motion_ == Motion::Animate) {
    double t = std::clamp(elapsed / kAnimationDuration, 0.0, 1.0);
    // Eases in and out: a quarter of the time covers about 0.15 of the way, half the time covers
    // half.
    double e = 0.5 - 0.5 * std::cos(std::numbers::pi * t);
    next = {motionStart_.x + (motionTarget_.x - motionStart_.x) * e,
            motionStart_.y + (motionTarget_.y - motionStart_.y) * e};
    done = t >= 1;
  } else if (motion_ == Motion::Decelerate) {
    // The rate applies per millisecond: at 0.998, about 0.82 of the distance is left after 100 ms.
    double k = std::pow(motionRate_, elapsed * 1000);
    next = {motionTarget_.x + (motionStart_.x - motionTarget_.x) * k,
            motionTarget_.y + (motionStart_.y - motionTarget_.y) * k};
    // The decay never quite reaches its target, so under half a point on both axes counts as
    // arrived.
    done = std::abs(next.x - motionTarget_.x) < 0.5 && std::abs(next.y - motionTarget_.y) < 0.5;
  } else {
    stopMotion();
    return;
  }
  if (done) {
    next = motionTarget_;
  } else {
    // On the way, the content stands on whole device pixels: pictures are
    // drawn from their kept renderings and a frame moves the kept pixels
    // instead of painting the area again. The end is the exact target.
    const double scale = Screen::main().scale();
    if (scale > 0) next = {std::round(next.x * scale) / scale, std::round(next.y * scale) / scale};
  }
  applyOffset(next);
  if (!done) return;
  // Read before stopMotion clears them. The delegate is told last, so it may start a new motion
  // from its callback.
  Motion ended = motion_;
  bool toTop = scrollingToTop_;
  stopMotion();
  auto d = delegate();
  if (ended == Motion::Decelerate) {
    if (d) d->scrollViewDidEndDecelerating(*this);
  } else if (toTop) {
    if (d) d->scrollViewDidScrollToTop(*this);
  } else if (d) {
    d->scrollViewDidEndScrollingAnimation(*this);
  }
}

// Limits a drag to one page either way. With pages 375 wide and a start at 375, a projection of
// 1500 is page 4, held to page 2, so the target is 750. The last clamp covers content that ends
// partway through a page.
Point ScrollView::pagedTarget(Point projected) const {
  Point mn = minimumContentOffset(), mx = maximumContentOffset();
  auto axis = [](double projectedOff, double start, double page, double lo, double hi) {
    if (page <= 0) return std::clamp(projectedOff, lo, hi);
    double startPage = std::round(start / page);
    double p = std::clamp(std::round(projectedOff / page), startPage - 1, startPage + 1);
    return std::clamp(p * page, lo, hi);
  };
  return {axis(projected.x, dragStartOffset_.x, bounds().width(), mn.x, mx.x),
          axis(projected.y, dragStartOffset_.y, bounds().height(), mn.y, mx.y)};
}

// ---- Dragging ----------------------------------------------------------------------

void ScrollView::handlePan() {
  auto keep = weak_from_this().lock();
  auto& g = *pan_;
  auto d = delegate();
  switch (g.state()) {
    case GestureState::Began:
      stopMotion();
      // Every later change is measured from this offset, so rounding and banding do not add up
      // over the drag.
      dragStartOffset_ = contentOffset();
      dragging_ = true;
      if (d) d->scrollViewWillBeginDragging(*this);
      [[fallthrough]];
    case GestureState::Changed: {
      Point t = g.translationInView(this);
      Point raw{scrollsHorizontally() ? dragStartOffset_.x - t.x : contentOffset().x,
                scrollsVertically() ? dragStartOffset_.y - t.y : contentOffset().y};
      Point mn = minimumContentOffset(), mx = maximumContentOffset();
      // Past a limit only the kRubberBand share of the extra distance is applied; without bouncing
      // the offset stops at the limit.
      auto band = [this](double v, double lo, double hi) {
        if (v < lo) return bounces_ ? lo - (lo - v) * kRubberBand : lo;
        if (v > hi) return bounces_ ? hi + (v - hi) * kRubberBand : hi;
        return v;
      };
      applyOffset({band(raw.x, mn.x, mx.x), band(raw.y, mn.y, mx.y)});
      break;
    }
    case GestureState::Ended:
    case GestureState::Cancelled: {
      // An end without a beginning is ignored, so the delegate hears no unmatched end.
      if (!dragging_) break;
      Point v = g.state() == GestureState::Ended ? g.velocityInView(this) : Point{};
      // Points per millisecond, with the sign turned because the offset moves against the finger:
      // 500 points per second upwards gives 0.5.
      Point velocity{scrollsHorizontally() ? -v.x / 1000 : 0, scrollsVertically() ? -v.y / 1000 : 0};
      Point offset = contentOffset();
      Point clamped = clampOffset(offset);
      bool over = clamped.x != offset.x || clamped.y != offset.y;
      Point target;
      double r = decelerationRate_;
      if (over) {
        target = clamped;
      } else {
        // The sum of r + r² + ... is the distance covered per unit of velocity: 0.998 gives 499,
        // so a velocity of 0.5 reaches 249.5 points. A rate of 1 or more has no finite sum and
        // gets no reach.
        double reach = r < 1 ? r / (1 - r) : 0;
        Point projected{offset.x + velocity.x * reach, offset.y + velocity.y * reach};
        target = pagingEnabled_ ? pagedTarget(projected) : clampOffset(projected);
      }
      // The delegate may rewrite the target; its value is used without another clamp.
      if (d) d->scrollViewWillEndDragging(*this, velocity, &target);
      dragging_ = false;
      noteChange();  // the indicator may go
      bool willDecelerate = target.x != offset.x || target.y != offset.y;
      if (d) d->scrollViewDidEndDragging(*this, willDecelerate);
      if (!willDecelerate) break;
      decelerating_ = true;
      if (d) d->scrollViewWillBeginDecelerating(*this);
      startMotion(Motion::Decelerate, target, (over || pagingEnabled_) ? kSettleRate : r);
      // Set again because a delegate that set the offset in the callback above has cleared it
      // through stopMotion.
      decelerating_ = true;
      break;
    }
    default: break;
  }
}

// ---- Scroll to top ---------------------------------------------------------------------

bool ScrollView::scrollToTopInWindow(View& window) {
  std::vector<ScrollView*> found;
  std::vector<View*> stack{&window};
  while (!stack.empty()) {
    View* v = stack.back();
    stack.pop_back();
    // Skipping here also leaves out the whole subtree, as its subviews are never pushed.
    if (v->isHidden() || v->alpha() < 0.01) continue;
    if (auto* sv = dynamic_cast<ScrollView*>(v); sv && sv->scrollsToTop()) found.push_back(sv);
    for (auto& s : v->subviews()) stack.push_back(s.get());
  }
  // With several candidates the choice would be ambiguous, so none of them scrolls.
  if (found.size() != 1) return false;
  ScrollView* sv = found.front();
  auto keep = sv->weak_from_this().lock();
  if (auto d = sv->delegate(); d && !d->scrollViewShouldScrollToTop(*sv)) return false;
  Point top{sv->contentOffset().x, sv->minimumContentOffset().y};
  // Already at the top: no motion starts, yet the delegate is still told.
  if (top.y == sv->contentOffset().y) {
    if (auto d = sv->delegate()) d->scrollViewDidScrollToTop(*sv);
    return true;
  }
  sv->startMotion(Motion::Animate, top, 0);
  sv->scrollingToTop_ = true;
  return true;
}

// ---- Drawing -------------------------------------------------------------------------------

Rect ScrollView::indicatorBand() const {
  // An empty rectangle means no indicator. Animated sets show none, since they are neither a drag
  // nor a deceleration.
  if (!showsVertical_ || !(dragging_ || decelerating_) || contentSize_.height <= 0) return {};
  Rect b = bounds();
  return {b.maxX() - 3 - indicatorInsets_.right, b.y(), 3 + indicatorInsets_.right, b.height()};
}

void ScrollView::drawRect(GraphicsContext& context, const Rect&) {
  // The vertical indicator while the content moves.
  if (indicatorBand().isEmpty()) return;
  Rect b = bounds();
  double track = b.height() - indicatorInsets_.top - indicatorInsets_.bottom;
  double total = std::max(contentSize_.height, b.height());
  double length = std::max(7.0, track * b.height() / total);
  // The share of the way scrolled, with the divisor kept at 1 or more for content that fits. For
  // height 600, content 1200 and no insets, the bar is 300 long; at offset 300 the share is 0.5
  // and it starts 150 down.
  double frac = std::clamp((b.y() + contentInset_.top) / std::max(1.0, total - b.height()), 0.0, 1.0);
  Rect bar{b.maxX() - 3 - indicatorInsets_.right, b.y() + indicatorInsets_.top + (track - length) * frac, 2.5, length};
  context.fillRoundedRect(bar, 1.25, *Color::gray(0, 0.35));
}

}  // namespace ui
