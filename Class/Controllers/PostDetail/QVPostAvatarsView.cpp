/*
 * Lays out a fixed row of avatar slots once, then fills them from a list of people. Both setters
 * keep their list and pass through fill, which loads the images and places the more button after
 * the last filled slot. Slots are found by tag rather than kept in a member, and the same tag
 * turns a tap back into a list index. Slot order and list order must therefore stay the same. Taps
 * are passed on to a weakly held delegate.
 */
#include "Class/Controllers/PostDetail/QVPostAvatarsView.h"

#include <cmath>

#include "Class/Controllers/RUXI-Common/QVAvatarView.h"
#include "Class/RUXI-Common/Images/QVTImageView.h"
#include "Class/RUXI-Common/Items/QVPersonItem.h"
#include "Class/RUXI-Common/Items/QVRelationItem.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/GestureRecognizer.h"
#include "Platform/UI/Image.h"
#include "Platform/UI/ImageView.h"
#include "QVCore/VyCore/Core/Categories/UIView+Tools.h"
#include "QVCore/VyCore/Core/Theme/UIView+Theme.h"

QVPostAvatarsView::QVPostAvatarsView(const ui::Rect& frame, long avatarMaxCount, bool avatarOnly)
    : ui::View(frame), avatarMaxCount_(avatarMaxCount) {
  setBackgroundColor(ui::Color::clearColor());
  setUserInteractionEnabled(true);
  const double h = bounds().height();
  for (long i = 0; i < avatarMaxCount_; ++i) {
    // Slots step 38 points and are centred vertically, rounded down to a whole point: in a strip
    // 45 high, slot 2 sits at x 76, y 7.
    auto avatar = std::make_shared<QVAvatarView>(
        ui::Rect{kAvatarStep * static_cast<double>(i), std::floor((h - kAvatarSide) / 2), kAvatarSide, kAvatarSide},
        std::optional<std::string>("|Root|Avatar|AvatarMaskSmallImageView"), ui::Point{0, 0}, kAvatarSide);
    avatar->setHidden(true);
    avatar->setTag(avatarTagWithIndex(i));
    avatar->layer().setMaskImage(ui::Image::imageNamed("avatar_mask_small_round"));
    avatar->setClipsToBounds(true);
    // The slots are the strip's own: they cannot outlive it.
    UIViewVyTouch::addTapActionTarget(
        *avatar, [this](const fnd::ObjectRef& sender) { avatarViewPressed(sender); }, nullptr, "avatarViewPressed:");
    addSubview(avatar);
  }
  // With avatarOnly both the arrow and the button stay null, and fill tests for that before
  // placing them.
  if (!avatarOnly) {
    arrowImageView_ = std::make_shared<ui::ImageView>(ui::Rect{0, 0, 8, h});
    UIImageViewTheme::setThemeUIType(*arrowImageView_, "|Root|TableView|Front|ArrowAccessoryImageView");
    UIViewTools::setRight(*arrowImageView_, bounds().width() - 10);
    addSubview(arrowImageView_);
    moreButton_ = std::make_shared<ui::Button>(ui::Rect{0, 0, 0, h});
    moreButton_->addTarget(
        nullptr, "moreButtonPressed:", [this](const fnd::ObjectRef& sender) { moreButtonPressed(sender); },
        ui::ControlEvent::TouchUpInside);
    addSubview(moreButton_);
  }
}

QVPostAvatarsView::~QVPostAvatarsView() = default;

std::shared_ptr<QVAvatarView> QVPostAvatarsView::avatarViewWithIndex(long index) {
  return std::dynamic_pointer_cast<QVAvatarView>(viewWithTag(avatarTagWithIndex(index)));
}

void QVPostAvatarsView::setRelationItems(const std::vector<std::shared_ptr<QVRelationItem>>& items, int64_t totalCount,
                                         bool localImage) {
  relationItems_ = items;
  std::vector<std::shared_ptr<QVPersonItem>> people;
  people.reserve(items.size());
  // A null relation becomes a null person instead of being skipped, so slot positions still match
  // relationItems_ when a tap is looked up.
  for (const auto& relation : items) people.push_back(relation ? relation->personItem() : nullptr);
  fill(people, totalCount, localImage);
}

