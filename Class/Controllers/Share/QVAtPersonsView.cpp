#include "Class/Controllers/Share/QVAtPersonsView.h"

#include "Platform/UI/Button.h"
#include "Platform/UI/Font.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/Label.h"
#include "QVCore/VyCore/Core/Theme/UIView+Theme.h"

QVAtPersonsView::QVAtPersonsView(const ui::Rect& frame) : ui::View(frame) {
  const double w = bounds().width();
  const double h = bounds().height();
  setBackgroundColor(ui::Color::whiteColor());
  borderView_ = std::make_shared<ui::ImageView>(bounds());
  UIImageViewTheme::setThemeUIType(*borderView_, "|Root|Border|GrayBorderImageView");
  replyButton_ = std::make_shared<ui::Button>(ui::Rect{5, (h - 22) / 2, 30, 22}, ui::ButtonType::Custom);
  UIButtonTheme::setThemeUIType(*replyButton_, "|Root|Comment|ReplyButton");
  replyButton_->setUserInteractionEnabled(false);
  textLabel_ = std::make_shared<ui::Label>(ui::Rect{40, 0, w - 40 - h, h});
  textLabel_->setFont(ui::Font::systemFont(12));
  textLabel_->setTextColor(ui::Color::darkGrayColor());
  textLabel_->setBackgroundColor(ui::Color::clearColor());
  closeButton_ = std::make_shared<ui::Button>(ui::Rect{w - h, 0, h, h}, ui::ButtonType::Custom);
  closeButton_->setTitle("×", ui::ControlState::Normal);
  closeButton_->setTitleColor(ui::Color::grayColor(), ui::ControlState::Normal);
  addSubview(borderView_);
  addSubview(replyButton_);
  addSubview(textLabel_);
  addSubview(closeButton_);
}
