/*
 * Maps a value in a range to a thumb position and a touch back to a value. track() and thumbRect()
 * are inverses over the same usable width, the bounds less one thumb, so the thumb's centre lands
 * under the finger. Touches reach track() on touch-down and on each move, and it alone decides
 * whether a change is reported at once or left to the end of tracking.
 */
#include "Platform/UI/Slider.h"

#include <algorithm>

#include "Platform/UI/GraphicsContext.h"
#include "Platform/UI/Touch.h"

namespace ui {

Slider::Slider(const Rect& frame) : Control(frame) { setOpaque(false); }

void Slider::setValue(double v, bool) {
  // std::clamp needs its upper bound not below the lower. While a caller sets a minimum of 5
  // before raising a maximum of 1, the value simply becomes 5.
  value_ = std::clamp(v, min_, std::max(min_, max_));
  setNeedsDisplay();
}

void Slider::setMinimumValue(double v) {
  min_ = v;
  // Clamps the current value again to the changed range.
  setValue(value_);
}

void Slider::setMaximumValue(double v) {
  max_ = v;
  setValue(value_);
}

void Slider::setMinimumTrackImage(ImageRef i, unsigned) {
  minTrack_ = std::move(i);
  setNeedsDisplay();
}

void Slider::setMaximumTrackImage(ImageRef i, unsigned) {
  maxTrack_ = std::move(i);
  setNeedsDisplay();
}

void Slider::setThumbImage(ImageRef i, unsigned) {
  thumb_ = std::move(i);
  setNeedsDisplay();
}

Size Slider::thumbSize() const { return thumb_ ? thumb_->size() : Size{kDefaultThumbSize, kDefaultThumbSize}; }

Rect Slider::thumbRect() const {
  Size t = thumbSize();
  Rect b = bounds();
  // An empty or reversed range puts the thumb at the left end and avoids a division by zero.
  double span = max_ > min_ ? (value_ - min_) / (max_ - min_) : 0;
  double x = b.x() + (b.width() - t.width) * span;
  return {x, b.y() + (b.height() - t.height) / 2, t.width, t.height};
}

void Slider::track(const Touch& touch) {
  Point p = touch.locationInView(this);
  Size t = thumbSize();
  double usable = bounds().width() - t.width;
  // With a width of 228 and a thumb of 28, a touch at x = 64 gives (64 - 14) / 200 = 0.25. A
  // slider no wider than its thumb yields the minimum.
  double frac = usable > 0 ? std::clamp((p.x - bounds().x() - t.width / 2) / usable, 0.0, 1.0) : 0;
  double v = min_ + (max_ - min_) * frac;
  if (v == value_) return;
  setValue(v);
  changedWhileTracking_ = true;
  if (continuous_) sendActionsForControlEvents(ControlEvent::ValueChanged);
}

bool Slider::beginTrackingWithTouch(Touch&, Event*) {
  changedWhileTracking_ = false;
  return true;
}

void Slider::touchesBegan(const std::vector<std::shared_ptr<Touch>>& touches, Event* event) {
  // Touch-down first, then the thumb jumps to the touch.
  Control::touchesBegan(touches, event);
  // Control decides whether the touch is tracked; a touch it turned down must not move the thumb.
  if (isTracking() && !touches.empty()) track(*touches.front());
}

bool Slider::continueTrackingWithTouch(Touch& touch, Event*) {
  track(touch);
  return true;
}

void Slider::endTrackingWithTouch(Touch*, Event*) {
  // The flag records any change along the way, so a drag that returns to its starting value still
  // sends the event.
  if (!continuous_ && changedWhileTracking_) sendActionsForControlEvents(ControlEvent::ValueChanged);
}

void Slider::drawRect(GraphicsContext& context, const Rect&) {
  Rect b = bounds();
  Rect thumb = thumbRect();
  double cy = b.y() + b.height() / 2;
  // The tracks meet under the thumb's centre: in the 228-wide example at 0.25, this one runs from
  // 14 to 64.
  Rect left{b.x() + thumb.width() / 2, cy - 1, thumb.midX() - b.x() - thumb.width() / 2, 2};
  Rect right{thumb.midX(), cy - 1, b.maxX() - thumb.width() / 2 - thumb.midX(), 2};
  if (minTrack_) {
    Size s = minTrack_->size();
    context.drawImage(*minTrack_, {left.x(), cy - s.height / 2, left.width(), s.height});
  } else {
    ColorRef tint = minTint_ ? minTint_ : (tintColor() ? tintColor() : Color::rgb(0, 122 / 255.0, 1));
    context.fillRect(left, *tint);
  }
  if (maxTrack_) {
    Size s = maxTrack_->size();
    context.drawImage(*maxTrack_, {right.x(), cy - s.height / 2, right.width(), s.height});
  } else {
    context.fillRect(right, *Color::gray(0.72));
  }
  if (thumb_) {
    context.drawImage(*thumb_, thumb);
  } else {
    context.fillEllipse(thumb, *Color::whiteColor());
    context.strokeRoundedRect(thumb, thumb.width() / 2, 0.5, *Color::gray(0, 0.25));
  }
}

}  // namespace ui
