/*
 * Fetches a channel's ranking page by page and turns each record into a row. The first display, a
 * pull-down and the load-more row all go through loadWithIsLoadingMore, which reuses one request
 * model; its reply comes back to webServiceCallerDidGetResults, where the rows are rebuilt or
 * extended and the tail rows added. The channel should be set before the first display, since a
 * later change reaches the request but starts no load.
 */
#include "Class/Controllers/Channels/QVTagTrackRankViewController.h"

#include <cmath>
#include <mutex>

#include "Class/Controllers/Account/QVCheckLoginManager.h"
#include "Class/Controllers/Channels/QVTagTrackItem.h"
#include "Class/Controllers/Channels/QVTrackMineViewController.h"
#include "Class/Controllers/Channels/QVTrackRankListCell.h"
#include "Class/Controllers/Channels/QVTrackRankListCellItem.h"
#include "Class/Controllers/Profile/QVProfileRootViewController.h"
#include "Class/RUXI-Common/Items/QVTagItem.h"
#include "Class/RUXI-Common/Lists/FWTableMoreCellItem.h"
#include "Class/RUXI-Common/Lists/FWTablePlaceholderCellItem.h"
#include "Class/RUXI-Common/Lists/FWTableView.h"
#include "Class/RUXI-network/RequestModels/Endpoints/QVTrackRequestModels.h"
#include "Platform/Foundation/Localization.h"
#include "Platform/UI/NavigationController.h"
#include "QVCore/VyCore/Core/Categories/NSObject+Tools.h"
#include "QVCore/VyCore/Core/Categories/UIBarButtonItem+QVTheme.h"

namespace {

// Makes two methods callable by name, once per process however many screens are made. The receiver
// is cast before use, so a call on an object of another class does nothing and still returns a
// null value.
void registerTrackRankSelectors() {
  static std::once_flag once;
  std::call_once(once, [] {
    using R = QVTagTrackRankViewController;
    NSObjectTools::registerSelector(std::string(R::staticClassName()),
                                    "setTagItem:", [](fnd::Object& receiver, const fnd::Array& args) {
                                      // A call without arguments clears the channel, as an
                                      // argument that is no QVTagItem does if objectAs yields null
                                      // for it.
                                      if (auto* screen = dynamic_cast<R*>(&receiver))
                                        screen->setTagItem(args.empty() ? nullptr : args.front().objectAs<QVTagItem>());
                                      return fnd::Value();
                                    });
    NSObjectTools::registerSelector(
        std::string(R::staticClassName()), QVTrackRankListCell::kAvatarPressed,
        [](fnd::Object& receiver, const fnd::Array& args) {
          if (auto* screen = dynamic_cast<R*>(&receiver))
            screen->qvTrackRankListCellAvatarButtonPressed(args.empty() ? fnd::Value() : args.front());
          return fnd::Value();
        });
  });
}

}  // namespace

QVTagTrackRankViewController::QVTagTrackRankViewController() : emptyTipMessage_(kEmptyTip) {
  registerTrackRankSelectors();
  setTitle(fnd::localizedString(kTitle));
}

// The request model holds its own tag, given when it was made. Passing the new one on keeps an
// existing model from asking for the previous channel.
void QVTagTrackRankViewController::setTagItem(const std::shared_ptr<QVTagItem>& tagItem) {
  tagItem_ = tagItem;
  if (trackRankingRequestModel_) trackRankingRequestModel_->setTag(tagItem_ ? tagItem_->tag() : std::nullopt);
}

const std::shared_ptr<QVTrackRankingRequestModel>& QVTagTrackRankViewController::trackRankingRequestModel() {
  if (!trackRankingRequestModel_) {
    trackRankingRequestModel_ = std::make_shared<QVTrackRankingRequestModel>();
    trackRankingRequestModel_->setTag(tagItem_ ? tagItem_->tag() : std::nullopt);
    trackRankingRequestModel_->setMainRequestForCurrentVC(true);
    // The delegate comes from weak_from_this(), which is empty until a shared_ptr owns the screen.
    // A first call from the constructor would therefore leave the model without a delegate for
    // good, as it is made only once.
    trackRankingRequestModel_->setDelegate(
        std::dynamic_pointer_cast<WebServiceCallerDeletage>(weak_from_this().lock()));
  }
  return trackRankingRequestModel_;
}

void QVTagTrackRankViewController::viewDidLoad() {
  QVListTableViewController::viewDidLoad();
  setRightBarButtonItem(
      UIBarButtonItemQVTheme::initWithDoneTitleTargetAction(
          fnd::localizedString(kMineTitle),
          {nullptr, "rightBarButtonPressed:", fnd::guard(this, &QVTagTrackRankViewController::rightBarButtonPressed)}),
      false);
}

void QVTagTrackRankViewController::viewWillAppear(bool animated) {
  // Read before the base call, so that a change the base makes to the flag cannot hide the first
  // display.
  const bool first = isFirstDisplay();
  QVListTableViewController::viewWillAppear(animated);
  if (first) load();
}

