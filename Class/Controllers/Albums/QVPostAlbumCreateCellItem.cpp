/*
 * Sets up the create row at half the screen's width and 25 points less in height: 160 by 135 on a
 * 320-point screen.
 */
#include "Class/Controllers/Albums/QVPostAlbumCreateCellItem.h"

#include "Class/Controllers/Albums/QVPostAlbumCreateCell.h"
#include "Class/Controllers/Albums/QVPostAlbumPanelRow.h"

QVPostAlbumCreateCellItem::QVPostAlbumCreateCellItem() {
  setCellClass<QVPostAlbumCreateCell>();
  setCellAccessoryType(0);
  setCellSelectionStyle(0);
  setShowSeperatorLine(false);
  setCellWidth(albumpanelrow::screenWidth() / 2);
  setCellHeight(albumpanelrow::screenWidth() / 2 - 25);
}
