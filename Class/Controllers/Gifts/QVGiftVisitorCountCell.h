// QVGiftVisitorCountCell: the viewer's own standing in count style: the
// avatar 20 points down, the name and "排名 n" (or "暂无排名") under it, the
// gift and its count at the right.
//
// Main thread only.
#pragma once

#include <memory>

#include "Class/Controllers/Gifts/QVGiftUserCountCell.h"

class QVGiftVisitorCountCell : public QVGiftUserCountCell {
 public:
  QVGiftVisitorCountCell(long style, const std::string& reuseIdentifier, const std::shared_ptr<FWTableCellItem>& item);
  RUXI_CLASS(QVGiftVisitorCountCell, QVGiftUserCountCell)

  void setItem(const std::shared_ptr<FWTableCellItem>& item) override;
  const std::shared_ptr<ui::Label>& visitorRankingLabel() const { return visitorRankingLabel_; }

 private:
  std::shared_ptr<ui::Label> visitorRankingLabel_;
};
