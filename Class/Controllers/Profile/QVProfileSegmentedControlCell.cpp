/*
 * Lays a gift icon over the segmented row and lets the row's item decide whether it shows.
 */
#include "Class/Controllers/Profile/QVProfileSegmentedControlCell.h"

#include "Class/Controllers/Profile/QVProfileSegmentedControlCellItem.h"
#include "Platform/UI/Color.h"
#include "Platform/UI/Image.h"
#include "Platform/UI/ImageView.h"

QVProfileSegmentedControlCell::QVProfileSegmentedControlCell(long style, const std::string& reuseIdentifier,
                                                             const std::shared_ptr<FWTableCellItem>& item)
    : QVSegmentedControlCell(style, reuseIdentifier, item) {
  giftIconImageView_ = std::make_shared<ui::ImageView>(ui::Rect{295, 6, 20, 23});
  giftIconImageView_->setImage(ui::Image::imageNamed("gift_icon"));
  giftIconImageView_->setContentMode(ui::ContentMode::Center);
  // The opaque white hides whatever part of the row lies under the icon, from x 295 to 315 and y 6
  // to 29.
  giftIconImageView_->setBackgroundColor(ui::Color::whiteColor());
  addSubview(giftIconImageView_);
}

void QVProfileSegmentedControlCell::setItem(const std::shared_ptr<FWTableCellItem>& item) {
  QVSegmentedControlCell::setItem(item);
  if (!giftIconImageView_) return;
  auto row = std::dynamic_pointer_cast<QVProfileSegmentedControlCellItem>(item);
  // A null item, or one of another class, fails the cast and hides the icon.
  giftIconImageView_->setHidden(!row || row->giftIconHidden());
}
