/*
 * Fills a tile in two steps: the first sets text, layout, play state and a locally loaded picture,
 * and setImageValuesWithItemType then asks for the same picture through the loader that may use
 * the network. Tiles are reused, so the type switch sets the badge, album frame and photo width in
 * every branch. The play state belongs to the row, which both tiles of a pair share. Layout runs
 * downwards, since the channel line is placed from the finished height of the summary.
 */
#include "Class/Controllers/Feeds/QVHalfDiscoveryView.h"

#include <algorithm>
#include <cmath>

#include "Class/Controllers/Feeds/QVDiscoveryHalfCell.h"
#include "Class/Controllers/Feeds/QVDiscoveryHalfCellItem.h"
#include "Class/Controllers/RUXI-Common/QVAudioPlayButton.h"
#include "Class/Controllers/RUXI-Common/QVAvatarView.h"
#include "Class/Controllers/RUXI-Common/QVCharactersView.h"
#include "Class/RUXI-Common/Images/QVTImageView.h"
#include "Class/RUXI-Common/Items/QVDiscoveryItem.h"
#include "Class/RUXI-Common/Items/QVPostItem.h"
#include "Class/RUXI-Common/Media/Player/QVTFeedPlayer.h"
#include "Platform/UI/Font.h"
#include "Platform/UI/Image.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/Label.h"
#include "QVCore/VyCore/Core/Categories/UIView+Tools.h"
#include "QVCore/VyCore/Core/Theme/NSString+Theme.h"
#include "QVCore/VyCore/Core/Theme/UIFont+Theme.h"

QVHalfDiscoveryView::QVHalfDiscoveryView(const ui::Rect& frame) : QVHalfSizeView(frame) {
  avatarView()->setHidden(true);
}

void QVHalfDiscoveryView::setValuesWithCellItemItemWithAvatarHiddenReferTagHiden(
    const std::shared_ptr<FWTableCellItem>& cellItem, const fnd::Value& item, bool, bool) {
  auto row = std::dynamic_pointer_cast<QVDiscoveryHalfCellItem>(cellItem);
  auto entry = item.objectAs<QVDiscoveryItem>();
  // Both casts are checked before anything is changed, so a row or entry of another class leaves
  // the tile as it was.
  if (!row || !entry) return;
  avatarView()->setHidden(true);
  charactersView()->setHidden(false);

  auto setPhotoWidth = [this](double width) { UIViewTools::setWidth(*photoImageView(), width); };
  switch (entry->type()) {
    case 2: {
      tagImageView()->setHidden(true);
      albumCover()->setHidden(true);
      setPhotoWidth(photoWidth());
      auto post = std::dynamic_pointer_cast<QVPostItem>(entry->baseItem());
      // An entry without a post counts as mute: the button is hidden and the player is not asked.
      const bool mute = !post || post->mute();
      playButton()->setHidden(mute);
      if (!mute) {
        const bool left = playButton()->tag() == QVDiscoveryHalfCell::kLeftPlayButtonTag;
        const unsigned long bits = row->playType();
        const bool marked = left ? (bits & QVDiscoveryHalfCellItem::kPlayTypeLeft) != 0
                                 : (bits & QVDiscoveryHalfCellItem::kPlayTypeRight) != 0;
        // The row has one playing object for both sides, so an unmarked tile must use state 0;
        // with only the left bit set, asking the player for the right tile too would show its
        // neighbour's state there.
        const int state = marked ? QVTFeedPlayer::getInstance()->playerPlayStateWithObject(*row->playingObject()) : 0;
        playButton()->updateWithPlayerState(static_cast<unsigned long>(state));
      }
      break;
    }
    case 3:
      albumCover()->setHidden(false);
      tagImageView()->setHidden(true);
      // With a photoWidth() of 145 the picture becomes 131 points wide.
      setPhotoWidth(photoWidth() - kAlbumPhotoInset);
      photoImageView()->setContentMode(ui::ContentMode::ScaleAspectFill);
      break;
    case 4:
      tagImageView()->setImage(ui::Image::imageNamed(kChannelBadge));
      tagImageView()->setHidden(false);
      albumCover()->setHidden(true);
      setPhotoWidth(photoWidth());
      break;
    case 9:
      tagImageView()->setHidden(true);
      albumCover()->setHidden(true);
      setPhotoWidth(photoWidth());
      break;
    default:
      // People and activities: a reused tile must not keep another kind's badge, frame or width.
      tagImageView()->setHidden(true);
      albumCover()->setHidden(true);
      setPhotoWidth(photoWidth());
      break;
  }
  // Only the post branch touches the button, so without this a tile that last showed a post with
  // sound would keep it.
  if (entry->type() != 2) playButton()->setHidden(true);

  photoImageView()->loadLocalImageWithImageUrl(entry->imageUrl());

  auto words = QVDiscoveryHalfCellItem::charactersArrayWithDiscoveryItem(entry);
  charactersView()->setValuesWithCharacters(words.value_or(QVCharactersView::Row{}));

  // The summary, at most two lines; without one the label keeps no height.
  const auto summary = entry->summary();
  descriptionLabel()->setHidden(!summary);
  descriptionLabel()->setText(summary.value_or(""));
  double height = 0;
  if (summary) {
    auto font = UIFontTheme::fontWithThemeUIType(kCaptionTheme);
    // A line height of 14.3 rounds up to 15 and gives a limit of 30: a text measured at 45 is held
    // to 30, one at 15 stays 15. Without a font the limit, and so the height, is 0.
    const double twoLines = 2 * std::ceil(font ? font->lineHeight() : 0);
    height = std::min(NSStringTheme::heightWithThemeUITypeConstrainedWidth(*summary, kCaptionTheme,
                                                                           descriptionLabel()->frame().size.width),
                      twoLines);
  }
  // Must come before the channel line is placed, as that reads this label's maxY().
  UIViewTools::setHeight(*descriptionLabel(), height);

  const auto title = entry->title();
  referTagLabel()->setHidden(!title);
  if (title) {
    setReferTag(title);
    referTagLabel()->setText(*title);
    UIViewTools::setTop(*referTagLabel(), descriptionLabel()->frame().maxY() + 5);
  }
}

void QVHalfDiscoveryView::setImageValuesWithItemType(const fnd::Value& item, int) {
  if (auto entry = item.objectAs<QVDiscoveryItem>()) photoImageView()->loadImageWithImageUrl(entry->imageUrl());
}
