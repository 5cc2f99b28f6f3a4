// QVNearbyFeedsViewController: page 0 of the nearby screen (see
// QVNearByRootViewController): the posts near the user's position on the
// two-column grid, each tile with its author's avatar, after the shared header
// row. The stored first page ("bath") shows while the user is being located;
// the fix brings the network page. Opening or playing a post gives the player
// that one post.
//
// Main thread only.
#pragma once

#include <memory>

#include "Class/Controllers/Discovery/QVNearByRootViewController.h"
#include "Class/Controllers/Discovery/QVTLocationManager.h"
#include "Class/Controllers/Feeds/QVDoubleFeedsTableViewController.h"

class WSQVNearbyFeedsRequestModel;
class WSQVRecordMyLocationRequestModel;

class QVNearbyFeedsViewController : public QVDoubleFeedsTableViewController,
                                    public QVTLocationManagerDelegate,
                                    public QVNearbyChildViewControllerDelegate {
 public:
  static constexpr double kEndFillerExtraHeight = 48;
  static constexpr double kEmptyRowLess = 114;

  QVNearbyFeedsViewController();
  ~QVNearbyFeedsViewController() override;
  RUXI_CLASS(QVNearbyFeedsViewController, QVDoubleFeedsTableViewController)

  std::shared_ptr<WSQVNearbyFeedsRequestModel> nearbyRequestModel() const;
  const std::shared_ptr<WSQVRecordMyLocationRequestModel>& recordMyLocationRequestModel();
  const std::shared_ptr<QVNearbyHeaderCellItem>& nearbyHeaderCellItem() const { return nearbyHeaderCellItem_; }

  // ---- The root's hand-over -------------------------------------------------------------------
  void setNearbyHeaderCellItem(const std::shared_ptr<QVNearbyHeaderCellItem>& item) override;
  void setNearbyRootDelegate(const std::shared_ptr<QVNearbyRootViewControllerDelegate>& root) override;
  ui::Point nearbyLastContentOffset() const override { return nearbyLastContentOffset_; }
  void setNearbyLastContentOffset(ui::Point offset) override { nearbyLastContentOffset_ = offset; }

  // ---- Locating ----------------------------------------------------------------------------------
  void startLocationServiceWithDeniedAdjustment();
  void locationDidFetched(QVTLocationManager& manager) override;
  void locationDidFailed(QVTLocationManager& manager) override;
  void locationDidDenied(QVTLocationManager& manager) override;
  void refreshTableViewWithTipMessage(const std::string& message);
  void displayLocationAlertWithDelay();

  // ---- The header row ---------------------------------------------------------------------------
  void operationButtonTappedWithInfo(const fnd::Value& info);

  // ---- Grid hooks and the screen ------------------------------------------------------------------
  void addFirstCellItemWithRequestModel(const std::shared_ptr<WSQVFeedsRequestModel>& model) override;
  void cellItemsDidAddWithRequestModelCellItems(const std::shared_ptr<WSQVFeedsRequestModel>& model,
                                                const std::vector<FWTableCellItemRef>& items) override;
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void itemsWillReloadWithTableView(FWTableView& table) override;
  void cancelAppRequests() override;
  void applicationDidBecomeActive(const fnd::Notification& n) override;

 private:
  std::shared_ptr<WSQVRecordMyLocationRequestModel> recordMyLocationRequestModel_;
  std::shared_ptr<QVNearbyHeaderCellItem> nearbyHeaderCellItem_;
  std::weak_ptr<QVNearbyRootViewControllerDelegate> nearbyRootDelegate_;
  ui::Point nearbyLastContentOffset_;
};
