/*
 * Copies an item's state, theme and title onto the button and shows or hides a thin line view,
 * which starts hidden and is placed again on each layout pass.
 */
#include "Class/Controllers/RUXI-Common/RXCharacterButton.h"

#include "Class/Controllers/RUXI-Common/RXCharacterItem.h"
#include "Platform/UI/ImageView.h"
#include "QVCore/VyCore/Core/Theme/UIView+Theme.h"

RXCharacterButton::RXCharacterButton(const ui::Rect& frame) : ui::Button(frame) {
  underlineImageView_ = std::make_shared<ui::ImageView>(ui::Rect{0, 0, frame.width(), 1});
  UIImageViewTheme::setThemeUIType(*underlineImageView_, "|Root|TableView|SeperatorLightImageView");
  underlineImageView_->setHidden(true);
  addSubview(underlineImageView_);
}

void RXCharacterButton::updateWithCharacterItem(const std::shared_ptr<RXCharacterItem>& item) {
  characterItem_ = item;
  setHidden(false);
  // A null item is stored and the button is still shown, but it keeps the previous item's state,
  // theme, title and underline.
  if (!item) return;
  setEnabled(item->enabled);
  UIButtonTheme::setThemeUIType(*this, item->themeType);
  setTitle(item->title, ui::ControlState::Normal);
  underlineImageView_->setHidden(item->hidenUnderline);
}

void RXCharacterButton::layoutSubviews() {
  ui::Button::layoutSubviews();
  double w = bounds().width(), h = bounds().height();
  underlineImageView_->setFrame({-0.5, h - 1, w - 1, 1});
}
