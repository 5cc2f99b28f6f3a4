/*
 * Lays out a playlist row once in the constructor and refills it in setItem each time the cell
 * gets an item. setItem shows what is at hand: texts, a locally held picture and the wave
 * according to the player's state. showAvatarOnTableIndexPath is the separate step that may fetch
 * the picture. The wave is a snapshot of the player's state, so the table must be reloaded when
 * playback changes.
 */
#include "Class/Controllers/Playlist/QVPlayListCell.h"

#include <cmath>

#include "Class/Controllers/Playlist/QVPlayListCellItem.h"
#include "Class/Controllers/RUXI-Common/QVWaveAnimationView.h"
#include "Class/RUXI-Common/Images/QVTImageView.h"
#include "Class/RUXI-Common/Items/QVAudioItem.h"
#include "Class/RUXI-Common/Items/QVPersonItem.h"
#include "Class/RUXI-Common/Items/QVPostItem.h"
#include "Class/RUXI-Common/Media/Player/QVFeedPlayingPlaceHolder.h"
#include "Class/RUXI-Common/Media/Player/QVTFeedPlayer.h"
#include "Platform/UI/Color.h"
#include "Platform/UI/Font.h"
#include "Platform/UI/Label.h"
#include "QVCore/VyCore/Core/Categories/NSString+RUXI.h"
#include "QVCore/VyCore/Core/Theme/UIColor+RUXI.h"

QVPlayListCell::QVPlayListCell(long style, const std::string& reuseIdentifier,
                               const std::shared_ptr<FWTableCellItem>& item)
    : QVDefaultCell(style, reuseIdentifier, item) {
  // An item that is missing or has no width yet is laid out for 320 points.
  const double width = item && item->cellWidth() > 0 ? item->cellWidth() : 320;
  const double height = item ? item->cellHeight() : QVPlayListCellItem::kHeight;
  setBackgroundColor(ui::Color::clearColor());
  contentView()->setBackgroundColor(ui::Color::clearColor());
  // Centred vertically: in an 80-point row the picture starts at floor(30 / 2) = 15 and ends at
  // 65. The text lines below take their positions from it.
  const ui::Rect picture{15, std::floor((height - 50) / 2), 50, 50};
  postImageView_ = std::make_shared<QVTImageView>(picture);
  contentView()->addSubview(postImageView_);
  const ui::Rect wave{width - 10 - 16, std::floor((height - 20) / 2), 16, 20};
  waveAnimationView_ = std::make_shared<QVWaveAnimationView>(wave, ui::Color::whiteColor());
  contentView()->addSubview(waveAnimationView_);
  const double x = picture.maxX() + 8;
  // The texts fill the gap between picture and wave. At a width of 320 the wave starts at 294 and
  // the text at 15 + 50 + 8 = 73, which leaves 294 - 10 - 73 = 211 points.
  const double textWidth = wave.x() - 10 - x;
  auto font = ui::Font::systemFont(13);
  nameLabel_ = std::make_shared<ui::Label>(ui::Rect{x, picture.y(), textWidth, 15});
  nameLabel_->setFont(ui::Font::boldSystemFont(13));
  nameLabel_->setTextColor(ui::Color::whiteColor());
  nameLabel_->setNumberOfLines(1);
  nameLabel_->setBackgroundColor(ui::Color::clearColor());
  descriptionLabel_ = std::make_shared<ui::Label>(ui::Rect{x, picture.midY() - 7.5, textWidth, 15});
  descriptionLabel_->setFont(font);
  descriptionLabel_->setTextColor(UIColorRUXI::ruxiMTWhiteAlpha5Color());
  descriptionLabel_->setNumberOfLines(1);
  descriptionLabel_->setBackgroundColor(ui::Color::clearColor());
  const double line = font->lineHeight();
  // Placed by the font's own line height, so the bottom of the label meets the bottom of the
  // picture.
  timeLabel_ = std::make_shared<ui::Label>(ui::Rect{x, picture.maxY() - line, 200, line});
  timeLabel_->setFont(font);
  timeLabel_->setTextColor(UIColorRUXI::ruxiMTWhiteAlpha5Color());
  timeLabel_->setBackgroundColor(ui::Color::clearColor());
  contentView()->addSubview(nameLabel_);
  contentView()->addSubview(descriptionLabel_);
  contentView()->addSubview(timeLabel_);
}

void QVPlayListCell::setItem(const std::shared_ptr<FWTableCellItem>& item) {
  QVDefaultCell::setItem(item);
  auto row = std::dynamic_pointer_cast<QVPlayListCellItem>(item);
  auto post = row ? row->as<QVPostItem>() : nullptr;
  // Without a playlist item holding a post, nothing below runs and the labels, picture and wave
  // keep their former content.
  if (!post) return;
  postImageView_->loadLocalImageWithImageUrl(post->imageUrlK());
  const auto& author = post->author();
  // A missing name sets an empty text instead of being skipped, or a reused cell would still show
  // the previous author.
  nameLabel_->setText(author && author->name() ? *author->name() : std::string());
  descriptionLabel_->setText(row->descriptionString().value_or(""));
  const auto& audio = post->audioItem();
  timeLabel_->setText(NSStringRUXI::stringWithRXAudioLength(audio ? static_cast<double>(audio->length()) : 0));
  auto player = QVTFeedPlayer::getInstance();
  // The player compares playing objects, not posts, so the post is wrapped in a placeholder just
  // for these questions.
  QVFeedPlayingPlaceHolder probe(post);
  if (player->isPlayingWithObject(probe)) {
    waveAnimationView_->setHidden(false);
    waveAnimationView_->beginAnimation();
  } else if (player->playerPlayStateWithObject(probe) == QVTAudioPlayer::Paused) {
    waveAnimationView_->setHidden(false);
    waveAnimationView_->stopAnimation();
  } else {
    waveAnimationView_->setHidden(true);
    // Stopped as well as hidden, because a reused cell may still be animating for the row it
    // showed before.
    waveAnimationView_->stopAnimation();
  }
}

void QVPlayListCell::showAvatarOnTableIndexPath(FWTableView&, const ui::IndexPath&) {
  auto post = cellItem() ? cellItem()->as<QVPostItem>() : nullptr;
  if (post) postImageView_->loadImageWithImageUrl(post->imageUrlK());
}
