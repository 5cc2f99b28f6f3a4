/*
 * Draws a twelve-spoke spinner whose position is computed from the time since it started.
 * Starting, stopping and moving between windows lead to updateTimer(), which either drops the
 * timer or calls turn(). turn() schedules the next one-shot timer, works out the current step and
 * asks for a redraw, and drawRect() shades the spokes from that step.
 */
#include "Platform/UI/ActivityIndicatorView.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "Platform/Foundation/Clock.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/UI/GraphicsContext.h"

namespace ui {

ActivityIndicatorView::ActivityIndicatorView(ActivityIndicatorStyle style) : style_(style) {
  setOpaque(false);
  setUserInteractionEnabled(false);
  sizeToFit();
  // Matches the defaults: not animating, and hidden when stopped.
  setHidden(true);
}

Size ActivityIndicatorView::sizeThatFits(Size) const {
  return style_ == ActivityIndicatorStyle::WhiteLarge ? Size{37, 37} : Size{20, 20};
}

void ActivityIndicatorView::setStyle(ActivityIndicatorStyle s) {
  style_ = s;
  setNeedsDisplay();
}

void ActivityIndicatorView::setColor(ColorRef c) {
  color_ = std::move(c);
  setNeedsDisplay();
}

void ActivityIndicatorView::setHidesWhenStopped(bool h) {
  hidesWhenStopped_ = h;
  if (!animating_) setHidden(h);
}

ActivityIndicatorView::~ActivityIndicatorView() {
  if (timer_) timer_->invalidate();
}

void ActivityIndicatorView::startAnimating() {
  // Starting again while already animating keeps the old start time, so the spinner does not jump.
  if (!animating_) startedAt_ = fnd::now();
  animating_ = true;
  setHidden(false);
  updateTimer();
}

void ActivityIndicatorView::stopAnimating() {
  animating_ = false;
  if (hidesWhenStopped_) setHidden(true);
  updateTimer();
}

void ActivityIndicatorView::didMoveToWindow() { updateTimer(); }

// The turning timer runs while the spinner animates in a window, due at each
// step's start on the clock (steps counted from when it started).
void ActivityIndicatorView::updateTimer() {
  const bool wanted = animating_ && window();
  if (!wanted) {
    if (timer_) timer_->invalidate();
    timer_.reset();
    return;
  }
  // A pending timer is kept, so repeated calls never run two chains of turns.
  if (timer_ && timer_->isValid()) return;
  turn();
}

void ActivityIndicatorView::turn() {
  timer_.reset();
  const double elapsed = fnd::now() - startedAt_;
  // Counting from the start time means a late timer skips steps instead of drifting. The small
  // addend keeps rounding from losing a step: 0.25 s gives 3, even if the quotient is 2.9999999.
  // The next turn is then due in 4/12 - 0.25, about 0.083 s, and the step is (11 + 3) % 12 = 2.
  const int steps = static_cast<int>(std::floor(elapsed / kStepInterval + 1e-6));
  std::weak_ptr<fnd::Object> weak = weak_from_this();
  // Without a shared owner the timer could not reach the view, so none is scheduled.
  if (!weak.expired()) {
    const double next = std::max(0.0, (steps + 1) * kStepInterval - elapsed);
    timer_ = fnd::RunLoop::main().scheduleTimer(next, false, [weak](fnd::Timer&) {
      if (auto self = std::static_pointer_cast<ActivityIndicatorView>(weak.lock())) self->turn();
    });
  }
  const int now = (11 + steps) % 12;
  if (now == step_) return;
  step_ = now;
  // Only a spinner that shows is drawn again.
  for (const View* v = this; v; v = v->superviewPtr())
    if (v->isHidden() || v->alpha() < 0.01) return;
  setNeedsDisplay();
}

void ActivityIndicatorView::drawRect(GraphicsContext& context, const Rect&) {
  Rect b = bounds();
  ColorRef c = color_ ? color_ : (style_ == ActivityIndicatorStyle::Gray ? Color::grayColor() : Color::whiteColor());
  double cx = b.midX(), cy = b.midY(), r = std::min(b.width(), b.height()) / 2;
  auto rgba = c->rgba();
  // The spoke of the current step is the brightest; those behind it fade.
  for (int i = 0; i < 12; ++i) {
    double a = i * std::numbers::pi / 6;
    // Adding 12 undoes a negative remainder: at step 2, spoke 11 gives -9, so it is 3 behind.
    // Opacity falls from full at 0 behind to a quarter at 11.
    int behind = ((step_ - i) % 12 + 12) % 12;
    double alpha = rgba[3] * (0.25 + 0.75 * (11 - behind) / 11.0);
    context.strokeLine({cx + std::cos(a) * r * 0.45, cy + std::sin(a) * r * 0.45},
                       {cx + std::cos(a) * r * 0.95, cy + std::sin(a) * r * 0.95}, std::max(1.5, r / 5),
                       *Color::rgb(rgba[0], rgba[1], rgba[2], alpha));
  }
}

}  // namespace ui
