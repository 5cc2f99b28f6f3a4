// QVButtonAccessoryCell: the button-accessory row: the icon at the item's
// offset, the bold title after it, and the flat button 15 points from the
// right; a press is reported as a plain action (the button, touch-up-inside).
// The button keeps its place at the right end as the row's width changes
// (a cell is made 320 points wide and takes the table's width when placed).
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
  void layoutSubviews() override;
  void operationButtonPressed(const fnd::ObjectRef& sender);
  const std::shared_ptr<ui::ImageView>& iconView() const { return iconView_; }
  const std::shared_ptr<QVFlatButton>& button() const { return button_; }
  const std::shared_ptr<ui::ActivityIndicatorView>& spinner() const { return spinner_; }

 private:
  // The button 15 points from the content's right end, centred in its height;
  // the title up to 10 points before it; the spinner in the button's place.
  void placeButton();

  bool buttonShown_ = false;
  std::shared_ptr<ui::ImageView> iconView_;
  std::shared_ptr<QVFlatButton> button_;
  std::shared_ptr<ui::ActivityIndicatorView> spinner_;
};
