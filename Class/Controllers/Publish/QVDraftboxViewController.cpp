/*
 * Mirrors the stored drafts as table rows and carries out what the user does to them.
 * addDraftCellItems rebuilds the rows from the database and runs on each appearance, after a
 * clear, and when a tapped draft turns out to be gone. Opening and deleting take the session id
 * from the row and look the stored row up again, because the list may be older than the database.
 * Notifications keep the list in step with publishing and saving done elsewhere. When no draft is
 * left, a tip row takes the place of the list.
 */
#include "Class/Controllers/Publish/QVDraftboxViewController.h"

#include <cmath>
#include <mutex>

#include "Class/Controllers/Publish/JXPublishIndexViewController.h"
#include "Class/Controllers/Publish/QVDraftFeedCellItem.h"
#include "Class/Controllers/Publish/QVPostSession.h"
#include "Class/Controllers/Publish/QVPublishSessionStarter.h"
#include "Class/RUXI-Common/Items/QVPostFeedItem.h"
#include "Class/RUXI-Common/Items/QVPostItem.h"
#include "Class/RUXI-Common/Lists/FWListTableView.h"
#include "Class/RUXI-Common/Lists/FWTableEmptyCellItem.h"
#include "Class/RUXI-Common/Lists/FWTablePlaceholderCellItem.h"
#include "Platform/Foundation/BoxedValue.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/Format.h"
#include "Platform/Foundation/Guard.h"
#include "Platform/Foundation/MainThread.h"
#include "Platform/Foundation/Strings.h"
#include "Platform/UI/AlertView.h"
#include "Platform/UI/BarButtonItem.h"
#include "Platform/UI/IndexPathObject.h"
#include "Platform/UI/NavigationController.h"
#include "QVCore/VyCore/Core/Categories/NSObject+Tools.h"
#include "QVCore/VyCore/Core/Categories/NSString+VyPath.h"
#include "QVCore/VyCore/Core/Database/DatabaseManager.h"
#include "QVCore/VyCore/Core/Database/WaitingPost.h"

namespace {

// The delete button of a draft row reaches the screen by name.
void registerDraftboxSelectors() {
  // Each constructed screen comes through here, and the once flag keeps the selector from being
  // registered again.
  static std::once_flag once;
  std::call_once(once, [] {
    NSObjectTools::registerSelector(std::string(QVDraftboxViewController::staticClassName()),
                                    "draftFeedCellDelete:", [](fnd::Object& receiver, const fnd::Array& args) {
                                      // A receiver of another class is ignored, and a call without
                                      // arguments passes an empty value on.
                                      if (auto* box = dynamic_cast<QVDraftboxViewController*>(&receiver))
                                        box->draftFeedCellDelete(args.empty() ? fnd::Value() : args.front());
                                      return fnd::Value();
                                    });
  });
}

// "确定" of the clear alert.
class ClearAlertAnswer : public ui::AlertViewDelegate {
 public:
  explicit ClearAlertAnswer(std::function<void()> confirmed) : confirmed_(std::move(confirmed)) {}
  void alertViewClickedButtonAtIndex(ui::AlertView& alert, int index) override {
    // Any button other than cancel counts as confirmation; the alert built below has just one such
    // button.
    if (index != alert.cancelButtonIndex() && confirmed_) confirmed_();
  }

 private:
  std::function<void()> confirmed_;
};

}  // namespace

QVDraftboxViewController::QVDraftboxViewController() { registerDraftboxSelectors(); }

// Delegates to the default constructor so that the delete selector is registered on this path too.
QVDraftboxViewController::QVDraftboxViewController(bool fromPublishIndex) : QVDraftboxViewController() {
  fromPublishIndex_ = fromPublishIndex;
}

void QVDraftboxViewController::viewDidLoad() {
  QVListTableViewController::viewDidLoad();
  auto& center = fnd::NotificationCenter::defaultCenter();
  // The tokens are kept in observers_, so they last as long as the screen does.
  observers_.push_back(
      center.observe(kQVSendFeedSuccessNotification, this, &QVDraftboxViewController::sendPostSuccess));
  observers_.push_back(
      center.observe(kQVPublishStarterDidDraftNotification, this, &QVDraftboxViewController::finishDraft));
  tableView()->setDragDownRefresh(false);
}

