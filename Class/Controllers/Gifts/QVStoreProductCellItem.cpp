/*
 * Builds a passive row whose look is fixed in the constructor, before any list uses it.
 */
#include "Class/Controllers/Gifts/QVStoreProductCellItem.h"

#include "Class/Controllers/Gifts/QVStoreProductCell.h"

QVStoreProductCellItem::QVStoreProductCellItem() {
  setCellClass<QVStoreProductCell>();
  setSelectable(false);
  setCellAccessoryType(0);
  setCellSelectionStyle(0);
  setCellHeight(kHeight);
}
