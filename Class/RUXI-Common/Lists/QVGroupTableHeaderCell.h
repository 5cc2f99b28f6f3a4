// QVGroupTableHeaderCell: the group header: a full-width separator along the
// bottom, the title near the bottom edge, and either a white background with
// the large grey title or the themed border image behind everything.
#pragma once

#include "Class/RUXI-Common/Lists/QVDefaultCell.h"

class QVGroupTableHeaderCell : public QVDefaultCell {
 public:
  QVGroupTableHeaderCell(long style, const std::string& reuseIdentifier, const std::shared_ptr<FWTableCellItem>& item);
  RUXI_CLASS(QVGroupTableHeaderCell, QVDefaultCell)
  void setItem(const std::shared_ptr<FWTableCellItem>& item) override;
  // The border image behind the row (nil with a white background).
  const std::shared_ptr<ui::ImageView>& borderImageView() const { return borderImageView_; }

 private:
  std::shared_ptr<ui::ImageView> borderImageView_;
};
