/*
 * Shows a filter item as a square picture above a one-line name and paints both from that item and
 * an on/off flag. The views are placed once, in the constructor, from the frame it is given. The
 * constructor then loads the item through reloadWithFilterItem, which ends in applyLook, as setOn
 * does, so the highlight follows the flag after a reload too.
 */
#include "Class/Controllers/Publish/QVFilterSwitchView.h"

#include <algorithm>

#include "Class/Controllers/Publish/QVFilterItem.h"
#include "Platform/UI/Color.h"
#include "Platform/UI/Font.h"
#include "Platform/UI/Image.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/Label.h"
#include "QVCore/VyCore/Core/Theme/UIColor+RUXI.h"

QVFilterSwitchView::QVFilterSwitchView(const ui::Rect& frame, std::shared_ptr<QVFilterItem> filterItem)
    : ui::View(frame), filterItem_(std::move(filterItem)) {
  // A 60 x 85 frame gives a side of min(60, 65) = 60 at x 0, and the name starts at y 67.
  const double side = std::min(frame.width(), frame.height() - 20);
  imageView_ = std::make_shared<ui::ImageView>(ui::Rect{(frame.width() - side) / 2, 0, side, side});
  imageView_->setContentMode(ui::ContentMode::ScaleAspectFill);
  imageView_->setClipsToBounds(true);
  imageView_->setBackgroundColor(ui::Color::gray(0.3));
  addSubview(imageView_);
  titleLabel_ = std::make_shared<ui::Label>(ui::Rect{0, frame.height() - 18, frame.width(), 16});
  titleLabel_->setFont(ui::Font::systemFont(11));
  titleLabel_->setTextAlignment(ui::TextAlignment::Center);
  titleLabel_->setBackgroundColor(ui::Color::clearColor());
  addSubview(titleLabel_);
  reloadWithFilterItem(filterItem_);
}

void QVFilterSwitchView::setOn(bool on) {
  on_ = on;
  applyLook();
}

void QVFilterSwitchView::reloadWithFilterItem(const std::shared_ptr<QVFilterItem>& item) {
  // Null keeps the item already held and repaints it.
  if (item) filterItem_ = item;
  // The item's own image comes first, then its named image, then its placeholder; with none, the
  // grey background shows.
  ui::ImageRef image = filterItem_ ? filterItem_->btnImage() : nullptr;
  if (!image && filterItem_ && filterItem_->btnImageName()) image = ui::Image::imageNamed(*filterItem_->btnImageName());
  if (!image && filterItem_ && filterItem_->btnPlaceholderImageName())
    image = ui::Image::imageNamed(*filterItem_->btnPlaceholderImageName());
  imageView_->setImage(image);
  titleLabel_->setText(filterItem_ ? filterItem_->btnText().value_or("") : "");
  applyLook();
}

void QVFilterSwitchView::applyLook() {
  imageView_->layer().setBorderWidth(on_ ? 2 : 0);
  imageView_->layer().setBorderColor(on_ ? UIColorRUXI::ruxiRedColor() : nullptr);
  titleLabel_->setTextColor(on_ ? UIColorRUXI::ruxiRedColor() : ui::Color::whiteColor());
}
