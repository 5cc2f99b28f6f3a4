/*
 * Turns the replies of one request model into rows of album tiles and answers the taps on them.
 * First display, pull to refresh and loading more all go through loadRequestModel; a reply of this
 * list's own model comes back through webServiceCallerDidGetResults to rowsFromReply, which
 * filters, pairs and appends the albums. Subclass hooks can drop albums or rows, keep the old rows
 * or hold back the reload. Taps arrive by registered routes and end in static helpers that work on
 * any list of tiles, given the tap's info or album count and a navigation controller.
 */
#include "Class/Controllers/Albums/QVPostAlbumBaseListTableViewController.h"

#include <algorithm>
#include <mutex>

#include "Class/Controllers/Albums/QVAlbumOpening.h"
#include "Class/Controllers/Albums/QVPostAlbumOneCell.h"
#include "Class/Controllers/Albums/QVPostAlbumOneCellItem.h"
#include "Class/Controllers/Albums/QVPostCreatAlbumViewController.h"
#include "Class/Controllers/RUXI-Common/UIAlertView+RUXI.h"
#include "Class/RUXI-Common/Items/QVAlbumItem.h"
#include "Class/RUXI-Common/Lists/FWTableMoreCellItem.h"
#include "Class/RUXI-Common/Lists/FWTablePlaceholderCellItem.h"
#include "Class/RUXI-Common/Lists/FWTableView.h"
#include "Class/RUXI-network/NQ/NQHTTPRequest.h"
#include "Class/RUXI-network/RequestModels/Endpoints/WSQVAlbumRequestModels.h"
#include "Class/RUXI-network/WebServicesCore/WSQVAccountItem.h"
#include "Platform/Foundation/ClassRegistry.h"
#include "Platform/Foundation/Localization.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/NavigationController.h"
#include "QVCore/VyCore/Core/Categories/NSObject+Route.h"

namespace {

constexpr double kAlbumListFooterHeight = 20;
constexpr double kAlbumListPlaceholderExtra = 70;

// Every constructor calls this, and call_once keeps the routes from being registered again for
// each list made.
void registerAlbumListSelectors() {
  static std::once_flag once;
  std::call_once(once, [] {
    using L = QVPostAlbumBaseListTableViewController;
    NSObjectTools::registerRoute<L>(QVPostAlbumOneCell::kAlbumPressed, &L::halfPostAlbumOneCellPressedWithInfo);
    NSObjectTools::registerRoute<L>(QVPostAlbumOneCell::kAddPressed, &L::halfPostAlbumAddPressedWithInfo);
  });
}

}  // namespace

QVPostAlbumBaseListTableViewController::QVPostAlbumBaseListTableViewController() {
  registerAlbumListSelectors();
  setTitle(fnd::localizedString("个人专辑"));
}

// The create tile takes one place in the first row, which shifts the pairing by one. Four albums
// with createFirst give create + 0, then 1 + 2, then 3 alone; without it they give 0 + 1 and 2 +
// 3. No albums and no createFirst gives no rows.
std::vector<std::shared_ptr<QVPostAlbumOneCellItem>> QVPostAlbumBaseListTableViewController::rowsForAlbums(
    const std::vector<std::shared_ptr<QVAlbumItem>>& albums, bool createFirst) {
  std::vector<std::shared_ptr<QVPostAlbumOneCellItem>> rows;
  if (albums.empty()) {
    if (createFirst) {
      rows.push_back(std::make_shared<QVPostAlbumOneCellItem>());
      rows.back()->setSupportAdd(true);
    }
    return rows;
  }
  size_t i = 0;
  while (i < albums.size()) {
    auto row = std::make_shared<QVPostAlbumOneCellItem>();
    if (i == 0 && createFirst) {
      row->setAlbums({albums[0]});
      row->setSupportAdd(true);
      i = 1;
    } else if (i + 1 < albums.size()) {
      row->setAlbums({albums[i], albums[i + 1]});
      i += 2;
    } else {
      row->setAlbums({albums[i]});
      i += 1;
    }
    rows.push_back(std::move(row));
  }
  return rows;
}

