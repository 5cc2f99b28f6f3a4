/*
 * Specialises the giver list for values: it supplies the request and row class, fills the two
 * optional hooks above the givers and adds a tap action for the summary row. Paging, numbering and
 * opening profiles stay with the base class. clearDataSourceAndReloadRequestModel restarts the
 * list by hand, for example after its target or request has changed.
 */
#include "Class/Controllers/Gifts/QVGiftUserPriceViewController.h"

#include "Class/Controllers/Gifts/QVGiftTopUserRootViewController.h"
#include "Class/Controllers/Gifts/QVGiftUserIndexItem.h"
#include "Class/Controllers/Gifts/QVGiftUserPriceCellItem.h"
#include "Class/Controllers/Gifts/QVGiftVisitorPriceCellItem.h"
#include "Class/RUXI-Common/Lists/FWTableLoadingCellItem.h"
#include "Class/RUXI-Common/Lists/FWTableView.h"
#include "Class/RUXI-Common/Lists/QVDoubleLabelCellItem.h"
#include "Class/RUXI-network/RequestModels/Endpoints/WSQVGiftRequestModels.h"
#include "Platform/Foundation/Localization.h"
#include "Platform/UI/NavigationController.h"
#include "QVCore/VyCore/Core/Categories/NSString+RUXI.h"
#include "QVCore/VyCore/Core/Categories/UIDevice+FWAdditions.h"
#include "QVCore/VyCore/Core/Theme/UIColor+RUXI.h"

QVGiftUserPriceViewController::QVGiftUserPriceViewController()
    : QVGiftUserIndexViewController(std::nullopt, std::string(QVGiftUserPriceCellItem::staticClassName())) {
  setRequestModel(std::make_shared<WSQVGiftUserPriceRequestModel>());
  setTitle(fnd::localizedString("财富榜"));
}

void QVGiftUserPriceViewController::clearDataSourceAndReloadRequestModel() {
  auto rows = this->rows();
  rows.clear();
  // The stored start index belongs to the rows just removed; kept, it would number the new givers
  // from an old position.
  resetRanking();
  const double height = UIDeviceFWAdditions::screenHeightWithNavigationBarHidden(false) - 45 - 45;
  rows.addCellItem(std::make_shared<FWTableLoadingCellItem>(height, tableView()->bounds().width()));
  // Reloaded before the request starts, so the loading row shows while it runs. The first-page
  // result clears that row again.
  tableView()->reloadData();
  startRequest(true);
}

std::shared_ptr<FWTableCellItem> QVGiftUserPriceViewController::giftSummaryCellItemWithReqeustModel(
    WSQVGiftUserIndexBaseRequestModel& model) {
  // A null result makes the base leave the row out, and the list then starts with the visitor row
  // or the first giver.
  if (!displaySummary_) return nullptr;
  auto summary = std::make_shared<QVDoubleLabelCellItem>();
  summary->setLeftString(NSStringRUXI::stringWithRXPresentedGiftTotalUserCount(model.userCount()));
  summary->setLeftStringColor(UIColorRUXI::ruxiDarkGrayColor());
  summary->setRightString(fnd::localizedString("查看总榜"));
  summary->setRightStringColor(UIColorRUXI::ruxiRedColor());
  return summary;
}

std::shared_ptr<FWTableCellItem> QVGiftUserPriceViewController::visitorPriceItemWithRequestModel(
    WSQVGiftUserIndexBaseRequestModel& model) {
  if (!model.visitorRankIndexItem()) return nullptr;
  auto visitor = std::make_shared<QVGiftVisitorPriceCellItem>();
  visitor->setRawObject(fnd::Value(std::static_pointer_cast<fnd::Object>(model.visitorRankIndexItem())));
  // Passes on the same prefix setting that the giver rows get, so the wording agrees down the
  // list.
  visitor->setPresentGiftPrefix(presentGiftPrefix());
  return visitor;
}

void QVGiftUserPriceViewController::tableViewDidSelectRowAtIndexPathWithCellItem(
    FWTableView& table, const ui::IndexPath& path, const std::shared_ptr<FWTableCellItem>& item) {
  // The base opens profiles for giver rows and passes over the summary, which is not one; the cast
  // below then picks out the summary alone, so one tap pushes one screen at most.
  QVGiftUserIndexViewController::tableViewDidSelectRowAtIndexPathWithCellItem(table, path, item);
  auto summary = std::dynamic_pointer_cast<QVDoubleLabelCellItem>(item);
  if (!summary || summary->customHandle()) return;
  if (auto nav = navigationController())
    nav->pushViewController(std::make_shared<QVGiftTopUserRootViewController>(), true);
}
