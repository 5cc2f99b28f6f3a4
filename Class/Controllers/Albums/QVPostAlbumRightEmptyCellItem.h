// QVPostAlbumRightEmptyCellItem: the side panel's "默认专辑" row, shown while the user has no album: a tap creates that album and adds the post.
//
// Main thread only.
#pragma once

#include "Class/RUXI-Common/Lists/QVDefaultCellItem.h"

class QVPostAlbumRightEmptyCellItem : public QVDefaultCellItem {
 public:
  QVPostAlbumRightEmptyCellItem();
  RUXI_CLASS(QVPostAlbumRightEmptyCellItem, QVDefaultCellItem)
};
