// QVMyLikeFeedsViewController ("我的喜欢"): the posts the signed-in user liked,
// as feed cards; the list ends with its last post and starts over when a post
// is unliked anywhere.
//
// Main thread only.
#pragma once

#include <vector>

#include "Class/Controllers/Feeds/QVFeedsTableViewController.h"
#include "Platform/Foundation/NotificationCenter.h"

class QVMyLikeFeedsViewController : public QVFeedsTableViewController {
 public:
  static constexpr const char* kTitle = "我的喜欢";
  RUXI_CLASS(QVMyLikeFeedsViewController, QVFeedsTableViewController)

  void viewDidLoad() override;
  // Page one again.
  void updateData(const fnd::Notification& n);
  void webServiceCallerDidGetResults(const std::shared_ptr<WSBaseRequestModel>& caller,
                                     const fnd::Value& results) override;

 private:
  std::vector<fnd::NotificationCenter::Token> likeObservers_;
};
