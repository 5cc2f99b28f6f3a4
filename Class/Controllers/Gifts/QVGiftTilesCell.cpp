/*
 * Lays out three reusable tiles and leaves their content to the subclass through filledTileCount,
 * giftAtIndex and fillTile. Both setItem and showAvatarOnTableIndexPath go through fill, which
 * differs between them only in how pictures are fetched. A tap finds its gift again by the tile's
 * tag, so it reports what the row holds at that moment.
 */
#include "Class/Controllers/Gifts/QVGiftTilesCell.h"

#include "Class/Controllers/Gifts/QVGiftItem.h"
#include "Class/Controllers/Gifts/QVGiftItemLargeView.h"
#include "Class/RUXI-Common/Images/QVTImageView.h"
#include "Platform/Foundation/Guard.h"
#include "Platform/UI/Control.h"
#include "Platform/UI/TableViewCell.h"
#include "QVCore/VyCore/Core/Categories/UIDevice+Tools.h"
#include "QVCore/VyCore/Core/Categories/UIView+Tools.h"

QVGiftTilesCell::QVGiftTilesCell(long style, const std::string& reuseIdentifier,
                                 const std::shared_ptr<FWTableCellItem>& item, double tileTop,
                                 const char* pressedSelector)
    : QVDefaultCell(style, reuseIdentifier, item), pressedSelector_(pressedSelector) {
  // On a screen 320 wide the gap is (320 - 294) / 4 = 6.5, and the tiles start at 6.5, 111 and
  // 215.5.
  const double gap = (UIDeviceTools::screenWidth() - 3 * QVGiftItemLargeView::kWidth) / 4;
  for (int i = 0; i < 3; ++i) {
    auto tile = std::make_shared<QVGiftItemLargeView>();
    tile->setTag(i);
    UIViewTools::setLeft(*tile, gap + i * (QVGiftItemLargeView::kWidth + gap));
    UIViewTools::setTop(*tile, tileTop);
    // Tiles stay hidden until the first fill, since the subclass's virtual methods can't be
    // reached while this base constructor runs.
    tile->setHidden(true);
    contentView()->addSubview(tile);
    giftItemViews_.push_back(std::move(tile));
  }
  setSelectionStyle(ui::TableViewCellSelectionStyle::None);
}

void QVGiftTilesCell::setItem(const std::shared_ptr<FWTableCellItem>& item) {
  QVDefaultCell::setItem(item);
  setAccessoryView(nullptr);
  // setItem runs again for each item the cell is given, so the flag keeps a tile from collecting a
  // second action and reporting one tap twice.
  if (!wired_) {
    wired_ = true;
    for (const auto& tile : giftItemViews_) {
      // The action belongs to the tile, so it holds the tile weakly; a strong pointer would let
      // the tile keep itself alive.
      std::weak_ptr<ui::View> weakTile = tile;
      UIViewVyTouch::addTapActionTarget(*tile,
                                        fnd::guard(this,
                                                   [weakTile](QVGiftTilesCell& cell, const fnd::ObjectRef&) {
                                                     if (auto v = weakTile.lock()) cell.giftItemViewPressed(v);
                                                   }),
                                        nullptr, "giftItemViewPressed:");
    }
  }
  fill(false);
}

void QVGiftTilesCell::showAvatarOnTableIndexPath(FWTableView&, const ui::IndexPath&) { fill(true); }

void QVGiftTilesCell::fill(bool download) {
  const size_t filled = filledTileCount();
  for (size_t i = 0; i < giftItemViews_.size(); ++i) {
    const auto& tile = giftItemViews_[i];
    if (i >= filled) {
      tile->setHidden(true);
      continue;
    }
    // fillTile is called before the gift is looked up, so a subclass has to cope with a filled
    // position that has no gift.
    fillTile(*tile, i);
    auto gift = giftAtIndex(i);
    tile->setGiftName(gift ? gift->name() : std::nullopt);
    const auto url = gift ? gift->imageUrlL() : std::nullopt;
    if (download)
      tile->giftImageView()->loadImageWithImageUrl(url);
    else
      tile->giftImageView()->loadLocalImageWithImageUrl(url);
    tile->setHidden(false);
  }
}

void QVGiftTilesCell::giftItemViewPressed(const fnd::ObjectRef& sender) {
  auto tile = std::dynamic_pointer_cast<QVGiftItemLargeView>(sender);
  if (!tile) return;
  const auto index = static_cast<size_t>(tile->tag());
  // The count is checked first, so giftAtIndex is asked only for positions the row fills.
  auto gift = index < filledTileCount() ? giftAtIndex(index) : nullptr;
  if (!gift) return;
  reportSelectorAction(tile, ui::ControlEvent::TouchUpInside, fnd::Value(std::static_pointer_cast<fnd::Object>(gift)),
                       pressedSelector_);
}
