// QVMoreCell: the load-more row's cell: clear, with a grey spinner filling the
// row that runs while the item's showSpinner is on. A row waiting for the
// person after a failed page shows the first family's themed title
// "点击加载更多..." across the row instead (the row itself takes the tap).
#pragma once

#include "Class/RUXI-Common/Lists/QVHJBaseCell.h"

namespace ui {
class ActivityIndicatorView;
class Button;
}  // namespace ui

class QVMoreCell : public QVHJBaseCell {
 public:
  static constexpr const char* kTapText = "点击加载更多...";

  QVMoreCell(ui::TableViewCellStyle style, std::string reuseIdentifier);
  RUXI_CLASS(QVMoreCell, QVHJBaseCell)
  void setValuesWithCellItem(const std::shared_ptr<QVHJBaseCellItem>& item) override;
  void layoutSubviews() override;
  const std::shared_ptr<ui::ActivityIndicatorView>& spinner() const { return spinner_; }
  // The title shown while the row waits for a tap; hidden otherwise.
  const std::shared_ptr<ui::Button>& titleButton() const { return titleButton_; }

 private:
  std::shared_ptr<ui::ActivityIndicatorView> spinner_;
  std::shared_ptr<ui::Button> titleButton_;
};
