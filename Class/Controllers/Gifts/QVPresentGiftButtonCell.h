// QVPresentGiftButtonCell: "送TA礼物" (130 x 37) in the middle of the row; a
// press is reported to the list as "frofilePresentGiftButtonPressedWithInfo:".
//
// Main thread only.
#pragma once

#include <memory>

#include "Class/RUXI-Common/Lists/QVDefaultCell.h"

class QVRXButton;

class QVPresentGiftButtonCell : public QVDefaultCell {
 public:
  static constexpr const char* kPresentPressed = "frofilePresentGiftButtonPressedWithInfo:";

  QVPresentGiftButtonCell(long style, const std::string& reuseIdentifier, const std::shared_ptr<FWTableCellItem>& item);
  RUXI_CLASS(QVPresentGiftButtonCell, QVDefaultCell)

  void setItem(const std::shared_ptr<FWTableCellItem>& item) override;
  void presentGiftButtonPressed(const fnd::ObjectRef& sender);
  const std::shared_ptr<QVRXButton>& presentGiftButton() const { return presentGiftButton_; }

 private:
  std::shared_ptr<QVRXButton> presentGiftButton_;
  bool wired_ = false;
};
