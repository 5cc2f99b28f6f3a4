/*
 * Dresses a platform button from its item and switches it between the selected and unselected
 * looks. Construction runs uiSettings, which sets the font, background, badge and line and leaves
 * the tab unhighlighted. HJTabBar then calls setTabHighLighted as the selection moves, while
 * layoutSubviews places icon and title at each layout pass. Without an item, these steps leave the
 * platform button as it is.
 */
#include "Class/Controllers/RUXI-Common/HJTabBarButton.h"

#include "Class/Controllers/RUXI-Common/HJBadgeView.h"
#include "Class/Controllers/RUXI-Common/HJTabBarItem.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/Label.h"

namespace {
ui::ImageRef hjTabImageNamed(const std::optional<std::string>& name) {
  // A missing name and an empty one both give a null image, which clears the icon of that state.
  return name && !name->empty() ? ui::Image::imageNamed(*name) : nullptr;
}
}  // namespace

HJTabBarButton::HJTabBarButton(const ui::Rect& frame, std::shared_ptr<HJTabBarItem> item)
    : ui::Button(frame), tabBarItem_(std::move(item)) {
  uiSettings();
}

void HJTabBarButton::uiSettings() {
  if (!tabBarItem_) return;
  const auto& item = *tabBarItem_;
  if (item.title()) setTitle(*item.title(), ui::ControlState::Normal);
  auto label = titleLabel();
  label->setFont(item.font());
  ui::Rect lf = label->frame();
  label->setFrame({lf.x(), lf.y(), lf.width(), label->font()->lineHeight()});
  setTabHighLighted(false);
  label->setTextAlignment(ui::TextAlignment::Center);
  imageView()->setContentMode(ui::ContentMode::Center);
  // Chosen once from the inverse flag; setTabHighLighted leaves this colour alone and marks the
  // selected tab with the item's background image instead.
  setBackgroundColor(item.inverse() ? item.backgroundInverseColor() : item.backgroundNormalColor());
  double w = bounds().width(), h = bounds().height();
  if (item.badgeViewtype() != 0) {
    // Measured from the right edge: a tab 80 points wide passes (58, 10). The badge starts hidden.
    badgeView_ = std::make_shared<HJBadgeView>(ui::Point{w - 22, 10}, item.badgeViewtype());
    badgeView_->setHidden(true);
    addSubview(badgeView_);
  }
  if (item.showHorizontalLine()) {
    auto line = std::make_shared<ui::ImageView>(ui::Rect{w - 0.5, 0, 0.5, h});
    line->setBackgroundColor(ui::Color::lightGrayColor());
    addSubview(line);
  }
  if (item.normalButton()) setTitleEdgeInsets({0, 10, 0, 0});
}

void HJTabBarButton::setTabHighLighted(bool highlighted) {
  using ui::ControlState::Highlighted;
  using ui::ControlState::Normal;
  tabHighLighted_ = highlighted;
  if (!tabBarItem_) return;
  const auto& item = *tabBarItem_;
  ui::ImageRef selected = hjTabImageNamed(item.selectedImageName());
  if (highlighted) {
    // Normal and Highlighted get the same values, so touching the selected tab does not change its
    // look.
    setTitleColor(item.titleInverseColor(), Normal);
    setTitleColor(item.titleInverseColor(), Highlighted);
    setImage(selected, Normal);
    setImage(selected, Highlighted);
    setBackgroundImage(item.backgroundImage(), Normal);
    setBackgroundImage(item.backgroundImage(), Highlighted);
  } else {
    // An inverse item keeps its inverse title colour even when unselected.
    auto color = item.inverse() ? item.titleInverseColor() : item.titleNormalColor();
    setTitleColor(color, Normal);
    setTitleColor(color, Highlighted);
    setImage(hjTabImageNamed(item.imageName()), Normal);
    // An unselected tab shows the selected icon while it is touched, before any change of
    // selection.
    setImage(selected, Highlighted);
    setBackgroundImage(nullptr, Normal);
    setBackgroundImage(nullptr, Highlighted);
  }
}

void HJTabBarButton::layoutSubviews() {
  // The platform layout has to run first, as it would otherwise overwrite the frames set below.
  ui::Button::layoutSubviews();
  if (!tabBarItem_ || tabBarItem_->normalButton()) return;
  const auto& item = *tabBarItem_;
  ui::EdgeInsets e = item.edgeInsets();
  double t = e.top, l = e.left, b = e.bottom, r = e.right;
  double w = bounds().width(), h = bounds().height();
  auto icon = imageView();
  auto label = titleLabel();
  // Only presence is tested, so an empty title string still counts as a title and keeps its space.
  if (item.title() && item.imageName()) {
    icon->setHidden(false);
    label->setHidden(false);
    // With zero insets and an 80 x 49 tab, the icon spans y 5 to 34 and the title box y 32 to 52.
    icon->setFrame({l, t + 5, w - l - r, h - 20 - t - b});
    label->setFrame({l, t + h - 17, w - l - r, 20 - t - b});
  } else if (item.title()) {
    icon->setHidden(true);
    label->setHidden(false);
    // Here the left and top insets only shift the label; its size stays that of the whole tab.
    label->setFrame({l, t, w, h});
  } else {
    label->setHidden(true);
    icon->setHidden(false);
    icon->setFrame({l, t, w, h});
  }
}
