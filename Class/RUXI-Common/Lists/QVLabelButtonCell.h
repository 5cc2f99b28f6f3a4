// QVLabelButtonCell: the label-button row: the title across the row and the
// themed right button ending at x 310.
#pragma once

#include <memory>

#include "Class/RUXI-Common/Lists/QVDefaultCell.h"

class QVIconRightButton;

class QVLabelButtonCell : public QVDefaultCell {
 public:
  static constexpr const char* kRightButtonSelector = "labelButtonCellRightButtonPressedWithInfo:";

  QVLabelButtonCell(long style, const std::string& reuseIdentifier, const std::shared_ptr<FWTableCellItem>& item);
  ~QVLabelButtonCell() override;
  RUXI_CLASS(QVLabelButtonCell, QVDefaultCell)
  void setItem(const std::shared_ptr<FWTableCellItem>& item) override;
  void rightButtonPressed(const fnd::ObjectRef& sender);
  const std::shared_ptr<QVIconRightButton>& rightButton();

 private:
  std::shared_ptr<QVIconRightButton> rightButton_;
};