void QVDraftboxViewController::viewWillAppear(bool animated) {
  // The rows are read again on every appearance, so drafts changed while the screen was covered
  // show up to date.
  addDraftCellItems();
  QVListTableViewController::viewWillAppear(animated);
  setRightBarButtonItem(
      std::make_shared<ui::BarButtonItem>(
          "清空", ui::BarButtonItemStyle::Plain, nullptr, "clearWaitingPost",
          fnd::guard(this, [](QVDraftboxViewController& self, const fnd::ObjectRef&) { self.clearWaitingPost(); })),
      false);
}

// Replaces all rows by the tip but doesn't reload the table; both callers do that themselves
// afterwards. The height is rounded down to whole points: a table of 603.5 gives 539.
void QVDraftboxViewController::showEmptyRow() {
  rows().clear();
  const double height = std::floor(tableViewHeight() - 64);
  rows().addCellItem(
      FWTableEmptyCellItem::itemWithTipStringCellHeightEmptyIcon(kEmptyTip, static_cast<unsigned long>(height), false));
}

void QVDraftboxViewController::addDraftCellItems() {
  fnd::assertMainThread();
  setTitle(kTitle);
  rows().clear();
  for (const auto& row : DatabaseManager::getInstance()->waitingPostDrafts()) {
    auto post = QVPostItem::itemWithWaitingPost(*row);
    auto entry = std::make_shared<QVPostFeedItem>();
    entry->setType(1);
    entry->setFake(true);
    entry->setPostItem(post);
    // The conversion result may be null, in which case the entry is still listed, without a
    // creation time.
    entry->setCreateTime(post ? post->createTime() : std::nullopt);
    rows().addCellItemWithObject<QVDraftFeedCellItem>(entry);
  }
  if (rows().isEmpty()) {
    showEmptyRow();
  } else {
    // The blank row counts in cellItemsCount: three drafts make four rows. Loops over the rows
    // therefore rely on draftIdAt to tell drafts from the rest.
    rows().addCellItem(FWTablePlaceholderCellItem::itemWithHeight(kBlankRowHeight));
  }
  tableView()->reloadData();
}

// Gives no id for the tip row, the blank row and a draft without a post, so callers can pass any
// row index in range.
std::optional<std::string> QVDraftboxViewController::draftIdAt(uint64_t row) const {
  auto item = std::dynamic_pointer_cast<QVDraftFeedCellItem>(rows().cellItemForRow(row));
  auto post = item ? item->postItem() : nullptr;
  if (!post) return std::nullopt;
  return post->qvId();  // the job's session id
}

std::vector<std::string> QVDraftboxViewController::listedDraftIds() const {
  std::vector<std::string> ids;
  for (uint64_t i = 0; i < rows().cellItemsCount(); ++i) {
    if (auto id = draftIdAt(i)) ids.push_back(*id);
  }
  return ids;
}

std::shared_ptr<WaitingPost> QVDraftboxViewController::storedRowOf(const std::string& postId) {
  auto db = DatabaseManager::getInstance();
  // Existence is checked before the fetch, so an id that has vanished gives null and never reaches
  // waitingPostWithId.
  if (!db->hasWaitingPostWithId(postId)) return nullptr;
  return db->waitingPostWithId(postId);
}

void QVDraftboxViewController::tableViewDidSelectRowAtIndexPathWithCellItem(
    FWTableView& table, const ui::IndexPath& path, const std::shared_ptr<FWTableCellItem>& item) {
  QVListTableViewController::tableViewDidSelectRowAtIndexPathWithCellItem(table, path, item);
  closeLastSwipeMenuAnimated(true);
  auto draft = std::dynamic_pointer_cast<QVDraftFeedCellItem>(item);
  auto post = draft ? draft->postItem() : nullptr;
  if (!post) return;
  auto row = post->qvId() ? storedRowOf(*post->qvId()) : nullptr;
  if (!row) {
    // The draft went away meanwhile (published, given up elsewhere).
    addDraftCellItems();
    return;
  }
  viewPostDetail(row);
}

void QVDraftboxViewController::viewPostDetail(const std::shared_ptr<WaitingPost>& row) {
  auto self = std::static_pointer_cast<ui::ViewController>(shared_from_this());
  std::make_shared<QVPublishSessionStarter>()->startPublishSessionWithDraftControllerWaitingPost(self, row);
}

// The cell reports itself through a dictionary; without an index path object under this key
// nothing is deleted.
void QVDraftboxViewController::draftFeedCellDelete(const fnd::Value& info) {
  auto path = info["FWTableIndexPath"].objectAs<ui::IndexPathObject>();
  if (path) deleteDraftitemAtIndex(path->indexPath());
}

