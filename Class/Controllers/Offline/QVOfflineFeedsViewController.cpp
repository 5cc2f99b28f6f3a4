/*
 * Shows the cached posts, either all of them or one author's, and carries out what the rows'
 * buttons and the menu ask for. sortUsingOrderAuthorId is the centre: it rebuilds the rows from
 * QVOfflineFileManager when the screen appears and when the order changes, while a reload
 * notification just redraws the existing rows. The rows' buttons arrive by selector name,
 * registered from the constructor, and their work goes on to the manager. The person's id decides
 * the mode: it filters the list and changes the sorting, the menu and the alerts.
 */
#include "Class/Controllers/Offline/QVOfflineFeedsViewController.h"

#include <algorithm>
#include <mutex>

#include "Class/Controllers/Offline/QVOfflineFeedCellItem.h"
#include "Class/Controllers/Offline/QVOfflineFeedItem.h"
#include "Class/Controllers/Offline/QVOfflineScreenSupport.h"
#include "Class/Controllers/PostDetail/QVPresetHandler.h"
#include "Class/RUXI-Common/Items/ItemReads.h"
#include "Class/RUXI-Common/Items/QVAudioItem.h"
#include "Class/RUXI-Common/Items/QVPersonItem.h"
#include "Class/RUXI-Common/Items/QVPersonItemFactory.h"
#include "Class/RUXI-Common/Items/QVPostItem.h"
#include "Class/RUXI-Common/Items/QVPostItemFactory.h"
#include "Class/RUXI-Common/Lists/FWListTableView.h"
#include "Class/RUXI-Common/Lists/FWTablePlaceholderCellItem.h"
#include "Class/RUXI-Common/Lists/QVDefaultCellItem.h"
#include "Class/RUXI-Common/ResourceLoader/QVOfflineFileManager.h"
#include "Platform/Foundation/Guard.h"
#include "Platform/Foundation/MainThread.h"
#include "Platform/UI/ActionSheet.h"
#include "Platform/UI/AlertView.h"
#include "Platform/UI/BarButtonItem.h"
#include "Platform/UI/NavigationController.h"
#include "QVCore/VyCore/Core/Categories/NSObject+Tools.h"
#include "QVCore/VyCore/Core/Database/CachedPost.h"

namespace {

using Row = std::shared_ptr<CachedPost>;

// The rows' buttons reach the screen by name.
void registerOfflineFeedSelectors() {
  // Each new screen calls this, but the table of names needs filling once per process.
  static std::once_flag once;
  std::call_once(once, [] {
    const std::string name(QVOfflineFeedsViewController::staticClassName());
    using Action = void (QVOfflineFeedsViewController::*)(const fnd::Value&);
    for (auto [selector, action] :
         {std::pair<const char*, Action>{"offlineFeedCellDelete:",
                                         &QVOfflineFeedsViewController::offlineFeedCellDelete},
          {"offlineFeedCellPauseDownload:", &QVOfflineFeedsViewController::offlineFeedCellPauseDownload},
          {"offlineFeedCellContinueDownload:", &QVOfflineFeedsViewController::offlineFeedCellContinueDownload}}) {
      // The closure outlives the loop, so it keeps its own copy of the member pointer. A receiver
      // of another class is ignored.
      NSObjectTools::registerSelector(name, selector, [action = action](fnd::Object& receiver, const fnd::Array& args) {
        if (auto* screen = dynamic_cast<QVOfflineFeedsViewController*>(&receiver))
          (screen->*action)(args.empty() ? fnd::Value() : args.front());
        return fnd::Value();
      });
    }
  });
}

// State 0, waiting, does not count, so a waiting row is sorted among the finished ones.
bool inProgress(const Row& row) {
  const int64_t state = items::integerOf(row->downloadState());
  return state == 1 || state == 2;
}

std::shared_ptr<QVPostItem> postOfInfoString(const Row& row) {
  const auto text = items::stringOf(row->postInfoString());
  return text ? QVPostItem::itemWithInfoString(*text) : nullptr;
}

std::shared_ptr<QVOfflineFeedItem> offlineItemOf(const fnd::Value& info) {
  auto item = info["FWTableCellItem"].objectAs<QVOfflineFeedCellItem>();
  return item ? item->offlineFeedItem() : nullptr;
}

}  // namespace

