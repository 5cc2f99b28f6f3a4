// JXBaseViewController: the newer base of the second screen family. Beyond its
// base, it has the family's grey background and reports to ZMStatManager:
// while logged, the vcName as type 1 when about to appear; when about to disappear it hands over its visit (a page
// record) and, while logged, type 2.
//
// Main thread only.
#pragma once

#include <string>

#include "Class/Controllers/RUXI-Common/QVHJBaseViewController.h"
#include "Platform/Foundation/ClassRegistry.h"

class JXBaseViewController : public QVHJBaseViewController {
 public:
  RUXI_CLASS(JXBaseViewController, QVHJBaseViewController)

  // The family's grey background.
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;
};
