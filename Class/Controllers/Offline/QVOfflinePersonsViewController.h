// QVOfflinePersonsViewController ("已缓存", by author): one row per author of
// cached posts with how many are cached and how many were never played,
// newest cache first unless the user switched the order; the storage row
// under them. A row opens that author's cached posts; "更多" deletes all,
// edits or switches the order; a row's delete removes the author's posts.
//
// Main thread only.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "Class/Controllers/Offline/QVOfflineScreenSupport.h"
#include "Class/RUXI-Common/Lists/QVListTableViewController.h"
#include "Platform/Foundation/NotificationCenter.h"

class QVDefaultCellItem;
class QVOfflinePersonCellItem;

class QVOfflinePersonsViewController : public QVListTableViewController {
 public:
  RUXI_CLASS(QVOfflinePersonsViewController, QVListTableViewController)
  QVOfflinePersonsViewController();
  ~QVOfflinePersonsViewController() override;

  const std::shared_ptr<QVDefaultCellItem>& totalSpaceAndUsedSpaceCellItem();

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewDidAppear(bool animated) override;
  void addGlobalNotification() override;
  void applicationDidBecomeActive(const fnd::Notification& n) override;
  void cachePersonDidLoad(const fnd::Notification& n);

  // The author rows, counted afresh from the manager's list (empty when none).
  std::vector<std::shared_ptr<QVOfflinePersonCellItem>> personCellItems();
  // order 1: oldest cache first; 0: newest first.
  void sortPersonCellItemsUsingOrder(const std::vector<std::shared_ptr<QVOfflinePersonCellItem>>& items,
                                     unsigned order);
  void moreButtonPressed();
  void editOfflineFeed();
  void editOfflineFeedFinish();
  bool postUpgradingAlert();
  void offlinePersonCellDelete(const fnd::Value& info);

  void tableViewDidSelectRowAtIndexPathWithCellItem(FWTableView& table, const ui::IndexPath& path,
                                                    const std::shared_ptr<FWTableCellItem>& item) override;
  void tableViewWillDisplayCellForRowAtIndexPathWithCellItem(FWTableView& table, FWTableViewCell& cell,
                                                             const ui::IndexPath& path,
                                                             const std::shared_ptr<FWTableCellItem>& item) override;

  const std::shared_ptr<ui::BarButtonItem>& moreItem() const { return controls_.moreItem; }
  const std::shared_ptr<ui::ActionSheet>& moreSheet() const { return controls_.moreSheet; }
  const std::shared_ptr<ui::AlertView>& deleteAllAlert() const { return controls_.deleteAllAlert; }
  const std::unordered_map<std::string, std::shared_ptr<QVOfflinePersonCellItem>>& personsDictionary() const {
    return personsDictionary_;
  }

 private:
  void setMoreEnabled(bool enabled);

  std::unordered_map<std::string, std::shared_ptr<QVOfflinePersonCellItem>> personsDictionary_;
  offline::ListControls controls_;
  fnd::NotificationCenter::Token personsObserver_;
};
