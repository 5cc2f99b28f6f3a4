/*
 * Searches channels by keyword and keeps the row list in step with the pages that arrive.
 * searchWithKeyword asks for a first page and moreItemsWillLoadWithTableView for the next; both
 * use the one request model, and the result and failure callbacks tell them apart by
 * isLoadingMore. The model also supplies the hit count for the segment's title. The remembered
 * keyword stops a repeated search from asking again until a failure clears it.
 */
#include "Class/Controllers/Discovery/QVSearchTagsResultViewController.h"

#include "Class/Controllers/Discovery/QVRootTableViewScrolling.h"
#include "Class/Controllers/Discovery/QVSearchResultRootResetSegmentedTitleProtocol.h"
#include "Class/Controllers/Discovery/QVSearchTagCellItem.h"
#include "Class/Controllers/Feeds/QVHomeTimelineServices.h"
#include "Class/RUXI-Common/Items/QVTagItem.h"
#include "Class/RUXI-Common/Lists/FWTableEmptyCellItem.h"
#include "Class/RUXI-Common/Lists/FWTableMoreCellItem.h"
#include "Class/RUXI-Common/Lists/FWTablePlaceholderCellItem.h"
#include "Class/RUXI-Common/Lists/FWTableView.h"
#include "Class/RUXI-network/RequestModels/Endpoints/WSQVTagRequestModels.h"

namespace {
constexpr double kSearchTagsPlaceholderExtra = 80;
// Taken off the table's height for both the empty row and the failure row.
constexpr double kSearchResultEmptyRowShortening = 200;
}  // namespace

QVSearchTagsResultViewController::QVSearchTagsResultViewController() = default;

QVSearchTagsResultViewController::~QVSearchTagsResultViewController() {
  if (searchTagsRequestModel_) searchTagsRequestModel_->clearDelegateAndCancel();
}

const std::shared_ptr<WSQVSearchTagsRequestModel>& QVSearchTagsResultViewController::searchTagsRequestModel() {
  if (!searchTagsRequestModel_) {
    searchTagsRequestModel_ = std::make_shared<WSQVSearchTagsRequestModel>();
    searchTagsRequestModel_->setDelegate(std::dynamic_pointer_cast<WebServiceCallerDeletage>(shared_from_this()));
  }
  return searchTagsRequestModel_;
}

void QVSearchTagsResultViewController::viewDidLoad() {
  QVListTableViewController::viewDidLoad();
  tableView()->setDragDownRefresh(false);
  auto& empty = tableView()->emptyCellItem();
  // Never below zero: a table 480 high gives a 280-point row, one 150 high gives 0. The table's
  // own item is changed in place, and the results callback later adds that same item.
  empty->setCellHeight(std::max(0.0, tableView()->bounds().height() - kSearchResultEmptyRowShortening));
}

void QVSearchTagsResultViewController::cancelAppRequests() {
  // Tested and saved ahead of the base call, because a request stopped by that call would no
  // longer count as in progress.
  if (searchTagsRequestModel_ && searchTagsRequestModel_->inProgress()) saveRequestModel(searchTagsRequestModel_);
  QVListTableViewController::cancelAppRequests();
}

void QVSearchTagsResultViewController::searchWithKeyword(const std::optional<std::string>& keyword) {
  // Without this, a missing keyword would equal the still unset currentSearchKeyword_ and be taken
  // for a repeated search.
  if (!keyword) return;
  if (keyword == currentSearchKeyword_) {
    // The rows already belong to this keyword, so only the title is reported again, with no new
    // request.
    updateSearchResultRootViewControllerSegmentedTitle();
    return;
  }
  currentSearchKeyword_ = keyword;
  auto model = searchTagsRequestModel();
  model->setKeyword(*keyword);
  loadRequestModel(model);
}

void QVSearchTagsResultViewController::updateSearchResultRootViewControllerSegmentedTitle() {
  // Reads the field so that asking for a title does not make a model; before the first search the
  // count is 0.
  QVSearchResultRootResetSegmentedTitleProtocol::reportTitle(
      std::static_pointer_cast<ui::ViewController>(shared_from_this()),
      searchTagsRequestModel_ ? searchTagsRequestModel_->totalCount() : 0, kTitleLabel);
}

