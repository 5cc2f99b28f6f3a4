/*
 * Draws one post entry in either of two looks, chosen by avatarHidden: play count and play button,
 * or the author's avatar. The values step takes its pictures from the local loader only, and
 * setImageValuesWithItemType requests them again through the full loader. Text and its measuring
 * come from QVHalfFeedCellItem, so the tile and the row height work from the same string. The play
 * state is read from the row, whose bits must be up to date before the tile is filled.
 */
#include "Class/Controllers/Feeds/QVHalfSizeFeedView.h"

#include <algorithm>
#include <cmath>

#include "Class/Controllers/Feeds/QVHalfFeedCell.h"
#include "Class/Controllers/Feeds/QVHalfFeedCellItem.h"
#include "Class/Controllers/RUXI-Common/QVAudioPlayButton.h"
#include "Class/Controllers/RUXI-Common/QVAvatarView.h"
#include "Class/Controllers/RUXI-Common/QVCharactersView.h"
#include "Class/RUXI-Common/Images/QVTImageView.h"
#include "Class/RUXI-Common/Items/QVPersonItem.h"
#include "Class/RUXI-Common/Items/QVPostFeedItem.h"
#include "Class/RUXI-Common/Items/QVPostItem.h"
#include "Class/RUXI-Common/Items/QVTagItem.h"
#include "Class/RUXI-Common/Media/Player/QVTFeedPlayer.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/Font.h"
#include "Platform/UI/Image.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/Label.h"
#include "QVCore/VyCore/Core/Categories/UIView+Tools.h"
#include "QVCore/VyCore/Core/Theme/NSString+Theme.h"
#include "QVCore/VyCore/Core/Theme/UIFont+Theme.h"

QVHalfSizeFeedView::QVHalfSizeFeedView(const ui::Rect& frame) : QVHalfSizeView(frame) {
  topImageView_ = std::make_shared<ui::ImageView>(ui::Rect{0, 0, 40, 40});
  topImageView_->setImage(ui::Image::imageNamed("common_top_left_icon"));
  topImageView_->setHidden(true);
  // Added once the base constructor has run, so the corner icon lies above the subviews already
  // there.
  addSubview(topImageView_);
}

void QVHalfSizeFeedView::setValuesWithCellItemItemWithAvatarHiddenReferTagHiden(
    const std::shared_ptr<FWTableCellItem>& cellItem, const fnd::Value& item, bool avatarHidden, bool referTagHiden) {
  auto entry = item.objectAs<QVPostFeedItem>();
  auto row = std::dynamic_pointer_cast<QVHalfFeedCellItem>(cellItem);
  if (!entry || !row) return;
  auto post = entry->postItem();
  topImageView_->setHidden(!entry->toped());

  // The play button shows the row's state only on the side the row plays.
  const bool mute = !post || post->mute();
  // The button needs both sound and the look without avatar; a missing post counts as mute.
  playButton()->setHidden(mute || !avatarHidden);
  if (!mute) {
    const bool left = playButton()->tag() == QVHalfFeedCell::kLeftPlayButtonTag;
    const unsigned long bits = row->playType();
    const bool marked =
        left ? (bits & QVHalfFeedCellItem::kPlayTypeLeft) != 0 : (bits & QVHalfFeedCellItem::kPlayTypeRight) != 0;
    // An unmarked side gets 0 without asking the player, since the row's single playing object may
    // stand for the other tile's post.
    const unsigned long state =
        marked
            ? static_cast<unsigned long>(QVTFeedPlayer::getInstance()->playerPlayStateWithObject(*row->playingObject()))
            : 0;
    playButton()->updateWithPlayerState(state);
  }

  photoImageView()->loadLocalImageWithImageUrl(post ? post->imageUrlM() : std::nullopt);

  // Description, at most two lines.
  descriptionLabel()->setHidden(false);
  const bool summary = entry->summary().has_value();
  // The badge shows under the same condition that makes descriptionTextOfEntry add its leading
  // space; change one only with the other, or the badge covers text.
  editorRecommendButton()->setHidden(!summary);
  const std::string text = QVHalfFeedCellItem::descriptionTextOfEntry(*entry);
  descriptionLabel()->setText(text);
  auto font = UIFontTheme::fontWithThemeUIType(kCaptionTheme);
  const double twoLines = 2 * std::ceil(font ? font->lineHeight() : 0);
  const double height =
      NSStringTheme::heightWithThemeUITypeConstrainedWidth(text, kCaptionTheme, descriptionLabel()->frame().size.width);
  // At a rounded line height of 15 the limit is 30, so a text measured at 45 gets 30. The channel
  // line below reads this label's maxY(), so the height must be set first.
  UIViewTools::setHeight(*descriptionLabel(), std::min(height, twoLines));

  // The channel line, only when asked and the post has channels.
  const auto* tags = post && post->tagItems() ? &*post->tagItems() : nullptr;
  // Only the first channel counts: a null first element hides the line even if others follow. The
  // tests run in this order so that front() is not called on a missing or empty list.
  const bool showTag = !referTagHiden && tags && !tags->empty() && tags->front();
  referTagLabel()->setHidden(!showTag);
  if (showTag) {
    // The stored tag stays the bare channel name; the suffix is added for display only.
    setReferTag(tags->front()->tag());
    referTagLabel()->setText(tags->front()->tag().value_or("") + "频道");
    UIViewTools::setTop(*referTagLabel(), descriptionLabel()->frame().maxY() + 5);
  }

  avatarView()->setHidden(avatarHidden);
  charactersView()->setHidden(!avatarHidden);
  if (!avatarHidden) playButton()->setHidden(true);
  if (avatarHidden) {
    // Without a post this is nil, and the empty row passed instead keeps a reused tile from
    // holding on to the last post's count.
    auto words = QVHalfFeedCellItem::charactersArrayWithPostItem(post);
    charactersView()->setValuesWithCharacters(words.value_or(QVCharactersView::Row{}));
  } else if (post && post->author()) {
    avatarView()->avatarImageView()->loadLocalImageWithImageUrl(post->author()->avatarUrlI());
  }
}

void QVHalfSizeFeedView::setImageValuesWithItemType(const fnd::Value& item, int type) {
  auto entry = item.objectAs<QVPostFeedItem>();
  auto post = entry ? entry->postItem() : nullptr;
  if (!post) return;
  // A fake post skips only its photo; the author's avatar is still loaded for type 1.
  if (!post->isFake()) photoImageView()->loadImageWithImageUrl(post->imageUrlM());
  if (type == 1 && post->author()) avatarView()->avatarImageView()->loadImageWithImageUrl(post->author()->avatarUrlI());
}
