// QVSearchPersonCell: draws a QVSearchPersonCellItem on the large row: a 45 x
// 45 photo under a round mask, the name, the detail line and the chips. The
// photo comes from the image cache when the row is filled and from the
// network when the list loads the visible rows' images.
//
// Main thread only.
#pragma once

#include <memory>

#include "Class/RUXI-Common/Lists/QVCellImageShowing.h"
#include "Class/RUXI-Common/Lists/QVDefaultLargeCell.h"

namespace ui {
class ImageView;
}

class QVSearchPersonCell : public QVDefaultLargeCell, public QVCellImageShowing {
 public:
  QVSearchPersonCell(long style, const std::string& reuseIdentifier, const std::shared_ptr<FWTableCellItem>& item);
  ~QVSearchPersonCell() override;
  RUXI_CLASS(QVSearchPersonCell, QVDefaultLargeCell)
  void setItem(const std::shared_ptr<FWTableCellItem>& item) override;
  void showAvatarOnTableIndexPath(FWTableView& table, const ui::IndexPath& indexPath) override;

 private:
  std::shared_ptr<ui::ImageView> maskImageView_;
};
