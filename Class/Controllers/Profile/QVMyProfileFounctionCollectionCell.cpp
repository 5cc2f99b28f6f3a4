/*
 * Shows one function tile. The constructor makes the image, title and badge views once, and
 * updateWithCellItem fills and places them for each item. The item is kept in cellItem_ because
 * setHighlighted builds the image name for the pressed and released states from it.
 */
#include "Class/Controllers/Profile/QVMyProfileFounctionCollectionCell.h"

#include "Class/Controllers/Profile/QVMyProfileFounctionCollectionCellItem.h"
#include "Class/Controllers/RUXI-Common/QVBadgeView.h"
#include "Platform/UI/Color.h"
#include "Platform/UI/Font.h"
#include "Platform/UI/Image.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/Label.h"
#include "QVCore/VyCore/Core/Categories/UIView+Tools.h"

QVMyProfileFounctionCollectionCell::QVMyProfileFounctionCollectionCell(const ui::Rect& frame)
    : ui::CollectionViewCell(frame) {
  imageView_ = std::make_shared<ui::ImageView>();
  titleLabel_ = std::make_shared<ui::Label>(ui::Rect{0, 0, frame.width(), 12});
  titleLabel_->setTextAlignment(ui::TextAlignment::Center);
  titleLabel_->setTextColor(ui::Color::darkGrayColor());
  titleLabel_->setFont(ui::Font::systemFont(12));
  titleLabel_->setBackgroundColor(ui::Color::clearColor());
  badgeView_ = std::make_shared<QVBadgeView>(ui::Rect{0, 0, 8, 8});
  badgeView_->setHidden(true);
  contentView()->addSubview(imageView_);
  contentView()->addSubview(titleLabel_);
  // Added last so that the badge draws over the image it overlaps.
  contentView()->addSubview(badgeView_);
}

void QVMyProfileFounctionCollectionCell::updateWithCellItem(
    const std::shared_ptr<QVMyProfileFounctionCollectionCellItem>& item) {
  // Stored before the null check: a null item clears the old one, and setHighlighted then leaves
  // the image alone.
  cellItem_ = item;
  if (!item) return;
  const double w = UIViewTools::width(*this);
  const double h = UIViewTools::height(*this);
  imageView_->setImage(ui::Image::imageNamed(item->imageName().value_or("")));
  // The view takes the image's size before it is centred. In a tile 100 points high the centre
  // lands at y = 40 and the title below starts at 75.
  imageView_->sizeToFit();
  imageView_->setCenter({w / 2, h / 2 - 10});
  titleLabel_->setFrame({0, 0, w, 12});
  titleLabel_->setText(item->text().value_or(""));
  UIViewTools::setTop(*titleLabel_, UIViewTools::middleY(*imageView_) + 35);

  const uint64_t type = item->type();
  // The item's flag alone is not enough; its code must be one of these too.
  const bool badged = item->showBadage() && (type == 0 || type == 5 || type == 6);
  badgeView_->setHidden(!badged);
  if (!badged) return;
  const double side = type == 0 ? 16 : 8;
  // Centres the badge on the image's top right corner: a corner at (70, 20) with side 8 gives the
  // frame {66, 16, 8, 8}.
  badgeView_->setFrame(
      {UIViewTools::right(*imageView_) - side / 2, UIViewTools::top(*imageView_) - side / 2, side, side});
  if (item->badageString()) {
    badgeView_->setText(*item->badageString());
    badgeView_->setTextColor(ui::Color::whiteColor());
  } else {
    // Without a string the badge is a plain dot. Text and colour are both set in each branch,
    // since a reused cell still has those of its previous item.
    badgeView_->setText(" ");
    badgeView_->setTextColor(ui::Color::clearColor());
  }
}

void QVMyProfileFounctionCollectionCell::setHighlighted(bool highlighted) {
  ui::CollectionViewCell::setHighlighted(highlighted);
  if (!cellItem_ || !cellItem_->imageName()) return;
  // Release sets the plain name again, so "myprofile_album_h" goes back to "myprofile_album".
  imageView_->setImage(ui::Image::imageNamed(*cellItem_->imageName() + (highlighted ? "_h" : "")));
}
