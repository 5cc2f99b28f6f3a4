/*
 * Configures the button row; the row itself is not selectable because the button takes the press.
 */
#include "Class/Controllers/Gifts/QVPresentGiftButtonCellItem.h"

#include "Class/Controllers/Gifts/QVPresentGiftButtonCell.h"

QVPresentGiftButtonCellItem::QVPresentGiftButtonCellItem() {
  setCellClass<QVPresentGiftButtonCell>();
  setCellHeight(80);
  setShowSeperatorLine(false);
  setCellAccessoryType(0);
  setCellSelectionStyle(0);
  setSelectable(false);
}
