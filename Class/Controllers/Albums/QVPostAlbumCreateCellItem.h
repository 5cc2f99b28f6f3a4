// QVPostAlbumCreateCellItem: the side panel's first row: a tap opens the create alert.
//
// Main thread only.
#pragma once

#include "Class/RUXI-Common/Lists/QVDefaultCellItem.h"

class QVPostAlbumCreateCellItem : public QVDefaultCellItem {
 public:
  QVPostAlbumCreateCellItem();
  RUXI_CLASS(QVPostAlbumCreateCellItem, QVDefaultCellItem)
};
