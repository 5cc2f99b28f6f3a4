/*
 * Ties the row to QVPostAlbumRightCell and sizes it from the screen: at a width of 320 it is 160
 * wide and 135 high.
 */
#include "Class/Controllers/Albums/QVPostAlbumRightCellItem.h"

#include "Class/Controllers/Albums/QVPostAlbumRightCell.h"
#include "Class/Controllers/Albums/QVPostAlbumPanelRow.h"

QVPostAlbumRightCellItem::QVPostAlbumRightCellItem() {
  setCellClass<QVPostAlbumRightCell>();
  setCellAccessoryType(0);
  setCellSelectionStyle(0);
  setShowSeperatorLine(false);
  setCellWidth(albumpanelrow::screenWidth() / 2);
  setCellHeight(albumpanelrow::screenWidth() / 2 - 25);
}
