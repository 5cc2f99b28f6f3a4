/*
 * Sets up the strip's cell class and its count of three words, and hands its raw object back as
 * the person.
 */
#include "Class/Controllers/Feeds/QVRSSOperationCellItem.h"

#include "Class/Controllers/Feeds/QVRSSOperationCell.h"
#include "Class/RUXI-Common/Items/QVPersonItem.h"

QVRSSOperationCellItem::QVRSSOperationCellItem() {
  setCellClass<QVRSSOperationCell>();
  setOperationCount(3);
}

std::shared_ptr<QVPersonItem> QVRSSOperationCellItem::personItem() const { return as<QVPersonItem>(); }
