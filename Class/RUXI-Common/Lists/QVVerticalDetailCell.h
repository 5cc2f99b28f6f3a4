// QVVerticalDetailCell: the vertical detail row: a bold title, the grey
// subtitle 5 points below it, the pair centred by a fixed rule.
#pragma once

#include "Class/RUXI-Common/Lists/QVSubtitleCell.h"

class QVVerticalDetailCell : public QVSubtitleCell {
 public:
  QVVerticalDetailCell(long style, const std::string& reuseIdentifier, const std::shared_ptr<FWTableCellItem>& item);
  RUXI_CLASS(QVVerticalDetailCell, QVSubtitleCell)
  void setItem(const std::shared_ptr<FWTableCellItem>& item) override;
  void itemDidSet(const std::shared_ptr<FWTableCellItem>& item) override;
};
