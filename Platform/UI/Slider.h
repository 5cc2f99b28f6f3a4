// Slider: a value between minimumValue and maximumValue (0...1 by default)
// chosen by dragging a thumb along a track. A touch that goes down on the
// slider moves the thumb to the touch (and on with the finger); every change of
// value while tracking sends value-changed (with continuous on; otherwise once
// at the end). The track runs from half a thumb from the left edge to half a
// thumb from the right edge. Images: the minimum track (left of the thumb), the
// maximum track (right of it) and the thumb; without them a tinted line and a
// white round thumb are drawn.
#pragma once

#include "Platform/UI/Control.h"
#include "Platform/UI/Image.h"

namespace ui {

class Slider : public Control {
 public:
  static constexpr double kDefaultThumbSize = 28;

  explicit Slider(const Rect& frame);

  double value() const { return value_; }
  // Clamped to the range; no event.
  void setValue(double v, bool animated = false);
  double minimumValue() const { return min_; }
  void setMinimumValue(double v);
  double maximumValue() const { return max_; }
  void setMaximumValue(double v);
  bool isContinuous() const { return continuous_; }
  void setContinuous(bool c) { continuous_ = c; }
  const ImageRef& minimumTrackImage() const { return minTrack_; }
  void setMinimumTrackImage(ImageRef i, unsigned state = ControlState::Normal);
  const ImageRef& maximumTrackImage() const { return maxTrack_; }
  void setMaximumTrackImage(ImageRef i, unsigned state = ControlState::Normal);
  const ImageRef& thumbImage() const { return thumb_; }
  void setThumbImage(ImageRef i, unsigned state = ControlState::Normal);
  const ColorRef& minimumTrackTintColor() const { return minTint_; }
  void setMinimumTrackTintColor(ColorRef c) { minTint_ = std::move(c); }

  // The thumb's rectangle for the current value.
  Rect thumbRect() const;

  bool beginTrackingWithTouch(Touch& touch, Event* event) override;
  void touchesBegan(const std::vector<std::shared_ptr<Touch>>& touches, Event* event) override;
  bool continueTrackingWithTouch(Touch& touch, Event* event) override;
  void endTrackingWithTouch(Touch* touch, Event* event) override;
  void drawRect(GraphicsContext& context, const Rect& rect) override;
  std::string className() const override { return "UISlider"; }

 private:
  Size thumbSize() const;
  void track(const Touch& touch);
  double value_ = 0;
  double min_ = 0;
  double max_ = 1;
  bool continuous_ = true;
  bool changedWhileTracking_ = false;
  ImageRef minTrack_, maxTrack_, thumb_;
  ColorRef minTint_;
};

}  // namespace ui
