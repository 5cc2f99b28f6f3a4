/*
 * Describes the row for QVSegmentedControlCell, which reads the titles when it is constructed, so
 * the raw object must be set before then.
 */
#include "Class/RUXI-Common/Lists/QVSegmentedControlCellItem.h"

#include "Class/RUXI-Common/Lists/QVSegmentedControlCell.h"

QVSegmentedControlCellItem::QVSegmentedControlCellItem()
    : QVDefaultCellItem(std::nullopt, std::nullopt, 0, std::string()) {
  setCellAccessoryType(0);
  setCellClass<QVSegmentedControlCell>();
  setCellHeight(60);
  setSelectable(false);
  setCellSelectionStyle(0);
  setShowSeperatorLine(false);
}
