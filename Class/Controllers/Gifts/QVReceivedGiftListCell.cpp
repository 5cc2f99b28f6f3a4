#include "Class/Controllers/Gifts/QVReceivedGiftListCell.h"

#include "Class/Controllers/Gifts/QVGiftIndexItem.h"
#include "Class/Controllers/Gifts/QVGiftItem.h"
#include "Class/Controllers/Gifts/QVGiftItemLargeView.h"
#include "Class/Controllers/Gifts/QVReceivedGiftListCellItem.h"
#include "Class/RUXI-Common/Images/QVTImageView.h"
#include "Platform/Foundation/Guard.h"
#include "Platform/UI/Control.h"
#include "Platform/UI/TableViewCell.h"
#include "QVCore/VyCore/Core/Categories/UIDevice+Tools.h"
#include "QVCore/VyCore/Core/Categories/UIView+Tools.h"

QVReceivedGiftListCell::QVReceivedGiftListCell(long style, const std::string& reuseIdentifier,
                                               const std::shared_ptr<FWTableCellItem>& item)
    : QVDefaultCell(style, reuseIdentifier, item) {
  const double gap = (UIDeviceTools::screenWidth() - 3 * QVGiftItemLargeView::kWidth) / 4;
  for (int i = 0; i < 3; ++i) {
    auto tile = std::make_shared<QVGiftItemLargeView>();
    tile->setTag(i);
    UIViewTools::setLeft(*tile, gap + i * (QVGiftItemLargeView::kWidth + gap));
    UIViewTools::setTop(*tile, 10);
    tile->setHidden(true);
    contentView()->addSubview(tile);
    giftItemViews_.push_back(std::move(tile));
  }
  setSelectionStyle(ui::TableViewCellSelectionStyle::None);
}

void QVReceivedGiftListCell::setItem(const std::shared_ptr<FWTableCellItem>& item) {
  QVDefaultCell::setItem(item);
  setAccessoryView(nullptr);
  if (!wired_) {
    wired_ = true;
    for (const auto& tile : giftItemViews_) {
      std::weak_ptr<ui::View> weakTile = tile;
      UIViewVyTouch::addTapActionTarget(*tile,
                                        fnd::guard(this,
                                                   [weakTile](QVReceivedGiftListCell& cell, const fnd::ObjectRef&) {
                                                     if (auto v = weakTile.lock()) cell.giftItemViewPressed(v);
                                                   }),
                                        nullptr, "giftItemViewPressed:");
    }
  }
  fill(false);
}

void QVReceivedGiftListCell::showAvatarOnTableIndexPath(FWTableView&, const ui::IndexPath&) { fill(true); }

void QVReceivedGiftListCell::fill(bool download) {
  auto row = std::dynamic_pointer_cast<QVReceivedGiftListCellItem>(cellItem());
  auto lines = row ? row->giftIndexItems() : std::vector<std::shared_ptr<QVGiftIndexItem>>{};
  for (size_t i = 0; i < giftItemViews_.size(); ++i) {
    const auto& tile = giftItemViews_[i];
    if (i >= lines.size()) {
      tile->setHidden(true);
      continue;
    }
    const auto& line = lines[i];
    auto gift = line->giftItem();
    tile->setGiftCount(static_cast<uint64_t>(line->count()));
    tile->setGiftName(gift ? gift->name() : std::nullopt);
    const auto url = gift ? gift->imageUrlL() : std::nullopt;
    if (download)
      tile->giftImageView()->loadImageWithImageUrl(url);
    else
      tile->giftImageView()->loadLocalImageWithImageUrl(url);
    tile->setHidden(false);
  }
}

void QVReceivedGiftListCell::giftItemViewPressed(const fnd::ObjectRef& sender) {
  auto tile = std::dynamic_pointer_cast<QVGiftItemLargeView>(sender);
  auto row = std::dynamic_pointer_cast<QVReceivedGiftListCellItem>(cellItem());
  if (!tile || !row) return;
  auto lines = row->giftIndexItems();
  const auto index = static_cast<size_t>(tile->tag());
  if (index >= lines.size() || !lines[index]->giftItem()) return;
  reportSelectorAction(tile, ui::ControlEvent::TouchUpInside,
                       fnd::Value(std::static_pointer_cast<fnd::Object>(lines[index]->giftItem())), kGiftPressed);
}
