#include "Class/Controllers/RUXI-Common/HJIconRightButton.h"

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
  ui::Button::layoutSubviews();
  double w = bounds().width(), h = bounds().height();
  auto image = imageView();
  auto title = titleLabel();
  image->setContentMode(ui::ContentMode::Center);
  image->setFrame({w - 23, 0, 20, h});
  title->setFrame({0, 0, w - 20, h});
  if (!compact_) return;
  // The title's unconstrained single-line width.
  double textWidth = title->font() ? ui::TextMeasurer::current().lineWidth(title->text(), *title->font()) : 0;
  double x = leftOffset_ + (w - textWidth - 20) * 0.5;
  ui::Rect tf = title->frame();
  title->setFrame({x, tf.y(), tf.width(), tf.height()});
  ui::Rect imf = image->frame();
  image->setFrame({x + textWidth + 3, imf.y(), imf.width(), imf.height()});
}
