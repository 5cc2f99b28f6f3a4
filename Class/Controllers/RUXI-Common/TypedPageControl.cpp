/*
 * Picks the dot images from the type and hands them to the base control at construction. The two
 * getters load each image on first read and keep it, so type_ must be set before they run.
 */
#include "Class/Controllers/RUXI-Common/TypedPageControl.h"

TypedPageControl::TypedPageControl(const ui::Rect& frame, long type) : ui::ImagePageControl(frame), type_(type) {
  setBackgroundColor(ui::Color::clearColor());
  normal_ = nullptr;
  highlighted_ = nullptr;
  setUserInteractionEnabled(false);
  setDotImage(imagePageStateNormal());
  setCurrentDotImage(imagePageStateHighlighted());
}

const ui::ImageRef& TypedPageControl::imagePageStateNormal() {
  // A type outside 0 to 2 matches no condition and leaves the image null.
  if (!normal_) {
    if (type_ == 0 || type_ == 1) normal_ = ui::Image::imageNamed("pagecontrol_dark_icon");
    if (type_ == 2) normal_ = ui::Image::imageNamed("pagecontrol_light_icon");
  }
  return normal_;
}

const ui::ImageRef& TypedPageControl::imagePageStateHighlighted() {
  if (!highlighted_) {
    if (type_ == 0) highlighted_ = ui::Image::imageNamed("pagecontrol_black_icon_h");
    if (type_ == 1) highlighted_ = ui::Image::imageNamed("pagecontrol_red_icon_h");
    if (type_ == 2) highlighted_ = ui::Image::imageNamed("pagecontrol_light_icon_h");
  }
  return highlighted_;
}
