// QVHotFeedsViewController: the grid of recommended ("hot") posts, "热门",
// with the play-count line on its tiles.
//
// Main thread only.
#pragma once

#include "Class/Controllers/Feeds/QVDoubleFeedsTableViewController.h"

class QVHotFeedsViewController : public QVDoubleFeedsTableViewController {
 public:
  static constexpr const char* kTitle = "热门";

  QVHotFeedsViewController();
  RUXI_CLASS(QVHotFeedsViewController, QVDoubleFeedsTableViewController)

  void viewDidLoad() override;
};
