/*
 * Fills the nearby screen's post grid: it supplies the request model, the header row and the
 * closing row, while its base classes do the loading and locating. A fix arrives through
 * nearbyModelAt, which writes the coordinates into the model made in viewDidLoad. Of the two grid
 * hooks, one adds the header and the other ends the list with a filler or an empty row.
 */
#include "Class/Controllers/Discovery/QVNearbyFeedsViewController.h"

#include <mutex>

#include "Class/Controllers/Discovery/QVNearbyHeaderCellItem.h"
#include "Class/RUXI-Common/Lists/FWTablePlaceholderCellItem.h"
#include "Class/RUXI-Common/Lists/FWTableView.h"
#include "Class/RUXI-network/RequestModels/Endpoints/WSQVFeedsRequestModels.h"
#include "QVCore/VyCore/Core/Categories/NSObject+Tools.h"

namespace {

void registerNearbyFeedsSelectors() {
  // The header cell reports its tap by selector name, so the name is bound to the method here,
  // once per process however many pages are made.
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

QVNearbyFeedsViewController::QVNearbyFeedsViewController() : QVNearbyPage(false) {
  registerNearbyFeedsSelectors();
  setCellType(1);
  setPlaylistAutoGenerateSupporting(false);
}

std::shared_ptr<WSQVNearbyFeedsRequestModel> QVNearbyFeedsViewController::nearbyRequestModel() const {
  return std::dynamic_pointer_cast<WSQVNearbyFeedsRequestModel>(requestModel());
}

// ---- The screen ---------------------------------------------------------------------------------

void QVNearbyFeedsViewController::viewDidLoad() {
  QVDoubleFeedsTableViewController::viewDidLoad();
  setTitle(nearby::kTitle);
  auto model = std::make_shared<WSQVNearbyFeedsRequestModel>();
  // shared_from_this needs a page already owned by a shared_ptr, which is why the model is made
  // here and not in the constructor.
  model->setDelegate(std::dynamic_pointer_cast<WebServiceCallerDeletage>(shared_from_this()));
  setRequestModel(model);
  addHeaderAndLoadingRows();
}

std::shared_ptr<WSQVBaseRequestModel> QVNearbyFeedsViewController::nearbyModelAt(double latitude, double longitude) {
  // Null until viewDidLoad has set the model; the caller then still records the position but loads
  // no list.
  auto model = nearbyRequestModel();
  if (model) {
    model->setLatitude(latitude);
    model->setLongitude(longitude);
  }
  return model;
}

// ---- Grid hooks ---------------------------------------------------------------------------------------

void QVNearbyFeedsViewController::addFirstCellItemWithRequestModel(const std::shared_ptr<WSQVFeedsRequestModel>&) {
  if (nearbyHeaderCellItem()) rows().addCellItem(nearbyHeaderCellItem());
}

void QVNearbyFeedsViewController::cellItemsDidAddWithRequestModelCellItems(
    const std::shared_ptr<WSQVFeedsRequestModel>&, const std::vector<FWTableCellItemRef>& items) {
  auto rows = this->rows();
  const double tableHeight = tableView()->frame().size.height;
  if (!items.empty()) {
    // The filler is computed from the rows already present, so it has to come after the new items.
    rows.addCellItem(FWTablePlaceholderCellItem::itemWithDataSource(*rows.array(), tableHeight, kEndFillerExtraHeight));
    return;
  }
  // A filler at the end is taken off so that the empty row does not follow it. With no rows the
  // cast gives null, and the count is never reduced below zero.
  if (std::dynamic_pointer_cast<FWTablePlaceholderCellItem>(rows.lastCellItem()))
    rows.removeCellItemAtIndex(rows.cellItemsCount() - 1);
  addEmptyRow();
}
