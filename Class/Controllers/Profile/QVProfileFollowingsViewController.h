// QVProfileFollowingsViewController ("关注"): the people a person follows,
// each with the detail on two lines; an empty row as high as the screen below
// the bars. Opened from a profile's following counter, and for the user from
// the own profile tab (initWithMyself).
//
// Main thread only.
#pragma once

#include <memory>

#include "Class/Controllers/Profile/QVPersonsViewController.h"

class QVProfileFollowingsViewController : public QVPersonsViewController {
 public:
  static constexpr const char* kTitle = "关注";
  static constexpr const char* kEmptyTip = "还没有关注过任何人";
  QVProfileFollowingsViewController() { setShowsSignatureOnTwoLines(true); }
  RUXI_CLASS(QVProfileFollowingsViewController, QVPersonsViewController)

  static std::shared_ptr<QVProfileFollowingsViewController> initWithPersonItem(
      const std::shared_ptr<QVPersonItem>& person);
  static std::shared_ptr<QVProfileFollowingsViewController> initWithMyself();

  void viewDidLoad() override;
};
