/*
 * Lists the people near the user under the shared header. A fix goes through nearbyModelAt into
 * the page's single request model, and its replies end in webServiceCallerDidGetResults, which
 * rebuilds or extends the rows and then closes the list. personSet_ holds the ids already listed
 * and is cleared when a first page replaces the rows, so loading more does not repeat a person.
 * Tapping a row opens the profile, and its chat button opens the conversation.
 */
#include "Class/Controllers/Discovery/QVNearbyPersonsViewController.h"

#include <mutex>

#include "Class/Controllers/Discovery/QVNearByPersonCellItem.h"
#include "Class/Controllers/Discovery/QVNearbyHeaderCellItem.h"
#include "Class/Controllers/Profile/QVProfileRootViewController.h"
#include "Class/RUXI-Common/Items/QVPersonItem.h"
#include "Class/RUXI-Common/Items/QVRelationItem.h"
#include "Class/RUXI-Common/Lists/FWTableMoreCellItem.h"
#include "Class/RUXI-Common/Lists/FWTablePlaceholderCellItem.h"
#include "Class/RUXI-Common/Lists/FWTableView.h"
#include "Class/RUXI-Common/Statistics/FWStat.h"
#include "Class/RUXI-network/NQ/NQHTTPRequest.h"
#include "Class/RUXI-network/RequestModels/Endpoints/WSQVSearchRequestModels.h"
#include "Platform/Foundation/ClassRegistry.h"
#include "Platform/Kits/FirstAnalyticsKit.h"
#include "Platform/UI/NavigationController.h"
#include "QVCore/VyCore/Core/Categories/NSObject+Route.h"
#include "QVCore/VyCore/Core/Categories/NSObject+Tools.h"

namespace {

constexpr const char* kToProfileCount = "nearbyPersonToProfilePressedCount";
constexpr const char* kChatCount = "nearbyPersonPMPressedCount";
constexpr int64_t kNearbyStatType = 8;

void registerNearbyPersonsSelectors() {
  static std::once_flag once;
  std::call_once(once, [] {
    using P = QVNearbyPersonsViewController;
    // Both cells report their buttons by selector name; these routes lead the names to the page's
    // methods.
    NSObjectTools::registerRoute<P>(QVNearbyHeaderCell::kOperationTapped, &P::operationButtonTappedWithInfo);
    NSObjectTools::registerRoute<P>(QVNearByPersonCell::kPMPressed, &P::nearByPersonCellPMPressed);
  });
}

void nearbyCount(const char* name) {
  FWStat::getInstance()->addStatObjectForType(fnd::Value(name), kNearbyStatType);
  kits::FirstAnalyticsKit::shared().beginTimedEvent(name);
}

}  // namespace

QVNearbyPersonsViewController::QVNearbyPersonsViewController() : QVNearbyPage(true) {
  registerNearbyPersonsSelectors();
}

// The first call must come once the page is owned by a shared_ptr: before that weak_from_this
// locks to null, and the model, made only once, would stay without a delegate.
const std::shared_ptr<WSQVNearbyPersonsRequestModel>& QVNearbyPersonsViewController::nearbyPersonRequestModel() {
  if (!nearbyPersonRequestModel_) {
    nearbyPersonRequestModel_ = std::make_shared<WSQVNearbyPersonsRequestModel>();
    nearbyPersonRequestModel_->setDelegate(
        std::dynamic_pointer_cast<WebServiceCallerDeletage>(weak_from_this().lock()));
  }
  return nearbyPersonRequestModel_;
}

// ---- The screen ---------------------------------------------------------------------------------

void QVNearbyPersonsViewController::viewDidLoad() {
  QVListTableViewController::viewDidLoad();
  personSet_.clear();
  addHeaderAndLoadingRows();
}

void QVNearbyPersonsViewController::moreItemsWillLoadWithTableView(FWTableView& table) {
  QVListTableViewController::moreItemsWillLoadWithTableView(table);
  // Uses the same model with the coordinates of the last fix, so further pages continue around
  // that position even if the user has moved.
  loadRequestModel(nearbyPersonRequestModel(), true);
}

void QVNearbyPersonsViewController::cancelAppRequests() {
  // Reads the field and not the accessor, so a page that never located does not make a model just
  // to save it.
  if (nearbyPersonRequestModel_) saveRequestModel(nearbyPersonRequestModel_);
  QVNearbyPage::cancelAppRequests();
}

// ---- Locating -------------------------------------------------------------------------------------

std::shared_ptr<WSQVBaseRequestModel> QVNearbyPersonsViewController::nearbyModelAt(double latitude, double longitude) {
  auto& model = nearbyPersonRequestModel();
  model->setLatitude(latitude);
  model->setLongitude(longitude);
  return model;
}

// ---- Replies ---------------------------------------------------------------------------------------------

