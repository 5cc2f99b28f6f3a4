#include "Class/Controllers/Feeds/QVDiscoveryHalfCell.h"

#include "Class/Controllers/Feeds/QVDiscoveryHalfCellItem.h"
#include "Class/RUXI-Common/Images/QVTImageView.h"
#include "Class/RUXI-Common/Items/QVDiscoveryItem.h"
#include "Class/RUXI-Common/Items/QVPostItem.h"
#include "Class/RUXI-Common/Lists/FWTableView.h"
#include "Class/RUXI-Common/Media/Player/QVFeedPlayingPlaceHolder.h"
#include "Class/RUXI-Common/Media/Player/QVTFeedPlayer.h"
#include "Platform/Foundation/Guard.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/Control.h"
#include "Platform/UI/Image.h"
#include "Platform/UI/Label.h"
#include "QVCore/VyCore/Core/Theme/UIView+Theme.h"

namespace {
constexpr double kHalfPlaySide = 34;
constexpr double kHalfTitleHeight = 20;
}  // namespace

QVDiscoveryHalfCell::QVDiscoveryHalfCell(long style, const std::string& reuseIdentifier,
                                         const std::shared_ptr<FWTableCellItem>& item)
    : QVDefaultCell(style, reuseIdentifier, item) {
  const double m = QVDiscoveryHalfCellItem::kTileMargin;
  const double side = QVDiscoveryHalfCellItem::tileSide();
  for (size_t i = 0; i < tiles_.size(); ++i) {
    Tile& t = tiles_[i];
    const double x = m + static_cast<double>(i) * (side + m);
    t.imageView = std::make_shared<QVTImageView>(ui::Rect{x, m, side, side});
    t.imageView->setUserInteractionEnabled(false);
    t.imageView->setContentMode(ui::ContentMode::ScaleAspectFill);
    t.imageView->setClipsToBounds(true);
    t.button = std::make_shared<ui::Button>(t.imageView->frame());
    t.button->setTag(kLeftTag + static_cast<int>(i));
    t.playButton = std::make_shared<ui::Button>(
        ui::Rect{x + side - kHalfPlaySide - 6, m + side - kHalfPlaySide - 6, kHalfPlaySide, kHalfPlaySide});
    t.titleLabel = std::make_shared<ui::Label>(ui::Rect{x, m + side + 4, side, kHalfTitleHeight});
    UILabelTheme::setThemeUIType(*t.titleLabel, "|Root|Feeds|PostFeedCaptionLabel");
    t.summaryButton = std::make_shared<ui::Button>(
        ui::Rect{x, t.titleLabel->frame().maxY(), side, QVDiscoveryHalfCellItem::kTextHeight - kHalfTitleHeight - 4});
    t.summaryLabel = std::make_shared<ui::Label>(t.summaryButton->frame());
    UILabelTheme::setThemeUIType(*t.summaryLabel, "|Root|Base|SmallGrayLabel");
    for (const auto& v : std::initializer_list<std::shared_ptr<ui::View>>{
             t.imageView, t.button, t.playButton, t.titleLabel, t.summaryLabel, t.summaryButton})
      contentView()->addSubview(v);
  }
  setSelectionStyle(ui::TableViewCellSelectionStyle::None);
}

void QVDiscoveryHalfCell::setItem(const std::shared_ptr<FWTableCellItem>& item) {
  QVDefaultCell::setItem(item);
  setAccessoryView(nullptr);
  if (!wired_) {
    for (size_t i = 0; i < tiles_.size(); ++i) {
      tiles_[i].button->addTarget(
          nullptr, "tilePressed:",
          fnd::guard(this, [i](QVDiscoveryHalfCell& cell, const fnd::ObjectRef&) { cell.tilePressed(i); }),
          ui::ControlEvent::TouchUpInside);
      tiles_[i].playButton->addTarget(
          nullptr, "playPressed:",
          fnd::guard(this, [i](QVDiscoveryHalfCell& cell, const fnd::ObjectRef&) { cell.playPressed(i); }),
          ui::ControlEvent::TouchUpInside);
      tiles_[i].summaryButton->addTarget(
          nullptr, "summaryPressed:",
          fnd::guard(this, [i](QVDiscoveryHalfCell& cell, const fnd::ObjectRef&) { cell.summaryPressed(i); }),
          ui::ControlEvent::TouchUpInside);
    }
    wired_ = true;
  }
  auto row = std::dynamic_pointer_cast<QVDiscoveryHalfCellItem>(item);
  auto entries = row ? row->entries() : std::vector<std::shared_ptr<QVDiscoveryItem>>{};
  auto player = QVTFeedPlayer::getInstance();
  for (size_t i = 0; i < tiles_.size(); ++i) {
    Tile& t = tiles_[i];
    auto entry = i < entries.size() ? entries[i] : nullptr;
    for (const auto& v : std::initializer_list<std::shared_ptr<ui::View>>{t.imageView, t.button, t.titleLabel,
                                                                          t.summaryLabel, t.summaryButton})
      v->setHidden(!entry);
    t.imageView->loadLocalImageWithImageUrl(entry ? entry->imageUrl() : std::nullopt);
    t.titleLabel->setText(entry ? entry->title().value_or("") : "");
    t.summaryLabel->setText(entry ? entry->summary().value_or("") : "");
    const bool post = entry && entry->type() == 2;
    t.playButton->setHidden(!post);
    if (!post) continue;
    auto postItem = std::dynamic_pointer_cast<QVPostItem>(entry->baseItem());
    QVFeedPlayingPlaceHolder probe(postItem);
    const int state = player->playerPlayStateWithObject(probe);
    const bool playing = state == QVTAudioPlayer::Playing || state == QVTAudioPlayer::Buffering;
    t.playButton->setImage(ui::Image::imageNamed(playing ? "th_pause_red_22_ring_red" : "th_play_red_22_ring_red"), 0);
  }
}

void QVDiscoveryHalfCell::showAvatarOnTableIndexPath(FWTableView& table, const ui::IndexPath& indexPath) {
  auto row = std::dynamic_pointer_cast<QVDiscoveryHalfCellItem>(table.itemForIndexPath(indexPath));
  if (!row) return;
  auto entries = row->entries();
  for (size_t i = 0; i < entries.size() && i < tiles_.size(); ++i)
    tiles_[i].imageView->loadImageWithImageUrl(entries[i]->imageUrl());
}

void QVDiscoveryHalfCell::tilePressed(size_t index) {
  reportSelectorAction(tiles_[index].button, ui::ControlEvent::TouchUpInside, fnd::Value(), kPostPressed);
}

void QVDiscoveryHalfCell::playPressed(size_t index) {
  reportSelectorAction(tiles_[index].playButton, ui::ControlEvent::TouchUpInside,
                       fnd::Value(static_cast<int64_t>(index == 0 ? 2 : 4)), kPlayPressed);
}

void QVDiscoveryHalfCell::summaryPressed(size_t index) {
  reportSelectorAction(tiles_[index].summaryButton, ui::ControlEvent::TouchUpInside,
                       fnd::Value(static_cast<int64_t>(index)), kDescriptionPressed);
}
