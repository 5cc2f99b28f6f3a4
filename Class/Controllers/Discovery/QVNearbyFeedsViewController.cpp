#include "Class/Controllers/Discovery/QVNearbyFeedsViewController.h"

#include <cmath>
#include <mutex>

#include "Class/Controllers/Discovery/QVNearbyHeaderCellItem.h"
#include "Class/RUXI-Common/Lists/FWTableEmptyCellItem.h"
#include "Class/RUXI-Common/Lists/FWTableLoadingCellItem.h"
#include "Class/RUXI-Common/Lists/FWTablePlaceholderCellItem.h"
#include "Class/RUXI-Common/Lists/FWTableView.h"
#include "Class/RUXI-network/RequestModels/Endpoints/WSQVFeedsRequestModels.h"
#include "Class/RUXI-network/RequestModels/Endpoints/WSQVSearchRequestModels.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/UI/AlertView.h"
#include "QVCore/VyCore/Core/Categories/NSObject+Tools.h"
#include "QVCore/VyCore/Core/Categories/UIDevice+Tools.h"

namespace {

void registerNearbyFeedsSelectors() {
  static std::once_flag once;
  std::call_once(once, [] {
    NSObjectTools::registerSelector(std::string(QVNearbyFeedsViewController::staticClassName()),
                                    QVNearbyHeaderCell::kOperationTapped,
                                    [](fnd::Object& receiver, const fnd::Array& args) {
                                      if (auto* page = dynamic_cast<QVNearbyFeedsViewController*>(&receiver))
                                        page->operationButtonTappedWithInfo(args.empty() ? fnd::Value() : args.front());
                                      return fnd::Value();
                                    });
  });
}

}  // namespace

QVNearbyFeedsViewController::QVNearbyFeedsViewController() {
  registerNearbyFeedsSelectors();
  setCellType(1);
  setPlaylistAutoGenerateSupporting(false);
  setShouldNotOverrideParentNavigationItems(true);
}

QVNearbyFeedsViewController::~QVNearbyFeedsViewController() { fnd::RunLoop::main().cancelPerforms(this); }

std::shared_ptr<WSQVNearbyFeedsRequestModel> QVNearbyFeedsViewController::nearbyRequestModel() const {
  return std::dynamic_pointer_cast<WSQVNearbyFeedsRequestModel>(requestModel());
}

const std::shared_ptr<WSQVRecordMyLocationRequestModel>& QVNearbyFeedsViewController::recordMyLocationRequestModel() {
  if (!recordMyLocationRequestModel_) {
    recordMyLocationRequestModel_ = std::make_shared<WSQVRecordMyLocationRequestModel>();
    recordMyLocationRequestModel_->setDelegate(
        std::dynamic_pointer_cast<WebServiceCallerDeletage>(weak_from_this().lock()));
  }
  return recordMyLocationRequestModel_;
}

void QVNearbyFeedsViewController::setNearbyHeaderCellItem(const std::shared_ptr<QVNearbyHeaderCellItem>& item) {
  nearbyHeaderCellItem_ = item;
}

void QVNearbyFeedsViewController::setNearbyRootDelegate(
    const std::shared_ptr<QVNearbyRootViewControllerDelegate>& root) {
  nearbyRootDelegate_ = root;
}

// ---- The screen ---------------------------------------------------------------------------------

void QVNearbyFeedsViewController::viewDidLoad() {
  QVDoubleFeedsTableViewController::viewDidLoad();
  setTitle(nearby::kTitle);
  auto model = std::make_shared<WSQVNearbyFeedsRequestModel>();
  model->setDelegate(std::dynamic_pointer_cast<WebServiceCallerDeletage>(shared_from_this()));
  setRequestModel(model);
  auto rows = this->rows();
  if (rows.isEmpty()) {
    if (nearbyHeaderCellItem_) rows.addCellItem(nearbyHeaderCellItem_);
    rows.addCellItem(
        std::make_shared<FWTableLoadingCellItem>(UIDeviceTools::screenHeight() - 64, tableView()->frame().size.width));
  }
}

void QVNearbyFeedsViewController::viewWillAppear(bool animated) {
  const bool first = isFirstDisplay();
  // The grid base shows the stored page on the first appearance.
  QVDoubleFeedsTableViewController::viewWillAppear(animated);
  if (first) startLocationServiceWithDeniedAdjustment();
}

void QVNearbyFeedsViewController::itemsWillReloadWithTableView(FWTableView& table) {
  // A pull-down locates again; the list loads when the fix comes.
  QVListTableViewController::itemsWillReloadWithTableView(table);
  startLocationServiceWithDeniedAdjustment();
}

