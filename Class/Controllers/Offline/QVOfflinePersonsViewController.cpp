/*
 * Turns the offline manager's flat list of cached posts into one row per author and keeps that
 * list current. Each time the screen is about to appear, personCellItems groups and counts the
 * posts, and sortPersonCellItemsUsingOrder orders the groups, refills the table and stores the
 * order. The "更多" sheet leads to deleting everything, editing, or the same regrouping with the
 * order flipped. Deletions go through the manager, whose isEmpty then decides whether "更多" stays
 * enabled. Tapping an author pushes that author's post list.
 */
#include "Class/Controllers/Offline/QVOfflinePersonsViewController.h"

#include <algorithm>
#include <mutex>

#include "Class/Controllers/Offline/QVOfflineFeedsViewController.h"
#include "Class/Controllers/Offline/QVOfflinePersonCellItem.h"
#include "Class/Controllers/Offline/QVOfflineScreenSupport.h"
#include "Class/RUXI-Common/Items/ItemReads.h"
#include "Class/RUXI-Common/Items/QVPersonItem.h"
#include "Class/RUXI-Common/Items/QVPersonItemFactory.h"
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

// The rows' delete buttons reach the screen by name.
void registerOfflinePersonSelectors() {
  // The constructor calls this for each new screen, but the registration is made per class name,
  // so it runs just once.
  static std::once_flag once;
  std::call_once(once, [] {
    NSObjectTools::registerSelector(std::string(QVOfflinePersonsViewController::staticClassName()),
                                    "offlinePersonCellDelete:", [](fnd::Object& receiver, const fnd::Array& args) {
                                      // The handler gets a generic object, so the cast leaves a
                                      // receiver of another class untouched.
                                      if (auto* screen = dynamic_cast<QVOfflinePersonsViewController*>(&receiver))
                                        screen->offlinePersonCellDelete(args.empty() ? fnd::Value() : args.front());
                                      return fnd::Value();
                                    });
  });
}

}  // namespace

QVOfflinePersonsViewController::QVOfflinePersonsViewController() { registerOfflinePersonSelectors(); }

QVOfflinePersonsViewController::~QVOfflinePersonsViewController() = default;

const std::shared_ptr<QVDefaultCellItem>& QVOfflinePersonsViewController::totalSpaceAndUsedSpaceCellItem() {
  return controls_.storage();
}

void QVOfflinePersonsViewController::viewDidLoad() {
  QVListTableViewController::viewDidLoad();
  setTitle(offline::kTitle);
  setEmptyTableCellItemTipStringWithImageCellHeight(offline::kEmptyTip, false, offline::emptyTipHeight());
  tableView()->setDragDownRefresh(false);
  personsDictionary_.clear();
  controls_.moreItem = std::make_shared<ui::BarButtonItem>(
      "更多", ui::BarButtonItemStyle::Plain, nullptr, "moreButtonPressed",
      fnd::guard(this, [](QVOfflinePersonsViewController& self, const fnd::ObjectRef&) { self.moreButtonPressed(); }));
  controls_.doneItem = std::make_shared<ui::BarButtonItem>(
      "完成", ui::BarButtonItemStyle::Plain, nullptr, "editOfflineFeedFinish",
      fnd::guard(this,
                 [](QVOfflinePersonsViewController& self, const fnd::ObjectRef&) { self.editOfflineFeedFinish(); }));
  // Has to follow the creation of moreItem, because setMoreEnabled does nothing without it.
  setMoreEnabled(!QVOfflineFileManager::getInstance()->isEmpty());
}

// While the table is editing, "完成" occupies the bar, so only the enabled flag is updated;
// editOfflineFeedFinish puts the item back afterwards.
void QVOfflinePersonsViewController::setMoreEnabled(bool enabled) {
  if (!controls_.moreItem) return;
  controls_.moreItem->setEnabled(enabled);
  // The bar copies the item's state when it is set.
  if (!tableView()->isEditing()) setRightBarButtonItem(controls_.moreItem, false);
}

void QVOfflinePersonsViewController::addGlobalNotification() {
  QVListTableViewController::addGlobalNotification();
  personsObserver_ = fnd::NotificationCenter::defaultCenter().observe(
      "QVCachePostsDidLoadNotification", this, &QVOfflinePersonsViewController::cachePersonDidLoad);
}

// Redraws the existing items and requests their images again. The posts are not regrouped here, so
// counts and order stay as they were.
void QVOfflinePersonsViewController::cachePersonDidLoad(const fnd::Notification&) {
  tableView()->reloadData();
  delayLoadImagesForOnscreenRows();
}

void QVOfflinePersonsViewController::applicationDidBecomeActive(const fnd::Notification& n) {
  QVListTableViewController::applicationDidBecomeActive(n);
  tableView()->delayReloadData();
}

