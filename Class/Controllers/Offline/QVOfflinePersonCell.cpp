/*
 * Builds an author's row once, then refills it as the row is given new items. The constructor
 * places the avatar, wave, badge, arrow and delete button in the swipe container and subscribes to
 * play-status notifications; itemDidSet lays out the two labels beside the avatar, and setItem
 * fills in the values. updatePlayState chooses between wave and badge, and is reached both from
 * setItem and from the notifications. It reads the badge's text and only ever hides the arrow, so
 * setItem has to set both before calling it.
 */
#include "Class/Controllers/Offline/QVOfflinePersonCell.h"

#include <cmath>

#include "Class/Controllers/Offline/QVOfflinePersonCellItem.h"
#include "Class/Controllers/RUXI-Common/QVAvatarView.h"
#include "Class/Controllers/RUXI-Common/QVBadgeButton.h"
#include "Class/Controllers/RUXI-Common/QVWaveAnimationView.h"
#include "Class/RUXI-Common/Images/QVTImageView.h"
#include "Class/RUXI-Common/Items/ItemReads.h"
#include "Class/RUXI-Common/Items/QVPersonItem.h"
#include "Class/RUXI-Common/Items/QVPostItem.h"
#include "Class/RUXI-Common/Media/Player/QVTFeedPlayer.h"
#include "Class/RUXI-Common/ResourceLoader/QVOfflineFileManager.h"
#include "Platform/Foundation/Format.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/Control.h"
#include "Platform/UI/Font.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/Label.h"
#include "QVCore/VyCore/Core/Categories/UIDevice+Tools.h"
#include "QVCore/VyCore/Core/Categories/UIView+Tools.h"
#include "QVCore/VyCore/Core/Database/CachedPost.h"
#include "QVCore/VyCore/Core/Theme/UIColor+RUXI.h"
#include "QVCore/VyCore/Core/Theme/UIView+Theme.h"

namespace {
// Rounded up so a fractional line height does not clip the text: 17.2 gives 18. A label without a
// font counts as 15.
double ceilLineHeight(const ui::Label& label) { return label.font() ? std::ceil(label.font()->lineHeight()) : 15; }
}  // namespace

QVOfflinePersonCell::QVOfflinePersonCell(long style, const std::string& reuseIdentifier,
                                         const std::shared_ptr<FWTableCellItem>& item)
    : QVSubtitleCell(style, reuseIdentifier, item) {
  // The item may be null at construction; the layout then uses the standard 85-point height.
  const double rowHeight = item ? item->cellHeight() : QVOfflinePersonCellItem::kRowHeight;
  auto& container = *containerView();
  photoImageView()->setHidden(true);
  // The inherited photo view stays hidden and only lends its frame to the avatar, so the labels
  // can be aligned to the avatar's edges later.
  avatarView_ = std::make_shared<QVAvatarView>(photoImageView()->frame(),
                                               std::optional<std::string>("|Root|Avatar|AvatarMaskMidImageView"),
                                               ui::Point{0, 0}, 45);
  container.addSubview(avatarView_);

  // Wave, badge and arrow share one spot at the right. In an 85-point row the wave covers x 324 to
  // 340 from y 32.5, the badge starts at y 30 and ends at x 343, and the arrow ends at x 345. They
  // overlap, so their hidden flags must keep them from showing together.
  waveAnimationView_ =
      std::make_shared<QVWaveAnimationView>(ui::Rect{324, (rowHeight - 20) / 2, 16, 20}, UIColorRUXI::ruxiRedColor());
  container.addSubview(waveAnimationView_);
  badgeView_ = std::make_shared<QVBadgeButton>(ui::Rect{0, std::floor((rowHeight - 25) / 2), 25, 25},
                                               std::string_view("|Root|RSS|BadgeButton"));
  UIViewTools::setRight(*badgeView_, UIViewTools::right(*waveAnimationView_) + 3);
  container.addSubview(badgeView_);
  arrowImageView_ = std::make_shared<ui::ImageView>(ui::Rect{0, 0, 8, rowHeight});
  UIImageViewTheme::setThemeUIType(*arrowImageView_, "|Root|TableView|Front|ArrowAccessoryImageView");
  UIViewTools::setRight(*arrowImageView_, 345);
  container.addSubview(arrowImageView_);

  const double screenWidth = UIDeviceTools::screenWidth();
  deleteButton_ = addMenuDeleteButton({screenWidth + 65, 0, 65, rowHeight}, [this] { deleteButtonPressed(); });

  // The cell is not owned yet: its observer ends with it (the token).
  observers_.push_back(fnd::NotificationCenter::defaultCenter().observe(
      kQVCachedFilePlayStatus, [this](const fnd::Notification& n) { updateCellItemPlayState(n); }));
}

QVOfflinePersonCell::~QVOfflinePersonCell() = default;

// Null when the cell holds no item or one of another type; the callers check for that before using
// the person.
std::shared_ptr<QVOfflinePersonCellItem> QVOfflinePersonCell::personCellItem() const {
  return std::dynamic_pointer_cast<QVOfflinePersonCellItem>(cellItem());
}

