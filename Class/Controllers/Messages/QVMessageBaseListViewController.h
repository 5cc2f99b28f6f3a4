// QVMessageBaseListViewController: the one body of the inbox's two lists
// (titled "消息", no swipe back). It owns the page request (a stored first
// page on first display, then the network's; pull-down reloads, the load-more
// row pages) and the delete request a subclass last started, turns replies
// into rows (one row per item; a reply without items reloads the unread
// counters) followed by the trailing rows every list has, shows the
// list's empty text or, after a failure on an empty list, "网络请求失败了,
// 请稍后刷新重试", and reloads the counters on each first page and when a
// deletion leaves the list empty. A deletion at the service fades its row out.
// Each list keeps only its own: its page request, empty text, rows, taps and
// what a deletion also does.
//
// Main thread only.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Class/RUXI-Common/Lists/QVListTableViewController.h"
#include "Platform/UI/IndexPath.h"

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

 protected:
  // An inbox list with its empty text.
  explicit QVMessageBaseListViewController(std::string emptyTip);
  // The themed back button as the left item (on the inbox when the list is its child).
  void putBackButton(bool animated);
  // Loads the first page again from the network.
  void reloadFirstPage();
  // The page request, made when the view loads unless one was set.
  template <class Model>
  void useRequestModelOfClass() {
    if (!requestModel_) setRequestModel(std::make_shared<Model>());
  }
  // One Row per item of a reply, raw object the item, in reply order; a reply
  // without items reloads the unread counters (QVUnreadCounters).
  template <class Row, class Item>
  void addRowsOfItems(const std::vector<std::shared_ptr<Item>>& items, FWTableRows& rows) {
    if (items.empty()) reloadUnreadCounters();
    for (const auto& item : items) {
      if (!item) continue;
      auto row = std::make_shared<Row>();
      row->setRawObject(fnd::Value(std::static_pointer_cast<fnd::Object>(item)));
      rows.addCellItem(row);
    }
  }
  // The row of a cell action's info ("FWTableCellItem"), when it is a Row.
  template <class Row>
  static std::shared_ptr<Row> rowOfInfo(const fnd::Value& info) {
    const fnd::Dictionary* d = info.dictPtr();
    return d ? d->get("FWTableCellItem").objectAs<Row>() : nullptr;
  }
  // The index path of a cell action's info ("FWTableIndexPath").
  static std::optional<ui::IndexPath> indexPathOfInfo(const fnd::Value& info);
  struct DeleteOptions {
    // The request family shows the service's refusal.
    bool showErrors = true;
    // After the row went, a list that still has rows reloads the unread
    // counters (one the table finds empty refreshes itself and reloads them).
    bool reloadCounters = false;
  };
  // Deletes a row's item at the service with `model` (its inputs set), the
  // list's delete request: when it succeeds the row fades out and the back
  // button is put in place again; a refusal leaves the row.
  void deleteRowAtService(const std::shared_ptr<FWTableCellItem>& row,
                          const std::shared_ptr<WSQVBaseRequestModel>& model, DeleteOptions options);
  static void reloadUnreadCounters();

 private:
  std::string emptyTipMessage_;
  std::shared_ptr<WSQVBaseRequestModel> requestModel_;
  std::shared_ptr<WSQVBaseRequestModel> deleteMessageRequestModel_;
  bool firstPageAsked_ = false;
};