// The upgrade is requested before the posts are read. Regrouping on each appearance picks up
// deletions and plays made in an author's list that was pushed from here. The stored order is
// passed back in, so the sort saves the same value again.
void QVOfflinePersonsViewController::viewWillAppear(bool animated) {
  auto manager = QVOfflineFileManager::getInstance();
  setMoreEnabled(!manager->isEmpty());
  manager->upgradeCachedPostDatabaseIfNeeded();
  personsDictionary_.clear();
  sortPersonCellItemsUsingOrder(personCellItems(), manager->offlineOrderByPersonSortingAscend() ? 1 : 0);
  QVListTableViewController::viewWillAppear(animated);
}

void QVOfflinePersonsViewController::viewDidAppear(bool animated) {
  QVListTableViewController::viewDidAppear(animated);
  tableView()->reloadData();
  delayLoadImagesForOnscreenRows();
}

// Makes one pass over the cached posts, with personsDictionary_ finding the item already made for
// an author, and returns the items in the order their authors first occur. Say author A has posts
// cached at 100 (status 0) and 300 (status 3), and B one at 200 (status 0). A ends with a total of
// 2, 1 unread, latest 300 and playing; B with a total of 1, 1 unread and latest 200.
std::vector<std::shared_ptr<QVOfflinePersonCellItem>> QVOfflinePersonsViewController::personCellItems() {
  personsDictionary_.clear();
  std::vector<std::shared_ptr<QVOfflinePersonCellItem>> items;
  auto factory = QVPersonItemFactory::getInstance();
  for (const auto& row : QVOfflineFileManager::getInstance()->offlineFileItems()) {
    // Posts without an author id share the empty key and so form a single row, whose person is
    // requested with no id.
    const std::string authorId = items::textOrWholeNumberOf(row->authorId()).value_or("");
    const double cached = row->cachedTime().dateValue();
    auto& entry = personsDictionary_[authorId];
    if (!entry) {
      entry = std::make_shared<QVOfflinePersonCellItem>();
      entry->setRawObject(factory->personItemWithPersonIdUpdateInfoInfNotExist(
          authorId.empty() ? std::nullopt : std::optional<std::string>(authorId), true));
      // Starting from the first post's own time means the comparison below only has to raise it.
      entry->setLatestCachedDate(cached);
      items.push_back(entry);
    }
    const int64_t playStatus = items::integerOf(row->playStatus());
    entry->setTotalDownloadCount(entry->totalDownloadCount() + 1);
    if (playStatus == 3) entry->setPlayingState(true);
    if (cached > entry->latestCachedDate()) entry->setLatestCachedDate(cached);
    if (playStatus == 0) entry->setUnreadCount(entry->unreadCount() + 1);
  }
  return items;
}

// Order 1 puts the author with the oldest latest post first; other values put the newest first.
// With A at 300 and B at 200, order 1 gives B, A and order 0 gives A, B. The stable sort keeps
// authors with equal times in the order they were passed. The storage row and the placeholder are
// added only when there are authors, so an empty list has no rows at all.
void QVOfflinePersonsViewController::sortPersonCellItemsUsingOrder(
    const std::vector<std::shared_ptr<QVOfflinePersonCellItem>>& items, unsigned order) {
  fnd::assertMainThread();
  auto rows = this->rows();
  rows.clear();
  if (!items.empty()) {
    auto sorted = items;
    std::stable_sort(sorted.begin(), sorted.end(), [order](const auto& a, const auto& b) {
      return order == 1 ? a->latestCachedDate() < b->latestCachedDate() : a->latestCachedDate() > b->latestCachedDate();
    });
    for (const auto& item : sorted) rows.addCellItem(item);
    rows.addCellItem(totalSpaceAndUsedSpaceCellItem());
    rows.addCellItem(FWTablePlaceholderCellItem::defaultCellItem());
  }
  // The rows are read here and now: nothing is loading, so an empty list shows its tip.
  tableView()->setFirstLoading(false);
  tableView()->reloadData();
  // Saved here so that the sheet's title and the next viewWillAppear use the order now on screen.
  QVOfflineFileManager::getInstance()->setOfflineOrderByPersonSortingAscend(order == 1);
}

bool QVOfflinePersonsViewController::postUpgradingAlert() { return offline::postUpgradingAlert(); }

