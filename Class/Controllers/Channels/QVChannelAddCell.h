// QVChannelAddCell: the add row: the tags' empty add mark (a plus in a grey
// rounded frame, 80 x 30) centred in the row.
//
// Main thread only.
#pragma once

#include <memory>

#include "Class/RUXI-Common/Lists/QVDefaultCell.h"

namespace ui {
class Button;
}

class QVChannelAddCell : public QVDefaultCell {
 public:
  QVChannelAddCell(long style, const std::string& reuseIdentifier, const std::shared_ptr<FWTableCellItem>& item);
  RUXI_CLASS(QVChannelAddCell, QVDefaultCell)
  const std::shared_ptr<ui::Button>& addMarkView() const { return addMarkView_; }
  void setItem(const std::shared_ptr<FWTableCellItem>& item) override;

 private:
  std::shared_ptr<ui::Button> addMarkView_;
};
