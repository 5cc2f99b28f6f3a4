// FlatSwitchControl: the animated flat switch both screen families use (a
// rounded track, a round knob that stretches while touched, the track filled
// with the on tint when on). QVFlatSwitch and HJFlatSwitch are this control
// under their own names; they differ only in where the default knob shadow
// colour comes from.
//
// Value-changed is sent only when a touch sequence ends with a new value;
// setOn from code never sends it. Every look change while touched animates over
// 0.3 s with the ease-out curve from the current state.
#pragma once

#include <memory>

#include "Platform/Foundation/ClassRegistry.h"
#include "Platform/UI/Control.h"
#include "Platform/UI/Image.h"

namespace ui {
class ImageView;
}

class FlatSwitchControl : public ui::Control {
 public:
  RUXI_CLASS(FlatSwitchControl, ui::Control)

  static constexpr double kAnimationDuration = 0.3;

  bool isOn() const { return on_; }
  void setOn(bool on) { setOn(on, false); }
  void setOn(bool on, bool animated);
  void showOn(bool animated);
  void showOff(bool animated);

  const ui::ColorRef& inactiveColor() const { return inactiveColor_; }
  void setInactiveColor(ui::ColorRef c);
  const ui::ColorRef& activeColor() const { return activeColor_; }
  void setActiveColor(ui::ColorRef c) { activeColor_ = std::move(c); }
  const ui::ColorRef& onTintColor() const { return onTintColor_; }
  void setOnTintColor(ui::ColorRef c);
  const ui::ColorRef& borderColor() const { return borderColor_; }
  void setBorderColor(ui::ColorRef c);
  const ui::ColorRef& thumbTintColor() const { return thumbTintColor_; }
  void setThumbTintColor(ui::ColorRef c);
  const ui::ColorRef& shadowColor() const { return shadowColor_; }
  void setShadowColor(ui::ColorRef c);
  // Other names of the on tint and the knob colour.
  const ui::ColorRef& onColor() const { return onTintColor_; }
  void setOnColor(ui::ColorRef c) { setOnTintColor(std::move(c)); }
  const ui::ColorRef& knobColor() const { return thumbTintColor_; }
  void setKnobColor(ui::ColorRef c) { setThumbTintColor(std::move(c)); }
  const ui::ImageRef& onImage() const { return onImage_; }
  void setOnImage(ui::ImageRef i);
  const ui::ImageRef& offImage() const { return offImage_; }
  void setOffImage(ui::ImageRef i);
  bool isRounded() const { return isRounded_; }
  void setIsRounded(bool r);

  // Inner parts, for the rows that host the switch and for tests.
  const std::shared_ptr<ui::View>& background() const { return background_; }
  const std::shared_ptr<ui::View>& knob() const { return knob_; }
  const std::shared_ptr<ui::ImageView>& onImageView() const { return onImageView_; }
  const std::shared_ptr<ui::ImageView>& offImageView() const { return offImageView_; }
  bool currentVisualValue() const { return currentVisualValue_; }
  bool isAnimating() const { return isAnimating_; }

  bool beginTrackingWithTouch(ui::Touch& touch, ui::Event* event) override;
  bool continueTrackingWithTouch(ui::Touch& touch, ui::Event* event) override;
  void endTrackingWithTouch(ui::Touch* touch, ui::Event* event) override;
  void cancelTrackingWithEvent(ui::Event* event) override;
  void layoutSubviews() override;

 protected:
  // frame: empty gives 50 x 30; shadow: the knob's default shadow colour.
  FlatSwitchControl(const ui::Rect& frame, ui::ColorRef shadow);

 private:
  void setup(ui::ColorRef shadow);
  void runAnimated(bool animated, const std::function<void()>& changes);
  double knobWidth() const;
  bool on_ = false;
  bool currentVisualValue_ = false;
  bool startTrackingValue_ = false;
  bool didChangeWhileTracking_ = false;
  bool isAnimating_ = false;
  bool isRounded_ = true;
  bool trackingTouch_ = false;
  ui::ColorRef inactiveColor_, activeColor_, onTintColor_, borderColor_, thumbTintColor_, shadowColor_;
  ui::ImageRef onImage_, offImage_;
  std::shared_ptr<ui::View> background_;
  std::shared_ptr<ui::View> knob_;
  std::shared_ptr<ui::ImageView> onImageView_;
  std::shared_ptr<ui::ImageView> offImageView_;
};
