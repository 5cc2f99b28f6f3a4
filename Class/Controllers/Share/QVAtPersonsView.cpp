/*
 * Builds a fixed row of subviews inside the frame it is given and fades the whole row in and out
 * through its alpha. Positions are worked out once in the constructor from the bounds. Adding or
 * removing the bar is left to its owner, since neither fade touches the superview.
 */
#include "Class/Controllers/Share/QVAtPersonsView.h"

#include "Platform/Foundation/Guard.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/Font.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/Label.h"
#include "QVCore/VyCore/Core/Theme/UIColor+RUXI.h"
#include "QVCore/VyCore/Core/Theme/UIView+Theme.h"

QVAtPersonsView::QVAtPersonsView(const ui::Rect& frame) : ui::View(frame) {
  const double w = bounds().width();
  const double h = bounds().height();
  setBackgroundColor(UIColorRUXI::ruxiWhiteColor());
  setUserInteractionEnabled(true);
  borderView_ = std::make_shared<ui::ImageView>(bounds());
  UIImageViewTheme::setThemeUIType(*borderView_, "|Root|Border|GrayBorderImageView");
  // Centred by height: in a bar 40 high the icon starts at y = 9.
  replyButton_ = std::make_shared<ui::Button>(ui::Rect{5, (h - 22) / 2, 30, 22}, ui::ButtonType::Custom);
  UIButtonTheme::setThemeUIType(*replyButton_, "|Root|Comment|ReplyButton");
  // Only an icon here, so it takes no touches itself.
  replyButton_->setUserInteractionEnabled(false);
  textLabel_ = std::make_shared<ui::Label>(ui::Rect{35, 0, 270, h});
  UILabelTheme::setThemeUIType(*textLabel_, "|Root|Comment|AtLabel");
  closeButton_ = std::make_shared<ui::Button>(ui::Rect{w - 50, 0, 50, h}, ui::ButtonType::Custom);
  UIButtonTheme::setThemeUIType(*closeButton_, "|Root|Comment|AtCloseButton");
  addSubview(borderView_);
  addSubview(replyButton_);
  addSubview(textLabel_);
  addSubview(closeButton_);
}

void QVAtPersonsView::appearWithAnimated(bool) {
  // The fade needs a start at 0, whatever alpha the bar had before.
  setAlpha(0);
  ui::View::animate(0.2, fnd::guard(this, [](QVAtPersonsView& v) { v.setAlpha(1); }));
}

void QVAtPersonsView::dismissWithAnimated(bool) {
  setAlpha(1);
  ui::View::animate(0.2, fnd::guard(this, [](QVAtPersonsView& v) { v.setAlpha(0); }));
}
