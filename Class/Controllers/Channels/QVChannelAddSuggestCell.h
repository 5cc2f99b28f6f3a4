// QVChannelAddSuggestCell: a suggested channel's row: the name in bold on the
// left, the post count right-aligned 15 points from the right edge.
//
// Main thread only.
#pragma once

#include <memory>

#include "Class/RUXI-Common/Lists/QVDefaultCell.h"

namespace ui {
class Label;
}

class QVChannelAddSuggestCell : public QVDefaultCell {
 public:
  QVChannelAddSuggestCell(long style, const std::string& reuseIdentifier, const std::shared_ptr<FWTableCellItem>& item);
  RUXI_CLASS(QVChannelAddSuggestCell, QVDefaultCell)

  const std::shared_ptr<ui::Label>& nameLabel() const { return nameLabel_; }
  const std::shared_ptr<ui::Label>& tagCountLable() const { return tagCountLable_; }
  void setItem(const std::shared_ptr<FWTableCellItem>& item) override;

 private:
  std::shared_ptr<ui::Label> nameLabel_;
  std::shared_ptr<ui::Label> tagCountLable_;
};
