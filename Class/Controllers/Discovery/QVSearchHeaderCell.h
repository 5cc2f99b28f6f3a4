// QVSearchHeaderCell: draws a QVSearchHeaderCellItem over a bordered band:
// the title at the left and, when the item has one, the right button.
//
// Main thread only.
#pragma once

#include <memory>

#include "Class/RUXI-Common/Lists/QVDefaultCell.h"

namespace ui {
class Button;
class ImageView;
}  // namespace ui

class QVSearchHeaderCell : public QVDefaultCell {
 public:
  static constexpr const char* kRightButtonPressed = "searchHeaderCellRightButtonPressedWithInfo:";

  QVSearchHeaderCell(long style, const std::string& reuseIdentifier, const std::shared_ptr<FWTableCellItem>& item);
  ~QVSearchHeaderCell() override;
  RUXI_CLASS(QVSearchHeaderCell, QVDefaultCell)
  void setItem(const std::shared_ptr<FWTableCellItem>& item) override;
  void buttonPressed(const fnd::ObjectRef& sender);
  const std::shared_ptr<ui::Button>& rightButton() const { return rightButton_; }

 private:
  std::shared_ptr<ui::Button> rightButton_;
  std::shared_ptr<ui::ImageView> borderImageView_;
  bool wired_ = false;
};