QVOfflineFeedsViewController::QVOfflineFeedsViewController() { registerOfflineFeedSelectors(); }

QVOfflineFeedsViewController::~QVOfflineFeedsViewController() = default;

// No value means the list of all authors; the filter, the sort key, the storage row and the menu
// texts branch on this.
std::optional<std::string> QVOfflineFeedsViewController::authorId() const {
  return personItem_ ? personItem_->qvId() : std::nullopt;
}

// The order is held by the manager under the author's id, not by the screen, so a newly made
// screen finds it again.
bool QVOfflineFeedsViewController::ascending() const {
  return QVOfflineFileManager::getInstance()->offlineOrderByPersonSortingAscendWithId(authorId());
}

const std::shared_ptr<QVDefaultCellItem>& QVOfflineFeedsViewController::totalSpaceAndUsedSpaceCellItem() {
  return controls_.storage();
}

void QVOfflineFeedsViewController::viewDidLoad() {
  QVListTableViewController::viewDidLoad();
  setTitle(personItem_ ? personItem_->name().value_or("") : offline::kTitle);
  controls_.moreItem = std::make_shared<ui::BarButtonItem>(
      "更多", ui::BarButtonItemStyle::Plain, nullptr, "moreButtonPressed",
      fnd::guard(this, [](QVOfflineFeedsViewController& self, const fnd::ObjectRef&) { self.moreButtonPressed(); }));
  controls_.doneItem = std::make_shared<ui::BarButtonItem>(
      "完成", ui::BarButtonItemStyle::Plain, nullptr, "editOfflineFeedFinish",
      fnd::guard(this,
                 [](QVOfflineFeedsViewController& self, const fnd::ObjectRef&) { self.editOfflineFeedFinish(); }));
  setRightItem(controls_.moreItem, false);
  tableView()->setDragDownRefresh(false);
  setEmptyTableCellItemTipStringWithImageCellHeight(offline::kEmptyTip, false, offline::emptyTipHeight());
}

void QVOfflineFeedsViewController::setRightItem(const std::shared_ptr<ui::BarButtonItem>& item, bool animated) {
  // The bar copies the item's state when it is set.
  setRightBarButtonItem(item, animated);
}

// Enabling the item alone would not show, so it is put into the bar again. During editing the bar
// holds the done button and must keep it. Before viewDidLoad there is no item and nothing happens.
void QVOfflineFeedsViewController::setMoreEnabled(bool enabled) {
  if (!controls_.moreItem) return;
  controls_.moreItem->setEnabled(enabled);
  if (!tableView()->isEditing()) setRightItem(controls_.moreItem, false);
}

// The database upgrade comes before the sort, which reads the rows. The reload observer lasts
// until viewWillDisappear; changes to the rows made while it is gone show at the reload in
// viewDidAppear.
void QVOfflineFeedsViewController::viewWillAppear(bool animated) {
  auto manager = QVOfflineFileManager::getInstance();
  setMoreEnabled(!manager->isEmpty());
  manager->upgradeCachedPostDatabaseIfNeeded();
  sortUsingOrderAuthorId(ascending(), authorId());
  QVListTableViewController::viewWillAppear(animated);
  reloadObserver_ = fnd::NotificationCenter::defaultCenter().observe(kOfflineTableViewReloadData, this,
                                                                     &QVOfflineFeedsViewController::reloadTaleView);
}

void QVOfflineFeedsViewController::viewWillDisappear(bool animated) {
  QVListTableViewController::viewWillDisappear(animated);
  reloadObserver_ = {};
}

void QVOfflineFeedsViewController::viewDidAppear(bool animated) {
  QVListTableViewController::viewDidAppear(animated);
  tableView()->reloadData();
  delayLoadImagesForOnscreenRows();
}

void QVOfflineFeedsViewController::applicationDidBecomeActive(const fnd::Notification& n) {
  QVListTableViewController::applicationDidBecomeActive(n);
  tableView()->delayReloadData();
}

// Redrawing is enough for new sizes and states, because the items read them from their rows at
// each use. The order of the list stays as it was.
void QVOfflineFeedsViewController::reloadTaleView(const fnd::Notification&) { tableView()->delayReloadData(); }