void QVOfflinePersonCell::itemDidSet(const std::shared_ptr<FWTableCellItem>& item) {
  QVSubtitleCell::itemDidSet(item);
  auto& title = *defaultTitleLabel();
  UILabelTheme::setThemeUIType(title, "|Root|RSS|PersonTitleLabel");
  const double left = UIViewTools::right(*avatarView_) + 10;
  const double itemWidth = item ? item->cellWidth() : UIDeviceTools::screenWidth();
  // Subtracting left makes the title end 50 points before the row's right edge wherever the avatar
  // ends: at a width of 375 it stops at x 325.
  title.setFrame({left, UIViewTools::top(*avatarView_) + 4, itemWidth - 50 - left, ceilLineHeight(title)});
  auto& detail = *defaultSubtitleLabel2();
  UILabelTheme::setThemeUIType(detail, "|Root|RSS|PersonDetailLabel");
  detail.setFrame({left, 0, UIViewTools::width(title), ceilLineHeight(detail)});
  // The y of 0 above is provisional. The height has to be set first, because the label is then
  // moved by its bottom edge, to 1 point above the avatar's.
  UIViewTools::setBottom(detail, UIViewTools::bottom(*avatarView_) - 1);
}

void QVOfflinePersonCell::setItem(const std::shared_ptr<FWTableCellItem>& item) {
  QVSubtitleCell::setItem(item);
  setAccessoryView(nullptr);
  auto it = std::dynamic_pointer_cast<QVOfflinePersonCellItem>(item);
  auto person = it ? it->personItem() : nullptr;
  if (!person) return;
  // Filling a row asks only for the local image; showAvatarOnTableIndexPath makes the general
  // image request separately.
  avatarView_->avatarImageView()->loadLocalImageWithImageUrl(person->avatarUrlM());
  defaultTitleLabel()->setText(person->name().value_or(""));
  defaultSubtitleLabel2()->setText(fnd::format("已缓存%d条Ruxi", static_cast<int>(it->totalDownloadCount())));
  // Must precede updatePlayState, which hides the badge when its text is "0".
  badgeView_->setBadgeCount(it->unreadCount());
  // Resets the arrow for a reused cell, since updatePlayState can hide it but does not bring it
  // back.
  arrowImageView_->setHidden(it->unreadCount() != 0);
  if (it->playingState()) {
    updatePlayState(3);
    arrowImageView_->setHidden(true);
  } else {
    updatePlayState(1);
  }
}

void QVOfflinePersonCell::showAvatarOnTableIndexPath(FWTableView&, const ui::IndexPath&) {
  auto it = personCellItem();
  auto person = it ? it->personItem() : nullptr;
  if (person) avatarView_->avatarImageView()->loadImageWithImageUrl(person->avatarUrlM());
}

// The argument decides only whether the wave moves; whether it shows depends on the author of the
// player's last post. With 2 unread posts and another author's post played last, the wave is
// hidden and the badge stays, even for state 3. If either author id is missing, there is no match
// and no wave.
void QVOfflinePersonCell::updatePlayState(unsigned playState) {
  auto it = personCellItem();
  auto person = it ? it->personItem() : nullptr;
  auto last = QVTFeedPlayer::getInstance()->lastPlayingPostItem();
  const auto lastAuthor = last && last->author() ? last->author()->qvId() : std::nullopt;
  const bool waveShown = person && lastAuthor && person->qvId() && *lastAuthor == *person->qvId();
  waveAnimationView_->setHidden(!waveShown);
  badgeView_->setHidden(waveShown || badgeView_->badgeString() == "0");
  // Stopped first in each case, so that a state other than 3 leaves the wave still and 3 starts it
  // afresh.
  waveAnimationView_->stopAnimation();
  if (playState == 3) waveAnimationView_->beginAnimation();
  if (waveShown) arrowImageView_->setHidden(true);
}

// The notification carries the changed database row and reaches this cell whichever author it
// concerns, so rows of other authors are dropped here. The stored author id may be text or a
// number and is turned into text before it is compared with the person's id.
void QVOfflinePersonCell::updateCellItemPlayState(const fnd::Notification& n) {
  auto it = personCellItem();
  auto person = it ? it->personItem() : nullptr;
  auto row = n.userInfo[kQVCachedFilePlayStatus].objectAs<CachedPost>();
  if (!person || !row) return;
  const auto authorId = items::textOrWholeNumberOf(row->authorId());
  if (authorId && person->qvId() && *authorId == *person->qvId())
    updatePlayState(static_cast<unsigned>(items::integerOf(row->playStatus())));
}

void QVOfflinePersonCell::deleteButtonPressed() {
  // The name must match the selector that QVOfflinePersonsViewController registers, or the tap
  // will not reach its offlinePersonCellDelete.
  reportSelectorAction(deleteButton_, ui::ControlEvent::TouchUpInside, fnd::Value(), "offlinePersonCellDelete:");
}
