// QVGiftUserIndexViewController: the base of the giver lists: pages of givers
// from its request (cached reply first, then the network), a summary row and a
// viewer row on page one when the variant gives them, a load-more or a
// 70-point blank row at the end, and the ranking numbers: the first ranked row
// shown is 1, counted again after every clear and first-page rebuild. A giver
// row opens the giver's profile.
//
// Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Class/Controllers/Gifts/QVGiftTargeting.h"
#include "Class/RUXI-Common/Lists/FWTableCellItem.h"
#include "Class/RUXI-Common/Lists/QVListTableViewController.h"

class WSQVGiftUserIndexBaseRequestModel;

class QVGiftUserIndexViewController : public QVListTableViewController, public QVGiftTargeting {
 public:
  static constexpr double kBlankRowHeight = 70;
  static constexpr double kEmptyRowHeight = 470;

  // initWithTitle:userIndexCellItemClass: (the row item's class by name).
  QVGiftUserIndexViewController(std::optional<std::string> title, std::string userIndexCellItemClass);
  RUXI_CLASS(QVGiftUserIndexViewController, QVListTableViewController)

  const std::shared_ptr<WSQVGiftUserIndexBaseRequestModel>& requestModel() const { return requestModel_; }
  void setRequestModel(const std::shared_ptr<WSQVGiftUserIndexBaseRequestModel>& model);
  const std::optional<std::string>& postId() const { return postId_; }
  void setPostId(const std::optional<std::string>& postId) override;
  const std::optional<std::string>& personId() const { return personId_; }
  void setPersonId(const std::optional<std::string>& personId) override;
  const std::string& userIndexCellItemClass() const { return userIndexCellItemClass_; }
  bool presentGiftPrefix() const { return presentGiftPrefix_; }
  void setPresentGiftPrefix(bool v) { presentGiftPrefix_ = v; }
  long firstRankingCellIndex() const { return firstRankingCellIndex_; }

  // ---- Hooks of the variants ---------------------------------------------------------------
  virtual std::shared_ptr<FWTableCellItem> giftSummaryCellItemWithReqeustModel(WSQVGiftUserIndexBaseRequestModel&) {
    return nullptr;
  }
  virtual std::shared_ptr<FWTableCellItem> visitorPriceItemWithRequestModel(WSQVGiftUserIndexBaseRequestModel&) {
    return nullptr;
  }
  virtual std::vector<std::shared_ptr<FWTableCellItem>> cellItemsWithRequestModel(
      WSQVGiftUserIndexBaseRequestModel& model);

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void cancelAppRequests() override;
  std::shared_ptr<WSQVBaseRequestModel> pagedRequestModel() override;
  void webServiceCallerDidGetResults(const std::shared_ptr<WSBaseRequestModel>& caller,
                                     const fnd::Value& results) override;
  void tableViewWillDisplayCellForRowAtIndexPathWithCellItem(FWTableView& table, FWTableViewCell& cell,
                                                             const ui::IndexPath& path,
                                                             const std::shared_ptr<FWTableCellItem>& item) override;
  void tableViewDidSelectRowAtIndexPathWithCellItem(FWTableView& table, const ui::IndexPath& path,
                                                    const std::shared_ptr<FWTableCellItem>& item) override;

 protected:
  // Starts the request (page one) from the cache when asked, else the network.
  void startRequest(bool local);
  void resetRanking() { firstRankingCellIndex_ = -1; }

 private:
  std::shared_ptr<WSQVGiftUserIndexBaseRequestModel> requestModel_;
  std::optional<std::string> postId_;
  std::optional<std::string> personId_;
  std::string userIndexCellItemClass_;
  bool presentGiftPrefix_ = true;
  long firstRankingCellIndex_ = -1;
};