// Filters by author, sorts, wraps each row in a cell item and adds the closing rows. The order is
// saved at the end, but with an empty cache that step is skipped and the list stays empty.
void QVOfflineFeedsViewController::sortUsingOrderAuthorId(bool ascending, const std::optional<std::string>& authorId) {
  fnd::assertMainThread();
  auto manager = QVOfflineFileManager::getInstance();
  auto rows = this->rows();
  rows.clear();
  if (!manager->isEmpty()) {
    std::vector<Row> sorted;
    for (const auto& row : manager->offlineFileItems()) {
      if (!authorId || items::textOrWholeNumberOf(row->authorId()) == authorId) sorted.push_back(row);
    }
    if (authorId) {
      // By the creation time of the post each row keeps.
      std::vector<std::pair<double, Row>> keyed;
      // Each post is parsed once here instead of in every comparison. A row without a post or a
      // creation time gets 0 and so sorts as the oldest.
      for (const auto& row : sorted) {
        auto post = postOfInfoString(row);
        keyed.emplace_back(post && post->createTime() ? *post->createTime() : 0.0, row);
      }
      std::stable_sort(keyed.begin(), keyed.end(), [ascending](const auto& a, const auto& b) {
        return ascending ? a.first < b.first : a.first > b.first;
      });
      for (size_t i = 0; i < keyed.size(); ++i) sorted[i] = keyed[i].second;
    } else {
      // Rows in progress together at one end (last when oldest first), the
      // others by the time they were cached.
      std::stable_sort(sorted.begin(), sorted.end(), [ascending](const Row& a, const Row& b) {
        const bool pa = inProgress(a), pb = inProgress(b);
        // Two rows in progress compare as equal in both directions, as a valid ordering requires,
        // and the stable sort then keeps the manager's order for them.
        if (pa || pb) return pa != pb && (ascending ? pb : pa);
        const double ta = a->cachedTime().dateValue(), tb = b->cachedTime().dateValue();
        return ascending ? ta < tb : ta > tb;
      });
    }
    size_t front = 0;
    for (const auto& row : sorted) {
      auto item = std::make_shared<QVOfflineFeedCellItem>(QVOfflineFeedItem::offlineFeedItemWithCachedPost(row));
      if (authorId) item->setNoAuthorName(true);
      // With the oldest first, rows in progress move to the top in their sorted order: A, P, B, Q
      // with P and Q in progress becomes P, Q, A, B, front counting those already moved. With the
      // newest first nothing moves: the full list already has them on top, and one author's list
      // keeps them at their place by time.
      if (ascending && inProgress(row)) {
        rows.array()->insert(rows.array()->begin() + static_cast<long>(front++), fnd::Value(item));
      } else {
        rows.addCellItem(item);
      }
    }
    // The storage row follows the posts, so it reaches the top when no post is left;
    // tableViewCellItemDidDeleteAtIndexPath relies on this.
    if (!authorId) rows.addCellItem(totalSpaceAndUsedSpaceCellItem());
    rows.addCellItem(FWTablePlaceholderCellItem::defaultCellItem());
    manager->setOfflineOrderByPersonSortingAscendWithId(ascending, authorId);
  }
  // The rows are read here and now: nothing is loading, so an empty list shows its tip.
  tableView()->setFirstLoading(false);
  tableView()->reloadData();
  setMoreEnabled(!manager->isEmpty());
}

bool QVOfflineFeedsViewController::postUpgradingAlert() { return offline::postUpgradingAlert(); }

void QVOfflineFeedsViewController::moreButtonPressed() {
  const bool oneAuthor = authorId().has_value();
  // The full list names the opposite of its present order, which is what the tap will apply; one
  // author's list has a fixed text.
  const std::string order = oneAuthor ? "更改排序" : (ascending() ? "最新的排最前" : "最旧的排最前");
  controls_.sheetAnswer =
      std::make_shared<offline::SheetAnswer>(fnd::guard(this, [](QVOfflineFeedsViewController& self, long index) {
        const bool oneAuthor = self.authorId().has_value();
        // The numbers follow the sheet's buttons: 0 is the destructive one, 1 and 2 are the titles
        // in the list below, so a title inserted there shifts these cases. One author's sorting
        // needs the post stored in each row, so it is refused when postUpgradingAlert answers
        // true; the full list sorts without it.
        switch (index) {
          case 0: self.deleteAll(); break;
          case 1: self.editOfflineFeed(); break;
          case 2:
            if (oneAuthor && self.postUpgradingAlert()) break;
            self.sortUsingOrderAuthorId(!self.ascending(), self.authorId());
            break;
          default: break;
        }
      }));
  controls_.moreSheet = std::make_shared<ui::ActionSheet>("", controls_.sheetAnswer, "取消", "全部删除",
                                                          std::vector<std::string>{"编辑", order});
  controls_.moreSheet->showInView(*view());
}

