// QVPostAlbumRootViewController: "我的专辑", opened from the own tab's
// "个人专辑": the user's own albums under the tab "我创建的专辑" (shown first)
// and the liked ones under "我喜欢的专辑".
//
// Main thread only.
#pragma once

#include "Class/Controllers/RUXI-Common/QVRXPagerRootViewController.h"

class QVPostAlbumRootViewController : public QVRXPagerRootViewController {
 public:
  QVPostAlbumRootViewController();
  RUXI_CLASS(QVPostAlbumRootViewController, QVRXPagerRootViewController)

  void viewDidLoad() override;
  // The lists keep their own titles: the screen is "我的专辑" whichever shows.
  void childViewControllerViewWillLoad(const std::shared_ptr<QVRXBaseViewController>& child, size_t index) override;

 private:
  bool childrenMade_ = false;
};
