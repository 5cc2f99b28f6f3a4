// HJTabBar: a row of equal tabs for the second screen family. It keeps the
// current tab highlighted and reports taps, repeated taps and long presses;
// a custom-handle tab is an action button reported without selecting. Tabs
// switch as the finger lands; action buttons fire on release inside.
//
// Made with one of the init... factories (the buttons report to the bar
// through weak references). Main thread only.
#pragma once

#include <memory>
#include <vector>

#include "Class/Controllers/RUXI-Common/HJTabBarDelegate.h"
#include "Platform/Foundation/ClassRegistry.h"
#include "Platform/UI/Color.h"
#include "Platform/UI/Image.h"
#include "Platform/UI/View.h"

namespace ui {
class ImageView;
}
class HJTabBarButton;
class HJTabBarItem;

class HJTabBar : public ui::View {
 public:
  using Items = std::vector<std::shared_ptr<HJTabBarItem>>;
  static std::shared_ptr<HJTabBar> initWithTabBarItemsBackgrounImageBottomFrame(const Items& items,
                                                                                ui::ImageRef background, double bottom,
                                                                                const ui::Rect& frame);
  // The frame (0, 0, screen width, height).
  static std::shared_ptr<HJTabBar> initWithTabBarItemsBackgrounImageBottomHeight(const Items& items,
                                                                                 ui::ImageRef background, double bottom,
                                                                                 double height);
  static std::shared_ptr<HJTabBar> initWithTabBarItemsBottomHeight(const Items& items, double bottom, double height);
  // Then a one-point line of the colour (clear for nil) along the top.
  static std::shared_ptr<HJTabBar> initWithTabBarItemsBackgrounImageBottomHeightTopLineColor(
      const Items& items, ui::ImageRef background, double bottom, double height, ui::ColorRef topLineColor);

  explicit HJTabBar(const ui::Rect& frame);
  RUXI_CLASS(HJTabBar, ui::View)

  std::shared_ptr<HJTabBarDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<HJTabBarDelegate> d) { delegate_ = std::move(d); }
  long currentIndex() const { return currentIndex_; }
  const Items& tabBarItems() const { return tabBarItems_; }
  const std::vector<std::shared_ptr<HJTabBarButton>>& tabBarButtons() const { return tabBarButtons_; }
  const std::shared_ptr<ui::ImageView>& backgroundImageView() const { return backgroundImageView_; }
  const std::shared_ptr<ui::View>& topLineView() const { return topLineView_; }
  const ui::ColorRef& lineColor() const { return lineColor_; }
  void setLineColor(ui::ColorRef c) { lineColor_ = std::move(c); }

  // Rebuilds every tab (an empty list changes nothing); the current index stays.
  void reloadWithTabBarItems(const Items& items);
  void reloadData();
  void setCurrentIndex(long index);
  // nil outside 0 to count - 1.
  std::shared_ptr<HJTabBarButton> tabBarButtonForIndex(long index) const;
  std::shared_ptr<HJTabBarItem> tabBarItemForIndex(long index) const;
  void setBadgeCountForIndex(long count, long index);
  // The badge is first centred at (half the tab's width + 10, the point's y).
  void setBadgeCountForIndexBadgeCenterPoint(long count, long index, ui::Point point);

  void buttonPressed(const fnd::ObjectRef& sender);
  void buttonLongPressed(const fnd::ObjectRef& sender);

 private:
  std::weak_ptr<HJTabBarDelegate> delegate_;
  long currentIndex_ = -1;
  Items tabBarItems_;
  std::vector<std::shared_ptr<HJTabBarButton>> tabBarButtons_;
  std::shared_ptr<ui::ImageView> backgroundImageView_;
  std::shared_ptr<ui::View> topLineView_;
  ui::ColorRef lineColor_;
};
