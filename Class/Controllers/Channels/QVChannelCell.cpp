/*
 * Shows a channel's name, count and preview photos in views that are built once and refilled for
 * each item. The constructor lays everything out from the row width. setItem fills the texts and
 * runs a first photo pass without downloading, and showAvatarOnTableIndexPath later repeats that
 * pass with downloading on. Both passes read the item remembered in shownItem_, so setItem has to
 * come first. A tap travels from the button through photoPressed to the base class's action
 * reporting.
 */
#include "Class/Controllers/Channels/QVChannelCell.h"

#include <cmath>

#include "Class/Controllers/Channels/QVChannelCellItem.h"
#include "Class/Controllers/Channels/QVChannelItem.h"
#include "Class/RUXI-Common/Lists/FWTableCellItem.h"
#include "Class/RUXI-Common/Images/QVTImageView.h"
#include "Class/RUXI-Common/Items/QVPostItem.h"
#include "Class/RUXI-Common/Lists/FWTableView.h"
#include "Platform/Foundation/Guard.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/Color.h"
#include "Platform/UI/Control.h"
#include "Platform/UI/Font.h"
#include "Platform/UI/Label.h"
#include "QVCore/VyCore/Core/Categories/NSString+RUXI.h"
#include "QVCore/VyCore/Core/Categories/UIDevice+Tools.h"
#include "QVCore/VyCore/Core/Theme/UIColor+RUXI.h"
#include "QVCore/VyCore/Core/Theme/UIView+Theme.h"

QVChannelCell::QVChannelCell(long style, const std::string& reuseIdentifier,
                             const std::shared_ptr<FWTableCellItem>& item)
    : QVDefaultCell(style, reuseIdentifier, item) {
  const double w = item && item->cellWidth() > 0 ? item->cellWidth() : UIDeviceTools::screenWidth();
  nameLabel_ = std::make_shared<ui::Label>(ui::Rect{kMargin, 12, w - 2 * kMargin - 110, 20});
  nameLabel_->setFont(ui::Font::boldSystemFont(15));
  nameLabel_->setTextColor(UIColorRUXI::ruxiBlackColor());
  nameLabel_->setBackgroundColor(ui::Color::clearColor());
  contentView()->addSubview(nameLabel_);
  // The count starts where the name ends: with w 320 the name spans 15 to 195 and the count 195 to
  // 305.
  countLabel_ = std::make_shared<ui::Label>(ui::Rect{w - kMargin - 110, 12, 110, 20});
  UILabelTheme::setThemeUIType(*countLabel_, "|Root|TableView|Front|DetailLabel");
  countLabel_->setTextAlignment(ui::TextAlignment::Right);
  contentView()->addSubview(countLabel_);

  const double gaps = kPhotoGap * static_cast<double>(kPhotoCount - 1);
  // Rounded down so that the row of photos never passes the right margin: with w 320, (320 - 30 -
  // 15) / 4 = 68.75 gives 68, the photos start at 15, 88, 161 and 234, and the last ends at 302.
  const double side = std::floor((w - 2 * kMargin - gaps) / static_cast<double>(kPhotoCount));
  for (size_t i = 0; i < kPhotoCount; ++i) {
    const double x = kMargin + static_cast<double>(i) * (side + kPhotoGap);
    auto button = std::make_shared<ui::Button>(ui::Rect{x, kPhotoTop, side, side}, ui::ButtonType::Custom);
    button->setTag(static_cast<long>(i));
    button->setClipsToBounds(true);
    auto photo = std::make_shared<QVTImageView>(ui::Rect{0, 0, side, side});
    photo->setContentMode(ui::ContentMode::ScaleAspectFill);
    photo->setClipsToBounds(true);
    // The image view covers its whole button, so it must not take touches or the button would get
    // no taps.
    photo->setUserInteractionEnabled(false);
    button->addSubview(photo);
    contentView()->addSubview(button);
    photoButtons_.push_back(button);
    photoImageViews_.push_back(photo);
  }
  setSelectionStyle(ui::TableViewCellSelectionStyle::None);
}

void QVChannelCell::setItem(const std::shared_ptr<FWTableCellItem>& item) {
  QVDefaultCell::setItem(item);
  setAccessoryView(nullptr);
  // setItem runs again for each new item, while the buttons stay the same; the flag keeps a second
  // handler from being added, which would report one tap twice.
  if (!wired_) {
    wired_ = true;
    for (const auto& button : photoButtons_) {
      // The button keeps this handler, so capturing the button strongly would make it own itself
      // and never be freed.
      std::weak_ptr<ui::Button> weakButton = button;
      button->addTarget(nullptr, "photoPressed:",
                        fnd::guard(this,
                                   [weakButton](QVChannelCell& cell, const fnd::ObjectRef&) {
                                     if (auto pressed = weakButton.lock()) cell.photoPressed(pressed);
                                   }),
                        ui::ControlEvent::TouchUpInside);
    }
  }
  // Held weakly: the cell doesn't keep the item alive, and loadPhotos treats an item that is gone
  // like a channel without posts.
  shownItem_ = item;
  auto channel = item ? item->as<QVChannelItem>() : nullptr;
  nameLabel_->setText(channel ? channel->tagName().value_or("") : "");
  countLabel_->setText(channel ? NSStringRUXI::stringWithRXTagCount(channel->postCount()) : "");
  loadPhotos(false);
}

void QVChannelCell::loadPhotos(bool download) {
  auto item = shownItem_.lock();
  auto channel = item ? item->as<QVChannelItem>() : nullptr;
  const auto& posts = channel ? channel->postItems() : QVRawItem::List<QVPostItem>();
  for (size_t i = 0; i < kPhotoCount; ++i) {
    // A missing list and a short one both end as a null post: with two posts, buttons 0 and 1 show
    // and 2 and 3 are hidden.
    const std::shared_ptr<QVPostItem> post = posts && i < posts->size() ? (*posts)[i] : nullptr;
    photoButtons_[i]->setHidden(!post);
    if (!post) {
      photoImageViews_[i]->loadImageWithImageUrl(std::nullopt);
      continue;
    }
    if (download) {
      photoImageViews_[i]->loadImageWithImageUrl(post->imageUrlM());
    } else {
      photoImageViews_[i]->loadLocalImageWithImageUrl(post->imageUrlM());
    }
  }
}

void QVChannelCell::showAvatarOnTableIndexPath(FWTableView&, const ui::IndexPath&) { loadPhotos(true); }

void QVChannelCell::photoPressed(const std::shared_ptr<ui::Button>& photo) {
  // The button goes along as the sender, since its tag tells which post was tapped.
  reportSelectorAction(photo, ui::ControlEvent::TouchUpInside, fnd::Value(), kPostPressed);
}
