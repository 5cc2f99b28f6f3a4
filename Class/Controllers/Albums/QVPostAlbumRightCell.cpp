/*
 * Builds an album row's views once in the constructor and refills them on each setItem, so a
 * reused cell shows the new row's album. Pictures come in two steps: setItem goes through
 * loadLocalImageWithImageUrl, and showAvatarOnTableIndexPath later looks the row up in the table
 * and calls loadImageWithImageUrl. A row without an album gets blank text and a count of 0.
 */
#include "Class/Controllers/Albums/QVPostAlbumRightCell.h"

#include "Class/Controllers/Albums/QVPostAlbumPanelRow.h"
#include "Class/RUXI-Common/Images/QVTImageView.h"
#include "Class/RUXI-Common/Items/QVAlbumItem.h"
#include "Class/RUXI-Common/Lists/FWTableCellItem.h"
#include "Class/RUXI-Common/Lists/FWTableView.h"
#include "Platform/Foundation/Format.h"
#include "Platform/UI/Color.h"
#include "Platform/UI/Font.h"
#include "Platform/UI/Image.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/TableViewCell.h"
#include "QVCore/VyCore/Core/Theme/UIColor+RUXI.h"
#include "QVCore/VyCore/Core/Theme/UIView+Theme.h"

QVPostAlbumRightCell::QVPostAlbumRightCell(long style, const std::string& reuseIdentifier,
                                           const std::shared_ptr<FWTableCellItem>& item)
    : QVDefaultCell(style, reuseIdentifier, item) {
  const ui::Rect content = albumpanelrow::contentFrame(15);
  const double s = content.width();
  photoImageView_ = std::make_shared<QVTImageView>(content);
  // In the photo's own coordinates, as the strip is its subview: with s = 117 it runs from y 95 to
  // the photo's foot, and the count's background below takes the right half, from x 58.5.
  titleLabel_ = std::make_shared<ui::Label>(ui::Rect{0, s - 22, s, 22});
  UILabelTheme::setThemeUIType(*titleLabel_, "|Root|UnionPicture|BlackTitleLabel");
  titleLabel_->setFont(ui::Font::systemFont(13));
  titleLabel_->setTextColor(UIColorRUXI::ruxiWhiteColor());
  titleLabel_->setBackgroundColor(ui::Color::rgb(0, 0, 0, 0.32));
  photoImageView_->addSubview(titleLabel_);
  ruxiLabelBackgroundView_ = std::make_shared<ui::ImageView>(ui::Rect{s / 2, 0, s / 2, 18});
  ruxiLabelBackgroundView_->setImage(ui::Image::imageNamed("album_ruxiLabel_background"));
  ruxiCountLabel_ = std::make_shared<ui::Label>(ui::Rect{0, 2, 0, 0});
  // Sized to fit on every fill: one line, or a longer text would wrap in the last one's width.
  UILabelTheme::setThemeUIType(*ruxiCountLabel_, "|Root|Feeds|DateLabel");
  ruxiCountLabel_->setNumberOfLines(1);
  ruxiCountLabel_->setTextColor(UIColorRUXI::ruxiWhiteColor());
  ruxiCountLabel_->setBackgroundColor(ui::Color::clearColor());
  ruxiCountLabel_->setTextAlignment(ui::TextAlignment::Right);
  ruxiLabelBackgroundView_->addSubview(ruxiCountLabel_);
  photoImageView_->addSubview(ruxiLabelBackgroundView_);
  contentView()->addSubview(photoImageView_);
  // Added after the photo, so the frame image lies over it and its labels.
  contentView()->addSubview(albumpanelrow::makeCoverFrame(15));
  setSelectionStyle(ui::TableViewCellSelectionStyle::None);
}

void QVPostAlbumRightCell::setItem(const std::shared_ptr<FWTableCellItem>& item) {
  QVDefaultCell::setItem(item);
  setAccessoryView(nullptr);
  auto album = item ? item->as<QVAlbumItem>() : nullptr;
  photoImageView_->loadLocalImageWithImageUrl(album ? album->imageUrlM() : std::nullopt);
  // The leading space keeps the text off the strip's left edge.
  titleLabel_->setText(fnd::format(" %@", album ? album->title().value_or("") : std::string()));
  ruxiCountLabel_->setText(fnd::format("Ruxi: %ld", album ? album->postCount() : 0));
  ruxiCountLabel_->sizeToFit();
  ui::Rect f = ruxiCountLabel_->frame();
  // Sizing comes first because x depends on the new width: a 40-point text in a 58.5-point
  // background starts at 15.5, leaving 3 points on the right. A wider text grows to the left.
  f.origin = {ruxiLabelBackgroundView_->bounds().width() - 3 - f.width(), 2};
  ruxiCountLabel_->setFrame(f);
}

void QVPostAlbumRightCell::showAvatarOnTableIndexPath(FWTableView& table, const ui::IndexPath& indexPath) {
  auto row = table.itemForIndexPath(indexPath);
  auto album = row ? row->as<QVAlbumItem>() : nullptr;
  // A path that no longer leads to an album row loads nothing.
  if (album) photoImageView_->loadImageWithImageUrl(album->imageUrlM());
}
