// QVChannelCreatePannelCell: the create panel: a light grey panel inset 15
// points on every side with the tags' add mark (a plus in a grey rounded
// frame, 80 x 30) at its centre.
//
// Main thread only.
#pragma once

#include <memory>

#include "Class/RUXI-Common/Lists/QVDefaultCell.h"

namespace ui {
class Button;
}

class QVChannelCreatePannelCell : public QVDefaultCell {
 public:
  static constexpr double kInset = 15;
  QVChannelCreatePannelCell(long style, const std::string& reuseIdentifier,
                            const std::shared_ptr<FWTableCellItem>& item);
  RUXI_CLASS(QVChannelCreatePannelCell, QVDefaultCell)
  const std::shared_ptr<ui::View>& pannelView() const { return pannelView_; }
  const std::shared_ptr<ui::Button>& addMarkView() const { return addMarkView_; }
  void setItem(const std::shared_ptr<FWTableCellItem>& item) override;

 private:
  std::shared_ptr<ui::View> pannelView_;
  std::shared_ptr<ui::Button> addMarkView_;
};
