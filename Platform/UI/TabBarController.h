// TabBarController: shows one of its controllers at a time above a tab bar.
// The controllers are children in index order; the selected one's view fills
// the area above the bar. Selecting another swaps the views at once: in a
// window, the old one hears will-disappear, the new one will-appear, then
// did-disappear and did-appear (one AppearanceTransition, not animated). A tap
// on a tab asks the delegate's shouldSelect, selects, then tells didSelect.
//
// Threading: main thread only.
#pragma once

#include <memory>
#include <vector>

#include "Platform/UI/ViewController.h"

namespace ui {

class TabBar;
class TabBarController;

class TabBarControllerDelegate {
 public:
  virtual ~TabBarControllerDelegate();
  virtual bool tabBarControllerShouldSelectViewController(TabBarController& tabs, ViewController& vc) { return true; }
  virtual void tabBarControllerDidSelectViewController(TabBarController& tabs, ViewController& vc) {}
};

class TabBarController : public ViewController {
 public:
  TabBarController();

  const std::vector<ViewControllerRef>& viewControllers() const { return controllers_; }
  // Replaces the controllers; the selection moves to 0 (or stays when in range).
  void setViewControllers(std::vector<ViewControllerRef> controllers, bool animated = false);
  // -1 when there are no controllers.
  long selectedIndex() const { return selected_; }
  void setSelectedIndex(long index);
  ViewControllerRef selectedViewController() const;
  void setSelectedViewController(const ViewControllerRef& vc);
  const std::shared_ptr<TabBar>& tabBar() const { return tabBar_; }

  std::shared_ptr<TabBarControllerDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(const std::shared_ptr<TabBarControllerDelegate>& d) { delegate_ = d; }

  void loadView() override;
  std::string className() const override { return "UITabBarController"; }

 private:
  void show(const ViewControllerRef& from);
  void tabTapped(long index);
  std::vector<ViewControllerRef> controllers_;
  std::shared_ptr<TabBar> tabBar_;
  std::weak_ptr<TabBarControllerDelegate> delegate_;
  long selected_ = -1;
};

}  // namespace ui
