/*
 * Places a button's image to the right of its title on each layout pass, through a static routine
 * that takes the text width rule as a function so that other buttons can share it.
 */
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
  // The base layout goes first, since the frames set below must have the last word.
  QVRXButton::layoutSubviews();
  // The title's width in its font at the image view's height, rounded up.
  layOutIconRight(*this, compact_, 0, [](const ui::Label& title, double imageHeight) {
    if (!title.font()) return 0.0;
    ui::Size s = ui::TextMeasurer::current().boundingSize(title.text(), *title.font(), {1000, imageHeight});
    return ui::ceilSingle(s.width);
  });
}

void QVIconRightButton::layOutIconRight(ui::Button& button, bool compact, double leftOffset,
                                        double (*textWidth)(const ui::Label& title, double imageHeight)) {
  double w = button.bounds().width(), h = button.bounds().height();
  auto image = button.imageView();
  auto title = button.titleLabel();
  image->setContentMode(ui::ContentMode::Center);
  image->setFrame({w - 23, 0, 20, h});
  title->setFrame({0, 0, w - 20, h});
  if (!compact) return;
  const double width = textWidth(*title, image->frame().height());
  // With w = 200, text width 60 and no offset, x = 60 and the image starts at 123. The 3-point gap
  // is not part of the centring sum. Only the origins move; the title label keeps its width of w -
  // 20.
  double x = leftOffset + (w - width - 20) * 0.5;
  ui::Rect tf = title->frame();
  title->setFrame({x, tf.y(), tf.width(), tf.height()});
  ui::Rect imf = image->frame();
  image->setFrame({x + width + 3, imf.y(), imf.width(), imf.height()});
}
