/*
 * Shows a tag as a picture, a name and, at the right edge, either an unread count or an arrow. The
 * constructor fixes sizes and tops; setItem then places the right-hand views for the row's width,
 * fills the texts and tries the local picture. showAvatarOnTableIndexPath later finds the row
 * through the table and loads the picture.
 */
#include "Class/Controllers/Channels/QVChannelSubscribedCell.h"

#include "Class/Controllers/Channels/QVChannelSubscribedCellItem.h"
#include "Class/RUXI-Common/Images/QVTImageView.h"
#include "Class/RUXI-Common/Items/QVTagItem.h"
#include "Class/RUXI-Common/Lists/FWTableView.h"
#include "Platform/UI/Color.h"
#include "Platform/UI/Font.h"
#include "Platform/UI/Image.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/Label.h"
#include "QVCore/VyCore/Core/Categories/UIView+Tools.h"
#include "QVCore/VyCore/Core/Theme/UIView+Theme.h"

QVChannelSubscribedCell::QVChannelSubscribedCell(long style, const std::string& reuseIdentifier,
                                                 const std::shared_ptr<FWTableCellItem>& item)
    : QVDefaultCell(style, reuseIdentifier, item) {
  // Taken from the row class's constant, so the layout does not depend on the item passed in,
  // which may be null.
  const double h = QVChannelSubscribedCellItem::kHeight;
  postImageView_ = std::make_shared<QVTImageView>(ui::Rect{10, 10, 56, 56});
  postImageView_->setContentMode(ui::ContentMode::ScaleAspectFill);
  postImageView_->setClipsToBounds(true);
  // Name, count and arrow share this top and height, so they sit on one line.
  const double top = std::floor((h - 20) / 2);
  nameLabel_ = std::make_shared<ui::Label>(ui::Rect{76, top, 180, 20});
  nameLabel_->setFont(ui::Font::boldSystemFont(14));
  nameLabel_->setBackgroundColor(ui::Color::clearColor());
  // The x of 0 is provisional here and for the arrow: setItem moves both to the right edge.
  postCountLabel_ = std::make_shared<ui::Label>(ui::Rect{0, top, 30, 20});
  UILabelTheme::setThemeUIType(*postCountLabel_, "|Root|Channel|RecommendUnreadCountLabel");
  postCountLabel_->setTextAlignment(ui::TextAlignment::Right);
  arrowImageView_ = std::make_shared<ui::ImageView>(ui::Rect{0, top, 10, 20});
  arrowImageView_->setImage(ui::Image::imageNamed("table_front_accessory_arrow.png"));
  arrowImageView_->setContentMode(ui::ContentMode::Center);
  contentView()->addSubview(postImageView_);
  contentView()->addSubview(nameLabel_);
  contentView()->addSubview(postCountLabel_);
  contentView()->addSubview(arrowImageView_);
  setSelectionStyle(ui::TableViewCellSelectionStyle::None);
}

// Exactly 10 still reads "10", while 11 and above read "10+". setItem does not ask for a text at
// 0.
std::string QVChannelSubscribedCell::unreadText(int64_t count) {
  return count > 10 ? std::string("10+") : std::to_string(count);
}

void QVChannelSubscribedCell::setItem(const std::shared_ptr<FWTableCellItem>& item) {
  QVDefaultCell::setItem(item);
  setAccessoryView(nullptr);
  auto row = std::dynamic_pointer_cast<QVChannelSubscribedCellItem>(item);
  auto tag = row ? row->tagItem() : nullptr;
  if (!tag) return;
  const double w = row->cellWidth() > 0 ? row->cellWidth() : bounds().width();
  // Count and arrow both end 20 points before the edge, at x 300 in a 320-point row. They can
  // share the place because one of them is hidden.
  UIViewTools::setRight(*postCountLabel_, w - 20);
  UIViewTools::setRight(*arrowImageView_, w - 20);
  // Starts the separator at the name's left edge, x 76, leaving the picture's column free.
  if (auto line = separatorLineImageView()) UIViewTools::setLeft(*line, nameLabel_->frame().origin.x);
  nameLabel_->setText(tag->tag().value_or(""));
  const int64_t unread = tag->unreadCount();
  // The two tests are opposites, so exactly one view shows: the arrow at 0, the count otherwise.
  postCountLabel_->setHidden(unread == 0);
  arrowImageView_->setHidden(unread != 0);
  if (unread != 0) postCountLabel_->setText(unreadText(unread));
  const auto& url = tag->imageUrlRecommend();
  if (url && !url->empty()) {
    postImageView_->loadLocalImageWithImageUrl(url);
  } else {
    // An unset or empty address gets the default picture, which also replaces one left from an
    // earlier row.
    postImageView_->setImage(ui::Image::imageNamed(kDefaultImage));
  }
}

void QVChannelSubscribedCell::showAvatarOnTableIndexPath(FWTableView& table, const ui::IndexPath& indexPath) {
  auto row = std::dynamic_pointer_cast<QVChannelSubscribedCellItem>(table.itemForIndexPath(indexPath));
  auto tag = row ? row->tagItem() : nullptr;
  if (!tag) return;
  const auto& url = tag->imageUrlRecommend();
  // Same test as in setItem, so a tag without an address ends at the default picture in both
  // passes; only the load call differs.
  if (url && !url->empty()) {
    postImageView_->loadImageWithImageUrl(url);
  } else {
    postImageView_->setImage(ui::Image::imageNamed(kDefaultImage));
  }
}
