// QVChannelMenuBarButtonItem: a navigation bar title in the brand red with a
// drop-down arrow (up while the menu is open), "发现首页" when the title is
// missing or blank; a tap anywhere on it sends the action. No channel screen
// uses it yet.
//
// Main thread only.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "Platform/Foundation/ClassRegistry.h"
#include "Platform/UI/BarButtonItem.h"
#include "Platform/UI/Control.h"

class QVChannelMenuItem;
namespace ui {
class ImageView;
class Label;
}  // namespace ui

class QVChannelMenuBarButtonItem : public ui::BarButtonItem {
 public:
  static constexpr const char* kDefaultTitle = "发现首页";

  // initWithTitle:dropDown:target:action:
  QVChannelMenuBarButtonItem(const std::optional<std::string>& title, bool dropDown, const fnd::ObjectRef& target,
                             std::string actionName, ui::ActionFn action);
  RUXI_CLASS(QVChannelMenuBarButtonItem, ui::BarButtonItem)

  static std::shared_ptr<QVChannelMenuBarButtonItem> defaultItemWithDropDown(bool dropDown,
                                                                             const fnd::ObjectRef& target,
                                                                             std::string actionName,
                                                                             ui::ActionFn action);
  // itemWithMenuItem:dropDown:target:action: (initWithChannelMenuItem:...): the menu item's name, the item kept.
  static std::shared_ptr<QVChannelMenuBarButtonItem> itemWithMenuItem(const std::shared_ptr<QVChannelMenuItem>& menu,
                                                                      bool dropDown, const fnd::ObjectRef& target,
                                                                      std::string actionName, ui::ActionFn action);
  const std::shared_ptr<QVChannelMenuItem>& channelMenuItem() const { return channelMenuItem_; }
  const std::shared_ptr<ui::Label>& titleLabel() const { return titleLabel_; }
  const std::shared_ptr<ui::ImageView>& arrowImageView() const { return arrowImageView_; }

 private:
  std::shared_ptr<QVChannelMenuItem> channelMenuItem_;
  std::shared_ptr<ui::Label> titleLabel_;
  std::shared_ptr<ui::ImageView> arrowImageView_;
};