void QVOfflineFeedsViewController::deleteAll() {
  if (postUpgradingAlert()) return;
  const bool oneAuthor = authorId().has_value();
  controls_.deleteAllAlert = ui::AlertView::make(
      "", oneAuthor ? "确定要删除该作者的所有Ruxi吗?" : "确定删除所有缓存的Ruxi吗?", "取消", {"确定"});
  auto confirmed = fnd::guard(this, [](QVOfflineFeedsViewController& self) {
    auto manager = QVOfflineFileManager::getInstance();
    self.rows().clear();
    manager->deleteAllCachedFileItemWithAuthorId(self.authorId());
    // One author's screen has nothing left to show and closes. The full list stays open and
    // redraws.
    if (self.authorId()) {
      if (auto navigation = self.navigationController()) navigation->popViewController(true);
      return;
    }
    self.tableView()->reloadData();
    self.setMoreEnabled(!manager->isEmpty());
  });
  controls_.deleteAllAlert->setCallback([confirmed](ui::AlertView& alert, int index) mutable {
    // Any button other than cancel confirms.
    if (index != alert.cancelButtonIndex()) confirmed();
  });
  controls_.deleteAllAlert->show();
}

void QVOfflineFeedsViewController::editOfflineFeed() {
  if (QVOfflineFileManager::getInstance()->isEmpty()) return;
  setRightItem(controls_.doneItem, true);
  tableView()->setEditing(!tableView()->isEditing(), true);
}

// This flips the editing flag instead of clearing it, so it must be called while editing. Editing
// has to end before setMoreEnabled, which leaves the bar alone as long as the table is editing.
void QVOfflineFeedsViewController::editOfflineFeedFinish() {
  tableView()->setEditing(!tableView()->isEditing(), true);
  setRightItem(controls_.moreItem, true);
  setMoreEnabled(!QVOfflineFileManager::getInstance()->isEmpty());
}

void QVOfflineFeedsViewController::tableViewDidSelectRowAtIndexPathWithCellItem(
    FWTableView& table, const ui::IndexPath& path, const std::shared_ptr<FWTableCellItem>& item) {
  QVListTableViewController::tableViewDidSelectRowAtIndexPathWithCellItem(table, path, item);
  auto cellItem = std::dynamic_pointer_cast<QVOfflineFeedCellItem>(item);
  auto data = cellItem ? cellItem->offlineFeedItem() : nullptr;
  const Row row = data ? data->cachedPost() : nullptr;
  // The storage and placeholder rows carry no cached post, so a tap on them ends here.
  if (!row) return;
  // The stored post is the base, or a fake one if there is none, and the row's own values are laid
  // over it. The audio item is replaced whole by one with the cached address and length.
  auto post = postOfInfoString(row);
  if (!post) post = QVRawItem::createFakeItem<QVPostItem>();
  post->setQvId(items::textOrWholeNumberOf(row->qvId()));
  post->setImageUrlL(items::textOrWholeNumberOf(row->imageUrlL()));
  auto audio = QVRawItem::createFakeItem<QVAudioItem>();
  audio->setUrl(items::textOrWholeNumberOf(row->audioUrl()));
  audio->setLength(static_cast<int64_t>(items::doubleOf(row->audioLength())));
  post->setAudioItem(audio);
  auto author = QVPersonItemFactory::getInstance()->personItemWithPersonId(items::textOrWholeNumberOf(row->authorId()));
  // The row's name fills a gap but does not replace a name the person already has.
  if (author && !author->name()) author->setName(items::textOrWholeNumberOf(row->authorName()));
  post->setAuthor(author);
  // A row without a caption leaves the stored one in place, unlike the image address and the song
  // id, which are overwritten even when the row has none.
  if (auto caption = items::textOrWholeNumberOf(row->caption())) post->setCaption(caption);
  post->setXiamiSongId(items::textOrWholeNumberOf(row->xiamiSongId()));
  auto navigation = std::static_pointer_cast<ui::ViewController>(navigationController());
  if (!navigation) return;
  QVPresetHandler::getInstance()->pushDetailFromViewController(
      navigation, 8, 0, post, playlistPostItemsFromIndex(path.row), true, true, std::nullopt);
}

