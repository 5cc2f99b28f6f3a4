// QVMessageBaseListViewController: the base of the inbox's two lists. It owns
// the page request (a stored first page on first display, then the network's;
// pull-down reloads, the load-more row pages) and the delete request a
// subclass last started, turns replies into rows followed by the trailing rows
// every list has, shows the list's empty text or, after a failure on an empty
// list, "网络请求失败了, 请稍后刷新重试", and reloads the data hub's unread
// counters on each first page and when a deletion leaves the list empty.
// Subclasses build the rows of a reply and clear the unread marks of the shown
// items when the list goes away.
//
// Main thread only.
#pragma once

#include <memory>
#include <string>

#include "Class/RUXI-Common/Lists/QVListTableViewController.h"

class WSQVBaseRequestModel;

class QVMessageBaseListViewController : public QVListTableViewController {
 public:
  static constexpr const char* kFailedTip = "网络请求失败了, 请稍后刷新重试";

  QVMessageBaseListViewController();
  ~QVMessageBaseListViewController() override;
  RUXI_CLASS(QVMessageBaseListViewController, QVListTableViewController)

  const std::string& emptyTipMessage() const { return emptyTipMessage_; }
  void setEmptyTipMessage(std::string tip) { emptyTipMessage_ = std::move(tip); }
  const std::shared_ptr<WSQVBaseRequestModel>& requestModel() const { return requestModel_; }
  // A different model gets the screen as delegate and rings after a fresh first page.
  void setRequestModel(const std::shared_ptr<WSQVBaseRequestModel>& model);
  const std::shared_ptr<WSQVBaseRequestModel>& deleteMessageRequestModel() const { return deleteMessageRequestModel_; }
  void setDeleteMessageRequestModel(std::shared_ptr<WSQVBaseRequestModel> m) {
    deleteMessageRequestModel_ = std::move(m);
  }

  // ---- Subclass hooks (empty here) ----------------------------------------------------------------
  // Appends the rows of a reply of the page request.
  virtual void createCellItemsWithRequestAddIntoDataSource(const std::shared_ptr<WSQVBaseRequestModel>& request,
                                                           FWTableRows& rows) {}
  // Marks the shown items read.
  virtual void clearUnread() {}

  // ---- Life and list ------------------------------------------------------------------------------
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;
  void cancelAppRequests() override;
  void itemsWillReloadWithTableView(FWTableView& table) override;
  void moreItemsWillLoadWithTableView(FWTableView& table) override;
  void tableViewDidSelectRowAtIndexPathWithCellItem(FWTableView& table, const ui::IndexPath& path,
                                                    const std::shared_ptr<FWTableCellItem>& item) override;
  void tableViewCellItemDidDeleteAtIndexPath(FWTableView& table, const std::shared_ptr<FWTableCellItem>& item,
                                             const ui::IndexPath& path) override;
  void webServiceCallerDidGetResults(const std::shared_ptr<WSBaseRequestModel>& caller,
                                     const fnd::Value& results) override;
  void webServiceCallerDidFailGetResultsWithError(const std::shared_ptr<WSBaseRequestModel>& caller,
                                                  const fnd::ErrorRef& error) override;
  using QVListTableViewController::webServiceCallerDidFailGetResultsWithError;
  using QVListTableViewController::webServiceCallerDidGetResults;

 protected:
  // The themed back button as the left item (on the inbox when the list is its child).
  void putBackButton(bool animated);
  // Loads the first page again from the network.
  void reloadFirstPage();

 private:
  std::string emptyTipMessage_;
  std::shared_ptr<WSQVBaseRequestModel> requestModel_;
  std::shared_ptr<WSQVBaseRequestModel> deleteMessageRequestModel_;
  bool firstPageAsked_ = false;
};
