// QVPostAlbumRightCellItem: one album of the side panel (raw object the QVAlbumItem): a tap adds the post to it.
//
// Main thread only.
#pragma once

#include "Class/RUXI-Common/Lists/QVDefaultCellItem.h"

class QVPostAlbumRightCellItem : public QVDefaultCellItem {
 public:
  QVPostAlbumRightCellItem();
  RUXI_CLASS(QVPostAlbumRightCellItem, QVDefaultCellItem)
};
