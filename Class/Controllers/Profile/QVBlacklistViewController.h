// QVBlacklistViewController ("黑名单"): the people the user blocked, each with
// the unblock button; opened from the main settings.
//
// Main thread only.
#pragma once

#include <memory>

#include "Class/Controllers/Profile/QVPersonsViewController.h"

class QVBlacklistViewController : public QVPersonsViewController {
 public:
  static constexpr const char* kTitle = "黑名单";
  RUXI_CLASS(QVBlacklistViewController, QVPersonsViewController)

  // Made on first use, with the screen as delegate and no person id.
  const std::shared_ptr<WSQVRelationsRequestModel>& requestModel() override;
  void viewDidLoad() override;
};
