/*
 * Turns the replies of one request model into table rows. The first appearance installs the
 * request blocks and asks for the saved data; a reply comes back through those blocks, changes the
 * data source, then the table, then the scroll position, with hooks called between the steps. A
 * saved reply normally starts the load of page one, whose answer takes the same path. The request
 * model must be set before the first viewWillAppear, since a model set later gets no blocks here.
 */
#include "Class/RUXI-Common/Lists/JXBaseTableViewController.h"

#include "Class/RUXI-Common/Items/ItemPropertyTable.h"
#include "Class/RUXI-Common/Items/QVHJBaseItem.h"
#include "Class/RUXI-Common/Lists/JXEmptyCellItem.h"
#include "Class/RUXI-Common/Lists/QVHJDataSource.h"
#include "Class/RUXI-Common/Lists/QVMoreCellItem.h"
#include "Class/RUXI-Common/Lists/QVRefreshControl.h"
#include "Class/RUXI-Common/Statistics/UIViewController+Tools.h"
#include "Class/RUXI-network/WebServicesCore/JXBaseRequestModel.h"
#include "QVCore/VyCore/Core/Categories/UIDevice+Tools.h"
#include "QVCore/VyCore/Core/Theme/UIColor+JX.h"
#include "Platform/Foundation/Guard.h"

JXBaseTableViewController::JXBaseTableViewController(ui::TableViewStyle style) : QVHJBaseTableViewController(style) {}

JXBaseTableViewController::~JXBaseTableViewController() = default;

QVHJCellItemClass JXBaseTableViewController::cellItemClass() { return QVHJCellItemClass::of<QVHJBaseCellItem>(); }

// ---- Life cycle -----------------------------------------------------------------------------

void JXBaseTableViewController::viewDidLoad() {
  QVHJBaseTableViewController::viewDidLoad();
  view()->setBackgroundColor(UIColorJX::JXViewBgColor());
  // This replaces an empty item set before the view loaded, so a screen with its own must set it
  // after this call.
  emptyCellItem_ = QVHJBaseCellItem::cellItem<JXEmptyCellItem>();
}

void JXBaseTableViewController::installRequestBlocks() {
  using Self = JXBaseTableViewController;
  using ModelRef = WSHXBaseRequestModel::ModelRef;
  requestModel_->setSuccessBlock(
      fnd::guard(this, [](Self& self, const fnd::Value&, const fnd::Value&, const ModelRef& m) {
        if (self.tableView()) self.tableView()->dismissLoadingSpinner();
        // The cast gives null for a model of another class; both update methods accept null.
        self.updateSuccessTableViewWithReqeustModel(std::dynamic_pointer_cast<JXBaseRequestModel>(m));
      }));
  requestModel_->setFailBlock(
      fnd::guard(this, [](Self& self, const fnd::ErrorRef&, const fnd::Value&, const ModelRef& m) {
        if (self.tableView()) self.tableView()->dismissLoadingSpinner();
        self.updateFailTableViewWithReqeustModel(std::dynamic_pointer_cast<JXBaseRequestModel>(m));
      }));
  requestModel_->setCancelBlock(fnd::guard(
      this, [](Self& self, const fnd::ErrorRef&, const fnd::Value&, const ModelRef&) { self.endRefreshing(); }));
}

void JXBaseTableViewController::viewWillAppear(bool animated) {
  QVHJBaseTableViewController::viewWillAppear(animated);
  bool appeared = UIViewControllerTools::viewDidAppear(*this);
  // A model that already has a success or fail block keeps its blocks, and no spinner is shown,
  // because the blocks installed here are what take the spinner down. They must be in place before
  // loadLocalData below.
  if (!appeared && requestModel_ && !requestModel_->successBlock() && !requestModel_->failBlock()) {
    installRequestBlocks();
    if (!tableSpinnerHidden_ && tableView()) tableView()->addInitialLoadingSpinner();
  }
  if (requestModel_ && tableViewShouldLoadRequestWhenWillAppearRequestModel(requestModel_) && !appeared) {
    requestModel_->loadLocalData();
    return;
  }
  // Reached on later appearances, or on the first when the hook declines the load: rows already
  // present are drawn again without a request.
  if (!dataSource()->isEmpty() && tableView()) {
    tableView()->reloadData();
    loadImagesForOnscreenRows();
  }
}

void JXBaseTableViewController::viewDidAppear(bool animated) {
  // Read before the base call, so that it tells of an earlier appearance and not of this one.
  bool appearedBefore = UIViewControllerTools::viewDidAppear(*this);
  QVHJBaseTableViewController::viewDidAppear(animated);
  if (appearedBefore && needRefreshWhenViewDidAppear_ && !dataSource()->isEmpty() && requestModel_) {
    requestModel_->loadWithLoadingMore(false);
  }
  // Cleared even when no refresh was started, so a request to refresh holds for one appearance
  // only.
  needRefreshWhenViewDidAppear_ = false;
}

// ---- Driving the request ---------------------------------------------------------------------

void JXBaseTableViewController::tableviewWillReload(const fnd::ObjectRef& sender) {
  QVHJBaseTableViewController::tableviewWillReload(sender);
  if (requestModel_) requestModel_->loadWithLoadingMore(false);
}

