/*
 * Builds the row's views once in the constructor and refills the same views in setItem whenever
 * the row gets an entry. Heights, tops and most left edges are settled at construction from the
 * item's size; setItem changes only texts, text widths, visibility and the left edge of the
 * verified mark. Pictures come in two steps: setItem asks for local ones, and
 * showAvatarOnTableIndexPath later makes the full request for the entry the cell holds at that
 * moment. Taps leave through reportSelectorAction, so the cell itself decides nothing about
 * navigation.
 */
#include "Class/Controllers/Feeds/QVRSSFeedCell.h"

#include <algorithm>
#include <cmath>

#include "Class/Controllers/Feeds/QVRSSFeedCellItem.h"
#include "Class/Controllers/Feeds/QVRSSPostView.h"
#include "Class/Controllers/RUXI-Common/QVAvatarView.h"
#include "Class/Controllers/RUXI-Common/QVBadgeButton.h"
#include "Class/Controllers/RUXI-Common/QVVerticalTextButton.h"
#include "Class/RUXI-Common/Items/QVAudioItem.h"
#include "Class/RUXI-Common/Items/QVPersonItem.h"
#include "Class/RUXI-Common/Items/QVPostItem.h"
#include "Class/RUXI-Common/Items/QVRSSFeedItem.h"
#include "Platform/UI/Control.h"
#include "Platform/UI/Font.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/TextMeasurer.h"
#include "QVCore/VyCore/Core/Categories/NSString+RUXI.h"
#include "QVCore/VyCore/Core/Categories/UIView+Tools.h"
#include "QVCore/VyCore/Core/Theme/UIView+Theme.h"

namespace {

// Rounded up so that a fractional line height does not cut the text; 15 stands in when the label
// has no font.
double rssLineHeight(const ui::Label& label) { return label.font() ? std::ceil(label.font()->lineHeight()) : 15; }

// The 100000-point box is wide enough to keep a title from wrapping, so the result is its natural
// width, which may exceed the label's. It is 0 without a font or text.
double rssSingleLineWidth(const ui::Label& label, const std::string& text) {
  if (!label.font() || text.empty()) return 0;
  return ui::TextMeasurer::current().boundingSize(text, *label.font(), {100000, 100000}).width;
}

}  // namespace

QVRSSFeedCell::QVRSSFeedCell(long style, const std::string& reuseIdentifier,
                             const std::shared_ptr<FWTableCellItem>& item)
    : QVDefaultCell(style, reuseIdentifier, item) {
  // Read only here: setItem moves nothing vertically, so a cell suits items of the height it was
  // made with. At 85 points the avatar's top is floor(40 / 2) = 20 and its bottom 65.
  const double h = item ? item->cellHeight() : QVRSSFeedCellItem::kRowHeight;
  width_ = item ? item->cellWidth() : 320;
  avatarView_ = std::make_shared<QVAvatarView>(ui::Rect{15, std::floor((h - 45) / 2), 45, 45},
                                               std::optional<std::string>("|Root|Avatar|AvatarMaskMidImageView"),
                                               ui::Point{0, 0}, 45);
  addSubview(avatarView_);

  // Flush with the right edge: in a 320-point row it starts at 235, the value setItem uses to
  // limit the texts.
  rssPostView_ = std::make_shared<QVRSSPostView>(ui::Rect{width_ - 85, 0, 85, 85});
  // The cell owns the thumbnail: the action cannot outlive it.
  UIViewVyTouch::addTapActionTarget(
      *rssPostView_, [this](const fnd::ObjectRef&) { rssPostViewPressed(); }, nullptr, "rssPostViewPressed:");
  addSubview(rssPostView_);

  const ui::Rect avatar = avatarView_->frame();
  // Overlaps the avatar's corner: for an avatar at (15, 20) the badge starts at (12, 13).
  badgeView_ = std::make_shared<QVBadgeButton>(ui::Rect{std::floor(avatar.x() - 3), std::floor(avatar.y() - 7), 25, 25},
                                               std::string_view("|Root|RSS|BadgeButton"));
  addSubview(badgeView_);

  rssTitleLabel_ = std::make_shared<ui::Label>(ui::Rect{});
  // The theme goes first because the frame below takes its height from the label's font. The width
  // stays 0 until setItem.
  UILabelTheme::setThemeUIType(*rssTitleLabel_, "|Root|RSS|PersonTitleLabel");
  rssTitleLabel_->setFrame({avatar.maxX() + 10, avatar.y() + 4, 0, rssLineHeight(*rssTitleLabel_)});
  addSubview(rssTitleLabel_);

  rssDetailLabel_ = std::make_shared<ui::Label>(ui::Rect{});
  UILabelTheme::setThemeUIType(*rssDetailLabel_, "|Root|RSS|PersonDetailLabel");
  const double detailHeight = rssLineHeight(*rssDetailLabel_);
  // Placed from the bottom up: with the avatar ending at 65 the detail line ends at 64, whatever
  // its font's height.
  rssDetailLabel_->setFrame({avatar.maxX() + 10, avatar.maxY() - 1 - detailHeight, 0, detailHeight});
  addSubview(rssDetailLabel_);

  arrowImageView_ = std::make_shared<ui::ImageView>(ui::Rect{0, 0, 8, h});
  UIImageViewTheme::setThemeUIType(*arrowImageView_, "|Root|TableView|Front|ArrowAccessoryImageView");
  UIViewTools::setRight(*arrowImageView_, rssPostView_->frame().maxX() - 15);
  addSubview(arrowImageView_);

  verifiedImageView_ = std::make_shared<ui::ImageView>(ui::Rect{0, 0, 20, 20});
  UIImageViewTheme::setThemeUIType(*verifiedImageView_, "|Root|Avatar|AvatarVerifiedMarkerImageViewSmall");
  UIViewTools::setBottom(*verifiedImageView_, rssTitleLabel_->frame().maxY());
  addSubview(verifiedImageView_);
}

