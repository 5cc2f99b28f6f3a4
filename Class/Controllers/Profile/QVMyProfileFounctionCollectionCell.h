// QVMyProfileFounctionCollectionCell: a function tile of the own profile tab:
// the tile's image (its "_h" form while pressed) above a 12-point title, and a
// badge on the image's top right corner for the tiles that carry one.
//
// Main thread only.
#pragma once

#include <memory>

#include "Platform/Foundation/ClassRegistry.h"
#include "Platform/UI/CollectionViewCell.h"

class QVBadgeView;
class QVMyProfileFounctionCollectionCellItem;
namespace ui {
class ImageView;
class Label;
}  // namespace ui

class QVMyProfileFounctionCollectionCell : public ui::CollectionViewCell {
 public:
  explicit QVMyProfileFounctionCollectionCell(const ui::Rect& frame);
  RUXI_CLASS(QVMyProfileFounctionCollectionCell, ui::CollectionViewCell)

  void updateWithCellItem(const std::shared_ptr<QVMyProfileFounctionCollectionCellItem>& item);
  void setHighlighted(bool highlighted) override;

  const std::shared_ptr<ui::ImageView>& imageView() const { return imageView_; }
  const std::shared_ptr<ui::Label>& titleLabel() const { return titleLabel_; }
  const std::shared_ptr<QVBadgeView>& badgeView() const { return badgeView_; }
  const std::shared_ptr<QVMyProfileFounctionCollectionCellItem>& cellItem() const { return cellItem_; }

 private:
  std::shared_ptr<ui::ImageView> imageView_;
  std::shared_ptr<ui::Label> titleLabel_;
  std::shared_ptr<QVBadgeView> badgeView_;
  std::shared_ptr<QVMyProfileFounctionCollectionCellItem> cellItem_;
};
