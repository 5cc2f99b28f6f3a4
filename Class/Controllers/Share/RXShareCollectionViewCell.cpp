/*
 * Stacks an icon over a one-line title and refills both from an entry. Vertical places are fixed
 * at construction, while horizontal centring is redone at each fill from the cell's current width.
 */
#include "Class/Controllers/Share/RXShareCollectionViewCell.h"

#include <cmath>

#include "Class/Controllers/Share/RXShareCollectionViewCellItem.h"
#include "Platform/UI/Color.h"
#include "Platform/UI/Font.h"
#include "Platform/UI/Image.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/Label.h"
#include "QVCore/VyCore/Core/Categories/UIView+Tools.h"

std::shared_ptr<ui::Label> RXShareCollectionViewCell::makeEntryTitleLabel(double width) {
  // Rounded up to whole points so that the line is not cut off.
  auto label = std::make_shared<ui::Label>(ui::Rect{0, 0, width, std::ceil(ui::Font::systemFont(12)->lineHeight())});
  label->setBackgroundColor(ui::Color::clearColor());
  label->setTextColor(ui::Color::darkGrayColor());
  label->setFont(ui::Font::systemFont(12));
  label->setTextAlignment(ui::TextAlignment::Center);
  return label;
}

RXShareCollectionViewCell::RXShareCollectionViewCell(const ui::Rect& frame) : QVBaseCollectionCell(frame) {
  iconImageView_ = std::make_shared<ui::ImageView>(ui::Rect{0, 0, 54, 54});
  titleLabel_ = makeEntryTitleLabel(bounds().width());
  // 54 + 10 puts the title's top at 64, which leaves 21 points in an 85-point entry.
  UIViewTools::setTop(*titleLabel_, UIViewTools::bottom(*iconImageView_) + 10);
  contentView()->addSubview(iconImageView_);
  contentView()->addSubview(titleLabel_);
}

RXShareCollectionViewCell::~RXShareCollectionViewCell() = default;

void RXShareCollectionViewCell::setValuesWithCellItem(const std::shared_ptr<QVBaseCollectionCellItem>& item) {
  QVBaseCollectionCell::setValuesWithCellItem(item);
  auto entry = std::dynamic_pointer_cast<RXShareCollectionViewCellItem>(item);
  // An item of another class reaches the base class only; the icon and title shown before stay.
  if (!entry) return;
  // An empty name clears the image, so a reused cell does not keep the previous entry's icon.
  iconImageView_->setImage(entry->iconImageName().empty() ? nullptr : ui::Image::imageNamed(entry->iconImageName()));
  // Rounded up to a whole point: a width of 60 gives 30, and 75 gives 38 rather than 37.5.
  const double centreX = std::ceil(bounds().width() / 2);
  UIViewTools::setMiddleX(*iconImageView_, centreX);
  titleLabel_->setText(entry->titleName());
  UIViewTools::setMiddleX(*titleLabel_, centreX);
}
