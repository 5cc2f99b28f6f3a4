// QVDefaultCell: the themed row: a title label, an image view, an accessory
// (the themed arrow, another themed image or nothing), a separator line at
// the bottom and a translucent white highlight, all styled by theme UI types.
// Subclasses add their own subviews.
//
// Main thread only.
#pragma once

#include <memory>

#include "Class/RUXI-Common/Lists/FWTableViewCell.h"

namespace ui {
class ImageView;
class Label;
}  // namespace ui

class QVDefaultCell : public FWTableViewCell {
 public:
  QVDefaultCell(long style, const std::string& reuseIdentifier, const std::shared_ptr<FWTableCellItem>& item);
  ~QVDefaultCell() override;
  RUXI_CLASS(QVDefaultCell, FWTableViewCell)

  void setItem(const std::shared_ptr<FWTableCellItem>& item) override;

  const std::shared_ptr<ui::ImageView>& topShadowImageView() const { return topShadowImageView_; }
  void setTopShadowImageView(std::shared_ptr<ui::ImageView> v) { topShadowImageView_ = std::move(v); }
  const std::shared_ptr<ui::ImageView>& separatorLineImageView() const { return separatorLineImageView_; }
  void setSeparatorLineImageView(std::shared_ptr<ui::ImageView> v) { separatorLineImageView_ = std::move(v); }
  const std::shared_ptr<ui::ImageView>& defaultAccessoryImageView() const { return defaultAccessoryImageView_; }
  void setDefaultAccessoryImageView(std::shared_ptr<ui::ImageView> v) { defaultAccessoryImageView_ = std::move(v); }
  const std::shared_ptr<ui::ImageView>& defaultImageView() const { return defaultImageView_; }
  void setDefaultImageView(std::shared_ptr<ui::ImageView> v) { defaultImageView_ = std::move(v); }
  const std::shared_ptr<ui::Label>& defaultTitleLabel() const { return defaultTitleLabel_; }
  void setDefaultTitleLabel(std::shared_ptr<ui::Label> v) { defaultTitleLabel_ = std::move(v); }

 private:
  std::shared_ptr<ui::ImageView> topShadowImageView_;
  std::shared_ptr<ui::ImageView> separatorLineImageView_;
  std::shared_ptr<ui::ImageView> defaultAccessoryImageView_;
  std::shared_ptr<ui::ImageView> defaultImageView_;
  std::shared_ptr<ui::Label> defaultTitleLabel_;
};
