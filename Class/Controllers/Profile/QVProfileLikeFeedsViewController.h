// QVProfileLikeFeedsViewController: a profile page listing the posts the
// person liked ("v2/timeline/profile/fav", every post marked liked), on the
// profile page base: the header rows on top, no play-all row, no pinned post,
// no closing row and no pull-down refresh. The profile screen does not show it
// (its pages are the posts and the albums).
//
// Main thread only.
#pragma once

#include "Class/Controllers/Profile/QVProfileFeedsViewController.h"

class QVProfileLikeFeedsViewController : public QVProfileFeedsViewController {
 public:
  RUXI_CLASS(QVProfileLikeFeedsViewController, QVProfileFeedsViewController)
  void viewDidLoad() override;
  unsigned long feedDetailPresetFromType() override { return 5; }
};
