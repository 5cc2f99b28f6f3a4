/*
 * Shows the coin products and runs a purchase from a row's buy button. An appearance with an empty
 * list asks QVStoreManager for the products, and each answer goes through
 * productsDidLoadShowSpinner, which rebuilds the list from scratch. A press reaches the screen by
 * selector name, not by a direct call, and either ends in an alert or starts a purchase. Success
 * and failure of a purchase both end in purchaseDidEnd, which undoes what the press did to the HUD
 * and the left button.
 */
#include "Class/Controllers/Gifts/QVStoreIAPProductsViewController.h"

#include <mutex>

#include "Class/Controllers/Gifts/QVStoreIAPProductCell.h"
#include "Class/Controllers/Gifts/QVStoreIAPProductCellItem.h"
#include "Class/Controllers/Gifts/QVStoreManager.h"
#include "Class/Controllers/RUXI-Common/UIAlertView+RUXI.h"
#include "Class/RUXI-Common/Items/QVStoreProductItem.h"
#include "Class/RUXI-Common/Lists/FWTableView.h"
#include "Class/RUXI-Common/Lists/QVSectionHeaderCellItem.h"
#include "Platform/Foundation/Guard.h"
#include "Platform/Foundation/Localization.h"
#include "Platform/UI/BarButtonItem.h"
#include "Platform/UI/IndexPathObject.h"
#include "Platform/UI/NavigationItem.h"
#include "Platform/UI/ProgressHUD.h"
#include "QVCore/VyCore/Core/Categories/NSObject+Tools.h"
#include "QVCore/VyCore/Core/Theme/UIView+Theme.h"

namespace {

// Each constructor calls this, and the once flag keeps it to one registration per process. The
// receiver is checked by cast, so an object of another class ignores the selector.
void registerStoreSelectors() {
  static std::once_flag once;
  std::call_once(once, [] {
    using S = QVStoreIAPProductsViewController;
    NSObjectTools::registerSelector(
        std::string(S::staticClassName()), QVStoreIAPProductCell::kBuyPressed,
        [](fnd::Object& receiver, const fnd::Array& args) {
          if (auto* store = dynamic_cast<S*>(&receiver))
            store->storeIAPCellCloseButtonPressedWithInfo(args.empty() ? fnd::Value() : args.front());
          return fnd::Value();
        });
  });
}

}  // namespace

QVStoreIAPProductsViewController::QVStoreIAPProductsViewController() { registerStoreSelectors(); }

const std::shared_ptr<QVSectionHeaderCellItem>& QVStoreIAPProductsViewController::sectionHeaderCellItem() {
  // Made on first use and kept, so each rebuild of the list puts the same header item back.
  if (!sectionHeaderCellItem_) {
    sectionHeaderCellItem_ = std::make_shared<QVSectionHeaderCellItem>(fnd::localizedString("目前仅支持苹果商店支付"));
    sectionHeaderCellItem_->setCellHeight(50);
  }
  return sectionHeaderCellItem_;
}

void QVStoreIAPProductsViewController::viewDidLoad() {
  QVListTableViewController::viewDidLoad();
  setTitle(fnd::localizedString("购买Ru币"));
  tableView()->setDragDownRefresh(false);
}

void QVStoreIAPProductsViewController::viewWillAppear(bool animated) {
  QVListTableViewController::viewWillAppear(animated);
  // Rows are empty only until the first answer. Reappearing before that asks again; after it, even
  // a failed answer has left the header row and nothing is reloaded.
  if (!rows().isEmpty()) return;
  // Preload rows carry spinners because their store products are still being asked for. A failure
  // hands over the service's list, so the rows stay, without spinners.
  QVStoreManager::getInstance()->loadStoreProductsWithPreloadBlockSuccessBlockFailedBlock(
      fnd::guard(this,
                 [](QVStoreIAPProductsViewController& self, const QVStoreManager::Products& products) {
                   self.productsDidLoadShowSpinner(products, true);
                 }),
      fnd::guard(this,
                 [](QVStoreIAPProductsViewController& self, const QVStoreManager::Products& products) {
                   self.productsDidLoadShowSpinner(products, false);
                 }),
      fnd::guard(this, [](QVStoreIAPProductsViewController& self, const QVStoreManager::Products& products,
                          const fnd::ErrorRef&) { self.productsDidLoadShowSpinner(products, false); }));
}

void QVStoreIAPProductsViewController::viewWillDisappear(bool animated) {
  QVListTableViewController::viewWillDisappear(animated);
  // purchaseDidEnd dismisses the HUD only while the view is visible, so leaving during a purchase
  // has to take it down here.
  ui::ProgressHUD::dismiss();
}

void QVStoreIAPProductsViewController::productsDidLoadShowSpinner(
    const std::vector<std::shared_ptr<QVStoreProductItem>>& products, bool showSpinner) {
  auto rows = this->rows();
  rows.clear();
  rows.addCellItem(sectionHeaderCellItem());
  for (const auto& product : products) {
    auto row = rows.addCellItemWithObject<QVStoreIAPProductCellItem>(product);
    row->setShowSpinner(showSpinner);
  }
  tableView()->reloadData();
}

void QVStoreIAPProductsViewController::storeIAPCellCloseButtonPressedWithInfo(const fnd::Value& info) {
  auto row = info["FWTableCellItem"].objectAs<QVStoreIAPProductCellItem>();
  auto path = info["FWTableIndexPath"].objectAs<ui::IndexPathObject>();
  auto product = row ? row->productItem() : nullptr;
  if (!product) return;
  // The manager calls neither block for an item without a store product, so going on would leave
  // the HUD up and the left button disabled.
  if (!product->product()) {
    // The store does not sell it (its request failed or did not know it).
    UIAlertViewRUXI::postAlertWithMessage(fnd::localizedString("暂时无法购买，请稍后再试"));
    row->setShowSpinner(false);
    if (path) tableView()->reloadRowsAtIndexPaths({path->indexPath()}, ui::TableViewRowAnimation::None);
    return;
  }
  ui::ProgressHUD::show(fnd::localizedString("正在购买"));
  if (auto left = navigationItem()->leftBarButtonItem()) left->setEnabled(false);
  auto done = fnd::guard(this, &QVStoreIAPProductsViewController::purchaseDidEnd);
  // Both outcomes share one ending; the manager itself posts the alert that tells them apart.
  QVStoreManager::getInstance()->buyProductSuccessBlockFailedBlock(product, done,
                                                                   [done](const fnd::ErrorRef&) mutable { done(); });
}

void QVStoreIAPProductsViewController::purchaseDidEnd() {
  if (UIViewThemeAdditions::isVisible(*view())) {
    tableView()->reloadData();
    ui::ProgressHUD::dismiss();
  }
  // Outside the visibility test on purpose: a purchase that ends while the screen is hidden must
  // still give the button back.
  if (auto left = navigationItem()->leftBarButtonItem()) left->setEnabled(true);
}