void JXBaseTableViewController::tableViewWillLoadingMore() {
  QVHJBaseTableViewController::tableViewWillLoadingMore();
  if (requestModel_) requestModel_->loadWithLoadingMore(true);
}

void JXBaseTableViewController::endRefreshing() {
  if (!tableView()) return;
  if (auto control = tableView()->refreshControl()) control->endRefreshing();
}

std::shared_ptr<QVEmptyCellItem> JXBaseTableViewController::theEmptyCellItemWithCorrectCellHeight() {
  if (!emptyCellItem_) emptyCellItem_ = QVHJBaseCellItem::cellItem<JXEmptyCellItem>();
  // The view is asked for its bounds only once loaded; before that the screen height stands in. A
  // view 600 high with a delta of -50 gives a row of 550.
  double viewHeight = isViewLoaded() ? view()->bounds().height() : UIDeviceTools::screenHeight();
  emptyCellItem_->setCellHeight(viewHeight + emptyCellItemHeightDelta_);
  return emptyCellItem_;
}

void JXBaseTableViewController::clearAllCellItemsAndShowEmptyCellItem() {
  dataSource()->clear();
  dataSource()->addCellItem(theEmptyCellItemWithCorrectCellHeight());
  if (tableView()) tableView()->reloadData();
}

void JXBaseTableViewController::updateFailTableViewWithReqeustModel(const ModelRef& model) {
  // Rows already shown survive a failure; the empty row goes only into a list that has none.
  if (dataSource()->isEmpty()) dataSource()->addCellItem(theEmptyCellItemWithCorrectCellHeight());
  // The load-more row whose page failed stops spinning and waits for a tap
  // (it asked once and would not ask again by itself).
  if (model && model->isLoadingMore()) {
    if (auto more = dataSource()->firstCellItemForClass<QVMoreCellItem>()) more->setWaitsForPerson(true);
  }
  if (tableView()) tableView()->reloadData();
  endRefreshing();
}

void JXBaseTableViewController::updateSuccessTableViewWithReqeustModel(const ModelRef& model) {
  // A null model, or one with customHandle set, stops here before any hook runs or any row
  // changes.
  if (!model || model->customHandle()) return;
  auto list = dataSource();
  // Kept in a local because the model may start another load further down, while the scrolling at
  // the end still needs to know what this reply was.
  bool more = model->isLoadingMore();
  tableViewWillModifyDataSourceWithRequestModel(model);
  if (!more) {
    if (dataSourceShouldClearWithRequestModel(model)) list->clear();
  } else {
    list->trim();
  }

  RawItems raw = model->resultItems().value_or(RawItems{});
  uint64_t perRow = cellItemRawItemsCountWithRequestModel(model);
  std::vector<ItemRef> rows;
  if (perRow == 1) {
    rows = generateCellItemsWithReqeustModelResultItems(model, raw);
  } else if (perRow >= 2) {
    rows = generateMultiRawItemCellItemsWithReqeustModelResultItemsCount(model, raw, perRow);
  }
  // The hooks get the vector as const: they may change the rows in it but not add or drop any.
  cellItemsWillAddWithRequestModelCellItems(model, rows);
  if (loadingMoreUp_) {
    list->insertTopCellItems(rows);
  } else {
    list->extendCellItems(rows);
  }
  cellItemsDidAddWithRequestModelCellItems(model, rows);

  size_t added = rows.size();
  // An empty saved reply adds no empty row, so the list does not claim to be empty before the
  // server has answered.
  if (list->isEmpty() && !model->didUseLocalData()) {
    list->addCellItem(theEmptyCellItemWithCorrectCellHeight());
    ++added;
  }
  if (model->hasNext() && tableViewShouldAddMoreCellWithRequestModel(model)) {
    auto moreRow = QVHJBaseCellItem::cellItem<QVMoreCellItem>();
    if (loadingMoreUp_) {
      list->insertCellItem(moreRow, 0);
    } else {
      list->addCellItem(moreRow);
    }
    ++added;
  }

  tableViewWillUpdateWithRequestModel(model);
  if (tableViewShouldReloadDataWithRequestModel(model) && tableView()) {
    // The handlers hold the model by value, which keeps it alive until they run, but hold the
    // screen only through the guard.
    tableView()->reloadDataWithWillHandler(
        fnd::guard(this, [model](JXBaseTableViewController& self) { self.tableViewWillReloadWithRequestModel(model); }),
        fnd::guard(this, [model](JXBaseTableViewController& self) { self.tableViewDidReloadWithRequestModel(model); }));
  }
  tableViewDidUpdateWithRequestModel(model);
  bool local = model->didUseLocalData();
  // A saved reply is followed by the fresh load of page one, unless the reload hook declines. The
  // flag was read beforehand because the new load may change the model's answer, and the scrolling
  // below uses it.
  if (local && tableViewShouldReloadDataWithRequestModel(model)) model->loadWithLoadingMore(false);
  delayLoadImagesForOnscreenRows();
  endRefreshing();

  if (auto table = tableView()) {
    if (loadingMoreUp_ && more) {
      if (added >= 1) {
        // Puts the last of the new top rows at the top edge, close to where the person was
        // reading. With 20 new rows and a load-more row, added is 21 and the target is row 20.
        table->scrollToRowAtIndexPath(ui::IndexPath::forRow(static_cast<long>(added) - 1, 0),
                                      ui::TableViewScrollPosition::Top, false);
      }
    } else if (loadingMoreUp_) {
      table->scrollToLastCellAnimated(false);
    } else if (!more) {
      // The offset is reset only when the list is scrolled by less than a screen height: on a
      // screen 667 high, an offset of 300 is reset and one of 700 stays. The move is animated for
      // a fresh reply only.
      if (table->contentOffset().y < UIDeviceTools::screenHeight()) {
        table->setContentOffset(initialContentOffsetWithRequestModel(model), !local);
      }
      table->setContentInset(inititalContentInsetWithRequestModel(model));
    }
  }
  tableViewDidModifyDataSourceWithRequestModel(model);
}

