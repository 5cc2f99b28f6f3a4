// Switch: an on/off control. A tap (touch up inside) flips it and sends
// value-changed; setOn from code sends nothing (animated only records a 0.2 s
// view animation). Drawn as a capsule filled with the on tint when on (a light
// grey outline when off) with a white knob at the on or off end.
#pragma once

#include "Platform/UI/Control.h"

namespace ui {

class Switch : public Control {
 public:
  // The platform's own size; a frame given by the caller is kept as given.
  static constexpr double kWidth = 51;
  static constexpr double kHeight = 31;
  static constexpr double kAnimationDuration = 0.2;

  explicit Switch(const Rect& frame);

  bool isOn() const { return on_; }
  void setOn(bool on, bool animated = false);
  const ColorRef& onTintColor() const { return onTint_; }
  void setOnTintColor(ColorRef c);
  const ColorRef& thumbTintColor() const { return thumbTint_; }
  void setThumbTintColor(ColorRef c);
  Rect knobRect() const;

  void endTrackingWithTouch(Touch* touch, Event* event) override;
  void drawRect(GraphicsContext& context, const Rect& rect) override;
  Size sizeThatFits(Size size) const override { return {kWidth, kHeight}; }
  std::string className() const override { return "UISwitch"; }

 private:
  bool on_ = false;
  ColorRef onTint_;
  ColorRef thumbTint_;
};

}  // namespace ui