bool QVPostAlbumBaseListTableViewController::checkMySelf() const {
  if (!requestModel_ || !requestModel_->userId()) return true;
  return WSQVAccountItem::isMyselfPersonId(requestModel_->userId());
}

void QVPostAlbumBaseListTableViewController::viewDidLoad() {
  QVListTableViewController::viewDidLoad();
  tableView()->setDragDownRefresh(true);
  tableView()->setTableFooterView(
      std::make_shared<ui::View>(ui::Rect{0, 0, view()->bounds().width(), kAlbumListFooterHeight}));
}

void QVPostAlbumBaseListTableViewController::viewWillAppear(bool animated) {
  // Read before the base call, so nothing done there can change the answer for this appearance.
  const bool first = isFirstDisplay();
  QVListTableViewController::viewWillAppear(animated);
  if (first && requestModel_) loadRequestModel(requestModel_, false);
}

void QVPostAlbumBaseListTableViewController::cancelAppRequests() {
  if (requestModel_) {
    // The model is saved before its request is cancelled and its delegate cleared.
    saveRequestModel(requestModel_);
    requestModel_->clearDelegateAndCancel();
  }
  QVListTableViewController::cancelAppRequests();
}

void QVPostAlbumBaseListTableViewController::itemsWillReloadWithTableView(FWTableView& table) {
  QVListTableViewController::itemsWillReloadWithTableView(table);
  if (requestModel_) loadRequestModel(requestModel_, false);
}

void QVPostAlbumBaseListTableViewController::moreItemsWillLoadWithTableView(FWTableView& table) {
  QVListTableViewController::moreItemsWillLoadWithTableView(table);
  // A missing or empty cursor means there is no next page to ask for, so nothing is sent.
  if (requestModel_ && requestModel_->nextCursorId() && !requestModel_->nextCursorId()->empty())
    loadRequestModel(requestModel_, true);
}

void QVPostAlbumBaseListTableViewController::webServiceCallerDidGetResults(
    const std::shared_ptr<WSBaseRequestModel>& caller, const fnd::Value& results) {
  QVListTableViewController::webServiceCallerDidGetResults(caller, results);
  // Compared by pointer: a reply to any other model, such as one replaced through setRequestModel,
  // builds no rows here.
  if (caller && caller == requestModel_) rowsFromReply();
}

// Works in a fixed order: old rows are trimmed or cleared, the new ones appended, the closing row
// added, then the table reloaded. The caller has already checked that requestModel_ is set.
void QVPostAlbumBaseListTableViewController::rowsFromReply() {
  auto& model = *requestModel_;
  auto rows = this->rows();
  // A further page keeps the rows already there; only a first page may clear them, and a subclass
  // can refuse that.
  if (model.isLoadingMore())
    tableView()->trimDataSource(*rows.array());
  else if (dataSourceShouldClearWithRequestModel(model))
    rows.clear();
  // Only page one of one's own created albums gets the create tile, or each later page would bring
  // another.
  const bool createFirst = !model.isLoadingMore() && checkMySelf() && albumType_ == 0;
  std::vector<std::shared_ptr<QVAlbumItem>> albums;
  // Albums are filtered before pairing, so a dropped album leaves no gap: of A, B and C without B,
  // A and C share a row.
  for (const auto& album : model.albumItems())
    if (album && itemShouldAddWithRequestModelItem(model, album)) albums.push_back(album);
  std::vector<std::shared_ptr<QVPostAlbumOneCellItem>> added;
  // A row refused here goes with all its tiles, the create tile included.
  for (auto& row : rowsForAlbums(albums, createFirst))
    if (cellItemShouldAddWithRequestModelCellItem(model, row)) added.push_back(std::move(row));
  cellItemsWillAddWithRequestModelCellItems(model, added);
  for (const auto& row : added) rows.addCellItem(row);
  cellItemsDidAddWithRequestModelCellItems(model, added);
  // The closing row is either the "more" row or a placeholder sized from the table's height. A
  // list with no rows and no more data gets neither.
  if (model.hasMoreData()) {
    rows.addCellItem(FWTableMoreCellItem::cellItem());
  } else if (!rows.isEmpty()) {
    rows.addCellItem(FWTablePlaceholderCellItem::itemWithDataSource(*rows.array(), tableView()->bounds().height(),
                                                                    kAlbumListPlaceholderExtra));
  }
  if (tableViewShouldReloadDataWithRequestModel(model)) tableView()->reloadData();
  loadImagesForOnscreenRows();
  // A first page answered from the cache is shown at once and then requested again; further pages
  // are not.
  if (!model.isLoadingMore() && model.httpRequest() && model.httpRequest()->didUseCachedResponse())
    loadRequestModel(requestModel_, false);
}