void QVPostAvatarsView::setPersonItems(const std::vector<std::shared_ptr<QVPersonItem>>& items, int64_t totalCount,
                                       bool localImage) {
  personItems_ = items;
  fill(items, totalCount, localImage);
}

// Filling stops at the slot count or at the first slot that can't be found. A null person still
// takes a slot and loads with no URL.
void QVPostAvatarsView::fill(const std::vector<std::shared_ptr<QVPersonItem>>& people, int64_t totalCount,
                             bool localImage) {
  long filled = 0;
  double right = 0;
  for (const auto& person : people) {
    if (filled >= avatarMaxCount_) break;
    auto slot = avatarViewWithIndex(filled);
    if (!slot) break;
    slot->setHidden(false);
    std::optional<std::string> url = person ? person->avatarUrlS() : std::nullopt;
    if (localImage) {
      slot->avatarImageView()->loadLocalImageWithImageUrl(url);
    } else {
      slot->avatarImageView()->loadImageWithImageUrl(url);
    }
    right = UIViewTools::right(*slot);
    ++filled;
  }
  for (long i = filled; i < avatarTotalCount_; ++i) {
    if (auto slot = avatarViewWithIndex(i)) slot->setHidden(true);
  }
  if (arrowImageView_ && moreButton_) {
    UIViewTools::setLeft(*moreButton_, right);
    // The button covers the rest of the strip. With three people the last avatar ends at 2 * 38 +
    // 30 = 106, so a strip 320 wide gets a button 214 wide; with no people it spans the full
    // width.
    UIViewTools::setWidth(*moreButton_, bounds().width() - right);
    // Compares the total with the slots, not with the people passed in: with 5 slots a total of 5
    // hides the arrow and 6 shows it.
    const bool everybodyFits = avatarMaxCount_ >= totalCount;
    arrowImageView_->setHidden(everybodyFits);
    moreButton_->setHidden(arrowImageView_->isHidden());
    // Placed again because the width may have changed since the constructor ran.
    UIViewTools::setRight(*arrowImageView_, bounds().width() - 10);
  }
}

void QVPostAvatarsView::avatarViewPressed(const fnd::ObjectRef& sender) {
  auto d = delegate();
  auto recognizer = std::dynamic_pointer_cast<ui::GestureRecognizer>(sender);
  if (!d || !recognizer || !recognizer->view()) return;
  // Tags start at 10, so tag 12 means index 2, the third entry of the list. An index outside the
  // list ends the tap without a call.
  const long index = avatarIndexWithTag(recognizer->view()->tag());
  if (index < 0) return;
  std::shared_ptr<QVPersonItem> person;
  if (!relationItems_.empty()) {
    if (static_cast<size_t>(index) >= relationItems_.size()) return;
    const auto& relation = relationItems_[static_cast<size_t>(index)];
    person = relation ? relation->personItem() : nullptr;
  } else {
    if (static_cast<size_t>(index) >= personItems_.size()) return;
    person = personItems_[static_cast<size_t>(index)];
  }
  // The person can be null here, when the tapped entry or its relation held none, so a delegate
  // must allow for it.
  d->postAvatarsViewPersonItemDidPressed(*this, person);
}

void QVPostAvatarsView::moreButtonPressed(const fnd::ObjectRef&) {
  if (auto d = delegate()) d->postAvatarsViewMoreButtonDidPressed(*this, moreButton_);
}

void QVPostAvatarsView::likeButtonPressed(const fnd::ObjectRef&) {
  // likeButton_ is null until setLikeButton supplies one, and it is passed on as it stands.
  if (auto d = delegate()) d->postAvatarsViewLikeButtonDidPressed(*this, likeButton_);
}
