/*
 * Turns typed text into a suggestion request, the reply into rows, and a tapped row into a search.
 * Text enters through uiSearchBarSearchTextDidChange and goes to the one request model; the reply
 * comes back to webServiceCallerDidGetResults, which rebuilds the list. A tap passes the row's
 * title to the delegate, which does the searching.
 */
#include "Class/Controllers/Discovery/QVSearchSuggestViewController.h"

#include "Class/Controllers/Discovery/QVRootTableViewScrolling.h"
#include "Class/Controllers/Discovery/QVSearchTagCellItem.h"
#include "Class/Controllers/RUXI-Common/QVSearchBar.h"
#include "Class/RUXI-Common/Items/ItemReads.h"
#include "Class/RUXI-Common/Lists/FWTableView.h"
#include "Class/RUXI-network/RequestModels/Endpoints/WSQVSearchRequestModels.h"
#include "QVCore/VyCore/Core/Categories/NSString+Tools.h"

QVSearchSuggestViewController::QVSearchSuggestViewController() = default;

QVSearchSuggestViewController::~QVSearchSuggestViewController() {
  // Reads the field, not the getter: the getter could make a model here and call shared_from_this,
  // which throws once the object is being destroyed. Cutting the delegate keeps a late reply from
  // reaching a page that is gone.
  if (searchSuggestRequestModel_) searchSuggestRequestModel_->clearDelegateAndCancel();
}

// Made on first use rather than in the constructor, because shared_from_this works only once a
// shared_ptr owns the page.
const std::shared_ptr<WSQVSearchSuggestRequestModel>& QVSearchSuggestViewController::searchSuggestRequestModel() {
  if (!searchSuggestRequestModel_) {
    searchSuggestRequestModel_ = std::make_shared<WSQVSearchSuggestRequestModel>();
    searchSuggestRequestModel_->setDelegate(std::dynamic_pointer_cast<WebServiceCallerDeletage>(shared_from_this()));
  }
  return searchSuggestRequestModel_;
}

void QVSearchSuggestViewController::viewDidLoad() {
  QVListTableViewController::viewDidLoad();
  tableView()->setDragDownRefresh(false);
}

void QVSearchSuggestViewController::uiSearchBarSearchTextDidChange(const std::shared_ptr<QVSearchBar>&,
                                                                   const std::string& text) {
  // An unset keyword differs from every string, so the first text always passes, even an empty
  // one.
  if (currentSearchKeyword_ == text) return;
  currentSearchKeyword_ = text;
  // Blank text is remembered but not asked for. Typing "cat", then clearing it, then "cat" again
  // therefore asks twice, since the remembered text changed in between. The trim serves this test
  // only; the model gets the text as typed.
  if (NSStringTools::trim(text).empty()) return;
  auto model = searchSuggestRequestModel();
  model->setKeyword(text);
  loadRequestModel(model);
}

void QVSearchSuggestViewController::webServiceCallerDidGetResults(const std::shared_ptr<WSBaseRequestModel>& caller,
                                                                  const fnd::Value& results) {
  QVListTableViewController::webServiceCallerDidGetResults(caller, results);
  // The null test matters: before the model is made, a null caller would compare equal to it.
  if (!caller || caller != searchSuggestRequestModel_) return;
  auto rows = this->rows();
  rows.clear();
  for (const auto& entry : searchSuggestRequestModel_->keywords()) {
    auto text = items::stringOf(entry["text"]);
    if (!text) continue;
    auto row = std::make_shared<QVSearchTagCellItem>();
    row->setTitleString(*text);
    // The string raw object is what makes QVSearchTagCell treat the row as plain text and not as a
    // channel.
    row->setRawObject(fnd::Value(*text));
    rows.addCellItem(row);
  }
  tableView()->reloadData();
  delayLoadImagesForOnscreenRows();
}

void QVSearchSuggestViewController::tableViewDidSelectRowAtIndexPathWithCellItem(
    FWTableView& table, const ui::IndexPath& path, const std::shared_ptr<FWTableCellItem>& item) {
  QVListTableViewController::tableViewDidSelectRowAtIndexPathWithCellItem(table, path, item);
  auto row = std::dynamic_pointer_cast<QVSearchTagCellItem>(item);
  if (!row || !row->titleString()) return;
  auto bar = searchBar();
  if (bar && bar->isFirstResponder()) {
    // The bar takes the text without telling the screen's typing handlers.
    auto barDelegate = bar->delegate();
    bar->setDelegate(nullptr);
    bar->resignFirstResponder();
    bar->setText(*row->titleString());
    bar->setDelegate(barDelegate);
  }
  // Runs whether or not the bar had the keyboard; only the copying of the text into the bar
  // depends on that.
  if (auto d = delegate()) d->searchSuggestViewControllerRequestSearchWithKeyword(*this, *row->titleString());
}

void QVSearchSuggestViewController::scrollViewWillBeginDragging(ui::ScrollView& scrollView) {
  QVListTableViewController::scrollViewWillBeginDragging(scrollView);
  QVRootTableViewScrolling::tellParentWillScroll(scrollView,
                                                 std::static_pointer_cast<ui::ViewController>(shared_from_this()));
}
