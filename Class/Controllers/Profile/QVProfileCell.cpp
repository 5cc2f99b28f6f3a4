/*
 * Draws the header row of a profile and turns taps on its parts into cell actions. The constructor
 * builds the subviews once from the row's size; setItem then fills them from the person and places
 * the centre block by the heights that QVProfileCellItem worked out beforehand. Taps arrive
 * through closures or through the two delegate interfaces and end in reportPlainAction, for named
 * actions by way of reportNamed. The delegates are attached in setItem, so relation and counter
 * taps are reported only once the cell has been given an item.
 */
#include "Class/Controllers/Profile/QVProfileCell.h"

#include <string>
#include <vector>

#include "Class/Controllers/Profile/QVProfileCellItem.h"
#include "Class/Controllers/Profile/QVProfileInfoView.h"
#include "Class/Controllers/Profile/QVProfileVerifyView.h"
#include "Class/Controllers/RUXI-Common/QVAvatarView.h"
#include "Class/Controllers/RUXI-Common/QVOperationCollectionCellItem.h"
#include "Class/RUXI-Common/Images/QVTImageView.h"
#include "Class/RUXI-Common/Items/QVPersonItem.h"
#include "Platform/Foundation/Format.h"
#include "Platform/UI/Font.h"
#include "Platform/UI/Image.h"
#include "Platform/UI/Label.h"
#include "QVCore/VyCore/Core/Categories/NSString+RUXI.h"
#include "QVCore/VyCore/Core/Categories/UIDevice+Tools.h"
#include "QVCore/VyCore/Core/Categories/UIView+Tools.h"

namespace {
// Sent as the event of named and unnamed actions alike, so the receiver has to tell them apart by
// user info and control.
constexpr uint32_t kProfileCellTouchUpInside = 64;
}  // namespace

QVProfileCell::QVProfileCell(long style, const std::string& reuseIdentifier,
                             const std::shared_ptr<FWTableCellItem>& item)
    : QVDefaultCell(style, reuseIdentifier, item) {
  // Without a positive item width the screen's is used; without an item the row is a square.
  const double w = item && item->cellWidth() > 0 ? item->cellWidth() : UIDeviceTools::screenWidth();
  const double h = item ? item->cellHeight() : w;
  // Built at the row's size, so the counters' flexible top margin keeps them on its bottom.
  setFrame({0, 0, w, h});
  contentView()->setFrame({0, 0, w, h});

  backGroundImageView_ = std::make_shared<QVTImageView>(ui::Rect{0, 0, w, w}, false);
  backGroundImageView_->setNeedReset(false);
  backGroundImageView_->setLocalPlaceHolderImageFileName("profile_background");
  backGroundImageView_->setImage(ui::Image::imageNamed("profile_background"));
  backGroundImageView_->setContentMode(ui::ContentMode::ScaleAspectFit);
  UIViewVyTouch::addTapActionTarget(
      *backGroundImageView_, [this](const fnd::ObjectRef& sender) { reportNamed(sender, "bgButtonPressed:"); }, nullptr,
      "bgButtonPressed:");

  // Ends 10 points from the right edge: at a width of 320 it spans 110 to 310. setItem keeps the
  // same margin.
  relationView_ = std::make_shared<QVProfileRelationView>(ui::Rect{w - 200 - 10, 15, 200, 25});

  profileInfoView_ = std::make_shared<QVProfileInfoView>(ui::Rect{0, 65, w, 100});
  UIViewVyTouch::addTapActionTarget(
      *profileInfoView_, [this](const fnd::ObjectRef& sender) { reportNamed(sender, "bgButtonPressed:"); }, nullptr,
      "bgButtonPressed:");
  // The avatar view itself is reported as the control, whatever sender the tap brings.
  UIViewVyTouch::addTapActionTarget(
      *profileInfoView_->avatarView(),
      [this](const fnd::ObjectRef&) { reportNamed(profileInfoView_->avatarView(), "avatarButtonPressed:"); }, nullptr,
      "avatarButtonPressed:");
  profileInfoView_->verifyView()->addTargetRuxiVerifyAction(
      nullptr, [this](const fnd::ObjectRef& sender) { reportNamed(sender, "ruxiVerifiedButtonPressed:"); });

  ruxiVerifyInfoLabel_ = std::make_shared<ui::Label>(ui::Rect{0, 0, w, 13});
  ruxiVerifyInfoLabel_->setFont(ui::Font::systemFont(12));
  ruxiVerifyInfoLabel_->setTextAlignment(ui::TextAlignment::Center);
  ruxiVerifyInfoLabel_->setBackgroundColor(ui::Color::clearColor());
  ruxiVerifyInfoLabel_->setHidden(true);

  bottomView_ = std::make_shared<QVOperationCollectionView>(ui::Rect{0, h - 50, w, 50}, 4);
  bottomView_->setAutoresizingMask(ui::Autoresizing::FlexibleTopMargin);

  for (const auto& v : std::vector<std::shared_ptr<ui::View>>{backGroundImageView_, relationView_, profileInfoView_,
                                                              ruxiVerifyInfoLabel_, bottomView_})
    contentView()->addSubview(v);
}

