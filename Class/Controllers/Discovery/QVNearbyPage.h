// QVNearbyPage: what both pages of the nearby screen (QVNearByRootViewController)
// do the same over their own list base: the posts grid (QVNearbyFeedsViewController,
// over QVDoubleFeedsTableViewController) and the people list
// (QVNearbyPersonsViewController, over QVListTableViewController).
//
// Each takes the root's shared header row, root delegate and switch offset; shows
// the header and a loading row until the first answer; locates the user on its
// first appearance and on every pull-down, records the fix with the service
// ("v1/location/record") and hands it to the page (nearbyPositionFetched), which
// loads its own list there; shows the failure tip when no fix comes, and the
// refusal tip and, 0.2 s later, the alert when locating is refused; and tells the
// root when the header's other tab is tapped. The pages keep only what differs:
// their models, rows, metrics and the refusal tip's wording.
//
// Main thread only.
#pragma once

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "Class/Controllers/Discovery/QVNearByRootViewController.h"
#include "Class/Controllers/Discovery/QVNearbyHeaderCellItem.h"
#include "Class/Controllers/Discovery/QVTLocationManager.h"
#include "Class/RUXI-Common/Lists/FWTableEmptyCellItem.h"
#include "Class/RUXI-Common/Lists/FWTableLoadingCellItem.h"
#include "Class/RUXI-Common/Lists/FWTableView.h"
#include "Class/RUXI-Common/Lists/QVListTableViewController.h"
#include "Class/RUXI-network/RequestModels/Endpoints/WSQVSearchRequestModels.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/UI/AlertView.h"
#include "QVCore/VyCore/Core/Categories/UIDevice+Tools.h"

template <class ListBase>
class QVNearbyPage : public ListBase, public QVTLocationManagerDelegate, public QVNearbyChildViewControllerDelegate {
 public:
  // `listsPeople`: the refusal tip speaks of people instead of posts.
  explicit QVNearbyPage(bool listsPeople) : listsPeople_(listsPeople) {
    this->setShouldNotOverrideParentNavigationItems(true);
  }
  ~QVNearbyPage() override { fnd::RunLoop::main().cancelPerforms(this); }

  const std::shared_ptr<WSQVRecordMyLocationRequestModel>& recordMyLocationRequestModel() {
    if (!recordMyLocationRequestModel_) {
      recordMyLocationRequestModel_ = std::make_shared<WSQVRecordMyLocationRequestModel>();
      recordMyLocationRequestModel_->setDelegate(
          std::dynamic_pointer_cast<WebServiceCallerDeletage>(this->weak_from_this().lock()));
    }
    return recordMyLocationRequestModel_;
  }
  const std::shared_ptr<QVNearbyHeaderCellItem>& nearbyHeaderCellItem() const { return nearbyHeaderCellItem_; }

  // ---- The root's hand-over -------------------------------------------------------------------
  void setNearbyHeaderCellItem(const std::shared_ptr<QVNearbyHeaderCellItem>& item) override {
    nearbyHeaderCellItem_ = item;
  }
  void setNearbyRootDelegate(const std::shared_ptr<QVNearbyRootViewControllerDelegate>& root) override {
    nearbyRootDelegate_ = root;
  }
  ui::Point nearbyLastContentOffset() const override { return nearbyLastContentOffset_; }
  void setNearbyLastContentOffset(ui::Point offset) override { nearbyLastContentOffset_ = offset; }

