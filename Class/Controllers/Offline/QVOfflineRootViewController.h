// QVOfflineRootViewController: the offline area the own tab's "缓存" opens:
// two pages, the cached posts by cache time ("按缓存时间") and their authors
// ("按作者"); it reopens on the page last shown.
//
// Main thread only.
#pragma once

#include <memory>

#include "Class/Controllers/RUXI-Common/QVRXPagerRootViewController.h"

class QVSegmentedControl;

class QVOfflineRootViewController : public QVRXPagerRootViewController {
 public:
  RUXI_CLASS(QVOfflineRootViewController, QVRXPagerRootViewController)
  QVOfflineRootViewController();
  ~QVOfflineRootViewController() override;

  void viewDidLoad() override;
  void viewPagerDidChangeTabToIndex(QVViewPager& pager, unsigned long index) override;
  // No screen hands this one a segmented control; kept for one that does.
  void segmentedControlTapped(long index);
  const std::shared_ptr<QVSegmentedControl>& segmentedControl() const { return segmentedControl_; }
  void setSegmentedControl(std::shared_ptr<QVSegmentedControl> control) { segmentedControl_ = std::move(control); }

 private:
  void makeChildren();
  std::shared_ptr<QVSegmentedControl> segmentedControl_;
  bool childrenMade_ = false;
};
