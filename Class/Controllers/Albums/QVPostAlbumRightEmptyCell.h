// QVPostAlbumRightEmptyCell: draws QVPostAlbumRightEmptyCellItem: the default
// album picture with the caption "默认专辑" along its foot, under the frame.
//
// Main thread only.
#pragma once

#include <memory>

#include "Class/RUXI-Common/Lists/QVDefaultCell.h"

class QVTImageView;

class QVPostAlbumRightEmptyCell : public QVDefaultCell {
 public:
  QVPostAlbumRightEmptyCell(long style, const std::string& reuseIdentifier,
                            const std::shared_ptr<FWTableCellItem>& item);
  RUXI_CLASS(QVPostAlbumRightEmptyCell, QVDefaultCell)
  void setItem(const std::shared_ptr<FWTableCellItem>& item) override;

  const std::shared_ptr<QVTImageView>& photoImageView() const { return photoImageView_; }
  const std::shared_ptr<ui::Label>& titleLabel() const { return titleLabel_; }

 private:
  std::shared_ptr<QVTImageView> photoImageView_;
  std::shared_ptr<ui::Label> titleLabel_;
};
