/*
 * Replaces the base class's side-by-side arrangement with a vertical one on each layout pass,
 * using margins whose setters request a new pass.
 */
#include "Class/Controllers/RUXI-Common/QVVerticalTextButton.h"

#include "Platform/UI/ImageView.h"
#include "Platform/UI/Label.h"

QVVerticalTextButton::QVVerticalTextButton(const ui::Rect& frame) : QVRXButton(frame) {
  titleLabel()->setTextAlignment(ui::TextAlignment::Center);
  imageView()->setContentMode(ui::ContentMode::Center);
}

std::shared_ptr<QVVerticalTextButton> QVVerticalTextButton::swipeOperationButtonWithFrame(const ui::Rect& frame) {
  auto button = std::make_shared<QVVerticalTextButton>(frame);
  button->setTextHeight(20);
  button->setTopMargin(8);
  return button;
}

void QVVerticalTextButton::layoutSubviews() {
  // The base layout runs first so that the frames set below are the ones that remain.
  QVRXButton::layoutSubviews();
  double w = bounds().width(), h = bounds().height();
  // The picture gets the height left over: at height 80, text 20 and top margin 8 it is 52 high,
  // and the title starts at 60.
  imageView()->setFrame({0, topMargin_, w, h - textHeight_ - topMargin_ - middleMargin_ - bottomMargin_});
  titleLabel()->setFrame({0, h - bottomMargin_ - textHeight_, w, textHeight_});
  titleLabel()->setBackgroundColor(ui::Color::clearColor());
}
