// QVDefaultImageCellItem: an album result row (80 points): the raw object is
// the album (QVAlbumItem).
#pragma once

#include "Class/RUXI-Common/Lists/QVDefaultCellItem.h"

class QVDefaultImageCellItem : public QVDefaultCellItem {
 public:
  QVDefaultImageCellItem();
  RUXI_CLASS(QVDefaultImageCellItem, QVDefaultCellItem)
};
