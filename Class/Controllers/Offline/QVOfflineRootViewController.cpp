/*
 * Holds two pages, cached posts by time at index 0 and authors at index 1, and keeps the shown
 * page's index in QVOfflineFileManager so that a later opening can start there. viewDidLoad makes
 * the pages before the base class loads, and both a pager change and a segmented control tap write
 * the index back.
 */
#include "Class/Controllers/Offline/QVOfflineRootViewController.h"

#include "Class/Controllers/Offline/QVOfflineFeedsViewController.h"
#include "Class/Controllers/Offline/QVOfflinePersonsViewController.h"
#include "Class/Controllers/RUXI-Common/QVSegmentedControl.h"
#include "Class/RUXI-Common/ResourceLoader/QVOfflineFileManager.h"

QVOfflineRootViewController::QVOfflineRootViewController() = default;

QVOfflineRootViewController::~QVOfflineRootViewController() = default;

void QVOfflineRootViewController::viewDidLoad() {
  // The children are adopted once the screen is owned.
  if (!childrenMade_) {
    // Set before the pages are made, so a repeated viewDidLoad does not add them twice.
    childrenMade_ = true;
    makeChildren();
  }
  QVRXPagerRootViewController::viewDidLoad();
}

void QVOfflineRootViewController::makeChildren() {
  initWithViewControllerClassesTabItems({std::string(QVOfflineFeedsViewController::staticClassName()),
                                         std::string(QVOfflinePersonsViewController::staticClassName())},
                                        {"按缓存时间", "按作者"});
  const int64_t index = QVOfflineFileManager::getInstance()->offlineRootViewIndex();
  // Only a stored 1 opens the authors; any other value, such as 5 or -1, falls back to page 0.
  setInitialTabIndex(index == 1 ? 1 : 0);
}

void QVOfflineRootViewController::viewPagerDidChangeTabToIndex(QVViewPager& pager, unsigned long index) {
  QVRXPagerRootViewController::viewPagerDidChangeTabToIndex(pager, index);
  QVOfflineFileManager::getInstance()->setOfflineRootViewIndex(static_cast<int64_t>(index));
}

void QVOfflineRootViewController::segmentedControlTapped(long index) {
  setCurrentViewControllerIndex(index);
  QVOfflineFileManager::getInstance()->setOfflineRootViewIndex(index);
}
