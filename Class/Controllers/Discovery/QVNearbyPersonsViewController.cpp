#include "Class/Controllers/Discovery/QVNearbyPersonsViewController.h"

#include <cmath>
#include <mutex>

#include "Class/Controllers/Discovery/QVNearByPersonCellItem.h"
#include "Class/Controllers/Discovery/QVNearbyHeaderCellItem.h"
#include "Class/Controllers/Profile/QVProfileRootViewController.h"
#include "Class/RUXI-Common/Items/QVPersonItem.h"
#include "Class/RUXI-Common/Items/QVRelationItem.h"
#include "Class/RUXI-Common/Lists/FWTableEmptyCellItem.h"
#include "Class/RUXI-Common/Lists/FWTableLoadingCellItem.h"
#include "Class/RUXI-Common/Lists/FWTableMoreCellItem.h"
#include "Class/RUXI-Common/Lists/FWTablePlaceholderCellItem.h"
#include "Class/RUXI-Common/Lists/FWTableView.h"
#include "Class/RUXI-Common/Statistics/FWStat.h"
#include "Class/RUXI-network/NQ/NQHTTPRequest.h"
#include "Class/RUXI-network/RequestModels/Endpoints/WSQVSearchRequestModels.h"
#include "Platform/Foundation/ClassRegistry.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Kits/FirstAnalyticsKit.h"
#include "Platform/UI/AlertView.h"
#include "Platform/UI/NavigationController.h"
#include "QVCore/VyCore/Core/Categories/NSObject+Tools.h"
#include "QVCore/VyCore/Core/Categories/UIDevice+Tools.h"

namespace {

constexpr const char* kToProfileCount = "nearbyPersonToProfilePressedCount";
constexpr const char* kChatCount = "nearbyPersonPMPressedCount";
constexpr int64_t kNearbyStatType = 8;

void registerNearbyPersonsSelectors() {
  static std::once_flag once;
  std::call_once(once, [] {
    using P = QVNearbyPersonsViewController;
    auto route = [](void (P::*method)(const fnd::Value&)) {
      return [method](fnd::Object& receiver, const fnd::Array& args) {
        if (auto* page = dynamic_cast<P*>(&receiver)) (page->*method)(args.empty() ? fnd::Value() : args.front());
        return fnd::Value();
      };
    };
    const std::string cls(P::staticClassName());
    NSObjectTools::registerSelector(cls, QVNearbyHeaderCell::kOperationTapped,
                                    route(&P::operationButtonTappedWithInfo));
    NSObjectTools::registerSelector(cls, QVNearByPersonCell::kPMPressed, route(&P::nearByPersonCellPMPressed));
  });
}

void nearbyCount(const char* name) {
  FWStat::getInstance()->addStatObjectForType(fnd::Value(name), kNearbyStatType);
  kits::FirstAnalyticsKit::shared().beginTimedEvent(name);
}

}  // namespace

QVNearbyPersonsViewController::QVNearbyPersonsViewController() {
  registerNearbyPersonsSelectors();
  setShouldNotOverrideParentNavigationItems(true);
}

QVNearbyPersonsViewController::~QVNearbyPersonsViewController() { fnd::RunLoop::main().cancelPerforms(this); }

const std::shared_ptr<WSQVNearbyPersonsRequestModel>& QVNearbyPersonsViewController::nearbyPersonRequestModel() {
  if (!nearbyPersonRequestModel_) {
    nearbyPersonRequestModel_ = std::make_shared<WSQVNearbyPersonsRequestModel>();
    nearbyPersonRequestModel_->setDelegate(
        std::dynamic_pointer_cast<WebServiceCallerDeletage>(weak_from_this().lock()));
  }
  return nearbyPersonRequestModel_;
}

const std::shared_ptr<WSQVRecordMyLocationRequestModel>& QVNearbyPersonsViewController::recordMyLocationRequestModel() {
  if (!recordMyLocationRequestModel_) {
    recordMyLocationRequestModel_ = std::make_shared<WSQVRecordMyLocationRequestModel>();
    recordMyLocationRequestModel_->setDelegate(
        std::dynamic_pointer_cast<WebServiceCallerDeletage>(weak_from_this().lock()));
  }
  return recordMyLocationRequestModel_;
}

void QVNearbyPersonsViewController::setNearbyHeaderCellItem(const std::shared_ptr<QVNearbyHeaderCellItem>& item) {
  nearbyHeaderCellItem_ = item;
}

