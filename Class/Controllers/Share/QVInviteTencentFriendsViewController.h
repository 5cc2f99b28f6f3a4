// QVInviteTencentFriendsViewController: the invite list of the user's QQ
// friends (platform 4): members to follow, friends to invite through the
// service's proxy and a server search among them. A bind tip shows until a QQ
// account is bound.
//
// Main thread only.
#pragma once

#include "Class/Controllers/Share/QVInviteFriendsViewController.h"

class QVInviteTencentFriendsViewController : public QVInviteFriendsViewController {
 public:
  static constexpr unsigned kPlatform = 4;
  RUXI_CLASS(QVInviteTencentFriendsViewController, QVInviteFriendsViewController)

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  bool startLoadingRequestModel() override { return loadMembersIfBound(); }
  void displayBindCellItem(bool show) override;
  void bindCallback() override { startLoadingRequestModel(); }
  void processExternalPersonRequestDidGetResult(const std::shared_ptr<WSQVBaseRequestModel>& model,
                                                const fnd::Value& results) override;
  void autoSearchTimerFired(const std::string& text) override;
  void searchBarSearchButtonClicked() override;
  void tableViewDidSelectCellItem(const std::shared_ptr<FWTableCellItem>& item) override;
};
