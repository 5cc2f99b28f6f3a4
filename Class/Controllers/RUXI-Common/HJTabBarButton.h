// HJTabBarButton: one tab of the second family's tab bar: icon above a title
// (or either alone filling the tab), the item's colours, an optional badge and
// an optional thin line along the right edge.
//
// Main thread only.
#pragma once

#include <memory>

#include "Platform/Foundation/ClassRegistry.h"
#include "Platform/UI/Button.h"

class HJBadgeView;
class HJTabBarItem;

class HJTabBarButton : public ui::Button {
 public:
  HJTabBarButton(const ui::Rect& frame, std::shared_ptr<HJTabBarItem> item);
  RUXI_CLASS(HJTabBarButton, ui::Button)

  const std::shared_ptr<HJTabBarItem>& tabBarItem() const { return tabBarItem_; }
  // Only when the item asks for one.
  const std::shared_ptr<HJBadgeView>& badgeView() const { return badgeView_; }

  void uiSettings();
  void setTabHighLighted(bool highlighted);
  bool isTabHighLighted() const { return tabHighLighted_; }
  void layoutSubviews() override;

 private:
  std::shared_ptr<HJTabBarItem> tabBarItem_;
  std::shared_ptr<HJBadgeView> badgeView_;
  bool tabHighLighted_ = false;
};