void QVSearchTagsResultViewController::moreItemsWillLoadWithTableView(FWTableView& table) {
  QVListTableViewController::moreItemsWillLoadWithTableView(table);
  // The true marks a next page. The model still holds the keyword set by searchWithKeyword, so it
  // is not passed again.
  loadRequestModel(searchTagsRequestModel(), true);
}

void QVSearchTagsResultViewController::webServiceCallerDidGetResults(const std::shared_ptr<WSBaseRequestModel>& caller,
                                                                     const fnd::Value& results) {
  QVListTableViewController::webServiceCallerDidGetResults(caller, results);
  if (!caller || caller != searchTagsRequestModel_) return;
  auto model = searchTagsRequestModel_;
  auto rows = this->rows();
  // A next page is appended to the channels already listed, after the array is trimmed; a first
  // page starts from an empty list.
  if (model->isLoadingMore()) {
    tableView()->trimDataSource(*rows.array());
  } else {
    rows.clear();
  }
  if (const auto& tags = model->tagItems()) {
    for (const auto& tag : *tags) {
      if (tag) rows.addCellItemWithObject<QVSearchTagCellItem>(tag);
    }
  }
  // At most one closing row is added: the load-more row while pages remain, otherwise a
  // placeholder, and that only when there are channels above it.
  if (model->hasMoreData()) {
    rows.addCellItem(FWTableMoreCellItem::cellItem());
  } else if (!rows.isEmpty()) {
    rows.addCellItem(FWTablePlaceholderCellItem::itemWithDataSource(*rows.array(), tableView()->bounds().height(),
                                                                    kSearchTagsPlaceholderExtra));
  }
  updateSearchResultRootViewControllerSegmentedTitle();
  // Checked after the closing row is added, so the list may hold rows and still count as empty. It
  // is trimmed first, and the empty row goes in only if nothing is left.
  if (tableView()->isEmptyWithDataSource(*rows.array())) {
    tableView()->trimDataSource(*rows.array());
    if (rows.isEmpty()) rows.addCellItem(tableView()->emptyCellItem());
  }
  tableView()->reloadData();
}

void QVSearchTagsResultViewController::webServiceCallerDidFailGetResultsWithError(
    const std::shared_ptr<WSBaseRequestModel>& caller, const fnd::ErrorRef& error) {
  QVListTableViewController::webServiceCallerDidFailGetResultsWithError(caller, error);
  if (!caller || caller != searchTagsRequestModel_) return;
  // Searching the same keyword again asks again.
  currentSearchKeyword_.reset();
  // A failed next page: the load-more row waits for the person.
  if (searchTagsRequestModel_->isLoadingMore()) return;
  auto rows = this->rows();
  showSearchFailedRow(*tableView(), rows, tableView()->bounds().height() - kSearchResultEmptyRowShortening);
}

void QVSearchTagsResultViewController::tableViewDidSelectRowAtIndexPathWithCellItem(
    FWTableView& table, const ui::IndexPath& path, const std::shared_ptr<FWTableCellItem>& item) {
  QVListTableViewController::tableViewDidSelectRowAtIndexPathWithCellItem(table, path, item);
  auto row = std::dynamic_pointer_cast<QVSearchTagCellItem>(item);
  // Rows of other kinds, such as load-more or empty, fail the cast and open nothing.
  auto tag = row ? row->as<QVTagItem>() : nullptr;
  if (tag) QVHomeTimelineServices::pushTag(navigationController(), tag);
}

void QVSearchTagsResultViewController::scrollViewWillBeginDragging(ui::ScrollView& scrollView) {
  QVListTableViewController::scrollViewWillBeginDragging(scrollView);
  QVRootTableViewScrolling::tellParentWillScroll(scrollView,
                                                 std::static_pointer_cast<ui::ViewController>(shared_from_this()));
}