void QVNearbyPersonsViewController::setNearbyRootDelegate(
    const std::shared_ptr<QVNearbyRootViewControllerDelegate>& root) {
  nearbyRootDelegate_ = root;
}

// ---- The screen ---------------------------------------------------------------------------------

void QVNearbyPersonsViewController::viewDidLoad() {
  QVListTableViewController::viewDidLoad();
  personSet_.clear();
  auto rows = this->rows();
  if (rows.isEmpty()) {
    if (nearbyHeaderCellItem_) rows.addCellItem(nearbyHeaderCellItem_);
    rows.addCellItem(
        std::make_shared<FWTableLoadingCellItem>(UIDeviceTools::screenHeight() - 64, tableView()->frame().size.width));
  }
}

void QVNearbyPersonsViewController::viewWillAppear(bool animated) {
  const bool first = isFirstDisplay();
  QVListTableViewController::viewWillAppear(animated);
  if (first) startLocationServiceWithDeniedAdjustment();
}

void QVNearbyPersonsViewController::itemsWillReloadWithTableView(FWTableView& table) {
  // A pull-down locates again; the list loads when the fix comes.
  QVListTableViewController::itemsWillReloadWithTableView(table);
  startLocationServiceWithDeniedAdjustment();
}

void QVNearbyPersonsViewController::moreItemsWillLoadWithTableView(FWTableView& table) {
  QVListTableViewController::moreItemsWillLoadWithTableView(table);
  loadRequestModel(nearbyPersonRequestModel(), true);
}

void QVNearbyPersonsViewController::cancelAppRequests() {
  if (nearbyPersonRequestModel_) saveRequestModel(nearbyPersonRequestModel_);
  if (recordMyLocationRequestModel_) recordMyLocationRequestModel_->clearDelegateAndCancel();
  QVListTableViewController::cancelAppRequests();
}

void QVNearbyPersonsViewController::applicationDidBecomeActive(const fnd::Notification& n) {
  QVListTableViewController::applicationDidBecomeActive(n);
  if (isViewLoaded()) tableView()->delayReloadData();
}

// ---- Locating -------------------------------------------------------------------------------------

void QVNearbyPersonsViewController::startLocationServiceWithDeniedAdjustment() {
  auto service = QVTLocationManager::getInstance();
  service->setDelegate(std::dynamic_pointer_cast<QVTLocationManagerDelegate>(shared_from_this()));
  if (!service->startUpdateLocation()) locationDidDenied(*service);
}

void QVNearbyPersonsViewController::locationDidFetched(QVTLocationManager& manager) {
  manager.stopUpdateLocation();
  auto location = manager.locationManager()->location();
  if (!location) return;
  const double latitude = location->coordinate().latitude;
  const double longitude = location->coordinate().longitude;
  auto& model = nearbyPersonRequestModel();
  model->setLatitude(latitude);
  model->setLongitude(longitude);
  auto& record = recordMyLocationRequestModel();
  record->setLatitude(latitude);
  record->setLongitude(longitude);
  record->load();
  loadRequestModel(model, false);
}

void QVNearbyPersonsViewController::locationDidFailed(QVTLocationManager& manager) {
  manager.stopUpdateLocation();
  refreshTableViewWithTipMessage(nearby::kFailedTip);
}

void QVNearbyPersonsViewController::locationDidDenied(QVTLocationManager& manager) {
  manager.stopUpdateLocation();
  refreshTableViewWithTipMessage(nearby::deniedTip(true));
  fnd::RunLoop::main().cancelPerforms(this, nearby::kAlertKey);
  std::weak_ptr<fnd::Object> weak = weak_from_this();
  fnd::RunLoop::main().performAfterDelay(
      this, nearby::kAlertDelay,
      [weak] {
        if (auto self = std::dynamic_pointer_cast<QVNearbyPersonsViewController>(weak.lock()))
          self->displayLocationAlertWithDelay();
      },
      nearby::kAlertKey);
}

void QVNearbyPersonsViewController::displayLocationAlertWithDelay() {
  ui::AlertView::make("", nearby::kAlertMessage, "好")->show();
}

