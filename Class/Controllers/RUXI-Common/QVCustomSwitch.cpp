/*
 * Turns one number, percent_ (0 is off, 1 is on, values between occur during a drag), into the
 * positions of the knob and the two strips. setOn and the touch handlers change percent_ and ask
 * for layout; layoutSubviews then slides the parts. A touch runs from touchesBegan, which notes
 * the starting value, through touchesMoved to touchesEnded or touchesCancelled, which both settle
 * percent_ through setOn and give the ancestors their gestures back.
 */
#include "Class/Controllers/RUXI-Common/QVCustomSwitch.h"

#include <algorithm>

#include "Platform/Foundation/Guard.h"
#include "Platform/UI/GestureRecognizer.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/Touch.h"

QVCustomSwitch::QVCustomSwitch(const std::string& onKnobImageName, const std::string& offKnobImageName,
                               const std::string& onThumbImageName, const std::string& offThumbImageName,
                               const std::string& borderImageName, const std::optional<std::string>& onText,
                               const std::optional<std::string>& offText) {
  onThumbImageView_ = std::make_shared<ui::ImageView>(ui::Image::imageNamed(onThumbImageName));
  offThumbImageView_ = std::make_shared<ui::ImageView>(ui::Image::imageNamed(offThumbImageName));
  knobImageView_ = std::make_shared<ui::ImageView>(ui::Rect{});
  onKnobImage_ = ui::Image::imageNamed(onKnobImageName);
  offKnobImage_ = ui::Image::imageNamed(offKnobImageName);
  if (onText) {
    onTextLabel_ = std::make_shared<ui::Label>();
    onTextLabel_->setText(*onText);
  }
  if (offText) {
    offTextLabel_ = std::make_shared<ui::Label>();
    offTextLabel_->setText(*offText);
  }
  // The off strip's image sets the size of the whole switch; radius_ is later taken from that
  // height.
  setFrame(offThumbImageView_->bounds());
  borderImageView_ = std::make_shared<ui::ImageView>(ui::Image::imageNamed(borderImageName));
  // The order of adding is the stacking order: border over strips, knob over border, labels on
  // top.
  addSubview(onThumbImageView_);
  addSubview(offThumbImageView_);
  addSubview(borderImageView_);
  addSubview(knobImageView_);
  if (onTextLabel_) addSubview(onTextLabel_);
  if (offTextLabel_) addSubview(offTextLabel_);
  setClipsToBounds(true);
  setOn(false);
  radius_ = bounds().height() / 2;
  layer().setCornerRadius(radius_);
}

void QVCustomSwitch::setOn(bool on) {
  percent_ = on ? 1 : 0;
  const ui::ImageRef& image = on ? onKnobImage_ : offKnobImage_;
  knobImageView_->setImage(image);
  // The frame takes the new image's size, zero for a null image. x is kept only until placeParts
  // sets it in the next layout.
  ui::Rect k = knobImageView_->frame();
  ui::Size s = image ? image->size() : ui::Size{};
  knobImageView_->setFrame({k.x(), k.y(), s.width, s.height});
  setNeedsLayout();
}

void QVCustomSwitch::hideNoNeedSubviews() {
  // Exact comparison works because setOn and the clamp in touchesMoved give exactly 0 and 1 at the
  // ends; anywhere between, both strips stay visible.
  if (percent_ == 0) onThumbImageView_->setHidden(true);
  if (percent_ == 1) offThumbImageView_->setHidden(true);
}

void QVCustomSwitch::placeParts() {
  // With a width of 80 and a knob of 30, free is 50. At percent_ 1 the knob is at 50, the off
  // strip at 52 and the on strip at 0; at percent_ 0 they are at 0, 2 and -50.
  double free = bounds().width() - knobImageView_->frame().width();
  double knobLeft = free * percent_;
  auto moveX = [](ui::View& v, double x) {
    ui::Rect f = v.frame();
    v.setFrame({x, f.y(), f.width(), f.height()});
  };
  moveX(*knobImageView_, knobLeft);
  moveX(*offThumbImageView_, knobLeft + 2);
  moveX(*onThumbImageView_, knobLeft - free);
}

void QVCustomSwitch::layoutSubviews() {
  // Both strips must show while the parts slide, so an animated pass hides one only on completion,
  // by the percent_ of that moment.
  onThumbImageView_->setHidden(false);
  offThumbImageView_->setHidden(false);
  if (animated_) {
    ui::View::animate(
        kAnimationDuration, [this] { placeParts(); },
        fnd::guard(this, [](QVCustomSwitch& self, bool) { self.hideNoNeedSubviews(); }));
  } else {
    placeParts();
    hideNoNeedSubviews();
  }
  animated_ = false;
}

void QVCustomSwitch::touchesBegan(const std::vector<std::shared_ptr<ui::Touch>>& touches, ui::Event* event) {
  disabledGesturesInSuperViews_.clear();
  gesturesDisabledByTouch_.clear();
  startOn_ = isOn();
  for (ui::View* v = superviewPtr(); v; v = v->superviewPtr()) {
    for (const auto& g : v->gestureRecognizers()) {
      if (!g->isEnabled()) {
        disabledGesturesInSuperViews_.push_back(g);
      } else {
        g->setEnabled(false);
        gesturesDisabledByTouch_.push_back(g);
      }
    }
  }
  ui::Control::touchesBegan(touches, event);
}

void QVCustomSwitch::touchesMoved(const std::vector<std::shared_ptr<ui::Touch>>& touches, ui::Event* event) {
  if (touches.empty()) return;
  tracking_ = true;
  double free = bounds().width() - knobImageView_->frame().width();
  ui::Point p = touches.front()->locationInView(this);
  // The radius is taken off so that the knob's middle follows the finger when the knob is as wide
  // as the switch is high: width 80, knob 30, radius 15 and a touch at 40 give 25 / 50 = 0.5. The
  // check on free avoids dividing by zero.
  percent_ = free > 0 ? std::clamp((p.x - radius_) / free, 0.0, 1.0) : 0;
  setNeedsLayout();
  ui::Control::touchesMoved(touches, event);
}

void QVCustomSwitch::restoreAncestorGestures() {
  // Only the recognisers this touch disabled come back on; those that were off
  // before it stay off.
  for (const auto& weak : gesturesDisabledByTouch_)
    if (auto g = weak.lock()) g->setEnabled(true);
  gesturesDisabledByTouch_.clear();
  disabledGesturesInSuperViews_.clear();
}

void QVCustomSwitch::touchesEnded(const std::vector<std::shared_ptr<ui::Touch>>& touches, ui::Event* event) {
  auto self = shared_from_this();
  restoreAncestorGestures();
  // A drag goes to the nearer end, with exactly 0.5 going off; a tap without movement flips the
  // value.
  bool on = tracking_ ? percent_ > 0.5 : percent_ == 0;
  setOn(on);
  tracking_ = false;
  // Lasts for one layout pass, so the release glides while drags follow the finger directly.
  animated_ = true;
  setNeedsLayout();
  ui::Control::touchesEnded(touches, event);
  sendActionsForControlEvents(ui::ControlEvent::ValueChanged);
}

void QVCustomSwitch::touchesCancelled(const std::vector<std::shared_ptr<ui::Touch>>& touches, ui::Event* event) {
  restoreAncestorGestures();
  tracking_ = false;
  // Drops the drag's position for the value held at touch down; no value-changed is sent from
  // here.
  setOn(startOn_);
  ui::Control::touchesCancelled(touches, event);
}
