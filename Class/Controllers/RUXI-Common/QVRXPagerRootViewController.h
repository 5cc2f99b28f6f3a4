// QVRXPagerRootViewController: the plain child-screen container with a tab
// strip under the navigation bar (by default 64 points down, 44 high, option
// 0x300003: a red bar sliding under the active tab). A tab tap switches the
// child at once; every switch marks the incoming child's tab. List children
// start their content below the strip. The strip is hidden without titles.
//
// Main thread only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Class/Controllers/RUXI-Common/QVRXRootViewController.h"
#include "Class/Controllers/RUXI-Common/QVViewPager.h"

class QVRXPagerRootViewController : public QVRXRootViewController, public QVViewPagerDelegate {
 public:
  RUXI_CLASS(QVRXPagerRootViewController, QVRXRootViewController)

  void initWithViewControllerClassesTabItems(const std::vector<std::string>& classNames,
                                             std::vector<std::string> tabItems);
  void initWithViewControllerClassesViewPagerTopViewPagerHeightViewPagerDisplayOptionTabItems(
      const std::vector<std::string>& classNames, long top, long height, unsigned option,
      std::vector<std::string> tabItems);

  void viewPagerDidChangeTabToIndex(QVViewPager& pager, unsigned long index) override;
  void setCurrentViewControllerIndex(long index) override;
  void viewControllersDidTransitFrom(const std::shared_ptr<QVRXBaseViewController>& from,
                                     const std::shared_ptr<QVRXBaseViewController>& to) override;
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;

  const std::vector<std::string>& tabItems() const { return tabItems_; }
  const std::shared_ptr<QVViewPager>& viewPager() const { return viewPager_; }
  long initialViewPagerTop() const { return initialViewPagerTop_; }
  long initialViewPagerHeight() const { return initialViewPagerHeight_; }
  unsigned initialViewPagerDisplayOption() const { return initialViewPagerDisplayOption_; }

 private:
  std::vector<std::string> tabItems_;
  std::shared_ptr<QVViewPager> viewPager_;
  long initialViewPagerTop_ = 0;
  long initialViewPagerHeight_ = 0;
  unsigned initialViewPagerDisplayOption_ = 0;
};
