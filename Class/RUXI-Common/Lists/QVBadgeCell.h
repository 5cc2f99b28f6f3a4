// QVBadgeCell: the badge row: a bold title and the badge button at the right
// (26 points from the edge to its centre, or its right edge 15 points from the
// edge when built from a theme), vertically centred.
#pragma once

#include <memory>

#include "Class/RUXI-Common/Lists/QVDefaultCell.h"

class QVBadgeButton;

class QVBadgeCell : public QVDefaultCell {
 public:
  QVBadgeCell(long style, const std::string& reuseIdentifier, const std::shared_ptr<FWTableCellItem>& item);
  ~QVBadgeCell() override;
  RUXI_CLASS(QVBadgeCell, QVDefaultCell)
  void setItem(const std::shared_ptr<FWTableCellItem>& item) override;
  const std::shared_ptr<QVBadgeButton>& badgeView() const { return badgeView_; }

 private:
  std::shared_ptr<QVBadgeButton> badgeView_;
};