void QVTagTrackRankViewController::cancelAppRequests() {
  // Tests the field and not the accessor, so that cancelling does not create a request model that
  // was never needed.
  if (trackRankingRequestModel_ && trackRankingRequestModel_->inProgress()) saveRequestModel(trackRankingRequestModel_);
  QVListTableViewController::cancelAppRequests();
}

void QVTagTrackRankViewController::loadWithIsLoadingMore(bool more) {
  loadRequestModel(trackRankingRequestModel(), more);
}

void QVTagTrackRankViewController::itemsWillReloadWithTableView(FWTableView& table) {
  QVListTableViewController::itemsWillReloadWithTableView(table);
  loadWithIsLoadingMore(false);
}

void QVTagTrackRankViewController::moreItemsWillLoadWithTableView(FWTableView& table) {
  QVListTableViewController::moreItemsWillLoadWithTableView(table);
  loadWithIsLoadingMore(true);
}

// Only appends: clearing or trimming the old rows is the caller's task. Null records are skipped,
// so a reply can give fewer rows than it has records.
void QVTagTrackRankViewController::createCellItemsWithRequestAddIntoDataSource(
    const std::shared_ptr<WSBaseRequestModel>& model, fnd::Array& dataSource) {
  auto ranking = std::dynamic_pointer_cast<QVTrackRankingRequestModel>(model);
  if (!ranking) return;
  for (const auto& record : ranking->tagTrackItems()) {
    if (!record) continue;
    auto row = std::make_shared<QVTrackRankListCellItem>();
    row->setRawObject(fnd::Value(std::static_pointer_cast<fnd::Object>(record)));
    dataSource.push_back(fnd::Value(std::static_pointer_cast<fnd::Object>(row)));
  }
}

void QVTagTrackRankViewController::webServiceCallerDidGetResults(const std::shared_ptr<WSBaseRequestModel>& caller,
                                                                 const fnd::Value& results) {
  QVListTableViewController::webServiceCallerDidGetResults(caller, results);
  // The base handles every reply, but only one from this screen's own ranking model may touch the
  // rows below.
  if (!caller || caller != trackRankingRequestModel_) return;
  auto& model = *trackRankingRequestModel_;
  auto rows = this->rows();
  // A later page keeps the rows already there, trimmed before the new ones are appended. Any other
  // reply starts from an empty list, so a pull-down does not show the same users twice.
  if (model.isLoadingMore()) {
    tableView()->trimDataSource(*rows.array());
  } else {
    rows.clear();
  }
  createCellItemsWithRequestAddIntoDataSource(caller, *rows.array());
  // The tail depends on whether more pages exist. A first page of 20 records with more to come
  // gives 22 rows: the records, the load-more row and a blank one. A first page of 5 with nothing
  // after it gives 7, with two blank rows. With more data promised, even a page without records
  // gets the load-more row and so does not count as empty.
  if (model.hasMoreData()) {
    rows.addCellItem(FWTableMoreCellItem::cellItem());
  } else if (!rows.isEmpty()) {
    rows.addCellItem(FWTablePlaceholderCellItem::defaultCellItem());
  }
  if (!rows.isEmpty()) {
    rows.addCellItem(FWTablePlaceholderCellItem::itemWithHeight(kBlankRowHeight));
  } else {
    // The empty row takes the view's height less its width and 44 points: a 320 by 568 view gives
    // 204. A 320 by 350 view would give -14, so the value is held at 0 before the cast, because
    // converting a negative double to an unsigned type is undefined.
    const double h = view()->bounds().height() - view()->bounds().width() - 44;
    setEmptyTableCellItemTipStringWithImageCellHeight(emptyTipMessage_, false,
                                                      static_cast<unsigned long>(std::max(0.0, std::trunc(h))));
  }
  tableView()->reloadData();
  delayLoadImagesForOnscreenRows();
}

void QVTagTrackRankViewController::rightBarButtonPressed(const fnd::ObjectRef&) {
  auto nav = navigationController();
  // When the gate reports that a login is needed, the tap ends here and nothing is pushed.
  if (QVCheckLoginManager::getInstance()->checkIfNeedLoginWithCurrentController(nav)) return;
  if (!nav) return;
  auto mine = std::make_shared<QVTrackMineViewController>();
  mine->setTagItem(tagItem_);
  nav->pushViewController(mine, true);
}

// The row leads to its record and the record to its user; if any of them or the navigation
// controller is missing, the tap does nothing.
void QVTagTrackRankViewController::qvTrackRankListCellAvatarButtonPressed(const fnd::Value& info) {
  auto row = info["FWTableCellItem"].objectAs<QVTrackRankListCellItem>();
  auto record = row ? row->trackItem() : nullptr;
  auto nav = navigationController();
  if (!record || !record->userItem() || !nav) return;
  nav->pushViewController(QVProfileRootViewController::initWithPersonItem(record->userItem()), true);
}
