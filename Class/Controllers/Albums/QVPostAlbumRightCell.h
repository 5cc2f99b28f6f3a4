// QVPostAlbumRightCell: draws QVPostAlbumRightCellItem: the album's cover (at
// 130 points, loaded with the visible rows' images) with its title on a dark
// strip along the foot and "Ruxi: n" (its post count) at the top right, under
// the album frame.
//
// Main thread only.
#pragma once

#include <memory>

#include "Class/RUXI-Common/Lists/QVCellImageShowing.h"
#include "Class/RUXI-Common/Lists/QVDefaultCell.h"

class QVTImageView;
namespace ui {
class ImageView;
}  // namespace ui

class QVPostAlbumRightCell : public QVDefaultCell, public QVCellImageShowing {
 public:
  QVPostAlbumRightCell(long style, const std::string& reuseIdentifier, const std::shared_ptr<FWTableCellItem>& item);
  RUXI_CLASS(QVPostAlbumRightCell, QVDefaultCell)
  void setItem(const std::shared_ptr<FWTableCellItem>& item) override;
  void showAvatarOnTableIndexPath(FWTableView& table, const ui::IndexPath& indexPath) override;

  const std::shared_ptr<QVTImageView>& photoImageView() const { return photoImageView_; }
  const std::shared_ptr<ui::Label>& titleLabel() const { return titleLabel_; }
  const std::shared_ptr<ui::ImageView>& ruxiLabelBackgroundView() const { return ruxiLabelBackgroundView_; }
  const std::shared_ptr<ui::Label>& ruxiCountLabel() const { return ruxiCountLabel_; }

 private:
  std::shared_ptr<QVTImageView> photoImageView_;
  std::shared_ptr<ui::Label> titleLabel_;
  std::shared_ptr<ui::ImageView> ruxiLabelBackgroundView_;
  std::shared_ptr<ui::Label> ruxiCountLabel_;
};
