/*
 * Keeps one flag, on_, from which both the knob's place and the colours are derived when drawing.
 * Touches and code both change it through setOn(), but only the touch path sends an event.
 */
#include "Platform/UI/Switch.h"

#include <algorithm>

#include "Platform/UI/GraphicsContext.h"
#include "Platform/UI/Touch.h"

namespace ui {

Switch::Switch(const Rect& frame) : Control(frame) { setOpaque(false); }

void Switch::setOn(bool on, bool animated) {
  if (on_ == on) return;
  if (animated)
    View::animate(kAnimationDuration, [&] { on_ = on; });
  else
    on_ = on;
  setNeedsDisplay();
}

void Switch::setOnTintColor(ColorRef c) {
  onTint_ = std::move(c);
  setNeedsDisplay();
}

void Switch::setThumbTintColor(ColorRef c) {
  thumbTint_ = std::move(c);
  setNeedsDisplay();
}

Rect Switch::knobRect() const {
  Rect b = bounds();
  // The knob leaves 2 points on each side: at 51 by 31 it is 27 across, at x = 22 when on and x =
  // 2 when off.
  double d = b.height() - 4;
  double x = on_ ? b.maxX() - 2 - d : b.x() + 2;
  return {x, b.y() + 2, d, d};
}

void Switch::endTrackingWithTouch(Touch* touch, Event*) {
  if (!touch) return;
  Point p = touch->locationInView(this);
  // A finger may drift up to 70 points outside the bounds and still flip the switch.
  if (!bounds().insetBy(-70, -70).contains(p)) return;
  // The flip comes before the event so that handlers read the new state from isOn().
  setOn(!on_, true);
  sendActionsForControlEvents(ControlEvent::ValueChanged);
}

void Switch::drawRect(GraphicsContext& context, const Rect&) {
  Rect b = bounds();
  double r = b.height() / 2;
  if (on_) {
    context.fillRoundedRect(b, r, *(onTint_ ? onTint_ : Color::rgb(76 / 255.0, 217 / 255.0, 100 / 255.0)));
  } else {
    context.fillRoundedRect(b, r, *Color::whiteColor());
    // Insetting by half the 1.5-point line keeps the whole stroke inside the bounds.
    context.strokeRoundedRect(b.insetBy(0.75, 0.75), r - 0.75, 1.5, *Color::gray(0.9));
  }
  Rect k = knobRect();
  context.fillEllipse(k, *(thumbTint_ ? thumbTint_ : Color::whiteColor()));
  context.strokeRoundedRect(k, k.width() / 2, 0.5, *Color::gray(0, 0.2));
}

}  // namespace ui
