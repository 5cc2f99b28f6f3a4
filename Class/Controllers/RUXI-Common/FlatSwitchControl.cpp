/*
 * Draws and drives an on/off switch from three stacked layers: a track, two pictures and a knob.
 * The committed value on_ changes in setOn, while showOn and showOff change only the look and
 * currentVisualValue_, so a drag can preview a value before the finger lifts. A touch runs begin,
 * continue and then end or cancel; trackingTouch_ stretches the knob meanwhile, and end commits
 * the value. Moves go through runAnimated, whose isAnimating_ flag keeps layoutSubviews from
 * overwriting a running animation.
 */
#include "Class/Controllers/RUXI-Common/FlatSwitchControl.h"

#include "Platform/Foundation/Guard.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/Touch.h"

// An empty frame is replaced before the base class receives it, because setup derives sizes and
// radii from frame().
FlatSwitchControl::FlatSwitchControl(const ui::Rect& frame, ui::ColorRef shadow)
    : ui::Control(frame.isEmpty() ? ui::Rect{0, 0, 50, 30} : frame) {
  setup(std::move(shadow));
}

void FlatSwitchControl::setup(ui::ColorRef shadow) {
  double w = frame().width(), h = frame().height();
  on_ = false;
  isRounded_ = true;
  inactiveColor_ = ui::Color::clearColor();
  activeColor_ = ui::Color::rgb(0.89, 0.89, 0.89);
  onTintColor_ = ui::Color::rgb(0.30, 0.85, 0.39);
  borderColor_ = ui::Color::rgb(0.89, 0.89, 0.91);
  thumbTintColor_ = ui::Color::whiteColor();
  shadowColor_ = std::move(shadow);
  currentVisualValue_ = false;

  // With the default 50 x 30 frame the track radius is 15, the knob is 28 points square with
  // radius 14, and each picture area is 20 wide.
  background_ = std::make_shared<ui::View>(ui::Rect{0, 0, w, h});
  background_->setBackgroundColor(ui::Color::clearColor());
  background_->layer().setCornerRadius(h / 2);
  background_->layer().setBorderColor(borderColor_);
  background_->layer().setBorderWidth(1);
  // The track and the knob take no touches themselves, so the control does the tracking.
  background_->setUserInteractionEnabled(false);
  addSubview(background_);

  // The on picture fills the left part, which the knob leaves free when on; the off picture starts
  // at x = h for the opposite case.
  onImageView_ = std::make_shared<ui::ImageView>(ui::Rect{0, 0, w - h, h});
  onImageView_->setAlpha(0);
  onImageView_->setContentMode(ui::ContentMode::Center);
  addSubview(onImageView_);
  offImageView_ = std::make_shared<ui::ImageView>(ui::Rect{h, 0, w - h, h});
  offImageView_->setAlpha(1);
  offImageView_->setContentMode(ui::ContentMode::Center);
  addSubview(offImageView_);

  knob_ = std::make_shared<ui::View>(ui::Rect{1, 1, h - 2, h - 2});
  knob_->setBackgroundColor(thumbTintColor_);
  knob_->layer().setCornerRadius(h / 2 - 1);
  knob_->layer().setShadowColor(shadowColor_);
  knob_->layer().setShadowRadius(2);
  knob_->layer().setShadowOpacity(0.5);
  knob_->layer().setShadowOffset({0, 3});
  knob_->setClipsToBounds(false);
  knob_->setUserInteractionEnabled(false);
  // Added last so that the knob lies above the track and both pictures.
  addSubview(knob_);
  isAnimating_ = false;
}

// At rest the knob is 2 points less than the height; a touch adds 5. For a height of 30 that is
// 28, or 33 while touched.
double FlatSwitchControl::knobWidth() const {
  double k = bounds().height() - 2;
  return trackingTouch_ ? k + 5 : k;
}

void FlatSwitchControl::runAnimated(bool animated, const std::function<void()>& changes) {
  if (!animated) {
    changes();
    return;
  }
  // Set before the animation starts, so a layout pass during it returns early; the completion
  // clears it.
  isAnimating_ = true;
  ui::View::animate(kAnimationDuration, 0,
                    ui::AnimationOption::CurveEaseOut | ui::AnimationOption::BeginFromCurrentState, changes,
                    fnd::guard(this, [](FlatSwitchControl& self, bool) { self.isAnimating_ = false; }));
}

void FlatSwitchControl::setOn(bool on, bool animated) {
  on_ = on;
  if (on)
    showOn(animated);
  else
    showOff(animated);
}

void FlatSwitchControl::showOn(bool animated) {
  double w = bounds().width(), kw = knobWidth();
  runAnimated(animated, [this, w, kw] {
    ui::Rect k = knob_->frame();
    // Keeps a 1-point gap at the right edge: for width 50 the knob sits at x = 21 when 28 wide,
    // and at 16 when stretched to 33.
    knob_->setFrame({w - (kw + 1), k.y(), kw, k.height()});
    background_->setBackgroundColor(onTintColor_);
    background_->layer().setBorderColor(onTintColor_);
    onImageView_->setAlpha(1);
    offImageView_->setAlpha(0);
  });
  // Updated at once, not when the animation finishes, since endTrackingWithTouch may read it
  // straight away.
  currentVisualValue_ = true;
}

