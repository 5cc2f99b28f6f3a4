// QVSingleButtonCell: the single-button row; a press is reported as a plain
// action (the button, touch-up-inside).
#pragma once

#include <memory>

#include "Class/RUXI-Common/Lists/QVDefaultCell.h"

class QVSingleButtonCell : public QVDefaultCell {
 public:
  QVSingleButtonCell(long style, const std::string& reuseIdentifier, const std::shared_ptr<FWTableCellItem>& item);
  ~QVSingleButtonCell() override;
  RUXI_CLASS(QVSingleButtonCell, QVDefaultCell)
  void defaultButtonPressed(const fnd::ObjectRef& sender);
  const std::shared_ptr<ui::Button>& defaultButton() const { return defaultButton_; }

 private:
  std::shared_ptr<ui::Button> defaultButton_;
};
