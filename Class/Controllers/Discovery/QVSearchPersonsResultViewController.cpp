/*
 * Runs a people search for one keyword at a time and shows the hits through the list base class.
 * searchWithKeyword stores the keyword, gives it to a request model made on first use and starts
 * the load; personCellItemWithRequestModelRelationItem supplies the row for a person. A reply and
 * a repeated keyword both end in a title report to the parent. currentSearchKeyword_ stops a
 * second request for the same word, and a failure clears it so that the word can be asked for
 * again.
 */
#include "Class/Controllers/Discovery/QVSearchPersonsResultViewController.h"

#include <algorithm>

#include "Class/Controllers/Discovery/QVRootTableViewScrolling.h"
#include "Class/Controllers/Discovery/QVSearchPersonCellItem.h"
#include "Class/Controllers/Discovery/QVSearchResultRootResetSegmentedTitleProtocol.h"
#include "Class/RUXI-Common/Items/QVRelationItem.h"
#include "Class/RUXI-Common/Lists/FWTableEmptyCellItem.h"
#include "Class/RUXI-Common/Lists/FWTableView.h"
#include "Class/RUXI-network/RequestModels/Endpoints/WSQVSearchRequestModels.h"

namespace {
constexpr double kSearchPersonsEmptyRowShortening = 200;
}  // namespace

QVSearchPersonsResultViewController::QVSearchPersonsResultViewController() = default;

QVSearchPersonsResultViewController::~QVSearchPersonsResultViewController() {
  // Another owner may keep the model alive longer than this controller, so the model must let go
  // of its delegate here.
  if (searchTamselRequestModel_) searchTamselRequestModel_->clearDelegateAndCancel();
}

const std::shared_ptr<WSQVSearchTamselRequestModel>& QVSearchPersonsResultViewController::searchTamselRequestModel() {
  if (!searchTamselRequestModel_) {
    searchTamselRequestModel_ = std::make_shared<WSQVSearchTamselRequestModel>();
    // shared_from_this needs an owning shared_ptr, which does not exist yet in the constructor, so
    // the model is made on the first call.
    searchTamselRequestModel_->setDelegate(std::dynamic_pointer_cast<WebServiceCallerDeletage>(shared_from_this()));
  }
  return searchTamselRequestModel_;
}

void QVSearchPersonsResultViewController::viewDidLoad() {
  QVPersonsViewController::viewDidLoad();
  auto& empty = tableView()->emptyCellItem();
  // A 667-point table gives a 467-point empty row; a table lower than 200 points gives 0 instead
  // of a negative height.
  empty->setCellHeight(std::max(0.0, tableView()->bounds().height() - kSearchPersonsEmptyRowShortening));
}

void QVSearchPersonsResultViewController::searchWithKeyword(const std::optional<std::string>& keyword) {
  if (!keyword) return;
  if (keyword == currentSearchKeyword_) {
    updateSearchResultRootViewControllerSegmentedTitle();
    return;
  }
  // Stored before the load starts, so the same word arriving while the request is still running
  // only reports the title.
  currentSearchKeyword_ = keyword;
  auto model = searchTamselRequestModel();
  if (requestModel() != model) setRequestModel(model);
  model->setKeyword(*keyword);
  loadRequestModel(model);
}

void QVSearchPersonsResultViewController::updateSearchResultRootViewControllerSegmentedTitle() {
  QVSearchResultRootResetSegmentedTitleProtocol::reportTitle(
      std::static_pointer_cast<ui::ViewController>(shared_from_this()),
      searchTamselRequestModel_ ? searchTamselRequestModel_->totalCount() : 0, kTitleLabel);
}

std::shared_ptr<QVPersonCellItem> QVSearchPersonsResultViewController::personCellItemWithRequestModelRelationItem(
    const std::shared_ptr<WSQVRelationsRequestModel>&, const std::shared_ptr<QVRelationItem>& relation) {
  if (!relation || !relation->personItem()) return nullptr;
  return QVSearchPersonCellItem::itemWithPersonItem(relation->personItem(), tableView()->bounds().width());
}

void QVSearchPersonsResultViewController::webServiceCallerDidGetResults(
    const std::shared_ptr<WSBaseRequestModel>& caller, const fnd::Value& results) {
  QVPersonsViewController::webServiceCallerDidGetResults(caller, results);
  // The base takes the results first; the title then follows for this controller's own model only.
  if (caller && caller == searchTamselRequestModel_) updateSearchResultRootViewControllerSegmentedTitle();
}

// The keyword is cleared even when only a later page failed, but the failure row is shown only
// when the failed load was not a next page.
void QVSearchPersonsResultViewController::webServiceCallerDidFailGetResultsWithError(
    const std::shared_ptr<WSBaseRequestModel>& caller, const fnd::ErrorRef& error) {
  QVPersonsViewController::webServiceCallerDidFailGetResultsWithError(caller, error);
  if (!caller || caller != searchTamselRequestModel_) return;
  // Searching the same keyword again asks again.
  currentSearchKeyword_.reset();
  // A failed next page: the load-more row waits for the person.
  if (searchTamselRequestModel_->isLoadingMore()) return;
  auto rows = this->rows();
  showSearchFailedRow(*tableView(), rows, tableView()->bounds().height() - kSearchPersonsEmptyRowShortening);
}

void QVSearchPersonsResultViewController::scrollViewWillBeginDragging(ui::ScrollView& scrollView) {
  QVPersonsViewController::scrollViewWillBeginDragging(scrollView);
  QVRootTableViewScrolling::tellParentWillScroll(scrollView,
                                                 std::static_pointer_cast<ui::ViewController>(shared_from_this()));
}
