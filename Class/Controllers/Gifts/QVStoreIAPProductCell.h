// QVStoreIAPProductCell: a coin product's row: its title, and at the right the
// buy button (68 x 34, the product's price, or "购买" without a store product)
// or, while its item asks, a grey spinner in its place. Buying hides the
// button at once, shows the spinner and reports
// "storeIAPCellCloseButtonPressedWithInfo:" to the list.
//
// Main thread only.
#pragma once

#include <memory>

#include "Class/Controllers/Gifts/QVStoreProductCell.h"

namespace ui {
class ActivityIndicatorView;
class Button;
}  // namespace ui

class QVStoreIAPProductCell : public QVStoreProductCell {
 public:
  static constexpr const char* kBuyPressed = "storeIAPCellCloseButtonPressedWithInfo:";

  QVStoreIAPProductCell(long style, const std::string& reuseIdentifier, const std::shared_ptr<FWTableCellItem>& item);
  RUXI_CLASS(QVStoreIAPProductCell, QVStoreProductCell)

  void setItem(const std::shared_ptr<FWTableCellItem>& item) override;
  void buyButtonPressed(const fnd::ObjectRef& sender);

  const std::shared_ptr<ui::Button>& buyButton() const { return buyButton_; }
  const std::shared_ptr<ui::ActivityIndicatorView>& spinner() const { return spinner_; }

 private:
  std::shared_ptr<ui::Button> buyButton_;
  std::shared_ptr<ui::ActivityIndicatorView> spinner_;
  bool wired_ = false;
};
