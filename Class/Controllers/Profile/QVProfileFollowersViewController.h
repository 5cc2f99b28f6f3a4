// QVProfileFollowersViewController ("粉丝"): a person's followers, newest first,
// rows with the unread dot of new followers and each person's detail on two
// lines; an empty row as high as the screen below the bars. Opened from a
// profile's follower counter for that person, and for the user from the own
// profile tab and the push handler (initWithMyself).
//
// Main thread only.
#pragma once

#include <memory>

#include "Class/Controllers/Profile/QVPersonsViewController.h"

class QVProfileFollowersViewController : public QVPersonsViewController {
 public:
  static constexpr const char* kTitle = "粉丝";
  static constexpr const char* kEmptyTip = "还没有任何粉丝, 多多与Ru友互动吧!";
  static constexpr const char* kRowClass = "QVNotificationPersonCellItem";
  QVProfileFollowersViewController() { setShowsSignatureOnTwoLines(true); }
  RUXI_CLASS(QVProfileFollowersViewController, QVPersonsViewController)

  static std::shared_ptr<QVProfileFollowersViewController> initWithPersonItem(
      const std::shared_ptr<QVPersonItem>& person);
  // The signed-in user's followers (nobody signed in: the list fails before sending).
  static std::shared_ptr<QVProfileFollowersViewController> initWithMyself();

  void viewDidLoad() override;
};