void QVRSSFeedCell::setItem(const std::shared_ptr<FWTableCellItem>& item) {
  QVDefaultCell::setItem(item);
  auto row = std::dynamic_pointer_cast<QVRSSFeedCellItem>(item);
  auto entry = row ? row->feedItem() : nullptr;
  // Another kind of item, or one without an entry, leaves the views as the last entry filled them.
  if (!entry) return;
  const int64_t unread = entry->unreadCount();
  const double titleLeft = rssTitleLabel_->frame().x();
  // With a 320-point row and the title at 70, unread posts leave 235 - 70 - 20 = 145 points for
  // text, and no unread posts 320 - 50 - 70 = 200.
  const double textWidth = unread != 0 ? rssPostView_->frame().x() - titleLeft - 20 : width_ - 50 - titleLeft;
  const std::string title = entry->title().value_or("");
  rssTitleLabel_->setText(title);
  rssDetailLabel_->setText(entry->subTitle().value_or(""));
  UIViewTools::setWidth(*rssTitleLabel_, textWidth);
  UIViewTools::setWidth(*rssDetailLabel_, textWidth);

  auto person = entry->personItem();
  verifiedImageView_->setHidden(!(person && person->verified()));
  // The smaller width keeps the mark beside a cut-off title: in 145 points a 60-point title puts
  // it at 132, a 300-point one at 217.
  UIViewTools::setLeft(*verifiedImageView_,
                       std::min(textWidth, rssSingleLineWidth(*rssTitleLabel_, title)) + titleLeft + 2);

  // Clamped before the cast, since a negative count would turn into a huge unsigned one.
  badgeView_->setBadgeCount(static_cast<unsigned long>(std::max<int64_t>(unread, 0)));
  arrowImageView_->setHidden(unread != 0);

  auto post = entry->postItem();
  rssPostView_->setHidden(!post);
  auto& play = *rssPostView_->playButton();
  play.setUserInteractionEnabled(false);
  // Also guarantees that the audio item exists where its length is read below.
  const bool sound = post && post->audioItem() && !post->mute();
  play.setHidden(!sound);
  if (sound)
    play.setTitle(NSStringRUXI::stringWithRXAudioLength(post->audioItem()->length()), ui::ControlState::Normal);
  // Only what is stored shows here; the table's image pass loads the rest.
  avatarView_->avatarImageView()->loadLocalImageWithImageUrl(entry->imageUrl());
  rssPostView_->loadLocalImageWithImageUrl(post ? post->imageUrlI() : std::nullopt);
}

void QVRSSFeedCell::showAvatarOnTableIndexPath(FWTableView&, const ui::IndexPath&) {
  auto row = std::dynamic_pointer_cast<QVRSSFeedCellItem>(cellItem());
  auto entry = row ? row->feedItem() : nullptr;
  if (!entry) return;
  avatarView_->avatarImageView()->loadImageWithImageUrl(entry->imageUrl());
  if (auto post = entry->postItem()) rssPostView_->loadImageWithImageUrl(post->imageUrlI());
}

void QVRSSFeedCell::rssPostViewPressed() {
  reportSelectorAction(rssPostView_, ui::ControlEvent::TouchUpInside, fnd::Value(),
                       "rssFeedCellPostButtonPressedWithInfo:");
}

void QVRSSFeedCell::photoImageViewPressed() {
  reportSelectorAction(avatarView_, ui::ControlEvent::TouchUpInside, fnd::Value(), "rssFeedCellAvatarPressedWithInfo:");
}
