/*
 * Styles a button from its item and positions icon and title by hand. The constructor runs
 * uiSettings, which ends up in the resting look; afterwards the tab bar switches looks through
 * setTabHighLighted, and each layout pass sets the frames again. A null item is tolerated
 * throughout and gives a button without icon or title.
 */
#include "Class/Controllers/RUXI-Common/QVTabBarButton.h"

#include "Class/Controllers/RUXI-Common/QVTabBarItem.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/Label.h"
#include "QVCore/VyCore/Core/Theme/UIColor+RUXI.h"

QVTabBarButton::QVTabBarButton(const ui::Rect& frame, std::shared_ptr<QVTabBarItem> item)
    : ui::Button(frame), tabBarItem_(std::move(item)) {
  uiSettings();
}

void QVTabBarButton::uiSettings() {
  using ui::ControlState::Normal;
  bool inverse = tabBarItem_ && tabBarItem_->inverse();
  if (tabBarItem_ && tabBarItem_->title()) setTitle(*tabBarItem_->title(), Normal);
  auto label = titleLabel();
  label->setFont(ui::Font::systemFont(10));
  ui::Rect lf = label->frame();
  label->setFrame({lf.x(), lf.y(), lf.width(), label->font()->lineHeight()});
  label->setTextAlignment(ui::TextAlignment::Center);
  setTabHighLighted(false);
  imageView()->setContentMode(ui::ContentMode::Center);
  setBackgroundColor(inverse ? UIColorRUXI::ruxiRedColor() : ui::Color::clearColor());
}

void QVTabBarButton::setTabHighLighted(bool highlighted) {
  using ui::ControlState::Highlighted;
  using ui::ControlState::Normal;
  tabHighLighted_ = highlighted;
  bool inverse = tabBarItem_ && tabBarItem_->inverse();
  std::string imageName = tabBarItem_ ? tabBarItem_->imageName() : std::string();
  std::string selectedName = tabBarItem_ ? tabBarItem_->selectedImageName() : std::string();
  // Looked up for both looks, since a resting tab also shows the selected icon while pressed. An
  // empty name gives null without a lookup.
  ui::ImageRef selected = selectedName.empty() ? nullptr : ui::Image::imageNamed(selectedName);
  if (highlighted) {
    auto color = inverse ? ui::Color::whiteColor() : UIColorRUXI::ruxiTabBarTextHighlightColor();
    setTitleColor(color, Normal);
    setTitleColor(color, Highlighted);
    // Both states get the same icon and colour, so pressing the current tab does not change its
    // look.
    setImage(selected, Highlighted);
    setImage(selected, Normal);
  } else {
    auto color = inverse ? ui::Color::whiteColor() : UIColorRUXI::ruxiTabBarTextColor();
    setTitleColor(color, Normal);
    setTitleColor(color, Highlighted);
    setImage(imageName.empty() ? nullptr : ui::Image::imageNamed(imageName), Normal);
    setImage(selected, Highlighted);
    setBackgroundImage(nullptr, Normal);
    setBackgroundImage(nullptr, Highlighted);
  }
}

void QVTabBarButton::layoutSubviews() {
  // The base class runs first because it places the icon and label itself; the frames below must
  // have the last word.
  ui::Button::layoutSubviews();
  double w = bounds().width(), h = bounds().height();
  ui::EdgeInsets e = tabBarItem_ ? tabBarItem_->edgeInsets() : ui::EdgeInsets{};
  double t = e.top, l = e.left, b = e.bottom, r = e.right;
  auto icon = imageView();
  auto label = titleLabel();
  if (tabBarItem_ && tabBarItem_->title()) {
    label->setHidden(false);
    // At height 49 without insets the icon spans y 5 to 39 and the title starts at 36.5.
    icon->setFrame({l, t + 5, w - l - r, h - 15 - t - b});
    label->setFrame({l, t + (h - 15) + 2.5, w - l - r, 15 - t - b});
  } else {
    label->setHidden(true);
    // Here the insets only shift the icon; its size stays that of the button.
    icon->setFrame({l, t, w, h});
  }
}
