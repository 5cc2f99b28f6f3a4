// QVRSSDoubleHeadsViewController: one person's posts as compact rows, starting
// from a given post (pinPostId), growing both ways: the load-more row extends
// the list at the bottom, and a "load earlier" row at the top inserts the
// posts on the other side of the starting post. "更改排序" reverses the list.
// Titled "继续上次播放"; the rows of the last played post are highlighted.
//
// Two request models of the person's posts page from the starting post in
// opposite orders: requestModel fills the bottom through the feed list base,
// earlierFeedsRequestModel (its replies handled here) the top. A reversal
// swaps them, with their roles, so both ends keep paging.
//
// Main thread only.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "Class/Controllers/Feeds/QVFeedsTableViewController.h"

class FWTableLoadingCellItem;
class QVPersonItem;
class QVRSSLoadCellItem;
class WSQVProfilePostFeedsRequestModel;

class QVRSSDoubleHeadsViewController : public QVFeedsTableViewController {
 public:
  static constexpr const char* kTitle = "继续上次播放";
  static constexpr const char* kChangeOrderTitle = "更改排序";
  static constexpr unsigned long kRSSCellStyle = 6;

  QVRSSDoubleHeadsViewController();
  RUXI_CLASS(QVRSSDoubleHeadsViewController, QVFeedsTableViewController)

  const std::shared_ptr<QVPersonItem>& personItem() const { return personItem_; }
  void setPersonItem(std::shared_ptr<QVPersonItem> person) { personItem_ = std::move(person); }
  const std::optional<std::string>& pinPostId() const { return pinPostId_; }
  void setPinPostId(std::optional<std::string> id) { pinPostId_ = std::move(id); }
  bool postOrderAscend() const { return postOrderAscend_; }
  // Made on first use: the person's posts on the other side of the starting post.
  const std::shared_ptr<WSQVProfilePostFeedsRequestModel>& earlierFeedsRequestModel();
  const std::shared_ptr<QVRSSLoadCellItem>& loadEarlierFeedsCellItem();
  const std::shared_ptr<FWTableLoadingCellItem>& loadingCellItem();

  void adjustOrderForRequestModels();
  // The order sheet: the other order, or cancel.
  void changeSortOrderButtonPressed(const fnd::ObjectRef& sender);
  void reversDataSource(const fnd::Value& userInfo = fnd::Value());
  void rssLoadCellLoadButtonPressedWithInfo(const fnd::Value& info);

  void viewDidLoad() override;
  void cellItemsWillAddWithRequestModelCellItems(const std::shared_ptr<WSQVFeedsRequestModel>& model,
                                                 std::vector<FWTableCellItemRef>& items) override;
  void tableViewSetItemforCellAtIndexPathWithCellItem(FWTableView& table, FWTableViewCell& cell,
                                                      const ui::IndexPath& path,
                                                      const std::shared_ptr<FWTableCellItem>& item) override;
  void webServiceCallerDidGetResults(const std::shared_ptr<WSBaseRequestModel>& caller,
                                     const fnd::Value& results) override;

 private:
  void placeEarlierPage(const std::shared_ptr<WSQVProfilePostFeedsRequestModel>& model);
  std::shared_ptr<QVPersonItem> personItem_;
  std::optional<std::string> pinPostId_;
  bool postOrderAscend_ = false;
  std::shared_ptr<WSQVProfilePostFeedsRequestModel> earlierFeedsRequestModel_;
  std::shared_ptr<QVRSSLoadCellItem> loadEarlierFeedsCellItem_;
  std::shared_ptr<FWTableLoadingCellItem> loadingCellItem_;
};
