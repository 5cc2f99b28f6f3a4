// QVInviteSinaFriendsViewController: the invite list of the user's microblog
// friends (platform 2): members to follow, friends to invite through the
// service's proxy (ticked rows, then the invitation compose screen) and a
// server search among them. A bind tip shows until the microblog is bound.
//
// Main thread only.
#pragma once

#include "Class/Controllers/Share/QVInviteFriendsViewController.h"

class QVInviteSinaFriendsViewController : public QVInviteFriendsViewController {
 public:
  static constexpr unsigned kPlatform = 2;
  RUXI_CLASS(QVInviteSinaFriendsViewController, QVInviteFriendsViewController)

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  bool startLoadingRequestModel() override { return loadMembersIfBound(); }
  void displayBindCellItem(bool show) override;
  void bindCallback() override;
  void processExternalPersonRequestDidGetResult(const std::shared_ptr<WSQVBaseRequestModel>& model,
                                                const fnd::Value& results) override;
  void autoSearchTimerFired(const std::string& text) override;
  void searchBarSearchButtonClicked() override;
  void tableViewDidSelectCellItem(const std::shared_ptr<FWTableCellItem>& item) override;
};
