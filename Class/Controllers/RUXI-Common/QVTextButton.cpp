/*
 * Stacks two labels of its own as subviews of the button, rather than using the button's built-in
 * title. Their frames are worked out from the frame given to the constructor, and this class has
 * no layout step that recomputes them, so the final size should be passed at creation.
 */
#include "Class/Controllers/RUXI-Common/QVTextButton.h"

#include "Platform/UI/Font.h"
#include "Platform/UI/Label.h"
#include "QVCore/VyCore/Core/Theme/UIColor+RUXI.h"

QVTextButton::QVTextButton(const ui::Rect& frame) : QVRXButton(frame) {
  double w = frame.width(), h = frame.height();
  firstTitleLabel_ = std::make_shared<ui::Label>(ui::Rect{0, 0, w, h / 2});
  firstTitleLabel_->setTextAlignment(ui::TextAlignment::Left);
  firstTitleLabel_->setBackgroundColor(ui::Color::clearColor());
  firstTitleLabel_->setFont(ui::Font::boldSystemFont(13));
  firstTitleLabel_->setTextColor(ui::Color::blackColor());
  // Only the first title shrinks its font to fit a narrow button; the subtitle keeps size 13.
  firstTitleLabel_->setAdjustsFontSizeToFitWidth(true);
  addSubview(firstTitleLabel_);
  subTitleLabel_ = std::make_shared<ui::Label>(ui::Rect{0, h / 2, w, h / 2});
  subTitleLabel_->setTextAlignment(ui::TextAlignment::Left);
  subTitleLabel_->setBackgroundColor(ui::Color::clearColor());
  subTitleLabel_->setFont(ui::Font::systemFont(13));
  subTitleLabel_->setTextColor(UIColorRUXI::ruxiDarkGrayColor());
  addSubview(subTitleLabel_);
}

std::shared_ptr<QVTextButton> QVTextButton::buttonWithTitle(const std::string& title, const std::string& subTitle,
                                                            const ui::Rect& frame) {
  auto button = std::make_shared<QVTextButton>(frame);
  button->firstTitleLabel_->setText(title);
  button->subTitleLabel_->setText(subTitle);
  button->setShowsTouchWhenHighlighted(false);
  return button;
}

// Changes the upper line alone; the subtitle is reached through its label accessor.
void QVTextButton::setFirstTitle(const std::string& title) { firstTitleLabel_->setText(title); }
