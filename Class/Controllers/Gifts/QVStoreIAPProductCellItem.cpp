/*
 * Turns a store product into a row by taking its description as the title and handing the product
 * to the cell.
 */
#include "Class/Controllers/Gifts/QVStoreIAPProductCellItem.h"

#include "Class/Controllers/Gifts/QVStoreIAPProductCell.h"
#include "Class/RUXI-Common/Items/QVStoreProductItem.h"

QVStoreIAPProductCellItem::QVStoreIAPProductCellItem() { setCellClass<QVStoreIAPProductCell>(); }

// The base class must store the object first, because productItem reads it back from there. An
// object of another type leaves the title unchanged.
void QVStoreIAPProductCellItem::setRawObject(const fnd::Value& object) {
  QVStoreProductCellItem::setRawObject(object);
  if (auto product = productItem()) setTitleString(product->ruxiDescription());
}

std::shared_ptr<QVStoreProductItem> QVStoreIAPProductCellItem::productItem() const {
  return rawObject().objectAs<QVStoreProductItem>();
}
