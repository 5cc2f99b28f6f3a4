// QVButtonAccessoryCell: the button-accessory row: the icon at the item's
// offset, the bold title after it, and the flat button 15 points from the
// right; a press is reported as a plain action (the button, touch-up-inside).
#pragma once

#include <memory>

#include "Class/RUXI-Common/Lists/QVDefaultCell.h"

namespace ui {
class ActivityIndicatorView;
}
class QVFlatButton;

class QVButtonAccessoryCell : public QVDefaultCell {
 public:
  QVButtonAccessoryCell(long style, const std::string& reuseIdentifier, const std::shared_ptr<FWTableCellItem>& item);
  ~QVButtonAccessoryCell() override;
  RUXI_CLASS(QVButtonAccessoryCell, QVDefaultCell)
  void setItem(const std::shared_ptr<FWTableCellItem>& item) override;
  void operationButtonPressed(const fnd::ObjectRef& sender);
  const std::shared_ptr<ui::ImageView>& iconView() const { return iconView_; }
  const std::shared_ptr<QVFlatButton>& button() const { return button_; }
  const std::shared_ptr<ui::ActivityIndicatorView>& spinner() const { return spinner_; }

 private:
  std::shared_ptr<ui::ImageView> iconView_;
  std::shared_ptr<QVFlatButton> button_;
  std::shared_ptr<ui::ActivityIndicatorView> spinner_;
};
