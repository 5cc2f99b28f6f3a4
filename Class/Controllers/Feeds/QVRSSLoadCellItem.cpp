/*
 * Sets up a fixed-height row that cannot be selected, its button being what takes taps.
 */
#include "Class/Controllers/Feeds/QVRSSLoadCellItem.h"

#include "Class/Controllers/Feeds/QVRSSLoadCell.h"

QVRSSLoadCellItem::QVRSSLoadCellItem() {
  setCellClass<QVRSSLoadCell>();
  setAccessoryThemeUIType(std::string());
  setCellAccessoryType(0);
  setSelectable(false);
  setCellHeight(kRowHeight);
}
