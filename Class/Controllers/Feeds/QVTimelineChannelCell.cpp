/*
 * Shows a channel as a picture with a strip along its bottom that holds the name, the counts and a
 * play button. The constructor builds the views and stacks the strip's texts from the bottom up;
 * setItem then moves the strip to the row's height, fills in the texts and derives the play
 * button's state. The picture is asked for with one URL rule in two places: by the local call in
 * setItem and by the full loading call in showAvatarOnTableIndexPath. A press is only reported to
 * the table; nothing here starts playback.
 */
#include "Class/Controllers/Feeds/QVTimelineChannelCell.h"

#include <cmath>

#include "Class/Controllers/Feeds/QVTimelineChannelCellItem.h"
#include "Class/Controllers/RUXI-Common/QVAudioPlayButton.h"
#include "Class/Controllers/RUXI-Common/QVCharactersView.h"
#include "Class/Controllers/RUXI-Common/QVUICharacter.h"
#include "Class/RUXI-Common/Images/QVTImageView.h"
#include "Class/RUXI-Common/Items/QVImageItem.h"
#include "Class/RUXI-Common/Items/QVTagItem.h"
#include "Class/RUXI-Common/Lists/FWTableView.h"
#include "Class/RUXI-Common/Media/Player/QVTFeedPlayer.h"
#include "Platform/Foundation/Guard.h"
#include "Platform/UI/Color.h"
#include "Platform/UI/Control.h"
#include "Platform/UI/Font.h"
#include "Platform/UI/Image.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/Label.h"
#include "QVCore/VyCore/Core/Categories/UIDevice+Tools.h"
#include "QVCore/VyCore/Core/Categories/UIView+Tools.h"

namespace {

// The channel picture's URL at the picture's size in whole points.
std::optional<std::string> channelCardImageUrl(const QVTagItem& tag, const ui::View& picture) {
  // No picture gives no URL. Fractions of a point are dropped, so a width of 187.5 asks for 187.
  if (!tag.imageItem()) return std::nullopt;
  const auto size = picture.bounds().size;
  return tag.imageItem()->imageUrlWithWidthHeight(static_cast<uint64_t>(size.width),
                                                  static_cast<uint64_t>(size.height));
}

}  // namespace

QVTimelineChannelCell::QVTimelineChannelCell(long style, const std::string& reuseIdentifier,
                                             const std::shared_ptr<FWTableCellItem>& item)
    : QVDefaultCell(style, reuseIdentifier, item) {
  const double h = item ? item->cellHeight() : QVTimelineChannelCellItem::kCardHeight;
  // An item whose width is still 0 falls back to the screen's.
  const double w = item && item->cellWidth() > 0 ? item->cellWidth() : UIDeviceTools::screenWidth();

  backImageView_ = std::make_shared<QVTImageView>(ui::Rect{0, 0, UIDeviceTools::screenWidth(), h});
  backImageView_->setUserInteractionEnabled(true);
  backImageView_->setContentMode(ui::ContentMode::ScaleAspectFill);
  backImageView_->setClipsToBounds(true);

  shadowView_ = std::make_shared<ui::ImageView>(ui::Rect{0, h - kStripHeight, w, kStripHeight});
  // Needed because the play button lies inside this view: a view that takes no touches keeps them
  // from its subviews too.
  shadowView_->setUserInteractionEnabled(true);
  if (auto image = ui::Image::imageNamed("timeline_channel_shadow"))
    shadowView_->setImage(image->resizable(ui::EdgeInsets{0, 1, 0, 1}));

  charactersView_ = std::make_shared<QVCharactersView>(ui::Rect{0, 0, 0, 10}, 2);
  charactersView_->lineHeight = 10;
  charactersView_->alignmentLeft = true;
  charactersView_->showSeperationLine = false;
  UIViewTools::setBottom(*charactersView_, kStripHeight - 10);

  titleLable_ = std::make_shared<ui::Label>(ui::Rect{12, 0, w, 18});
  titleLable_->setBackgroundColor(ui::Color::clearColor());
  titleLable_->setFont(ui::Font::boldSystemFont(18));
  titleLable_->setTextColor(ui::Color::whiteColor());
  titleLable_->setTextAlignment(ui::TextAlignment::Left);
  // The texts are stacked upwards, so the counts line must be placed first: its 10 points end 10
  // above the strip's bottom, and the title ends 7 above its top, at kStripHeight - 27.
  UIViewTools::setBottom(*titleLable_, charactersView_->frame().origin.y - 7);

  audioPlayButton_ = std::make_shared<QVAudioPlayButton>(ui::Rect{w - 44, kStripHeight - 44, 34, 34});
  // Centres the 20 by 16 spinner in the 34-point button, at 7 and 9.
  audioPlayButton_->setSpinnerFrame(ui::Rect{std::round((34 - 20) / 2.0), std::round((34 - 16) / 2.0), 20, 16});
  audioPlayButton_->setWaveAnimation(false);
  audioPlayButton_->setType(3);
  audioPlayButton_->updateWithPlayerState(0);
  audioPlayButton_->setHitTestEdgeInsets(ui::EdgeInsets{-25, -25, -5, -10});

  shadowView_->addSubview(titleLable_);
  shadowView_->addSubview(charactersView_);
  shadowView_->addSubview(audioPlayButton_);
  contentView()->addSubview(backImageView_);
  contentView()->addSubview(shadowView_);
  setSelectionStyle(ui::TableViewCellSelectionStyle::None);
}

