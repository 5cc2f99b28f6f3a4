// QVBaseTagListTableViewController: the base of the list screens whose rows
// come from a paged list of tags (WSQVTagsRequestModel): the first page from
// the response cache first (then the service), page one again on pull-down,
// the next page at the load-more row; each tag becomes a row of the class the
// subclass names (cellItemClass), and the subclass adds the rows
// (cellItemsWillAddWithRequestModelCellItems; nil after a failed load).
//
// Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "Class/RUXI-Common/Lists/QVListTableViewController.h"

class WSQVTagsRequestModel;

class QVBaseTagListTableViewController : public QVListTableViewController {
 public:
  QVBaseTagListTableViewController();
  RUXI_CLASS(QVBaseTagListTableViewController, QVListTableViewController)

  const std::shared_ptr<WSQVTagsRequestModel>& requestModel() const { return requestModel_; }
  void setRequestModel(std::shared_ptr<WSQVTagsRequestModel> model) { requestModel_ = std::move(model); }

  // The row class made for each tag, as its maker (the base names none).
  using CellItemMaker = std::function<FWTableCellItemRef()>;
  virtual CellItemMaker cellItemClass() { return nullptr; }
  // The new rows of a page (before the load-more row), or nil after a failed load.
  virtual void cellItemsWillAddWithRequestModelCellItems(const std::shared_ptr<WSQVTagsRequestModel>&,
                                                         const std::optional<std::vector<FWTableCellItemRef>>&) {}

  void viewWillAppear(bool animated) override;
  void cancelAppRequests() override;
  void itemsWillReloadWithTableView(FWTableView& table) override;
  void moreItemsWillLoadWithTableView(FWTableView& table) override;
  void webServiceCallerDidGetResults(const std::shared_ptr<WSBaseRequestModel>& caller,
                                     const fnd::Value& results) override;
  void webServiceCallerDidFailGetResultsWithError(const std::shared_ptr<WSBaseRequestModel>& caller,
                                                  const fnd::ErrorRef& error) override;

 private:
  std::shared_ptr<WSQVTagsRequestModel> requestModel_;
};