QVProfileCell::~QVProfileCell() = default;

void QVProfileCell::setItem(const std::shared_ptr<FWTableCellItem>& item) {
  QVDefaultCell::setItem(item);
  // shared_from_this() needs an owning shared_ptr, which does not exist yet while the constructor
  // runs, so the delegates are set here.
  auto self = std::dynamic_pointer_cast<QVProfileCell>(shared_from_this());
  relationView_->setDelegate(self);
  bottomView_->setDelegate(self);
  auto header = std::dynamic_pointer_cast<QVProfileCellItem>(item);
  auto person = item ? item->as<QVPersonItem>() : nullptr;
  // Without a header item or a person the views keep what they last showed.
  if (!header || !person) return;
  const double w = UIViewTools::width(*backGroundImageView_);
  const double rowHeight = header->cellHeight();

  backGroundImageView_->loadImageWithImageUrl(person->bgUrl());

  relationView_->setHidden(person->isMyself());
  relationView_->setUIWithPersonItem(person);
  relationView_->setTag(person->blocking() ? 1 : 0);
  // Placed by its right edge after it is filled, so the margin holds whatever width the view has
  // by then.
  UIViewTools::setRight(*relationView_, w - 10);

  profileInfoView_->updateWithPersonItem(person);
  // The label must get its new height before the verify view is placed, because that view's top is
  // read from the label's bottom. Both heights come from the item, so the block drawn is the one
  // its offset decision was based on.
  UIViewTools::setHeight(*profileInfoView_->signatureLabel(), header->signatureHeight());
  UIViewTools::setHeight(*profileInfoView_, header->profileInfoHeight());
  UIViewTools::setTop(*profileInfoView_->verifyView(), UIViewTools::bottom(*profileInfoView_->signatureLabel()) + 5);
  // Back to the normal top first: a reused cell may still hold the raised position of an earlier
  // person.
  UIViewTools::setTop(*profileInfoView_, 65);

  ruxiVerifyInfoLabel_->setHidden(true);
  const std::string verifyInfo = person->verifyInfo().value_or("");
  if (person->verified() && !verifyInfo.empty()) {
    ruxiVerifyInfoLabel_->setHidden(false);
    // Raises the block by what the gap above the counters lacks to 30 points. With a row of 320
    // and a block of 198 the gap is 320 - 198 - 115 = 7, so the top becomes 65 - (30 - 7) = 42 and
    // the block ends at 240. The label then runs from 245 to 258, clear of the counters at 270.
    // Without verification text the block stays at 65, even if the item's flag is set.
    if (header->shouldOffSetInfoView())
      UIViewTools::setTop(*profileInfoView_, 65 - (30 - (rowHeight - header->profileInfoHeight() - 115)));
    UIViewTools::setTop(*ruxiVerifyInfoLabel_, UIViewTools::bottom(*profileInfoView_) + 5);
    ruxiVerifyInfoLabel_->setAttributedText(
        NSStringRUXI::attributeStringWithShadow(fnd::format("%@ %@", "认证信息: ", verifyInfo)));
  }

  bottomView_->reloadWithItems({
      QVOperationCollectionCellItem::itemWithTitle(fnd::format("%ld", person->postCount()), 0),
      QVOperationCollectionCellItem::itemWithTitle(fnd::format("%ld", person->followingCount()), 1),
      QVOperationCollectionCellItem::itemWithTitle(fnd::format("%ld", person->followerCount()), 2),
      QVOperationCollectionCellItem::itemWithTitle(fnd::format("%ld", person->totalPlayedCount()), 3),
  });
}

// Wraps the name in a string value as the user info, which the profile's list pages hand on to the
// root controller together with the control.
void QVProfileCell::reportNamed(const fnd::ObjectRef& control, const char* action) {
  reportPlainAction(control, kProfileCellTouchUpInside, fnd::Value(std::string(action)));
}

// The empty user info is what marks this button, as the cell's other actions carry a name.
void QVProfileCell::qvProfileRelationViewDelegateOperationButtonPressed() {
  reportPlainAction(relationView_, kProfileCellTouchUpInside, fnd::Value());
}

void QVProfileCell::qvProfileRelationViewDelegatePMButtonPressed() { reportNamed(relationView_, "pmButtonPressed:"); }

// Other counter types fall through and report nothing. The control here is the cell itself, not
// the counter view.
void QVProfileCell::qvOperationCollectionViewPressWithType(uint64_t type) {
  auto self = shared_from_this();
  if (type == QVOperationCollectionCellItem::kFollowing)
    reportNamed(self, "followingButtonPressed:");
  else if (type == QVOperationCollectionCellItem::kFollowers)
    reportNamed(self, "followerButtonPressed:");
}
