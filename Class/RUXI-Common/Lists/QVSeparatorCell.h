// QVSeparatorCell: the gap: a themed border image filling the row behind
// everything and the title label along its bottom.
#pragma once

#include "Class/RUXI-Common/Lists/QVDefaultCell.h"

class QVSeparatorCell : public QVDefaultCell {
 public:
  QVSeparatorCell(long style, const std::string& reuseIdentifier, const std::shared_ptr<FWTableCellItem>& item);
  RUXI_CLASS(QVSeparatorCell, QVDefaultCell)
  const std::shared_ptr<ui::ImageView>& gapImageView() const { return gapImageView_; }

 private:
  std::shared_ptr<ui::ImageView> gapImageView_;
};
