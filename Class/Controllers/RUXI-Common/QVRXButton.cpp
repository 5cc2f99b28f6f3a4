/*
 * Touch-down arms a default interval, touch-up either passes the tap to the base button or turns
 * it into a cancel, and an accepted tap starts a one-shot timer that ends in enableTouch. Both
 * halves meet in shouldProcessTouch_, the gate that the timer reopens.
 */
#include "Class/Controllers/RUXI-Common/QVRXButton.h"

#include "Platform/UI/Touch.h"

QVRXButton::~QVRXButton() { stopTimer(); }

void QVRXButton::stopTimer() {
  if (touchIntervalTimer_) touchIntervalTimer_->invalidate();
  touchIntervalTimer_.reset();
}

void QVRXButton::setTouchInterval(double interval) {
  stopTimer();
  shouldProcessTouch_ = true;
  touchInterval_ = interval;
  touchIntervalEnabled_ = interval != 0;
}

void QVRXButton::setTouchIntervalEnabled(bool enabled) {
  touchIntervalEnabled_ = enabled;
  if (!enabled) {
    stopTimer();
    shouldProcessTouch_ = true;
  }
}

void QVRXButton::setEnabled(bool e) {
  ui::Button::setEnabled(e);
  previouslyEnabled_ = e;
}

void QVRXButton::enableTouch() {
  shouldProcessTouch_ = true;
  setEnabled(previouslyEnabled_);
}

void QVRXButton::touchesBegan(const std::vector<std::shared_ptr<ui::Touch>>& touches, ui::Event* event) {
  // Only a zero interval is replaced: calling setTouchInterval during the quiet time would reopen
  // the gate and let the second tap through.
  if (isUserInteractionEnabled() && !isHidden() && isEnabled() && touchInterval_ == 0) setTouchInterval(0.2);
  ui::Button::touchesBegan(touches, event);
}

void QVRXButton::touchesEnded(const std::vector<std::shared_ptr<ui::Touch>>& touches, ui::Event* event) {
  if (!isUserInteractionEnabled() || isHidden() || !isEnabled()) return;
  auto self = shared_from_this();
  bool inside = false;
  ui::View* parent = superviewPtr();
  for (auto& t : touches) {
    ui::Point p = t->locationInView(parent);
    if (frame().contains(p)) inside = true;
  }
  if (!(shouldProcessTouch_ && inside)) {
    ui::Button::touchesCancelled(touches, event);
    return;
  }
  ui::Button::touchesEnded(touches, event);
  if (touchIntervalEnabled_ && touchInterval_ != 0) {
    stopTimer();
    shouldProcessTouch_ = false;
    previouslyEnabled_ = isEnabled();
    // Calls the base setter, since the override would store false in previouslyEnabled_ and
    // enableTouch could then not bring the enabled state back.
    ui::Button::setEnabled(previouslyEnabled_ && !disableWhenTouchDisabled_);
    // The weak reference keeps a pending timer from prolonging the button's life.
    std::weak_ptr<QVRXButton> weak = std::static_pointer_cast<QVRXButton>(self);
    touchIntervalTimer_ = fnd::RunLoop::main().scheduleTimer(
        touchInterval_, false,
        [weak](fnd::Timer&) {
          if (auto b = weak.lock()) b->enableTouch();
        },
        fnd::kDefaultRunLoopMode);
  }
}