  // ---- Locating ----------------------------------------------------------------------------------
  void startLocationServiceWithDeniedAdjustment() {
    auto service = QVTLocationManager::getInstance();
    service->setDelegate(std::dynamic_pointer_cast<QVTLocationManagerDelegate>(this->shared_from_this()));
    if (!service->startUpdateLocation()) locationDidDenied(*service);
  }
  void locationDidFetched(QVTLocationManager& manager) override {
    manager.stopUpdateLocation();
    auto location = manager.locationManager()->location();
    if (!location) return;
    const double latitude = location->coordinate().latitude;
    const double longitude = location->coordinate().longitude;
    auto model = nearbyModelAt(latitude, longitude);
    auto& record = recordMyLocationRequestModel();
    record->setLatitude(latitude);
    record->setLongitude(longitude);
    record->load();
    if (model) this->loadRequestModel(model, false);
  }
  void locationDidFailed(QVTLocationManager& manager) override {
    manager.stopUpdateLocation();
    refreshTableViewWithTipMessage(nearby::kFailedTip);
  }
  void locationDidDenied(QVTLocationManager& manager) override {
    manager.stopUpdateLocation();
    refreshTableViewWithTipMessage(nearby::deniedTip(listsPeople_));
    fnd::RunLoop::main().cancelPerforms(this, nearby::kAlertKey);
    std::weak_ptr<fnd::Object> weak = this->weak_from_this();
    fnd::RunLoop::main().performAfterDelay(
        this, nearby::kAlertDelay,
        [weak] {
          if (auto self = std::dynamic_pointer_cast<QVNearbyPage>(weak.lock())) self->displayLocationAlertWithDelay();
        },
        nearby::kAlertKey);
  }
  // The header row and the tip as the only rows.
  void refreshTableViewWithTipMessage(const std::string& message) {
    if (!this->isViewLoaded()) return;
    auto rows = this->rows();
    rows.clear();
    if (nearbyHeaderCellItem_) rows.addCellItem(nearbyHeaderCellItem_);
    auto empty = this->tableView()->emptyCellItem();
    empty->setTipString(message);
    rows.addCellItem(empty);
    // A pull-down that ends here has nothing more to wait for.
    this->tableView()->itemsDidReload();
    this->tableView()->delayReloadData();
  }
  void displayLocationAlertWithDelay() { ui::AlertView::make("", nearby::kAlertMessage, "好")->show(); }

  // ---- The header row ---------------------------------------------------------------------------
  void operationButtonTappedWithInfo(const fnd::Value& info) {
    const fnd::Value& index = info["FWTableUserInfo"];
    auto root = nearbyRootDelegate_.lock();
    if (!root || !index.isNumber()) return;
    root->nearbyViewControllerAnotherTabTapped(std::static_pointer_cast<ui::ViewController>(this->shared_from_this()),
                                               static_cast<long>(index.int64Value()));
  }

  // ---- The screen --------------------------------------------------------------------------------
  void viewWillAppear(bool animated) override {
    const bool first = this->isFirstDisplay();
    ListBase::viewWillAppear(animated);
    if (first) startLocationServiceWithDeniedAdjustment();
  }
  void itemsWillReloadWithTableView(FWTableView& table) override {
    // A pull-down locates again; the list loads when the fix comes.
    QVListTableViewController::itemsWillReloadWithTableView(table);
    startLocationServiceWithDeniedAdjustment();
  }
  void cancelAppRequests() override {
    if (recordMyLocationRequestModel_) recordMyLocationRequestModel_->clearDelegateAndCancel();
    ListBase::cancelAppRequests();
  }
  void applicationDidBecomeActive(const fnd::Notification& n) override {
    ListBase::applicationDidBecomeActive(n);
    if (this->isViewLoaded()) this->tableView()->delayReloadData();
  }

 protected:
  // The page's list model with the fix set (nil: nothing to load).
  virtual std::shared_ptr<WSQVBaseRequestModel> nearbyModelAt(double latitude, double longitude) = 0;
  // The header row and a loading row, on a page with no rows yet (the view loaded).
  void addHeaderAndLoadingRows() {
    auto rows = this->rows();
    if (!rows.isEmpty()) return;
    if (nearbyHeaderCellItem_) rows.addCellItem(nearbyHeaderCellItem_);
    rows.addCellItem(std::make_shared<FWTableLoadingCellItem>(UIDeviceTools::screenHeight() - 64,
                                                              this->tableView()->frame().size.width));
  }
  // The empty row under the header: the table's height less this.
  static constexpr double kEmptyRowLess = 114;
  void addEmptyRow() {
    const double tableHeight = this->tableView()->frame().size.height;
    this->rows().addCellItem(FWTableEmptyCellItem::itemWithTipStringCellHeightEmptyIcon(
        nearby::kEmptyTip, static_cast<unsigned long>(std::max(0.0, std::floor(tableHeight - kEmptyRowLess))), false));
  }

 private:
  bool listsPeople_;
  std::shared_ptr<WSQVRecordMyLocationRequestModel> recordMyLocationRequestModel_;
  std::shared_ptr<QVNearbyHeaderCellItem> nearbyHeaderCellItem_;
  std::weak_ptr<QVNearbyRootViewControllerDelegate> nearbyRootDelegate_;
  ui::Point nearbyLastContentOffset_;
};
