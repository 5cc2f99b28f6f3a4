#include "Class/Controllers/Gifts/QVPresentGiftListCell.h"

#include "Class/Controllers/Gifts/QVGiftItem.h"
#include "Class/Controllers/Gifts/QVGiftItemLargeView.h"
#include "Class/Controllers/Gifts/QVPresentGiftListCellItem.h"
#include "Class/RUXI-Common/Images/QVTImageView.h"
#include "Platform/Foundation/Guard.h"
#include "Platform/UI/Control.h"
#include "Platform/UI/TableViewCell.h"
#include "QVCore/VyCore/Core/Categories/UIDevice+Tools.h"
#include "QVCore/VyCore/Core/Categories/UIView+Tools.h"

QVPresentGiftListCell::QVPresentGiftListCell(long style, const std::string& reuseIdentifier,
                                             const std::shared_ptr<FWTableCellItem>& item)
    : QVDefaultCell(style, reuseIdentifier, item) {
  const double gap = (UIDeviceTools::screenWidth() - 3 * QVGiftItemLargeView::kWidth) / 4;
  for (int i = 0; i < 3; ++i) {
    auto tile = std::make_shared<QVGiftItemLargeView>();
    tile->setTag(i);
    UIViewTools::setLeft(*tile, gap + i * (QVGiftItemLargeView::kWidth + gap));
    UIViewTools::setTop(*tile, 15);
    tile->setHidden(true);
    contentView()->addSubview(tile);
    giftItemViews_.push_back(std::move(tile));
  }
  setSelectionStyle(ui::TableViewCellSelectionStyle::None);
}

void QVPresentGiftListCell::setItem(const std::shared_ptr<FWTableCellItem>& item) {
  QVDefaultCell::setItem(item);
  setAccessoryView(nullptr);
  if (!wired_) {
    wired_ = true;
    for (const auto& tile : giftItemViews_) {
      std::weak_ptr<ui::View> weakTile = tile;
      UIViewVyTouch::addTapActionTarget(*tile,
                                        fnd::guard(this,
                                                   [weakTile](QVPresentGiftListCell& cell, const fnd::ObjectRef&) {
                                                     if (auto v = weakTile.lock()) cell.giftItemViewPressed(v);
                                                   }),
                                        nullptr, "giftItemViewPressed:");
    }
  }
  fill(false);
}

void QVPresentGiftListCell::showAvatarOnTableIndexPath(FWTableView&, const ui::IndexPath&) { fill(true); }

void QVPresentGiftListCell::fill(bool download) {
  auto row = std::dynamic_pointer_cast<QVPresentGiftListCellItem>(cellItem());
  auto gifts = row ? row->giftItems() : std::vector<std::shared_ptr<QVGiftItem>>{};
  for (size_t i = 0; i < giftItemViews_.size(); ++i) {
    const auto& tile = giftItemViews_[i];
    if (i >= gifts.size()) {
      tile->setHidden(true);
      continue;
    }
    const auto& gift = gifts[i];
    tile->setGiftPrice(static_cast<int64_t>(gift->price()));
    tile->setGiftName(gift->name());
    if (download)
      tile->giftImageView()->loadImageWithImageUrl(gift->imageUrlL());
    else
      tile->giftImageView()->loadLocalImageWithImageUrl(gift->imageUrlL());
    tile->setHidden(false);
  }
}

void QVPresentGiftListCell::giftItemViewPressed(const fnd::ObjectRef& sender) {
  auto tile = std::dynamic_pointer_cast<QVGiftItemLargeView>(sender);
  auto row = std::dynamic_pointer_cast<QVPresentGiftListCellItem>(cellItem());
  if (!tile || !row) return;
  auto gifts = row->giftItems();
  const auto index = static_cast<size_t>(tile->tag());
  if (index >= gifts.size()) return;
  reportSelectorAction(tile, ui::ControlEvent::TouchUpInside,
                       fnd::Value(std::static_pointer_cast<fnd::Object>(gifts[index])), kGiftPressed);
}
