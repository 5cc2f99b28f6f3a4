/*
 * Lays out a button with its icon after the title by handing the work to QVIconRightButton's
 * shared layout, together with this class's own way of measuring the title. Both setters request a
 * new layout because their values are read only there.
 */
#include "Class/Controllers/RUXI-Common/HJIconRightButton.h"

#include "Class/Controllers/RUXI-Common/QVIconRightButton.h"

#include "Platform/UI/ImageView.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/TextMeasurer.h"

HJIconRightButton::HJIconRightButton(const ui::Rect& frame) : ui::Button(frame) {
  imageView()->setContentMode(ui::ContentMode::Center);
}

void HJIconRightButton::setCompact(bool c) {
  compact_ = c;
  setNeedsLayout();
}

void HJIconRightButton::setLeftOffset(double o) {
  leftOffset_ = o;
  setNeedsLayout();
}

void HJIconRightButton::layoutSubviews() {
  // The standard layout runs first so that the shared one has the last word on the frames.
  ui::Button::layoutSubviews();
  // The title's unconstrained single-line width.
  QVIconRightButton::layOutIconRight(*this, compact_, leftOffset_, [](const ui::Label& title, double) {
    // A title without a font measures as zero.
    return title.font() ? ui::TextMeasurer::current().lineWidth(title.text(), *title.font()) : 0.0;
  });
}
