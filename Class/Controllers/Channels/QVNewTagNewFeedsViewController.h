// QVNewTagNewFeedsViewController: a channel's newest posts, "最新", as a
// two-column grid ("v2/timeline/tag/new_new", 20 a page), opened from the
// channel page's "最新" button.
//
// Main thread only.
#pragma once

#include "Class/Controllers/Channels/QVNewBaseTagFeedsViewController.h"

class QVNewTagNewFeedsViewController : public QVNewBaseTagFeedsViewController {
 public:
  static constexpr const char* kTitle = "最新";

  QVNewTagNewFeedsViewController() = default;
  RUXI_CLASS(QVNewTagNewFeedsViewController, QVNewBaseTagFeedsViewController)

  void viewDidLoad() override;
};
