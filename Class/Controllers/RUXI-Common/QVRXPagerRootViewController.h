// QVRXPagerRootViewController: the plain child-screen container with a tab
// strip under the navigation bar, on the tab containers' shared body
// (PagerRootBody.h). By default the strip is 64 points down, 44 high, option
// 0x300003 (a red bar sliding under the active tab); it is hidden without
// titles and goes on the view at the first appearance. A tab tap switches the
// child at once; every switch marks the incoming child's tab.
//
// Main thread only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Class/Controllers/RUXI-Common/PagerRootBody.h"
#include "Class/Controllers/RUXI-Common/QVRXRootViewController.h"

class QVRXPagerRootViewController : public PagerRootBody<QVRXRootViewController> {
 public:
  RUXI_CLASS(QVRXPagerRootViewController, QVRXRootViewController)

  // The strip 64 points down, 44 high, display option 0x300003.
  void initWithViewControllerClassesTabItems(const std::vector<std::string>& classNames,
                                             std::vector<std::string> tabItems) override;

  void viewPagerDidChangeTabToIndex(QVViewPager& pager, unsigned long index) override;
  void viewControllersDidTransitFrom(const std::shared_ptr<QVRXBaseViewController>& from,
                                     const std::shared_ptr<QVRXBaseViewController>& to) override;
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
};
