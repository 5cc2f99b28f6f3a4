// QVTipCell: the tip row. The views are centred in the cell's own bounds, so
// a cell reused at another place in the table still lays them out in its row.
// A press of the button is reported as a plain action.
#pragma once

#include <memory>

#include "Class/RUXI-Common/Lists/QVDefaultCell.h"

class QVRXButton;

class QVTipCell : public QVDefaultCell {
 public:
  QVTipCell(long style, const std::string& reuseIdentifier, const std::shared_ptr<FWTableCellItem>& item);
  ~QVTipCell() override;
  RUXI_CLASS(QVTipCell, QVDefaultCell)
  void setItem(const std::shared_ptr<FWTableCellItem>& item) override;
  void layoutSubviewsWithCellItem(const std::shared_ptr<FWTableCellItem>& item);
  void defaultButtonPressed(const fnd::ObjectRef& sender);
  const std::shared_ptr<QVRXButton>& defaultButton() const { return defaultButton_; }
  const std::shared_ptr<ui::Label>& tipLabel() const { return tipLabel_; }

 private:
  std::shared_ptr<QVRXButton> defaultButton_;
  std::shared_ptr<ui::Label> tipLabel_;
};
