// QVStoreIAPProductsViewController: "购买Ru币", the coin store: a header row
// "目前仅支持苹果商店支付" and one row per coin product with its store price
// and a buy button (spinners while the store is asked). Buying runs through
// the purchase manager under the progress HUD "正在购买", the left navigation
// button disabled until the manager answers. The products load once per
// screen (the header row keeps the list from being empty).
//
// Main thread only.
#pragma once

#include <memory>
#include <vector>

#include "Class/RUXI-Common/Lists/QVListTableViewController.h"

class QVSectionHeaderCellItem;
class QVStoreProductItem;

class QVStoreIAPProductsViewController : public QVListTableViewController {
 public:
  QVStoreIAPProductsViewController();
  RUXI_CLASS(QVStoreIAPProductsViewController, QVListTableViewController)

  const std::shared_ptr<QVSectionHeaderCellItem>& sectionHeaderCellItem();
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;
  // The header row, then a row per product in the order given.
  void productsDidLoadShowSpinner(const std::vector<std::shared_ptr<QVStoreProductItem>>& products, bool showSpinner);
  // A row's buy button.
  void storeIAPCellCloseButtonPressedWithInfo(const fnd::Value& info);

 private:
  void purchaseDidEnd();
  std::shared_ptr<QVSectionHeaderCellItem> sectionHeaderCellItem_;
};
