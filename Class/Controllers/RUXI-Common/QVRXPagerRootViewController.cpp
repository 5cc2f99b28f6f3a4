/*
 * Ties the tab strip to index-based switching. The strip is made once the view has loaded, and a
 * tap hands its index to setCurrentViewControllerIndex. The transition hook run by that call then
 * writes the incoming child's position back to the strip, so switches made from code mark their
 * tab too.
 */
#include "Class/Controllers/RUXI-Common/QVRXPagerRootViewController.h"

void QVRXPagerRootViewController::initWithViewControllerClassesTabItems(const std::vector<std::string>& classNames,
                                                                        std::vector<std::string> tabItems) {
  initWithViewControllerClassesViewPagerTopViewPagerHeightViewPagerDisplayOptionTabItems(classNames, 64, 44, 0x300003,
                                                                                         std::move(tabItems));
}

void QVRXPagerRootViewController::viewDidLoad() {
  QVRXRootViewController::viewDidLoad();
  makeViewPager(initialViewPagerDisplayOption());
  viewPager_->setHidden(tabItems().empty());
}

void QVRXPagerRootViewController::viewWillAppear(bool animated) {
  // Read before the base call, so the check below uses the state in which this appearance began.
  // Later appearances return there and do not add the strip again.
  bool first = isFirstDisplay();
  QVRXRootViewController::viewWillAppear(animated);
  if (!first) return;
  view()->addSubview(viewPager_);
  setCurrentViewControllerIndex(initialTabIndex());
}

void QVRXPagerRootViewController::viewPagerDidChangeTabToIndex(QVViewPager&, unsigned long index) {
  setCurrentViewControllerIndex(static_cast<long>(index));
}

void QVRXPagerRootViewController::viewControllersDidTransitFrom(const std::shared_ptr<QVRXBaseViewController>& from,
                                                                const std::shared_ptr<QVRXBaseViewController>& to) {
  QVRXRootViewController::viewControllersDidTransitFrom(from, to);
  if (viewPager_) viewPager_->setActiveTabIndex(indexOfViewController(to));
}
