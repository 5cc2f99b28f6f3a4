/*
 * Builds the own profile header and fills it from the signed-in account. The constructor makes the
 * views, layoutSubviews fits them to the header's size, and loadSource sets the signature height,
 * the person and the four counters. Taps on the info view come in through avatarPressed and taps
 * on the counters through qvOperationCollectionViewPressWithType; both pass them to the weakly
 * held delegate. loadSource also connects the counter row to this view, so it has to run before
 * counter taps can arrive.
 */
#include "Class/Controllers/Profile/QVMyProfileHeaderCollectionReusableView.h"

#include <algorithm>
#include <cmath>

#include "Class/Controllers/Profile/QVMyProfileInfoView.h"
#include "Class/Controllers/RUXI-Common/QVAvatarView.h"
#include "Class/Controllers/RUXI-Common/QVOperationCollectionCellItem.h"
#include "Class/RUXI-Common/Items/QVPersonItem.h"
#include "Class/RUXI-network/WebServicesCore/WSQVAccountItem.h"
#include "Platform/Foundation/Format.h"
#include "Platform/UI/Color.h"
#include "Platform/UI/Font.h"
#include "Platform/UI/Label.h"
#include "QVCore/VyCore/Core/Categories/UIDevice+Tools.h"
#include "QVCore/VyCore/Core/Categories/UIView+Tools.h"
#include "QVCore/VyCore/Core/Theme/FWThemeCenter.h"
#include "QVCore/VyCore/Core/Theme/NSString+Theme.h"

QVMyProfileHeaderCollectionReusableView::QVMyProfileHeaderCollectionReusableView(const ui::Rect& frame)
    : ui::CollectionReusableView(frame) {
  // Made before the layout sizes it: the header's one size.
  const double w = frame.width() > 0 ? frame.width() : UIDeviceTools::screenWidth();
  const double h = frame.height() > 0 ? frame.height() : kHeight;
  groundView_ = std::make_shared<ui::View>(ui::Rect{0, 0, w, h});
  groundView_->setBackgroundColor(ui::Color::gray(0.902));
  backGroundImageView_ = std::make_shared<ui::View>(ui::Rect{0, 6, w, h - 12});
  backGroundImageView_->setBackgroundColor(ui::Color::whiteColor());
  groundView_->addSubview(backGroundImageView_);
  // Added first, so the grey ground and its white panel lie behind the info view and the counters.
  addSubview(groundView_);
  profileInfoView_ = std::make_shared<QVMyProfileInfoView>(ui::Rect{0, 0, w, 100});
  // The views are the header's own: they cannot outlive it.
  UIViewVyTouch::addTapActionTarget(
      *profileInfoView_, [this](const fnd::ObjectRef&) { avatarPressed(); }, nullptr, "avatarButtonPressed:");
  UIViewVyTouch::addTapActionTarget(
      *profileInfoView_->avatarView(), [this](const fnd::ObjectRef&) { avatarPressed(); }, nullptr,
      "avatarButtonPressed:");
  addSubview(profileInfoView_);
  // The row ends where the white panel ends: with h = 162 it spans y = 106 to 156, and the panel 6
  // to 156. layoutSubviews repeats this sum, so change both together.
  bottomView_ = std::make_shared<QVOperationCollectionView>(ui::Rect{0, h - 6 - 50, w, 50}, 4);
  bottomView_->setAutoresizingMask(ui::Autoresizing::FlexibleTopMargin);
  bottomView_->setChangeColor(true);
  addSubview(bottomView_);
}

void QVMyProfileHeaderCollectionReusableView::layoutSubviews() {
  ui::CollectionReusableView::layoutSubviews();
  const double w = UIViewTools::width(*this);
  const double h = UIViewTools::height(*this);
  groundView_->setFrame({0, 0, w, h});
  backGroundImageView_->setFrame({0, 6, w, h - 12});
  // Only the width follows the header; the height depends on the signature and is set by
  // loadSource.
  UIViewTools::setWidth(*profileInfoView_, w);
  bottomView_->setFrame({0, h - 6 - 50, w, 50});
}

void QVMyProfileHeaderCollectionReusableView::avatarPressed() {
  // The delegate is held weakly, so a tap after it is gone does nothing.
  if (auto d = delegate()) d->qvMyProfileHeaderAvatarButtonPressed();
}

void QVMyProfileHeaderCollectionReusableView::loadSource() {
  // shared_from_this does not work in the constructor, so the row is connected here, and before
  // the account check so that it happens without a user too.
  bottomView_->setDelegate(std::dynamic_pointer_cast<QVOperationCollectionViewDelegate>(shared_from_this()));
  auto account = WSQVAccountItem::getInstance();
  auto me = account->myselfPersonItem();
  // With nobody signed in, the header keeps what it showed before.
  if (!me) return;
  // The signature takes at most six lines.
  const char* type = "|Root|Profile|SignatureLabel";
  auto font = FWThemeCenter::getInstance()->fontOfThemeType(type);
  // Rounded up so that six lines of a fractional height are not cut; without a theme font a line
  // counts as 17 points.
  const double lineHeight = font ? std::ceil(font->lineHeight()) : 17;
  const double signatureHeight = std::min(
      NSStringTheme::heightWithThemeUITypeConstrainedWidth(me->signature().value_or(""), type, kSignatureWidth),
      kSignatureMaxLines * lineHeight);
  UIViewTools::setHeight(*profileInfoView_->signatureLabel(), signatureHeight);
  // Follows the capped signature: at 17 points a line, a measured 136 becomes 102, and the info
  // view gets 102 + 103 + 10 = 215.
  UIViewTools::setHeight(*profileInfoView_, signatureHeight + 103 + 10);
  profileInfoView_->updateWithPersonItem(me);

  // The second argument is the code that comes back in qvOperationCollectionViewPressWithType, so
  // these numbers and its cases must agree.
  auto counter = [](int64_t count, uint64_t type) {
    return QVOperationCollectionCellItem::itemWithTitle(fnd::format("%ld", static_cast<long>(count)), type);
  };
  auto followers = counter(me->followerCount(), 2);
  // setFollowerMessageCount only stores the number; the badge shows it after the next loadSource,
  // and a count below 1 sets none.
  if (followerMessageCount_ >= 1)
    followers->badageString = fnd::format("%ld", static_cast<long>(followerMessageCount_));
  bottomView_->reloadWithItems({counter(account->postCount(), 0), counter(me->followingCount(), 1), followers,
                                counter(me->totalPlayedCount(), 3)});
}

void QVMyProfileHeaderCollectionReusableView::qvOperationCollectionViewPressWithType(uint64_t type) {
  // The locked pointer keeps the delegate alive until its handler returns.
  auto d = delegate();
  if (!d) return;
  switch (type) {
    case 0: d->qvMyProfileHeaderRuxiButtonPressed(); break;
    case 1: d->qvMyProfileHeaderfollowingButtonPressed(); break;
    case 2: d->qvMyProfileHeaderfollowerButtonPressed(); break;
    default: break;
  }
}
