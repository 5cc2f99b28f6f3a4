/*
 * Sets up the slider in one of two modes, chosen by the thumb flag. With a thumb, touch actions
 * keep dragging_ up to date and setValue consults it; without one, touches are off and those
 * actions are not installed.
 */
#include "Class/Controllers/RUXI-Common/QVSlider.h"

#include "Class/RUXI-Common/Images/UIImage+Drawing.h"
#include "Platform/UI/Image.h"

namespace {
// Gives null when the image is missing; otherwise the image stretches sideways past a 1-point left
// cap.
ui::ImageRef trackImage(const std::string& name) {
  auto image = ui::Image::imageNamed(name);
  return image ? image->stretchable(1, 0) : nullptr;
}
}  // namespace

QVSlider::QVSlider(const ui::Rect& frame, bool thumb, bool white)
    : ui::Slider({frame.x() - 2, frame.y(), frame.width() + 4, frame.height()}), thumb_(thumb) {
  setMinimumTrackImage(trackImage(white ? "slider_feed_max_white" : "slider_feed_max.png"));
  setMaximumTrackImage(trackImage(white ? "slider_feed_min_white" : "slider_feed_min.png"));
  setMaximumValue(1);
  if (thumb) {
    setThumbImage(ui::Image::imageNamed("slider_default_handle"));
    // The slider owns these actions, so they may hold it plainly.
    addTarget(
        nullptr, "dragBegin:", [this](const fnd::ObjectRef& sender) { dragBegin(sender); },
        ui::ControlEvent::TouchDown);
    // A finger may lift away from the slider, so both kinds of release clear dragging_; while it
    // stays set, setValue drops every value.
    addTarget(
        nullptr, "dragEnd:", [this](const fnd::ObjectRef& sender) { dragEnd(sender); },
        ui::ControlEvent::TouchUpInside | ui::ControlEvent::TouchUpOutside);
  } else {
    setThumbImage(UIImageDrawing::imageWithColor(ui::Color::clearColor()));
    setUserInteractionEnabled(false);
  }
}

void QVSlider::setValue(double v, bool animated) {
  if (dragging_) return;
  ui::Slider::setValue(v, animated);
}
