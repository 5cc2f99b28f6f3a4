/*
 * Turns typed keywords into rows of matching channels. A keyword goes to one search request, made
 * on first use and kept for later searches; the cell items made from its reply are appended to the
 * rows, and a tapped row's tag is passed to the delegate. While there are no results, a blank
 * placeholder row fills the table.
 */
#include "Class/Controllers/Channels/QVChannelAddSuggestViewController.h"

#include "Class/Controllers/Channels/QVChannelAddSuggestCellItem.h"
#include "Class/RUXI-Common/Lists/FWTablePlaceholderCellItem.h"
#include "Class/RUXI-Common/Lists/FWTableView.h"
#include "Class/RUXI-network/RequestModels/Endpoints/WSQVTagRequestModels.h"
#include "Platform/Foundation/Strings.h"

QVChannelAddSuggestViewController::QVChannelAddSuggestViewController() {
  setHideTopShadow(true);
  setAutomaticallyAdjustTopShadow(false);
  // Nothing is asked before the first keyword.
  setLoadLocalData(false);
}

const std::shared_ptr<WSQVSearchTagsRequestModel>& QVChannelAddSuggestViewController::searchRequestModel() {
  if (!searchRequestModel_) {
    searchRequestModel_ = std::make_shared<WSQVSearchTagsRequestModel>();
    // shared_from_this needs an object already owned by a shared_ptr, so the request can't be made
    // in the constructor.
    searchRequestModel_->setDelegate(std::dynamic_pointer_cast<WebServiceCallerDeletage>(shared_from_this()));
    searchRequestModel_->setDisplayErrorInfo(false);
    setRequestModel(searchRequestModel_);
  }
  return searchRequestModel_;
}

QVBaseTagListTableViewController::CellItemMaker QVChannelAddSuggestViewController::cellItemClass() {
  return [] { return std::make_shared<QVChannelAddSuggestCellItem>(); };
}

void QVChannelAddSuggestViewController::viewDidLoad() {
  QVBaseTagListTableViewController::viewDidLoad();
  // Called for its side effect: the request is registered with the base class before any keyword
  // arrives.
  searchRequestModel();
  tableView()->setDragDownRefresh(false);
  setEmptyTableCellItemTipStringWithImageCellHeight(kTip, false, kTipHeight);
}

void QVChannelAddSuggestViewController::addBlankRow() {
  rows().addCellItem(FWTablePlaceholderCellItem::itemWithDataSource(fnd::Array(), tableView()->bounds().height()));
}

void QVChannelAddSuggestViewController::viewWillAppear(bool animated) {
  QVBaseTagListTableViewController::viewWillAppear(animated);
  // Rows from an earlier search stay when the page appears again; only an empty table gets the
  // blank row.
  if (rows().isEmpty()) {
    addBlankRow();
    tableView()->reloadData();
  }
}

void QVChannelAddSuggestViewController::searchWithKeyword(const std::string& keyword) {
  // Trimming serves this test only; the keyword is sent as typed, outer spaces included.
  if (fnd::trimWhitespaceAndNewlines(keyword).empty()) return;
  auto model = searchRequestModel();
  model->setKeyword(keyword);
  model->loadWithIsLoadingMore(false);
}

void QVChannelAddSuggestViewController::clearSearchResult() {
  rows().clear();
  addBlankRow();
  tableView()->reloadData();
}

void QVChannelAddSuggestViewController::cellItemsWillAddWithRequestModelCellItems(
    const std::shared_ptr<WSQVTagsRequestModel>&, const std::optional<std::vector<FWTableCellItemRef>>& items) {
  // Without a list the rows stay as they are.
  if (!items) return;
  rows().addCellItems(*items);
}

void QVChannelAddSuggestViewController::tableViewDidSelectRowAtIndexPathWithCellItem(
    FWTableView& table, const ui::IndexPath& path, const std::shared_ptr<FWTableCellItem>& item) {
  QVBaseTagListTableViewController::tableViewDidSelectRowAtIndexPathWithCellItem(table, path, item);
  auto row = std::dynamic_pointer_cast<QVChannelAddSuggestCellItem>(item);
  // The blank placeholder row fails this cast, so tapping it never reaches the delegate.
  if (!row || !row->tagItem()) return;
  if (auto d = delegate()) d->channelAddSuggestViewControllerDidSelectTagItem(row->tagItem());
}