void QVTimelineChannelCell::setItem(const std::shared_ptr<FWTableCellItem>& item) {
  QVDefaultCell::setItem(item);
  setAccessoryView(nullptr);
  // A cell takes many items in its life, so the flag keeps later ones from adding the target
  // again.
  if (!wired_) {
    wired_ = true;
    audioPlayButton_->addTarget(
        nullptr, "playButtonPressed",
        fnd::guard(this, [](QVTimelineChannelCell& cell, const fnd::ObjectRef&) { cell.playButtonPressed(); }),
        ui::ControlEvent::TouchUpInside);
  }
  auto row = std::dynamic_pointer_cast<QVTimelineChannelCellItem>(item);
  auto tag = row ? row->tagItem() : nullptr;
  if (!row || !tag) return;
  const double h = row->cellHeight();
  UIViewTools::setBottom(*shadowView_, h);
  // The height is applied before the URL is built, because channelCardImageUrl reads the picture's
  // bounds.
  UIViewTools::setHeight(*backImageView_, h);
  backImageView_->loadLocalImageWithImageUrl(channelCardImageUrl(*tag, *backImageView_));
  titleLable_->setText(tag->tag().value_or(""));

  // Waiting wins over playing: a waiting row gets 1 even if the player already reports this tag.
  unsigned long state = 0;
  if (row->waitting()) {
    state = 1;
  } else if (QVTFeedPlayer::getInstance()->randomPlayWithTag(tag)) {
    state = 2;
  }
  audioPlayButton_->updateWithPlayerState(state);

  QVCharactersView::Row words;
  // A count of 0 adds no word, so count() 0 with subscribeCount() 12 gives a single word, and two
  // zeros give an empty line.
  auto counter = [&words](int64_t count, const char* theme) {
    if (count == 0) return;
    auto word = QVUICharacter::withCount(static_cast<long>(count), theme, 15);
    // Room for the theme's icons (18 points wide) beside the count.
    word->iconWidth = 18;
    word->lineMargin = 7.5;
    words.push_back(std::move(word));
  };
  counter(tag->count(), "|Root|Feeds|HalfRUXIWhiteButton");
  counter(tag->subscribeCount(), "|Root|Feeds|HalfFollowerWhiteButton");
  charactersView_->setValuesWithCharacters(words);
  UIViewTools::setLeft(*charactersView_, titleLable_->frame().origin.x + 2);
}

// Takes the row from the table rather than from the cell's own item, and does nothing where that
// path holds no channel row with a tag.
void QVTimelineChannelCell::showAvatarOnTableIndexPath(FWTableView& table, const ui::IndexPath& indexPath) {
  auto row = std::dynamic_pointer_cast<QVTimelineChannelCellItem>(table.itemForIndexPath(indexPath));
  auto tag = row ? row->tagItem() : nullptr;
  if (tag) backImageView_->loadImageWithImageUrl(channelCardImageUrl(*tag, *backImageView_));
}

void QVTimelineChannelCell::playButtonPressed() {
  reportSelectorAction(audioPlayButton_, ui::ControlEvent::TouchUpInside, fnd::Value(), kPlayButtonPressed);
}
