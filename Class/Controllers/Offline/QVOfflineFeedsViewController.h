// QVOfflineFeedsViewController: the cached posts, all of them ("已缓存", by
// cache time, rows still downloading or paused first) or one author's (titled
// with the name, by the posts' creation time), with the storage row under the
// list of all posts. A row plays its post from the offline file with the whole
// list as the playlist; "更多" deletes all, edits (swipe rows in editing mode)
// or switches the order, which is remembered per list. Rows delete one by one;
// downloads pause and continue from the row. While the upgrade of old rows
// runs, deletions and the per-author reorder are refused with a notice.
//
// Main thread only.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Class/Controllers/Offline/QVOfflineScreenSupport.h"
#include "Class/RUXI-Common/Lists/QVListTableViewController.h"
#include "Class/RUXI-Common/Media/Player/QVPlaylistSupporting.h"
#include "Platform/Foundation/NotificationCenter.h"

class QVDefaultCellItem;
class QVOfflineFeedCellItem;
class QVPersonItem;
class QVPostItem;

class QVOfflineFeedsViewController : public QVListTableViewController, public QVPlaylistSupporting {
 public:
  RUXI_CLASS(QVOfflineFeedsViewController, QVListTableViewController)
  QVOfflineFeedsViewController();
  ~QVOfflineFeedsViewController() override;

  // nil: every cached post.
  const std::shared_ptr<QVPersonItem>& personItem() const { return personItem_; }
  void setPersonItem(std::shared_ptr<QVPersonItem> person) { personItem_ = std::move(person); }
  const std::shared_ptr<QVDefaultCellItem>& totalSpaceAndUsedSpaceCellItem();

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;
  void viewDidAppear(bool animated) override;
  void applicationDidBecomeActive(const fnd::Notification& n) override;

  void sortUsingOrderAuthorId(bool ascending, const std::optional<std::string>& authorId);
  void moreButtonPressed();
  void editOfflineFeed();
  void editOfflineFeedFinish();
  bool postUpgradingAlert();

  void tableViewDidSelectRowAtIndexPathWithCellItem(FWTableView& table, const ui::IndexPath& path,
                                                    const std::shared_ptr<FWTableCellItem>& item) override;
  void tableViewWillDisplayCellForRowAtIndexPathWithCellItem(FWTableView& table, FWTableViewCell& cell,
                                                             const ui::IndexPath& path,
                                                             const std::shared_ptr<FWTableCellItem>& item) override;
  void tableViewCellItemDidDeleteAtIndexPath(FWTableView& table, const std::shared_ptr<FWTableCellItem>& item,
                                             const ui::IndexPath& path) override;
  std::vector<std::shared_ptr<QVPostItem>> playlistPostItemsFromIndex(long index) override;

  // The rows' actions (the info's "FWTableCellItem" is the row's item).
  void offlineFeedCellDelete(const fnd::Value& info);
  void offlineFeedCellPauseDownload(const fnd::Value& info);
  void offlineFeedCellContinueDownload(const fnd::Value& info);

  const std::shared_ptr<ui::BarButtonItem>& moreItem() const { return controls_.moreItem; }
  const std::shared_ptr<ui::ActionSheet>& moreSheet() const { return controls_.moreSheet; }
  const std::shared_ptr<ui::AlertView>& deleteAllAlert() const { return controls_.deleteAllAlert; }
  // The stored order of this list (YES: oldest first).
  bool ascending() const;

 private:
  std::optional<std::string> authorId() const;
  void setMoreEnabled(bool enabled);
  void setRightItem(const std::shared_ptr<ui::BarButtonItem>& item, bool animated);
  void deleteAll();
  void reloadTaleView(const fnd::Notification& n);

  std::shared_ptr<QVPersonItem> personItem_;
  offline::ListControls controls_;
  fnd::NotificationCenter::Token reloadObserver_;
};