void FlatSwitchControl::showOff(bool animated) {
  double kw = knobWidth();
  // Read at the call, so the fill matches the touch state then: the active colour under a finger,
  // the inactive one otherwise.
  bool tracking = trackingTouch_;
  runAnimated(animated, [this, kw, tracking] {
    ui::Rect k = knob_->frame();
    knob_->setFrame({1, k.y(), kw, k.height()});
    background_->setBackgroundColor(tracking ? activeColor_ : inactiveColor_);
    background_->layer().setBorderColor(borderColor_);
    onImageView_->setAlpha(0);
    offImageView_->setAlpha(1);
  });
  currentVisualValue_ = false;
}

bool FlatSwitchControl::beginTrackingWithTouch(ui::Touch& touch, ui::Event* event) {
  trackingTouch_ = true;
  startTrackingValue_ = on_;
  didChangeWhileTracking_ = false;
  // The same stretched width that knobWidth gives while tracking. When on, x moves left to hold
  // the right edge; when off, x stays and the knob grows rightwards.
  double active = bounds().height() - 2 + 5;
  bool on = on_;
  double w = bounds().width();
  runAnimated(true, [this, on, active, w] {
    ui::Rect k = knob_->frame();
    if (on) {
      knob_->setFrame({w - (active + 1), k.y(), active, k.height()});
      background_->setBackgroundColor(onTintColor_);
    } else {
      knob_->setFrame({k.x(), k.y(), active, k.height()});
      background_->setBackgroundColor(activeColor_);
    }
  });
  return true;
}

bool FlatSwitchControl::continueTrackingWithTouch(ui::Touch& touch, ui::Event* event) {
  ui::Point p = touch.locationInView(this);
  // The finger's half of the control picks the look; exactly the middle counts as off.
  if (p.x > bounds().width() / 2) {
    showOn(true);
    // Once set, this stays set for the whole touch. Dragging from off to the right and back
    // therefore ends on the visual value, off, and not as a tap that toggles.
    if (!startTrackingValue_) didChangeWhileTracking_ = true;
  } else {
    showOff(true);
    if (startTrackingValue_) didChangeWhileTracking_ = true;
  }
  return true;
}

void FlatSwitchControl::endTrackingWithTouch(ui::Touch* touch, ui::Event* event) {
  // Cleared first, so that setOn measures the knob at its resting width and showOff uses the
  // inactive colour.
  trackingTouch_ = false;
  bool old = on_;
  // A touch that never reached the opposite half counts as a tap and flips the value; otherwise
  // the previewed value is committed.
  if (didChangeWhileTracking_)
    setOn(currentVisualValue_, true);
  else
    setOn(!on_, true);
  // A drag that returns to its starting value sends nothing.
  if (on_ != old) sendActionsForControlEvents(ui::ControlEvent::ValueChanged);
}

void FlatSwitchControl::cancelTrackingWithEvent(ui::Event* event) {
  trackingTouch_ = false;
  // on_ was never altered during tracking, so showing it again undoes any preview, and no event is
  // sent.
  if (on_)
    showOn(true);
  else
    showOff(true);
}

// Places the parts for the committed value with an unstretched knob; colours and picture alphas
// are left alone.
void FlatSwitchControl::layoutSubviews() {
  if (isAnimating_) return;
  double w = frame().width(), h = frame().height(), k = h - 2;
  background_->setFrame({0, 0, w, h});
  background_->layer().setCornerRadius(isRounded_ ? h / 2 : 2);
  onImageView_->setFrame({0, 0, w - h, h});
  offImageView_->setFrame({h, 0, w - h, h});
  knob_->setFrame(on_ ? ui::Rect{w - (k + 1), 1, k, k} : ui::Rect{1, 1, k, k});
  knob_->layer().setCornerRadius(isRounded_ ? h / 2 - 1 : 2);
}

void FlatSwitchControl::setInactiveColor(ui::ColorRef c) {
  inactiveColor_ = std::move(c);
  // While on or touched the track shows another colour, so the new one is only stored until
  // showOff next needs it.
  if (!on_ && !trackingTouch_) background_->setBackgroundColor(inactiveColor_);
}

void FlatSwitchControl::setOnTintColor(ui::ColorRef c) {
  onTintColor_ = std::move(c);
  if (on_ && !trackingTouch_) {
    background_->setBackgroundColor(onTintColor_);
    background_->layer().setBorderColor(onTintColor_);
  }
}

void FlatSwitchControl::setBorderColor(ui::ColorRef c) {
  borderColor_ = std::move(c);
  // When on, the border carries the on tint; the stored colour returns with showOff.
  if (!on_) background_->layer().setBorderColor(borderColor_);
}

void FlatSwitchControl::setThumbTintColor(ui::ColorRef c) {
  thumbTintColor_ = std::move(c);
  knob_->setBackgroundColor(thumbTintColor_);
}

void FlatSwitchControl::setShadowColor(ui::ColorRef c) {
  shadowColor_ = std::move(c);
  knob_->layer().setShadowColor(shadowColor_);
}

void FlatSwitchControl::setOnImage(ui::ImageRef i) {
  onImage_ = std::move(i);
  onImageView_->setImage(onImage_);
}

void FlatSwitchControl::setOffImage(ui::ImageRef i) {
  offImage_ = std::move(i);
  offImageView_->setImage(offImage_);
}

// Applies the same radii as layoutSubviews at once, without waiting for a layout pass; the square
// form uses 2 points for both parts.
void FlatSwitchControl::setIsRounded(bool r) {
  isRounded_ = r;
  double h = frame().height();
  background_->layer().setCornerRadius(r ? h / 2 : 2);
  knob_->layer().setCornerRadius(r ? h / 2 - 1 : 2);
}
