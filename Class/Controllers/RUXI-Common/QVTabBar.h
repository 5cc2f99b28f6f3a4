// QVTabBar: the app's own bottom tab bar, 50 points high and as wide as the
// screen, one QVTabBarButton per item. Tabs switch as the finger lands; a
// custom-handle tab (publish) fires on release inside a centred square and is
// reported without becoming current. While the player plays, the tabs share
// three quarters of the width and the right quarter shows the now-playing
// indicator. Dot badges ride on the first and the third tab.
//
// Made with initWithTabBarItemsBottom (the buttons report to the bar through
// weak references). Main thread only.
#pragma once

#include <memory>
#include <vector>

#include "Class/Controllers/RUXI-Common/QVTabBarDelegate.h"
#include "Platform/Foundation/ClassRegistry.h"
#include "Platform/UI/View.h"

namespace ui {
class ImageView;
}
class QVBadgeView;
class QVMusicWaveView;
class QVTabBarButton;
class QVTabBarItem;

class QVTabBar : public ui::View {
 public:
  static constexpr double kHeight = 50;

  // The bar with its bottom edge at `bottom`, tab 0 current.
  static std::shared_ptr<QVTabBar> initWithTabBarItemsBottom(std::vector<std::shared_ptr<QVTabBarItem>> items,
                                                             double bottom);
  QVTabBar();
  RUXI_CLASS(QVTabBar, ui::View)

  std::shared_ptr<QVTabBarDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<QVTabBarDelegate> d) { delegate_ = std::move(d); }
  const std::vector<std::shared_ptr<QVTabBarItem>>& tabbarItems() const { return tabbarItems_; }
  void setTabbarItems(std::vector<std::shared_ptr<QVTabBarItem>> items) { tabbarItems_ = std::move(items); }
  const std::vector<std::shared_ptr<QVTabBarButton>>& tabBarButtons() const { return tabBarButtons_; }
  long currentIndex() const { return currentIndex_; }
  const std::shared_ptr<ui::ImageView>& backgroundImageView() const { return backgroundImageView_; }
  const std::shared_ptr<QVMusicWaveView>& musicWave() const { return musicWave_; }
  // Made hidden on first read: the timeline badge at (58, 7, 8, 8), the
  // profile badge with a zero frame.
  const std::shared_ptr<QVBadgeView>& timelineBadge();
  const std::shared_ptr<QVBadgeView>& profileBadge();

  // Rebuilds the buttons for the playing (indicator shown) or idle layout;
  // the current tab keeps its highlight and the badges move along.
  void reloadTabItemsWithPlaying(bool playing);
  // Moves the highlight; the current index again does nothing.
  void setCurrentIndex(long index);
  // nil outside the buttons.
  std::shared_ptr<QVTabBarButton> tabBarButtonForIndex(long index) const;

  // Touch handlers.
  void buttonPressed(const fnd::ObjectRef& sender);
  void buttonLongPressed(const fnd::ObjectRef& sender);
  void musicWavePressed(const fnd::ObjectRef& sender);

 private:
  std::weak_ptr<QVTabBarDelegate> delegate_;
  std::vector<std::shared_ptr<QVTabBarItem>> tabbarItems_;
  std::vector<std::shared_ptr<QVTabBarButton>> tabBarButtons_;
  long currentIndex_ = -1;
  std::shared_ptr<ui::ImageView> backgroundImageView_;
  std::shared_ptr<QVMusicWaveView> musicWave_;
  std::shared_ptr<QVBadgeView> timelineBadge_;
  std::shared_ptr<QVBadgeView> profileBadge_;
};
