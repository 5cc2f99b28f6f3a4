// JXBaseCell: the swipe cell of the publishing rows: a separator line at the
// bottom edge (from x 10; 4 points thick when the first item asked for a fat
// one, else 0.5) and a default operation button filling the 70-point
// operation container, whose tap reports
// "jxcellBaseDefaultOperationButtonPressedWithInfo:" to the table's delegate.
#pragma once

#include "Class/RUXI-Common/Lists/QVSwipeCell.h"

namespace ui {
class Button;
class ImageView;
}  // namespace ui

// The report of the default operation button.
inline constexpr const char* kJXBaseCellDefaultOperationSelector = "jxcellBaseDefaultOperationButtonPressedWithInfo:";

class JXBaseCell : public QVSwipeCell {
 public:
  static constexpr double kOperationWidth = 70;

  JXBaseCell(ui::TableViewCellStyle style, std::string reuseIdentifier);
  ~JXBaseCell() override;
  RUXI_CLASS(JXBaseCell, QVSwipeCell)

  const std::shared_ptr<ui::ImageView>& seperatorLine() const { return seperatorLine_; }
  const std::shared_ptr<ui::Button>& defaultOperationButton() const { return defaultOperationButton_; }

  void firstAssignValuesSettingsWithCellItem(const std::shared_ptr<QVHJBaseCellItem>& item) override;
  void setValuesWithCellItem(const std::shared_ptr<QVHJBaseCellItem>& item) override;
  void defaultOperationButtonPressed(const fnd::ObjectRef& sender);

  // The JXBaseCell a control sits in (nil when none).
  static std::shared_ptr<JXBaseCell> cellOfView(const ui::View* view);

 private:
  std::shared_ptr<ui::ImageView> seperatorLine_;
  std::shared_ptr<ui::Button> defaultOperationButton_;
};
