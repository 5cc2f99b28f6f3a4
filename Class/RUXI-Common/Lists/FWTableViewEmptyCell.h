// FWTableViewEmptyCell: the cell of the empty row: the item's tip text
// centred in the row, and the item's image (when it names one) 15 points
// above the text. The image view is added when the first item naming an
// image is shown, so a cell made for an item without one still shows a
// later item's image.
#pragma once

#include <memory>

#include "Class/RUXI-Common/Lists/FWTableViewCell.h"

namespace ui {
class ImageView;
class Label;
}  // namespace ui

class FWTableViewEmptyCell : public FWTableViewCell {
 public:
  FWTableViewEmptyCell(long style, const std::string& reuseIdentifier, const std::shared_ptr<FWTableCellItem>& item);
  ~FWTableViewEmptyCell() override;
  RUXI_CLASS(FWTableViewEmptyCell, FWTableViewCell)

  void setItem(const std::shared_ptr<FWTableCellItem>& item) override;
  const std::shared_ptr<ui::ImageView>& tipImageView();
  const std::shared_ptr<ui::Label>& tipLabel();

 private:
  std::shared_ptr<ui::ImageView> tipImageView_;
  std::shared_ptr<ui::Label> tipLabel_;
};
