/*
 * Draws a row whose picture and caption are fixed. The constructor sets both up, and setItem takes
 * nothing from the item for them, so a reused cell needs no refill. The caption is a subview of
 * the photo, while the frame image is a sibling added after it and so lies on top.
 */
#include "Class/Controllers/Albums/QVPostAlbumRightEmptyCell.h"

#include "Class/Controllers/Albums/QVPostAlbumPanelRow.h"
#include "Class/RUXI-Common/Images/QVTImageView.h"
#include "Platform/Foundation/Localization.h"
#include "Platform/UI/Color.h"
#include "Platform/UI/Image.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/TableViewCell.h"
#include "QVCore/VyCore/Core/Theme/UIColor+RUXI.h"
#include "QVCore/VyCore/Core/Theme/UIView+Theme.h"

QVPostAlbumRightEmptyCell::QVPostAlbumRightEmptyCell(long style, const std::string& reuseIdentifier,
                                                     const std::shared_ptr<FWTableCellItem>& item)
    : QVDefaultCell(style, reuseIdentifier, item) {
  const ui::Rect content = albumpanelrow::contentFrame(15);
  photoImageView_ = std::make_shared<QVTImageView>(content);
  photoImageView_->setImage(ui::Image::imageNamed("album_default_image"));
  // Placed from the photo's height so that it ends at its foot: a height of 117 puts the strip at
  // y 101.
  titleLabel_ = std::make_shared<ui::Label>(ui::Rect{0, content.height() - 16, content.width(), 16});
  UILabelTheme::setThemeUIType(*titleLabel_, "|Root|UnionPicture|BlackTitleLabel");
  titleLabel_->setText(fnd::localizedString("默认专辑"));
  titleLabel_->setTextAlignment(ui::TextAlignment::Center);
  titleLabel_->setTextColor(UIColorRUXI::ruxiWhiteColor());
  titleLabel_->setBackgroundColor(ui::Color::rgb(0, 0, 0, 0.35));
  photoImageView_->addSubview(titleLabel_);
  contentView()->addSubview(photoImageView_);
  contentView()->addSubview(albumpanelrow::makeCoverFrame(15));
  setSelectionStyle(ui::TableViewCellSelectionStyle::None);
}

void QVPostAlbumRightEmptyCell::setItem(const std::shared_ptr<FWTableCellItem>& item) {
  QVDefaultCell::setItem(item);
  // Follows the base call, so the accessory view ends up empty whatever the base did with it.
  setAccessoryView(nullptr);
}