void QVNearbyPersonsViewController::refreshTableViewWithTipMessage(const std::string& message) {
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

// ---- Replies ---------------------------------------------------------------------------------------------

void QVNearbyPersonsViewController::webServiceCallerDidGetResults(const std::shared_ptr<WSBaseRequestModel>& caller,
                                                                  const fnd::Value& results) {
  QVListTableViewController::webServiceCallerDidGetResults(caller, results);
  if (!caller || caller != nearbyPersonRequestModel_) return;
  auto model = nearbyPersonRequestModel_;
  auto rows = this->rows();
  if (model->isLoadingMore()) {
    tableView()->trimDataSource(*rows.array());
  } else {
    personSet_.clear();
    rows.clear();
    if (nearbyHeaderCellItem_) rows.addCellItem(nearbyHeaderCellItem_);
  }
  const double width = tableView()->frame().size.width;
  for (const auto& relation : model->relationItems()) {
    auto person = relation ? relation->personItem() : nullptr;
    const auto id = person ? person->qvId() : std::nullopt;
    if (!id || personSet_.count(*id)) continue;
    personSet_.insert(*id);
    auto row = std::make_shared<QVNearByPersonCellItem>();
    row->setCellWidth(width);
    row->setRawObject(fnd::Value(std::static_pointer_cast<fnd::Object>(relation)));
    rows.addCellItem(row);
  }
  const double tableHeight = tableView()->frame().size.height;
  if (model->hasMoreData()) {
    rows.addCellItem(FWTableMoreCellItem::cellItem());
  } else if (rows.cellItemsCount() == 1 && rows.cellItemForRow(0) == nearbyHeaderCellItem_) {
    rows.addCellItem(FWTableEmptyCellItem::itemWithTipStringCellHeightEmptyIcon(
        nearby::kEmptyTip, static_cast<unsigned long>(std::max(0.0, std::floor(tableHeight - kEmptyRowLess))), false));
  } else if (!rows.isEmpty()) {
    rows.addCellItem(FWTablePlaceholderCellItem::itemWithDataSource(*rows.array(), tableHeight, kEndFillerExtraHeight));
  }
  tableView()->reloadData();
  delayLoadImagesForOnscreenRows();
  const auto& request = model->httpRequest();
  if (request && request->didUseCachedResponse()) loadRequestModel(model, false);
}

void QVNearbyPersonsViewController::webServiceCallerDidFailGetResultsWithError(
    const std::shared_ptr<WSBaseRequestModel>& caller, const fnd::ErrorRef& error) {
  QVListTableViewController::webServiceCallerDidFailGetResultsWithError(caller, error);
  if (isViewLoaded()) tableView()->trimDataSource(*rows().array());
}

// ---- Row actions -------------------------------------------------------------------------------------------

void QVNearbyPersonsViewController::operationButtonTappedWithInfo(const fnd::Value& info) {
  const fnd::Value& index = info["FWTableUserInfo"];
  auto root = nearbyRootDelegate_.lock();
  if (!root || !index.isNumber()) return;
  root->nearbyViewControllerAnotherTabTapped(std::static_pointer_cast<ui::ViewController>(shared_from_this()),
                                             static_cast<long>(index.int64Value()));
}

void QVNearbyPersonsViewController::tableViewDidSelectRowAtIndexPathWithCellItem(
    FWTableView& table, const ui::IndexPath& path, const std::shared_ptr<FWTableCellItem>& item) {
  QVListTableViewController::tableViewDidSelectRowAtIndexPathWithCellItem(table, path, item);
  auto row = std::dynamic_pointer_cast<QVNearByPersonCellItem>(item);
  auto person = row ? row->personItem() : nullptr;
  if (!person || !navigationController()) return;
  nearbyCount(kToProfileCount);
  navigationController()->pushViewController(QVProfileRootViewController::initWithPersonItem(person), true);
}

void QVNearbyPersonsViewController::nearByPersonCellPMPressed(const fnd::Value& info) {
  auto row = info["FWTableCellItem"].objectAs<QVNearByPersonCellItem>();
  auto person = row ? row->personItem() : nullptr;
  if (!person || !navigationController()) return;
  nearbyCount(kChatCount);
  // The conversation screen lives with the messages; it is made by its name.
  auto chat = std::dynamic_pointer_cast<ui::ViewController>(fnd::classes::make("QVPMSessionDetailViewController"));
  if (!chat) return;
  if (NSObjectTools::respondsToSelector(*chat, "setPersonItem:"))
    NSObjectTools::performSelector(*chat, "setPersonItem:", fnd::Array{fnd::Value(person)});
  navigationController()->pushViewController(chat, true);
}