void QVPostAlbumBaseListTableViewController::halfPostAlbumOneCellPressedWithInfo(const fnd::Value& info) {
  pushAlbumOfTile(info, navigationController());
}

void QVPostAlbumBaseListTableViewController::halfPostAlbumAddPressedWithInfo(const fnd::Value&) {
  pushCreateScreen(loadedAlbumCount(rows()), navigationController());
}

// Rows of other kinds, such as the "more" row and the placeholder, fail the cast and are skipped.
// The create tile is a flag on its row, not an album, so it does not count toward the limit.
size_t QVPostAlbumBaseListTableViewController::loadedAlbumCount(const FWTableRows& rows) {
  size_t count = 0;
  for (uint64_t i = 0; i < rows.cellItemsCount(); ++i)
    if (auto tiles = std::dynamic_pointer_cast<QVPostAlbumOneCellItem>(rows.cellItemForRow(i)))
      count += tiles->albums().size();
  return count;
}

void QVPostAlbumBaseListTableViewController::pushAlbumOfTile(
    const fnd::Value& info, const std::shared_ptr<ui::NavigationController>& navigation) {
  auto row = info["FWTableCellItem"].objectAs<QVPostAlbumOneCellItem>();
  auto button = info["FWTableControl"].objectAs<ui::Button>();
  if (!row || !button || !navigation) return;
  auto albums = row->albums();
  std::shared_ptr<QVAlbumItem> album;
  // A lone album is taken whatever the button's tag, which covers a row shared with the create
  // tile. With two albums the tag's distance from kLeftTag picks 0 or 1, and any other tag opens
  // nothing.
  if (albums.size() == 1) {
    album = albums[0];
  } else {
    const long index = button->tag() - QVPostAlbumOneCell::kLeftTag;
    if (index >= 0 && static_cast<size_t>(index) < albums.size()) album = albums[static_cast<size_t>(index)];
  }
  if (!album) return;
  // The screen is made by class name, so this code needs only the QVAlbumOpening interface. An
  // unknown name or a class without that interface ends the tap quietly.
  auto screen = std::dynamic_pointer_cast<ui::ViewController>(fnd::classes::make(QVAlbumOpening::kAlbumScreenClass));
  auto opening = std::dynamic_pointer_cast<QVAlbumOpening>(screen);
  if (!opening) return;
  // The album must be set before the push, as the screen expects to have it by then.
  opening->setAlbumItem(album);
  navigation->pushViewController(screen, true);
}

void QVPostAlbumBaseListTableViewController::pushCreateScreen(
    size_t latestAlbums, const std::shared_ptr<ui::NavigationController>& navigation) {
  // With 49 albums loaded the screen still opens; with 50 the alert is shown instead, even when
  // there is no navigation controller.
  if (latestAlbums >= kMaxAlbums) {
    UIAlertViewRUXI::postAlertWithMessage(kTooManyAlbums);
    return;
  }
  if (navigation) navigation->pushViewController(std::make_shared<QVPostCreatAlbumViewController>(), true);
}
