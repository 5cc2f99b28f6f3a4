// QVInviteWechatFriendsViewController: the WeChat invitation (platform 64): a
// tip and one button, "邀请微信好友", which hands the invitation text of the
// templates to the WeChat app for a chat. Nothing is bound or loaded.
//
// Main thread only.
#pragma once

#include "Class/Controllers/Share/QVInviteFriendsViewController.h"

class QVInviteWechatFriendsViewController : public QVInviteFriendsViewController {
 public:
  static constexpr unsigned kPlatform = 64;
  RUXI_CLASS(QVInviteWechatFriendsViewController, QVInviteFriendsViewController)

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void displayBindCellItem(bool show) override;
  void bindToCurrentPlatform() override;
};