void QVNearbyPersonsViewController::webServiceCallerDidGetResults(const std::shared_ptr<WSBaseRequestModel>& caller,
                                                                  const fnd::Value& results) {
  QVListTableViewController::webServiceCallerDidGetResults(caller, results);
  // The record request has this page as its delegate too, so its replies also arrive here; only
  // the list model's reply may touch the rows.
  if (!caller || caller != nearbyPersonRequestModel_) return;
  auto model = nearbyPersonRequestModel_;
  auto rows = this->rows();
  // A further page keeps the rows and the ids; a first page drops both and starts again from the
  // header.
  if (model->isLoadingMore()) {
    tableView()->trimDataSource(*rows.array());
  } else {
    personSet_.clear();
    rows.clear();
    if (nearbyHeaderCellItem()) rows.addCellItem(nearbyHeaderCellItem());
  }
  const double width = tableView()->frame().size.width;
  for (const auto& relation : model->relationItems()) {
    auto person = relation ? relation->personItem() : nullptr;
    const auto id = person ? person->qvId() : std::nullopt;
    // Entries without an id are skipped, as are ids already listed. If the first page brought 7
    // and 9 and the next brings 9 and 12, only 12 gets a row.
    if (!id || personSet_.count(*id)) continue;
    personSet_.insert(*id);
    auto row = std::make_shared<QVNearByPersonCellItem>();
    // The width must be set before the raw object, because setting the object measures the texts
    // at the row's width; in the other order they would be measured at the screen's.
    row->setCellWidth(width);
    row->setRawObject(fnd::Value(std::static_pointer_cast<fnd::Object>(relation)));
    rows.addCellItem(row);
  }
  const double tableHeight = tableView()->frame().size.height;
  // The list gets one of three endings: a more row while the model has further pages, the empty
  // row when the header stands alone, otherwise a filler. With no header and no people, nothing is
  // added.
  if (model->hasMoreData()) {
    rows.addCellItem(FWTableMoreCellItem::cellItem());
  } else if (rows.cellItemsCount() == 1 && rows.cellItemForRow(0) == nearbyHeaderCellItem()) {
    addEmptyRow();
  } else if (!rows.isEmpty()) {
    rows.addCellItem(FWTablePlaceholderCellItem::itemWithDataSource(*rows.array(), tableHeight, kEndFillerExtraHeight));
  }
  tableView()->reloadData();
  delayLoadImagesForOnscreenRows();
  const auto& request = model->httpRequest();
  // A cached reply is shown at once and the same model is then loaded again as a first page, so
  // the next reply replaces these rows instead of adding to them.
  if (request && request->didUseCachedResponse()) loadRequestModel(model, false);
}

void QVNearbyPersonsViewController::webServiceCallerDidFailGetResultsWithError(
    const std::shared_ptr<WSBaseRequestModel>& caller, const fnd::ErrorRef& error) {
  QVListTableViewController::webServiceCallerDidFailGetResultsWithError(caller, error);
  // The people already listed stay after a failure. The check comes first because a reply may fail
  // while no view, and so no table, is loaded.
  if (isViewLoaded()) tableView()->trimDataSource(*rows().array());
}

// ---- Row actions -------------------------------------------------------------------------------------------

void QVNearbyPersonsViewController::tableViewDidSelectRowAtIndexPathWithCellItem(
    FWTableView& table, const ui::IndexPath& path, const std::shared_ptr<FWTableCellItem>& item) {
  QVListTableViewController::tableViewDidSelectRowAtIndexPathWithCellItem(table, path, item);
  auto row = std::dynamic_pointer_cast<QVNearByPersonCellItem>(item);
  auto person = row ? row->personItem() : nullptr;
  // Header, filler and other rows fail the cast above and end here, before anything is counted.
  if (!person || !navigationController()) return;
  nearbyCount(kToProfileCount);
  navigationController()->pushViewController(QVProfileRootViewController::initWithPersonItem(person), true);
}

void QVNearbyPersonsViewController::nearByPersonCellPMPressed(const fnd::Value& info) {
  // The cell's report carries its row item under this key; anything but a person row gives null
  // and the tap is dropped.
  auto row = info["FWTableCellItem"].objectAs<QVNearByPersonCellItem>();
  auto person = row ? row->personItem() : nullptr;
  if (!person || !navigationController()) return;
  nearbyCount(kChatCount);
  // The conversation screen lives with the messages; it is made by its name.
  auto chat = std::dynamic_pointer_cast<ui::ViewController>(fnd::classes::make("QVPMSessionDetailViewController"));
  // Null when no view controller can be made under that name; nothing is pushed then.
  if (!chat) return;
  // This code knows the screen only as a plain view controller, so the person is handed over by
  // selector. That happens before the push, so the screen has its person before it is shown.
  if (NSObjectTools::respondsToSelector(*chat, "setPersonItem:"))
    NSObjectTools::performSelector(*chat, "setPersonItem:", fnd::Array{fnd::Value(person)});
  navigationController()->pushViewController(chat, true);
}
