#include "Class/Controllers/RUXI-Common/QVRXPagerRootViewController.h"

void QVRXPagerRootViewController::initWithViewControllerClassesTabItems(const std::vector<std::string>& classNames,
                                                                        std::vector<std::string> tabItems) {
  initWithViewControllerClassesViewPagerTopViewPagerHeightViewPagerDisplayOptionTabItems(classNames, 64, 44, 0x300003,
                                                                                         std::move(tabItems));
}

void QVRXPagerRootViewController::
    initWithViewControllerClassesViewPagerTopViewPagerHeightViewPagerDisplayOptionTabItems(
        const std::vector<std::string>& classNames, long top, long height, unsigned option,
        std::vector<std::string> tabItems) {
  initWithViewControllerClasses(classNames);
  tabItems_ = std::move(tabItems);
  initialViewPagerTop_ = top;
  initialViewPagerHeight_ = height;
  initialViewPagerDisplayOption_ = option;
  setDefaultTableContentInset({static_cast<double>(top + height), 0, 0, 0});
}

void QVRXPagerRootViewController::viewDidLoad() {
  QVRXRootViewController::viewDidLoad();
  viewPager_ =
      std::make_shared<QVViewPager>(ui::Rect{0, static_cast<double>(initialViewPagerTop_), view()->bounds().width(),
                                             static_cast<double>(initialViewPagerHeight_)},
                                    tabItems_, initialViewPagerDisplayOption_);
  viewPager_->setDelegate(std::static_pointer_cast<QVViewPagerDelegate>(
      std::static_pointer_cast<QVRXPagerRootViewController>(shared_from_this())));
  viewPager_->setHidden(tabItems_.empty());
  addAlwaysOnTopView(viewPager_);
}

void QVRXPagerRootViewController::viewWillAppear(bool animated) {
  bool first = isFirstDisplay();
  QVRXRootViewController::viewWillAppear(animated);
  if (!first) return;
  view()->addSubview(viewPager_);
  setCurrentViewControllerIndex(initialTabIndex());
}

void QVRXPagerRootViewController::viewPagerDidChangeTabToIndex(QVViewPager&, unsigned long index) {
  setCurrentViewControllerIndex(static_cast<long>(index));
}

void QVRXPagerRootViewController::setCurrentViewControllerIndex(long index) {
  QVRXRootViewController::setCurrentViewControllerIndex(index);
  if (viewPager_) viewPager_->setActiveTabIndex(static_cast<unsigned long>(index));
}

void QVRXPagerRootViewController::viewControllersDidTransitFrom(const std::shared_ptr<QVRXBaseViewController>& from,
                                                                const std::shared_ptr<QVRXBaseViewController>& to) {
  QVRXRootViewController::viewControllersDidTransitFrom(from, to);
  if (viewPager_) viewPager_->setActiveTabIndex(indexOfViewController(to));
}
