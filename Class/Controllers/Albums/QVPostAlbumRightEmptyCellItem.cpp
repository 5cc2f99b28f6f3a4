/*
 * Ties the row to QVPostAlbumRightEmptyCell with a height of 136 that, unlike the album row's,
 * does not follow the screen width.
 */
#include "Class/Controllers/Albums/QVPostAlbumRightEmptyCellItem.h"

#include "Class/Controllers/Albums/QVPostAlbumRightEmptyCell.h"
#include "Class/Controllers/Albums/QVPostAlbumPanelRow.h"

QVPostAlbumRightEmptyCellItem::QVPostAlbumRightEmptyCellItem() {
  setCellClass<QVPostAlbumRightEmptyCell>();
  setCellAccessoryType(0);
  setCellSelectionStyle(0);
  setShowSeperatorLine(false);
  setCellHeight(136);
}
