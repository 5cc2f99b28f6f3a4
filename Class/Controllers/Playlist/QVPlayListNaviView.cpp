/*
 * Builds the playlist's top bar from a background picture, a title and a back button. The view
 * only lays them out: its owner attaches the button's action and supplies the background picture
 * through the accessors.
 */
#include "Class/Controllers/Playlist/QVPlayListNaviView.h"

#include "Platform/Foundation/Localization.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/Color.h"
#include "Platform/UI/Font.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/Label.h"
#include "QVCore/VyCore/Core/Theme/UIView+Theme.h"

QVPlayListNaviView::QVPlayListNaviView(const ui::Rect& frame) : ui::View(frame) {
  setBackgroundColor(ui::Color::clearColor());
  const double top = 20;
  bgImageView_ = std::make_shared<ui::ImageView>(ui::Rect{0, 0, frame.width(), frame.height()});
  // 44 points stay free on both sides, so the title is centred in the bar and clear of the button:
  // at a width of 320 it spans 44 to 276.
  titleLabel_ = std::make_shared<ui::Label>(ui::Rect{44, top, frame.width() - 88, 44});
  titleLabel_->setBackgroundColor(ui::Color::clearColor());
  titleLabel_->setFont(ui::Font::boldSystemFont(18));
  titleLabel_->setTextColor(ui::Color::whiteColor());
  titleLabel_->setTextAlignment(ui::TextAlignment::Center);
  titleLabel_->setText(fnd::localizedString("播放列表"));
  leftButton_ = std::make_shared<ui::Button>(ui::Rect{0, top, 44, 44});
  UIButtonTheme::setThemeUIType(*leftButton_, "|Root|NavigationBar|WhiteBackButton");
  // Added first so that it lies behind the title and the button.
  addSubview(bgImageView_);
  addSubview(titleLabel_);
  addSubview(leftButton_);
}
