// JXPlaceholderViewController: a bare second-family screen titled "乌鸦".
#pragma once

#include "Class/Controllers/RUXI-Common/JXBaseViewController.h"

class JXPlaceholderViewController : public JXBaseViewController {
 public:
  RUXI_CLASS(JXPlaceholderViewController, JXBaseViewController)
  void updateNavigationBar(bool animated) override {
    JXBaseViewController::updateNavigationBar(animated);
    // Set after the base class has updated the bar, so a title the base may put there is replaced.
    setNaviTitle("乌鸦");
  }
};
