// QVTrackMineViewController: "我的影响力", the signed-in user's check-in
// standing in one channel: a single row over the whole screen below the bars
// from "v2/track/score" (loaded once, on the first display; no pull-down, no
// paging), and "签到规则" in the bar opening the rules page ("act/trackrule")
// in the in-app web view, also while the score still loads.
//
// The channel page (after today's check-in) and the ranking's "我的" open it,
// both past the login gate. Main thread only.
#pragma once

#include <memory>

#include "Class/RUXI-Common/Lists/QVListTableViewController.h"

class QVTagItem;
class QVTrackMineCellItem;
class QVTrackScoreRequestModel;

class QVTrackMineViewController : public QVListTableViewController {
 public:
  static constexpr const char* kTitle = "我的影响力";
  static constexpr const char* kRulesTitle = "签到规则";
  static constexpr const char* kRulesPath = "act/trackrule";

  QVTrackMineViewController();
  RUXI_CLASS(QVTrackMineViewController, QVListTableViewController)

  const std::shared_ptr<QVTagItem>& tagItem() const { return tagItem_; }
  // The channel; set before the screen shows.
  void setTagItem(const std::shared_ptr<QVTagItem>& tagItem);
  // Made on first use with the channel's name and this screen as delegate.
  const std::shared_ptr<QVTrackScoreRequestModel>& trackScoreRequestModel();
  const std::shared_ptr<QVTrackMineCellItem>& trackMineCellItem();
  // The rules page's address on the product's web site.
  static std::string rulesURLString();

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void cancelAppRequests() override;
  void rightBarButtonPressed(const fnd::ObjectRef& sender);
  void webServiceCallerDidGetResults(const std::shared_ptr<WSBaseRequestModel>& caller,
                                     const fnd::Value& results) override;

 private:
  std::shared_ptr<QVTagItem> tagItem_;
  std::shared_ptr<QVTrackScoreRequestModel> trackScoreRequestModel_;
  std::shared_ptr<QVTrackMineCellItem> trackMineCellItem_;
};
