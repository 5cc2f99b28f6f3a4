// JXTempQVViewController: a bare first-family screen with a red 200 x 200 label
// reading "top" at its top-left corner; its top shadow keeps its place.
#pragma once

#include "Class/Controllers/RUXI-Common/QVRXBaseViewController.h"

class JXTempQVViewController : public QVRXBaseViewController {
 public:
  JXTempQVViewController() { setAdjustContentInset(false); }
  RUXI_CLASS(JXTempQVViewController, QVRXBaseViewController)
  void viewDidLoad() override;
};
