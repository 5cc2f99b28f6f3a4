// QVPushSettingsViewController: the "手机推送通知" screen: one server switch
// per kind of notification (mentions, gifts, comments, likes, chats, new
// followers, the daily highlights) and, unless the server denies it, the row
// that opens the friends' new-post reminders.
//
// Main thread only.
#pragma once

#include "Class/Controllers/Settings/QVSettingsViewController.h"

class QVPushSettingsViewController : public QVSettingsViewController {
 public:
  QVPushSettingsViewController();
  RUXI_CLASS(QVPushSettingsViewController, QVSettingsViewController)

  void viewDidLoad() override;
};
