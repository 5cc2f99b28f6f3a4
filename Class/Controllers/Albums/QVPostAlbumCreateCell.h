// QVPostAlbumCreateCell: draws QVPostAlbumCreateCellItem: the grey square with
// the plus sign and "创建个人专辑" under the album frame.
//
// Main thread only.
#pragma once

#include "Class/RUXI-Common/Lists/QVDefaultCell.h"

class QVPostAlbumCreateCell : public QVDefaultCell {
 public:
  QVPostAlbumCreateCell(long style, const std::string& reuseIdentifier, const std::shared_ptr<FWTableCellItem>& item);
  RUXI_CLASS(QVPostAlbumCreateCell, QVDefaultCell)
  void setItem(const std::shared_ptr<FWTableCellItem>& item) override;
};
