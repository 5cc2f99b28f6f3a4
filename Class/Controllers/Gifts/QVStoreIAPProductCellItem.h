// QVStoreIAPProductCellItem: a coin product's row: its raw object is a
// QVStoreProductItem, whose description becomes the row's title; showSpinner
// asks the cell for a spinner in place of the buy button.
//
// Main thread only.
#pragma once

#include <memory>

#include "Class/Controllers/Gifts/QVStoreProductCellItem.h"

class QVStoreProductItem;

class QVStoreIAPProductCellItem : public QVStoreProductCellItem {
 public:
  QVStoreIAPProductCellItem();
  RUXI_CLASS(QVStoreIAPProductCellItem, QVStoreProductCellItem)

  void setRawObject(const fnd::Value& object) override;
  std::shared_ptr<QVStoreProductItem> productItem() const;
  bool showSpinner() const { return showSpinner_; }
  void setShowSpinner(bool s) { showSpinner_ = s; }

 private:
  bool showSpinner_ = false;
};