void QVNearbyFeedsViewController::cancelAppRequests() {
  if (recordMyLocationRequestModel_) recordMyLocationRequestModel_->clearDelegateAndCancel();
  QVDoubleFeedsTableViewController::cancelAppRequests();
}

void QVNearbyFeedsViewController::applicationDidBecomeActive(const fnd::Notification& n) {
  QVDoubleFeedsTableViewController::applicationDidBecomeActive(n);
  if (isViewLoaded()) tableView()->delayReloadData();
}

// ---- Locating -------------------------------------------------------------------------------------

void QVNearbyFeedsViewController::startLocationServiceWithDeniedAdjustment() {
  auto service = QVTLocationManager::getInstance();
  service->setDelegate(std::dynamic_pointer_cast<QVTLocationManagerDelegate>(shared_from_this()));
  if (!service->startUpdateLocation()) locationDidDenied(*service);
}

void QVNearbyFeedsViewController::locationDidFetched(QVTLocationManager& manager) {
  manager.stopUpdateLocation();
  auto location = manager.locationManager()->location();
  if (!location) return;
  const double latitude = location->coordinate().latitude;
  const double longitude = location->coordinate().longitude;
  auto model = nearbyRequestModel();
  if (model) {
    model->setLatitude(latitude);
    model->setLongitude(longitude);
  }
  auto& record = recordMyLocationRequestModel();
  record->setLatitude(latitude);
  record->setLongitude(longitude);
  record->load();
  if (model) loadRequestModel(model, false);
}

void QVNearbyFeedsViewController::locationDidFailed(QVTLocationManager& manager) {
  manager.stopUpdateLocation();
  refreshTableViewWithTipMessage(nearby::kFailedTip);
}

void QVNearbyFeedsViewController::locationDidDenied(QVTLocationManager& manager) {
  manager.stopUpdateLocation();
  refreshTableViewWithTipMessage(nearby::deniedTip(false));
  fnd::RunLoop::main().cancelPerforms(this, nearby::kAlertKey);
  std::weak_ptr<fnd::Object> weak = weak_from_this();
  fnd::RunLoop::main().performAfterDelay(
      this, nearby::kAlertDelay,
      [weak] {
        if (auto self = std::dynamic_pointer_cast<QVNearbyFeedsViewController>(weak.lock()))
          self->displayLocationAlertWithDelay();
      },
      nearby::kAlertKey);
}

void QVNearbyFeedsViewController::displayLocationAlertWithDelay() {
  ui::AlertView::make("", nearby::kAlertMessage, "好")->show();
}

void QVNearbyFeedsViewController::refreshTableViewWithTipMessage(const std::string& message) {
  if (!isViewLoaded()) return;
  auto rows = this->rows();
  rows.clear();
  if (nearbyHeaderCellItem_) rows.addCellItem(nearbyHeaderCellItem_);
  auto empty = tableView()->emptyCellItem();
  empty->setTipString(message);
  rows.addCellItem(empty);
  // A pull-down that ends here has nothing more to wait for.
  tableView()->itemsDidReload();
  tableView()->delayReloadData();
}

// ---- The header row ----------------------------------------------------------------------------------

void QVNearbyFeedsViewController::operationButtonTappedWithInfo(const fnd::Value& info) {
  const fnd::Value& index = info["FWTableUserInfo"];
  auto root = nearbyRootDelegate_.lock();
  if (!root || !index.isNumber()) return;
  root->nearbyViewControllerAnotherTabTapped(std::static_pointer_cast<ui::ViewController>(shared_from_this()),
                                             static_cast<long>(index.int64Value()));
}

// ---- Grid hooks ---------------------------------------------------------------------------------------

void QVNearbyFeedsViewController::addFirstCellItemWithRequestModel(const std::shared_ptr<WSQVFeedsRequestModel>&) {
  if (nearbyHeaderCellItem_) rows().addCellItem(nearbyHeaderCellItem_);
}

void QVNearbyFeedsViewController::cellItemsDidAddWithRequestModelCellItems(
    const std::shared_ptr<WSQVFeedsRequestModel>&, const std::vector<FWTableCellItemRef>& items) {
  auto rows = this->rows();
  const double tableHeight = tableView()->frame().size.height;
  if (!items.empty()) {
    rows.addCellItem(FWTablePlaceholderCellItem::itemWithDataSource(*rows.array(), tableHeight, kEndFillerExtraHeight));
    return;
  }
  if (std::dynamic_pointer_cast<FWTablePlaceholderCellItem>(rows.lastCellItem()))
    rows.removeCellItemAtIndex(rows.cellItemsCount() - 1);
  rows.addCellItem(FWTableEmptyCellItem::itemWithTipStringCellHeightEmptyIcon(
      nearby::kEmptyTip, static_cast<unsigned long>(std::max(0.0, std::floor(tableHeight - kEmptyRowLess))), false));
}
