/*
 * Turns replies of one request model into person rows and taps into changes of a picked set. Each
 * raw object passes through a subclass hook and then the id cache before it gets a row, so pages
 * that repeat a person share one object and one tick. A tap updates the set first, then schedules
 * the reload and tells the subclass.
 */
#include "Class/Controllers/Share/QVPersonsTickListViewController.h"

#include "Class/Controllers/Share/QVPersonTickCellItem.h"
#include "Class/Controllers/Share/QVPersonTickItem.h"
#include "Class/Controllers/Share/QVTickedPersonsItem.h"
#include "Class/RUXI-Common/Lists/FWTableMoreCellItem.h"
#include "Class/RUXI-Common/Lists/FWTablePlaceholderCellItem.h"
#include "Class/RUXI-Common/Lists/FWTableRows.h"
#include "Class/RUXI-Common/Lists/FWTableView.h"
#include "Class/RUXI-network/WebServicesCore/WSQVBaseRequestModel.h"
#include "Platform/Foundation/MainThread.h"

QVPersonsTickListViewController::QVPersonsTickListViewController() = default;
QVPersonsTickListViewController::~QVPersonsTickListViewController() = default;

void QVPersonsTickListViewController::initWithRequestModel(const std::shared_ptr<WSQVBaseRequestModel>& model) {
  setRequestModel(model);
}

void QVPersonsTickListViewController::setRequestModel(const std::shared_ptr<WSQVBaseRequestModel>& model) {
  // Setting the same model again does nothing. A replaced model keeps its delegate, but its late
  // replies are dropped by the comparison in webServiceCallerDidGetResults. Setting a model needs
  // this controller to be owned by a shared_ptr already, because of shared_from_this.
  if (model == requestModel_) return;
  requestModel_ = model;
  if (model) model->setDelegate(std::dynamic_pointer_cast<WebServiceCallerDeletage>(shared_from_this()));
}

std::shared_ptr<QVTickedPersonsItem> QVPersonsTickListViewController::tickedPersonsItem() {
  if (!tickedPersonsItem_) tickedPersonsItem_ = std::make_shared<QVTickedPersonsItem>();
  return tickedPersonsItem_;
}

QVPersonsTickListViewController::PersonRef QVPersonsTickListViewController::cachedPersonTickItemWithPersonTickItem(
    const PersonRef& person) {
  // Without an id there is no key, so the person passes through uncached and is not merged with
  // others.
  if (!person || !person->qvId()) return person;
  auto it = cachedPersonTickItems_.find(*person->qvId());
  if (it != cachedPersonTickItems_.end()) {
    // If id "7" is cached and ticked and a new object for "7" arrives, its names and avatar are
    // copied over and the cached, still ticked object is returned. The new object is discarded.
    if (it->second != person) it->second->copyValuesFromPersonTickItem(*person);
    return it->second;
  }
  cachedPersonTickItems_.emplace(*person->qvId(), person);
  return person;
}

void QVPersonsTickListViewController::webServiceCallerDidGetResults(const std::shared_ptr<WSBaseRequestModel>& caller,
                                                                    const fnd::Value& results) {
  QVListTableViewController::webServiceCallerDidGetResults(caller, results);
  auto model = std::dynamic_pointer_cast<WSQVBaseRequestModel>(caller);
  if (!model || model != requestModel_ || !shouldProcessRequestModel(model)) return;
  auto array = dataSource();
  FWTableRows rows(array);
  tableView()->trimDataSource(*array);
  const size_t count = requestDataCountWithRequestModel(model);
  // A first page with data may clear the old rows and add a header; a further page skips both and
  // is appended.
  if (count > 0 && !model->isLoadingMore()) {
    if (shouldClearDataSource(model)) rows.clear();
    addGroupHeaderToDataSource(*array);
  } else if (count == 0 && fillUpEmptyDataSource()) {
    // The subclass's rows for nobody stand alone.
    tableView()->reloadData();
    return;
  }
  for (const auto& raw : rawObjectCollectionWithRequestModel(model)) {
    auto person = cachedPersonTickItemWithPersonTickItem(personTickItemWithItem(raw));
    // Null means the hook found no person in this raw object; the other rows are still added.
    if (!person) continue;
    rows.addCellItem(std::make_shared<QVPersonTickCellItem>(person));
  }
  const double width = tableView()->bounds().width();
  // The list ends with a "more" row or a closing placeholder, not both; a list with no rows gets
  // neither.
  if (model->hasMoreData()) {
    auto more = FWTableMoreCellItem::cellItem();
    more->setCellWidth(width);
    rows.addCellItem(more);
  } else if (!rows.isEmpty()) {
    rows.addCellItem(FWTablePlaceholderCellItem::itemWithHeight(FWTablePlaceholderCellItem::kDefaultHeight));
  }
  tableView()->reloadData();
  delayLoadImagesForOnscreenRows();
}

void QVPersonsTickListViewController::tableViewDidSelectRowAtIndexPathWithCellItem(
    FWTableView& table, const ui::IndexPath& path, const std::shared_ptr<FWTableCellItem>& item) {
  fnd::assertMainThread();
  QVListTableViewController::tableViewDidSelectRowAtIndexPathWithCellItem(table, path, item);
  auto row = std::dynamic_pointer_cast<QVPersonTickCellItem>(item);
  auto person = row ? row->personTickItem() : nullptr;
  if (!person) return;
  auto set = tickedPersonsItem();
  // A ticked person short-circuits the test, so the subclass's limit cannot block unticking. A
  // refused person takes the remove branch and is not added.
  if (person->ticked() || !shouldAddPersonTickItem(person)) {
    set->untickAndRemoveItem(person);
  } else {
    set->tickAndAddItem(person);
  }
  table.delayReloadData();
  // Called after the set has changed, so an override sees the new state, though the table may not
  // have reloaded yet.
  personTickItemDidToggle(person);
}
