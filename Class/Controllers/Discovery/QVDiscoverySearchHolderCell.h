// QVDiscoverySearchHolderCell: draws the search placeholder row: a grey frame
// 15 points in from both sides, the search icon 9 points into it and, from 9
// points right of the icon to the frame's end, the server's search hint as it
// was when the cell was made (nothing without one).
//
// Main thread only.
#pragma once

#include <memory>

#include "Class/RUXI-Common/Lists/QVDefaultCell.h"

namespace ui {
class ImageView;
class Label;
}  // namespace ui

class QVDiscoverySearchHolderCell : public QVDefaultCell {
 public:
  QVDiscoverySearchHolderCell(long style, const std::string& reuseIdentifier,
                              const std::shared_ptr<FWTableCellItem>& item);
  ~QVDiscoverySearchHolderCell() override;
  RUXI_CLASS(QVDiscoverySearchHolderCell, QVDefaultCell)

  const std::shared_ptr<ui::ImageView>& searchImageView() const { return searchImageView_; }
  void setSearchImageView(std::shared_ptr<ui::ImageView> v) { searchImageView_ = std::move(v); }
  const std::shared_ptr<ui::ImageView>& searchIcomImageView() const { return searchIcomImageView_; }
  void setSearchIcomImageView(std::shared_ptr<ui::ImageView> v) { searchIcomImageView_ = std::move(v); }
  const std::shared_ptr<ui::Label>& titleLabel() const { return titleLabel_; }
  void setTitleLabel(std::shared_ptr<ui::Label> v) { titleLabel_ = std::move(v); }

 private:
  std::shared_ptr<ui::ImageView> searchImageView_;
  std::shared_ptr<ui::ImageView> searchIcomImageView_;
  std::shared_ptr<ui::Label> titleLabel_;
};
