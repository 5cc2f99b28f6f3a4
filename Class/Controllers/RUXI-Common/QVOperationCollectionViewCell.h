// QVOperationCollectionViewCell: one entry of the operation grid: the number
// ("万" above 9999) or icon above the middle, the caption below it, a line at
// the right edge and the followers' badge just right of the number.
#pragma once

#include <memory>
#include <string>

#include "Platform/Foundation/ClassRegistry.h"
#include "Platform/UI/CollectionViewCell.h"

class QVOperationCollectionCellItem;
class QVBadgeView;
namespace ui {
class ImageView;
class Label;
}  // namespace ui

class QVOperationCollectionViewCell : public ui::CollectionViewCell {
 public:
  explicit QVOperationCollectionViewCell(const ui::Rect& frame = {});
  void setValuesWithCellItem(QVOperationCollectionCellItem& item);
  // A count as the grid shows it: "0", the number up to 9999, "%.1f万" above
  // with every ".0" removed.
  static std::string numberText(const std::string& firstTitle);

  const std::shared_ptr<ui::ImageView>& iconImageView() const { return iconImageView_; }
  const std::shared_ptr<ui::Label>& titlelabel() const { return titlelabel_; }
  const std::shared_ptr<ui::Label>& subtitleLabel() const { return subtitleLabel_; }
  const std::shared_ptr<ui::ImageView>& splitView() const { return splitView_; }
  const std::shared_ptr<QVBadgeView>& badageView() const { return badageView_; }
  RUXI_CLASS(QVOperationCollectionViewCell, ui::CollectionViewCell)

 private:
  std::shared_ptr<ui::ImageView> iconImageView_;
  std::shared_ptr<ui::Label> titlelabel_;
  std::shared_ptr<ui::Label> subtitleLabel_;
  std::shared_ptr<ui::ImageView> splitView_;
  std::shared_ptr<QVBadgeView> badageView_;
};