std::vector<std::shared_ptr<QVPostItem>> QVOfflineFeedsViewController::playlistPostItemsFromIndex(long) {
  // Every post of the list, whatever the row.
  std::vector<std::shared_ptr<QVPostItem>> posts;
  auto factory = QVPostItemFactory::getInstance();
  // The posts come in the order of the list, so the present sorting also sets the order of the
  // playlist. Rows for which the factory gives no post are left out.
  for (const auto& data : rows().objectsOfClass<QVOfflineFeedItem>()) {
    const Row& row = data->cachedPost();
    if (!row) continue;
    auto post = factory->postItemWithPostId(items::textOrWholeNumberOf(row->qvId()));
    if (!post) continue;
    // The stored details go in first and the row's values second, so the row has the last word on
    // a field both supply.
    if (auto stored = postOfInfoString(row)) post->copyValuesFromItem(*stored);
    post->copyValuesFromCachedItem(*row);
    posts.push_back(post);
  }
  return posts;
}

void QVOfflineFeedsViewController::tableViewWillDisplayCellForRowAtIndexPathWithCellItem(
    FWTableView&, FWTableViewCell& cell, const ui::IndexPath&, const std::shared_ptr<FWTableCellItem>& item) {
  if (offline::isStorageRow(item)) offline::styleStorageRow(cell);
}

void QVOfflineFeedsViewController::tableViewCellItemDidDeleteAtIndexPath(FWTableView& table,
                                                                         const std::shared_ptr<FWTableCellItem>&,
                                                                         const ui::IndexPath&) {
  // With the storage row on top no post remains. Clearing the closing rows as well lets the table
  // count as empty.
  if (offline::isStorageRow(rows().topCellItem())) {
    rows().clear();
    table.reloadData();
  }
}

// Takes the row out of the table first and then deletes the cached file. If the table no longer
// has the row, the file is deleted all the same.
void QVOfflineFeedsViewController::offlineFeedCellDelete(const fnd::Value& info) {
  if (postUpgradingAlert()) return;
  auto cellItem = info["FWTableCellItem"].objectAs<QVOfflineFeedCellItem>();
  auto data = cellItem ? cellItem->offlineFeedItem() : nullptr;
  if (!data) return;
  // Later rows move up after a deletion, so a remembered path to the open row would point at
  // another one.
  forgetLastOpenCellIndexPath();
  const uint64_t index = rows().rowIndexForCellItem(cellItem);
  if (index != FWTableRows::kNotFound)
    fwListTableView()->deleteCellAtIndexPath({0, static_cast<long>(index)}, ui::TableViewRowAnimation::Fade);
  auto manager = QVOfflineFileManager::getInstance();
  manager->deleteCachedFileItem(data->cachedPost());
  if (manager->isEmpty()) {
    // Editing ends first, because setMoreEnabled does not change the bar during editing.
    if (tableView()->isEditing()) editOfflineFeedFinish();
    setMoreEnabled(false);
  }
  tableView()->delayReloadData();
  // The table is asked, not the manager: one author's list can run empty while the cache still
  // holds other authors' posts.
  if (tableView()->isEmptyWithDataSource(*dataSource())) {
    if (auto navigation = navigationController()) navigation->popViewController(true);
  }
}

// The cell has already drawn itself as paused. The reload brings it back to the state its row
// holds, so a pause that did not take effect does not stay on display.
void QVOfflineFeedsViewController::offlineFeedCellPauseDownload(const fnd::Value& info) {
  if (auto data = offlineItemOf(info))
    QVOfflineFileManager::getInstance()->pauseDownloadingCachFile(data->cachedPost());
  tableView()->reloadData();
}

// The same pattern for continuing: the cell has drawn state 2 in advance, and the reload replaces
// that with the row's own state.
void QVOfflineFeedsViewController::offlineFeedCellContinueDownload(const fnd::Value& info) {
  if (auto data = offlineItemOf(info))
    QVOfflineFileManager::getInstance()->continueDownloadCachFile(data->cachedPost());
  tableView()->reloadData();
}