void QVOfflinePersonsViewController::moreButtonPressed() {
  // The sheet names the order it would switch to, so a list showing the oldest first offers
  // "最新的排最前".
  const bool oldestFirst = QVOfflineFileManager::getInstance()->offlineOrderByPersonSortingAscend();
  controls_.sheetAnswer =
      std::make_shared<offline::SheetAnswer>(fnd::guard(this, [](QVOfflinePersonsViewController& self, long index) {
        // The indexes follow the sheet's buttons: 0 is "全部删除", 1 is "编辑" and 2 is the order
        // switch. Changing the titles below means changing these cases too.
        switch (index) {
          case 0: {
            if (self.postUpgradingAlert()) break;
            self.controls_.deleteAllAlert = ui::AlertView::make("", "确定删除所有缓存的Ruxi吗?", "取消", {"确定"});
            // The rows go before the files, and the table is reloaded only after both. No author
            // id here means the posts of all authors.
            auto confirmed = fnd::guard(&self, [](QVOfflinePersonsViewController& screen) {
              auto manager = QVOfflineFileManager::getInstance();
              screen.rows().clear();
              manager->deleteAllCachedFileItemWithAuthorId(std::nullopt);
              screen.tableView()->reloadData();
              screen.setMoreEnabled(!manager->isEmpty());
            });
            self.controls_.deleteAllAlert->setCallback([confirmed](ui::AlertView& alert, int answer) mutable {
              // Only an answer other than the cancel button deletes anything.
              if (answer != alert.cancelButtonIndex()) confirmed();
            });
            self.controls_.deleteAllAlert->show();
            break;
          }
          case 1: self.editOfflineFeed(); break;
          case 2: {
            // Read again when the button is tapped, then inverted: a stored ascending order is
            // passed on as 0, newest first.
            const bool ascending = QVOfflineFileManager::getInstance()->offlineOrderByPersonSortingAscend();
            self.sortPersonCellItemsUsingOrder(self.personCellItems(), ascending ? 0 : 1);
            break;
          }
          default: break;
        }
      }));
  controls_.moreSheet = std::make_shared<ui::ActionSheet>(
      "", controls_.sheetAnswer, "取消", "全部删除",
      std::vector<std::string>{"编辑", oldestFirst ? "最新的排最前" : "最旧的排最前"});
  controls_.moreSheet->showInView(*view());
}

// With nothing cached there is nothing to edit, and "更多" stays in the bar.
void QVOfflinePersonsViewController::editOfflineFeed() {
  if (QVOfflineFileManager::getInstance()->isEmpty()) return;
  setRightBarButtonItem(controls_.doneItem, true);
  tableView()->setEditing(!tableView()->isEditing(), true);
}

// Editing is switched by toggling, so this relies on editOfflineFeed having turned it on. It must
// be off before setMoreEnabled runs, which leaves the bar alone during editing.
void QVOfflinePersonsViewController::editOfflineFeedFinish() {
  tableView()->setEditing(!tableView()->isEditing(), true);
  setRightBarButtonItem(controls_.moreItem, true);
  setMoreEnabled(!QVOfflineFileManager::getInstance()->isEmpty());
}

// Refused while old rows are being upgraded. Otherwise the table row is removed first, with a
// fade, then the author's posts through the manager, and a delayed reload follows. "更多" is only
// ever disabled here, once the last cached post has gone.
void QVOfflinePersonsViewController::offlinePersonCellDelete(const fnd::Value& info) {
  if (postUpgradingAlert()) return;
  auto item = info["FWTableCellItem"].objectAs<QVOfflinePersonCellItem>();
  auto person = item ? item->personItem() : nullptr;
  if (!person) return;
  // The swiped-open row is about to vanish, so its remembered index path would no longer point at
  // it.
  forgetLastOpenCellIndexPath();
  const uint64_t index = rows().rowIndexForCellItem(item);
  // The item may have left the table already; the cached posts are deleted even then.
  if (index != FWTableRows::kNotFound)
    fwListTableView()->deleteCellAtIndexPath({0, static_cast<long>(index)}, ui::TableViewRowAnimation::Fade);
  auto manager = QVOfflineFileManager::getInstance();
  manager->deleteCachedPostWithAuthorId(person->qvId());
  if (manager->isEmpty()) setMoreEnabled(false);
  tableView()->delayReloadData();
}

void QVOfflinePersonsViewController::tableViewDidSelectRowAtIndexPathWithCellItem(
    FWTableView& table, const ui::IndexPath& path, const std::shared_ptr<FWTableCellItem>& item) {
  QVListTableViewController::tableViewDidSelectRowAtIndexPathWithCellItem(table, path, item);
  auto author = std::dynamic_pointer_cast<QVOfflinePersonCellItem>(item);
  // The storage and placeholder rows are not author items, so tapping them ends here.
  if (!author || !navigationController()) return;
  auto list = std::make_shared<QVOfflineFeedsViewController>();
  // Set before the push, because a list without a person shows the posts of all authors.
  list->setPersonItem(author->personItem());
  navigationController()->pushViewController(list, true);
}

void QVOfflinePersonsViewController::tableViewWillDisplayCellForRowAtIndexPathWithCellItem(
    FWTableView&, FWTableViewCell& cell, const ui::IndexPath&, const std::shared_ptr<FWTableCellItem>& item) {
  // Applied on each display, as the styling belongs to the cell rather than to the item; author
  // rows are left as they are.
  if (offline::isStorageRow(item)) offline::styleStorageRow(cell);
}