void QVDraftboxViewController::deleteDraftitemAtIndex(const ui::IndexPath& path) {
  if (path.row < 0 || static_cast<uint64_t>(path.row) >= rows().cellItemsCount()) return;
  if (auto id = draftIdAt(static_cast<uint64_t>(path.row))) {
    if (auto row = storedRowOf(*id)) {
      // The job is rebuilt from the stored row just to be given up. It is marked as an edited
      // draft first, so giveup already runs with that flag set.
      auto job = QVPostSession::initWithWaitingPost(row);
      job->setEditingDraft(true);
      job->giveup();
    }
  }
  // The table row goes even when the stored row was already missing, which clears a stale entry
  // from the list.
  fwListTableView()->deleteCellAtIndexPath(path, ui::TableViewRowAnimation::Fade);
}

void QVDraftboxViewController::tableViewCellItemDidDeleteAtIndexPath(FWTableView&,
                                                                     const std::shared_ptr<FWTableCellItem>&,
                                                                     const ui::IndexPath&) {
  // A single remaining row that is the blank one means the last draft has gone, so the tip takes
  // over. While a draft remains there are at least two rows and nothing happens.
  if (rows().cellItemsCount() == 1 && std::dynamic_pointer_cast<FWTablePlaceholderCellItem>(rows().topCellItem())) {
    showEmptyRow();
    tableView()->reloadData();
  }
}

void QVDraftboxViewController::clearWaitingPost() {
  // The delegate and the alert are held in members to stay alive while the question is open;
  // asking again replaces both.
  clearAlertDelegate_ = std::make_shared<ClearAlertAnswer>(
      fnd::guard(this, [](QVDraftboxViewController& self) { self.clearListedDrafts(); }));
  clearAlert_ = ui::AlertView::make("", "确定要清空草稿吗?", "取消", {"确定"});
  clearAlert_->setDelegate(clearAlertDelegate_);
  clearAlert_->show();
}

void QVDraftboxViewController::clearListedDrafts() {
  fnd::assertMainThread();
  auto db = DatabaseManager::getInstance();
  const auto live = QVPostSession::liveSessions();
  for (const auto& row : db->waitingPostDrafts()) {
    const std::string id = row->qvId().isString() ? row->qvId().string() : "";
    for (const auto& job : live) {
      // A job still in memory for this draft is cancelled before its folder and row are removed.
      if (job->sessionId() == id) job->setCanceled(true);
    }
    // A job's folder is named by its id inside the publish folder.
    if (!id.empty() && fnd::isSafePathComponent(id)) {
      // The test above matters because an empty id would make this path the publish folder itself
      // and remove the files of every job. A row whose id fails the test loses only its database
      // entry.
      fnd::FileManager::removeItem(NSStringVyPath::filePathOfDocumentFolderWithName("/RUXI_Publish_v1/" + id));
    }
    db->deleteObject(row);
  }
  // One commit covers all the deletions, and it comes before the list is read again.
  db->commitDatabase();
  addDraftCellItems();
}

// Opened from elsewhere, the screen stays and re-reads its rows. Opened by the publish home, it
// leaves the navigation stack: by a pop when on top, otherwise by setting the stack without it,
// which keeps the controllers above it in order.
void QVDraftboxViewController::finishDraft(const fnd::Notification&) {
  if (!fromPublishIndex_) {
    addDraftCellItems();
    return;
  }
  if (auto navigation = navigationController()) {
    auto self = std::static_pointer_cast<ui::ViewController>(shared_from_this());
    const auto& stack = navigation->viewControllers();
    if (!stack.empty() && stack.back() == self) {
      navigation->popViewController(false);
    } else {
      std::vector<ui::ViewControllerRef> kept;
      for (const auto& vc : stack) {
        if (vc != self) kept.push_back(vc);
      }
      navigation->setViewControllers(kept, false);
    }
  }
}

void QVDraftboxViewController::sendPostSuccess(const fnd::Notification& n) {
  const fnd::Value info = fnd::BoxedValue::unbox(n.object);
  if (!info["sessionId"].isString()) return;
  const std::string sessionId = info["sessionId"].string();
  for (uint64_t i = 0; i < rows().cellItemsCount(); ++i) {
    if (draftIdAt(i) == sessionId) {
      // The row index is valid only until this deletion shifts the rows, so the loop ends at the
      // first match.
      fwListTableView()->deleteCellAtIndexPath({0, static_cast<long>(i)}, ui::TableViewRowAnimation::Fade);
      return;
    }
  }
}
