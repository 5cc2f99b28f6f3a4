#include "Class/Controllers/RUXI-Common/QVIconRightButton.h"

#include "Platform/UI/ImageView.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/TextMeasurer.h"

QVIconRightButton::QVIconRightButton(const ui::Rect& frame) : QVRXButton(frame) {}

void QVIconRightButton::setCompact(bool c) {
  compact_ = c;
  setNeedsLayout();
}

void QVIconRightButton::layoutSubviews() {
  QVRXButton::layoutSubviews();
  double w = bounds().width(), h = bounds().height();
  auto image = imageView();
  auto title = titleLabel();
  image->setContentMode(ui::ContentMode::Center);
  image->setFrame({w - 23, 0, 20, h});
  title->setFrame({0, 0, w - 20, h});
  if (!compact_) return;
  // The title's width in its font at the image view's height, rounded up.
  double textWidth = 0;
  if (title->font()) {
    ui::Size s =
        ui::TextMeasurer::current().boundingSize(title->text(), *title->font(), {1000, image->frame().height()});
    textWidth = ui::ceilSingle(s.width);
  }
  double x = (w - textWidth - 20) * 0.5;
  ui::Rect tf = title->frame();
  title->setFrame({x, tf.y(), tf.width(), tf.height()});
  ui::Rect imf = image->frame();
  image->setFrame({x + textWidth + 3, imf.y(), imf.width(), imf.height()});
}
