// QVTabBarButton: one tab of the main tab bar: its item's icon filling the
// upper part and its title in a 15-point band at the bottom (or the icon alone
// when the item has no title), in the tab-bar colours or, for an inverse item,
// white on red.
//
// Main thread only.
#pragma once

#include <memory>

#include "Platform/Foundation/ClassRegistry.h"
#include "Platform/UI/Button.h"

class QVTabBarItem;

class QVTabBarButton : public ui::Button {
 public:
  QVTabBarButton(const ui::Rect& frame, std::shared_ptr<QVTabBarItem> item);
  RUXI_CLASS(QVTabBarButton, ui::Button)

  const std::shared_ptr<QVTabBarItem>& tabBarItem() const { return tabBarItem_; }
  void setTabBarItem(std::shared_ptr<QVTabBarItem> item) { tabBarItem_ = std::move(item); }

  void uiSettings();
  // The current look (selected icon, highlight title colour) or the resting one.
  void setTabHighLighted(bool highlighted);
  bool isTabHighLighted() const { return tabHighLighted_; }
  void layoutSubviews() override;

 private:
  std::shared_ptr<QVTabBarItem> tabBarItem_;
  bool tabHighLighted_ = false;
};