// ---- Building rows -----------------------------------------------------------------------------

bool JXBaseTableViewController::isSkippedRawItem(const std::shared_ptr<QVHJBaseItem>& item) {
  if (!item) return false;
  const items::Property* type = item->propertyTable().find("type");
  if (!type || !type->get) return false;
  fnd::Value value = type->get(*item);
  // Only a number equal to 0 skips the item; a missing type or a value that is not a number keeps
  // it.
  return value.isNumber() && value.int64Value() == 0;
}

JXBaseTableViewController::ItemRef JXBaseTableViewController::makeRow(const fnd::Value& raw) {
  ItemRef row = cellItemForRawItem(raw);
  if (!row) {
    QVHJCellItemClass rowClass = cellItemClass();
    // A class without a maker gives a null row, which the callers leave out.
    if (rowClass.make) row = rowClass.make();
  }
  return row;
}

std::vector<JXBaseTableViewController::ItemRef> JXBaseTableViewController::generateCellItemsWithReqeustModelResultItems(
    const ModelRef& model, const RawItems& items) {
  std::vector<ItemRef> out;
  for (const auto& raw : items) {
    fnd::Value value(raw);
    ItemRef row = makeRow(value);
    // The row is made before this check, so cellItemForRawItem is also asked about items that are
    // then skipped.
    if (isSkippedRawItem(raw) || !row) continue;
    row->setRawObject(value);
    row->setUseCachedRawItem(model && model->didUseLocalData());
    // The raw object and the cached flag are set first, so the hook can decide by them.
    if (cellItemShouldAddWithRequestModelCellItem(model, row)) {
      out.push_back(row);
      cellItemDidAddWithRequestModelCellItemCellItems(model, row, out);
    }
  }
  return out;
}

std::shared_ptr<QVHJBaseItem> JXBaseTableViewController::baseItemWithResultItemsIndex(const RawItems& items,
                                                                                      uint64_t* index) {
  while (*index < items.size()) {
    const auto& item = items[*index];
    if (!isSkippedRawItem(item)) return item;
    ++*index;
  }
  *index = items.size();
  return nullptr;
}

std::vector<JXBaseTableViewController::ItemRef>
JXBaseTableViewController::generateMultiRawItemCellItemsWithReqeustModelResultItemsCount(const ModelRef& model,
                                                                                         const RawItems& items,
                                                                                         uint64_t count) {
  // With kAllRawItems the group is as large as the reply, so its items fit in one row.
  uint64_t groupSize = count == kAllRawItems ? items.size() : count;
  std::vector<ItemRef> out;
  uint64_t i = 0;
  // The previous page's last row is filled up first.
  if (ItemRef last = dataSource()->lastCellItem(); last && last->rawObject().isArray()) {
    fnd::Array group = *last->rawObject().arrayPtr();
    // With groups of 3, a last row holding 2 items takes 1 from the new page. That row is not in
    // the returned vector, so the add hooks do not run for it again.
    while (group.size() < groupSize) {
      auto next = baseItemWithResultItemsIndex(items, &i);
      if (!next) break;
      group.push_back(fnd::Value(next));
      ++i;
    }
    last->setRawObject(fnd::Value(std::move(group)));
  }
  while (i < items.size()) {
    fnd::Array group;
    // Skipped items take no place in a group: 7 kept items in groups of 3 give rows of 3, 3 and 1.
    while (group.size() < groupSize) {
      auto next = baseItemWithResultItemsIndex(items, &i);
      if (!next) break;
      group.push_back(fnd::Value(next));
      ++i;
    }
    fnd::Value value(std::move(group));
    ItemRef row = makeRow(value);
    // Without a row the group's items are dropped; the index has already moved past them, so the
    // loop goes on with the next group.
    if (!row) continue;
    row->setRawObject(value);
    row->setUseCachedRawItem(model && model->didUseLocalData());
    if (cellItemShouldAddWithRequestModelCellItem(model, row)) {
      out.push_back(row);
      cellItemDidAddWithRequestModelCellItemCellItems(model, row, out);
    }
  }
  return out;
}
