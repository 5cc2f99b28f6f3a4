/*
 * Builds a bar item whose custom view holds a title and an arrow, placed one after the other from
 * the title's fitted size. Both factories go through the one constructor; the menu-item factory
 * then also stores the menu item.
 */
#include "Class/Controllers/Channels/QVChannelMenuBarButtonItem.h"

#include "Class/Controllers/Channels/QVChannelMenuItem.h"
#include "Class/Controllers/RUXI-Common/QVNaviBgView.h"
#include "Platform/UI/Color.h"
#include "Platform/UI/Font.h"
#include "Platform/UI/Image.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/Label.h"
#include "QVCore/VyCore/Core/Categories/NSString+Tools.h"
#include "QVCore/VyCore/Core/Categories/UIView+Tools.h"
#include "QVCore/VyCore/Core/Theme/UIColor+RUXI.h"

// The base starts with a null view because the holder does not exist yet; setCustomView hands it
// over once it is filled.
QVChannelMenuBarButtonItem::QVChannelMenuBarButtonItem(const std::optional<std::string>& title, bool dropDown,
                                                       const fnd::ObjectRef& target, std::string actionName,
                                                       ui::ActionFn action)
    : ui::BarButtonItem(std::shared_ptr<ui::View>()) {
  // The 78 x 32 size is only a start: sizeToFit replaces it once font and text are set.
  titleLabel_ = std::make_shared<ui::Label>(ui::Rect{15, 4, 78, 32});
  titleLabel_->setBackgroundColor(ui::Color::clearColor());
  titleLabel_->setFont(ui::Font::boldSystemFont(16));
  titleLabel_->setTextColor(UIColorRUXI::ruxiRedColor());
  titleLabel_->setText(title && !NSStringTools::isEmptyString(*title) ? *title : std::string(kDefaultTitle));
  titleLabel_->sizeToFit();
  arrowImageView_ =
      std::make_shared<ui::ImageView>(ui::Image::imageNamed(dropDown ? "navi_arrow_up" : "navi_arrow_down"));
  arrowImageView_->sizeToFit();
  // Needs the title already fitted: a title 64 points wide from x 15 ends at 79, so the arrow
  // starts at 84.
  UIViewTools::setLeft(*arrowImageView_, UIViewTools::right(*titleLabel_) + 5);
  UIViewTools::setMiddleY(*arrowImageView_, UIViewTools::middleY(*titleLabel_));
  auto holder = std::make_shared<QVNaviBgView>(ui::Rect{0, 0, 120, 32});
  // A bounds origin of x 20 shifts the content 20 points to the left, so the title at x 15 appears
  // at -5 in the holder.
  holder->setBounds({20, 0, 120, 32});
  holder->addSubview(titleLabel_);
  holder->addSubview(arrowImageView_);
  // The holder answers no touch itself: its title and arrow take the tap.
  for (const auto& part : std::initializer_list<std::shared_ptr<ui::View>>{titleLabel_, arrowImageView_})
    UIViewVyTouch::addTapActionTarget(*part, action, target, actionName);
  setCustomView(holder);
}

std::shared_ptr<QVChannelMenuBarButtonItem> QVChannelMenuBarButtonItem::defaultItemWithDropDown(
    bool dropDown, const fnd::ObjectRef& target, std::string actionName, ui::ActionFn action) {
  return std::make_shared<QVChannelMenuBarButtonItem>(std::string(kDefaultTitle), dropDown, target,
                                                      std::move(actionName), std::move(action));
}

std::shared_ptr<QVChannelMenuBarButtonItem> QVChannelMenuBarButtonItem::itemWithMenuItem(
    const std::shared_ptr<QVChannelMenuItem>& menu, bool dropDown, const fnd::ObjectRef& target, std::string actionName,
    ui::ActionFn action) {
  // A null menu item gives an unset title, which the constructor turns into the default one. The
  // menu item is stored afterwards because the constructor takes only a name.
  auto item = std::make_shared<QVChannelMenuBarButtonItem>(menu ? menu->name() : std::nullopt, dropDown, target,
                                                           std::move(actionName), std::move(action));
  item->channelMenuItem_ = menu;
  return item;
}
