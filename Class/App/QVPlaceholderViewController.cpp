#include "Class/App/QVPlaceholderViewController.h"

#include "Platform/UI/Color.h"
#include "Platform/UI/Font.h"
#include "Platform/UI/Label.h"
#include "QVCore/VyCore/Core/Categories/UIView+Tools.h"

QVPlaceholderViewController::QVPlaceholderViewController() = default;

void QVPlaceholderViewController::setText(const std::string& text) {
  text_ = text;
  if (textLabel_) {
    textLabel_->setText(text);
    textLabel_->setHidden(text.empty());
  }
}

void QVPlaceholderViewController::viewDidLoad() {
  QVRXBaseViewController::viewDidLoad();
  textLabel_ = std::make_shared<ui::Label>(ui::Rect{});
  textLabel_->setTextAlignment(ui::TextAlignment::Center);
  textLabel_->setFont(ui::Font::systemFont(15));
  textLabel_->setTextColor(ui::Color::grayColor());
  textLabel_->setText(text_);
  textLabel_->setHidden(text_.empty());
  view()->addSubview(textLabel_);
}

void QVPlaceholderViewController::viewWillLayoutSubviews() {
  QVRXBaseViewController::viewWillLayoutSubviews();
  const ui::Rect b = view()->bounds();
  textLabel_->setFrame(RoundedRectMake(0, b.height() * 0.5 - 20, b.width(), 40));
}
