/*
 * Draws one person row from its item and reports taps on the relation button. The constructor
 * builds the fixed subviews once, while the detail label, follower count and relation button are
 * made when first asked for. setItem then rewrites text, frames and visibility on each call, and
 * its order matters: the name is placed from the avatar, the detail from the name, the source icon
 * from the detail and the spinner from the button. Avatars come from the local cache in setItem
 * and from the network in showAvatarOnTableIndexPath.
 */
#include "Class/Controllers/Profile/QVPersonCell.h"

#include "Class/Controllers/Profile/QVPersonCellItem.h"
#include "Class/Controllers/Profile/QVPersonNameLabel.h"
#include "Class/Controllers/Profile/QVRelationOperationButton.h"
#include "Class/Controllers/RUXI-Common/QVAvatarView.h"
#include "Class/Controllers/RUXI-Common/QVFlatSwitch.h"
#include "Class/RUXI-Common/Images/QVTImageView.h"
#include "Class/RUXI-Common/Items/QVPersonItem.h"
#include "Class/RUXI-Common/Lists/FWTableView.h"
#include "Platform/UI/ActivityIndicatorView.h"
#include "Platform/UI/Image.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/Label.h"
#include "QVCore/VyCore/Core/Categories/NSString+Tools.h"
#include "QVCore/VyCore/Core/Categories/NSString+VyLabelHeight.h"
#include "QVCore/VyCore/Core/Categories/UIButton+HitTestEdgeInsets.h"
#include "QVCore/VyCore/Core/Categories/UIDevice+Tools.h"
#include "QVCore/VyCore/Core/Categories/UIView+Tools.h"
#include "QVCore/VyCore/Core/Theme/UIColor+RUXI.h"
#include "QVCore/VyCore/Core/Theme/UIColor+Theme.h"
#include "QVCore/VyCore/Core/Theme/UIView+Theme.h"

QVPersonCell::QVPersonCell(long style, const std::string& reuseIdentifier, const std::shared_ptr<FWTableCellItem>& item)
    : QVRXSwipeCell(style, reuseIdentifier, item) {
  auto& container = containerView();
  // The container starts 40 points left of the cell, so x 55 puts the avatar 15 points inside the
  // visible row, with its right edge at 100 in container coordinates.
  avatarView_ = std::make_shared<QVAvatarView>(ui::Rect{55, 15, 45, 45},
                                               std::string("|Root|Avatar|AvatarMaskMidImageView"), ui::Point{}, 45);
  nameTitleLabel_ = std::make_shared<QVPersonNameLabel>(ui::Rect{}, true);
  nameTitleLabel_->setThemeUIType(QVPersonCellItem::kNameLabelType);
  UIViewTools::setLeft(*nameTitleLabel_, UIViewTools::right(*avatarView_) + 8);
  weiboVerifiedImageView_ = std::make_shared<ui::ImageView>();
  UIImageViewTheme::setThemeUIType(*weiboVerifiedImageView_, "|Root|Profile|WeiboVerifiedImageView");
  weiboVerifiedImageView_->setHidden(true);
  qqWeiboVerifiedImageView_ = std::make_shared<ui::ImageView>();
  UIImageViewTheme::setThemeUIType(*qqWeiboVerifiedImageView_, "|Root|Profile|QQWeiboVerifiedImageView");
  qqWeiboVerifiedImageView_->setHidden(true);
  userSourceImageView_ = std::make_shared<ui::ImageView>();
  userSourceImageView_->setHidden(true);
  // The spinner is left out of the view list below; setItem adds it to the container only while
  // the item asks for it.
  spinner_ = std::make_shared<ui::ActivityIndicatorView>(ui::ActivityIndicatorStyle::Gray);
  spinner_->setContentMode(ui::ContentMode::Center);
  for (const std::shared_ptr<ui::View>& v : std::initializer_list<std::shared_ptr<ui::View>>{
           avatarView_, nameTitleLabel_, weiboVerifiedImageView_, qqWeiboVerifiedImageView_, userSourceImageView_})
    container->addSubview(v);
}

QVPersonCell::~QVPersonCell() = default;

// Made on first access with no height, because setItem gives it its real frame. The returned
// reference is to the member itself, so it is valid only as long as the cell.
const std::shared_ptr<ui::Label>& QVPersonCell::signatureLabel() {
  if (!signatureLabel_) {
    signatureLabel_ = std::make_shared<ui::Label>(ui::Rect{40, 0, UIDeviceTools::screenWidth() - 120, 0});
    containerView()->addSubview(signatureLabel_);
  }
  return signatureLabel_;
}

// Starts hidden, and setItem avoids calling this for rows that need no count, so ordinary rows do
// not pay for the extra label.
const std::shared_ptr<ui::Label>& QVPersonCell::followerCountLabel() {
  if (!followerCountLabel_) {
    followerCountLabel_ = std::make_shared<ui::Label>(ui::Rect{220, 30, 90, 20});
    UILabelTheme::setThemeUIType(*followerCountLabel_, "|Root|Search|PostsCountLabel");
    followerCountLabel_->setHidden(true);
    containerView()->addSubview(followerCountLabel_);
  }
  return followerCountLabel_;
}

const std::shared_ptr<QVRelationOperationButton>& QVPersonCell::operationButton() {
  if (!operationButton_) {
    operationButton_ = std::make_shared<QVRelationOperationButton>(ui::Rect{}, false);
    // The button is the cell's own: it cannot outlive it.
    operationButton_->addTarget(
        nullptr, "operationButtonPressed:", [this](const fnd::ObjectRef& sender) { operationButtonPressed(sender); },
        ui::ControlEvent::TouchUpInside);
    // Starts transparent so that the first appearance can fade in; setItem raises the alpha to 1,
    // at once or animated.
    operationButton_->setAlpha(0);
    containerView()->addSubview(operationButton_);
  }
  return operationButton_;
}

long QVPersonCell::operationTypeFromPersonItem(const QVPersonCellItem& item) {
  auto person = item.personItem();
  // A row without a person counts as not followed and gives the follow tag. Blocking is not looked
  // at here; setItem puts the unblock tag first.
  return person && person->followed() ? kUnfollowTag : kFollowTag;
}

void QVPersonCell::operationButtonPressed(const fnd::ObjectRef&) {
  // Carries no value of its own: the receiver tells the action from the tag that setItem last put
  // on the button.
  reportPlainAction(operationButton_, ui::ControlEvent::TouchUpInside, fnd::Value());
}

void QVPersonCell::setItem(const std::shared_ptr<FWTableCellItem>& item) {
  QVRXSwipeCell::setItem(item);
  // Another kind of item, or one without a person, ends the method here, so the code below uses
  // both pointers unchecked.
  auto it = std::dynamic_pointer_cast<QVPersonCellItem>(item);
  auto person = it ? it->personItem() : nullptr;
  if (!it || !person) return;
  const double w = UIDeviceTools::screenWidth();
  const double cellWidth = it->cellWidth() > 0 ? it->cellWidth() : w;
  const bool followerMode = it->showFollowerCountLabel();
  const bool blocked = person->blocking();
  // Both accessors create their view on first use, so each person row has a button and a detail
  // label from here on, even if they stay hidden.
  auto& button = operationButton();
  auto& detail = signatureLabel();

  // A hidden button starts transparent, so that it can fade in.
  if (button->isHidden()) button->setAlpha(0);

  // Name: beside the avatar, as high as the avatar without a detail line.
  const std::string detailText = it->signatureString().value_or("");
  // An unset text with the line switched on still counts as shown and keeps its space, while a
  // text that is set but empty does not, and the name then takes the full avatar height.
  const bool detailShown = it->showSignature() && !(it->signatureString() && NSStringTools::isEmptyString(detailText));
  const double avatarTop = UIViewTools::top(*avatarView_);
  const double avatarHeight = UIViewTools::height(*avatarView_);
  // Blocked people and follower-count rows leave more room at the right: on a 320-point screen the
  // text gets 158 points instead of 190.
  const double textWidth = blocked || followerMode ? w - 162 : w - 130;
  nameTitleLabel_->setShowVerified(person->verified());
  nameTitleLabel_->setFrame({UIViewTools::right(*avatarView_) + 8, detailShown ? avatarTop - 2 : avatarTop, textWidth,
                             detailShown ? it->nameHeight() : avatarHeight});
  nameTitleLabel_->setText(person->name().value_or(""));
  const double detailHeight = detailShown ? it->signatureHeight() : 0;
  const double nameHeight = UIViewTools::height(*nameTitleLabel_);
  // Centres name and detail as one block against the avatar. With a name of 20, a detail of 15 and
  // the gap of 3, 38 is less than 45, so the top moves to 15 + 3.5 = 18.5. Without a detail the
  // name is already 45 high and stays where it is.
  if (nameHeight + detailHeight + 3 < avatarHeight)
    UIViewTools::setTop(*nameTitleLabel_, avatarTop + (avatarHeight - nameHeight - detailHeight - 3) / 2);

  // Detail line under the name.
  detail->setHidden(!it->showSignature());
  UILabelTheme::setThemeUIType(*detail,
                               followerMode ? QVPersonCellItem::kTripleLineSignatureType : it->signatureThemeUIType());
  detail->setText(detailText);
  // In follower-count mode the detail ends before the count: with a cell of 320, a count 60 wide
  // and the avatar's right edge at 100, it gets 320 - 60 - 100 + 2 = 162 points.
  const double detailWidth =
      followerMode ? cellWidth - it->followerCountLabelWidth() - UIViewTools::right(*avatarView_) + 2 : textWidth;
  // Must follow the centring above, since it reads the name's final bottom edge; the 3 is the same
  // gap the centring allowed for.
  detail->setFrame({UIViewTools::left(*nameTitleLabel_), UIViewTools::bottom(*nameTitleLabel_) + 3, detailWidth,
                    it->signatureHeight()});
  // Set after the theme style so that this colour is the last one applied.
  if (it->showSignature()) detail->setTextColor(UIColorRUXI::ruxiDarkGrayColor());

  // Follower count, in follower-count mode only.
  const bool countShown = followerMode && person->followerCount() != 0;
  // A label that already exists has to be updated even when no count is due, or a reused cell
  // would go on showing the previous person's count.
  if (countShown || followerCountLabel_) {
    auto& count = followerCountLabel();
    count->setHidden(!countShown);
    if (countShown) {
      count->setText(QVPersonCellItem::followerCountText(person->followerCount()));
      // Only the centre moves; the label keeps its 90 by 20 size. With a container of 420 (screen
      // 320) the centre is at 300, which is 260 in the cell.
      count->setCenter({it->containerWidth() - 120, it->cellHeight() / 2});
    }
  }

  // Source icon at the name's left, the detail moved right of it.
  userSourceImageView_->setHidden(!it->showSourceIcon());
  if (it->showSourceIcon()) {
    userSourceImageView_->setImage(ui::Image::imageNamed(it->sourceIconImageName().value_or("")));
    // The icon needs its size before it is centred on the detail line, and the detail's frame must
    // already be set.
    userSourceImageView_->sizeToFit();
    UIViewTools::setLeft(*userSourceImageView_, UIViewTools::left(*nameTitleLabel_));
    UIViewTools::setMiddleY(*userSourceImageView_, UIViewTools::middleY(*detail));
    // Makes room for the icon by shifting the detail from 108 to 123; its width is unchanged.
    UIViewTools::setLeft(*detail, UIViewTools::left(*nameTitleLabel_) + 15);
  }

  // Avatar: from the image cache only; the visible rows load from the network.
  avatarView_->avatarImageView()->loadLocalImageWithImageUrl(person->avatarUrlM());
  avatarView_->setVerifiedMarkerType(static_cast<unsigned>(it->verifiedMarkerType()));

  // Relation button at the right end; the wide unblock button further left.
  button->setHidden(it->operationButtonHidden() || it->showSpinner());
  button->setFrame({0, 0, 30, 30});
  button->setUIWithPersonItem(person);
  UIViewTools::setMiddleY(*button, UIViewTools::middleY(*avatarView_));
  // The 40 cancels the container's offset. In a 320-point cell the left edge is 305, or 265 as
  // seen in the cell; for a blocked person it is 277, or 237 in the cell.
  UIViewTools::setLeft(*button, blocked ? cellWidth + 40 - 45 - 38 : cellWidth + 40 - 45 - 10);
  // Written on every pass because the follow state may have changed since the last one; blocking
  // wins over following.
  button->setTag(blocked ? kUnblockTag : operationTypeFromPersonItem(*it));
  // Negative insets enlarge the touch area by 20 points on each side, so a 30 by 30 button answers
  // within 70 by 70.
  UIButtonHitTestEdgeInsets::setHitTestEdgeInsets(*button, ui::EdgeInsets{-20, -20, -20, -20});

  // Spinner in the button's place while a relation request runs.
  if (it->showSpinner()) {
    // Copies the frame after the button has been placed; hiding the button does not affect its
    // frame.
    spinner_->setFrame(button->frame());
    if (spinner_->superview().get() != containerView().get()) containerView()->addSubview(spinner_);
    spinner_->startAnimating();
  } else {
    // Also runs for rows that had no spinner, so that a reused cell does not keep one from an
    // earlier request.
    spinner_->stopAnimating();
    spinner_->removeFromSuperview();
  }

  // Microblog verification icons after the name, hidden until a screen shows them.
  double nameWidth = NSStringVyLabelHeight::widthWithFontConstrainedheight(
      nameTitleLabel_->text(), nameTitleLabel_->font(), UIViewTools::height(*nameTitleLabel_));
  // Room for the verified icon that the name label draws after the text.
  if (person->verified()) nameWidth += 25;
  // A verified name 60 points wide gives 60 + 25 + 100 + 24 = 209.
  const double iconLeft = nameWidth + UIViewTools::right(*avatarView_) + 24;
  if (person->verifiedByWeibo() && person->verifiedByQQWeibo()) {
    UIViewTools::setLeft(*weiboVerifiedImageView_, iconLeft);
    UIViewTools::setLeft(*qqWeiboVerifiedImageView_, UIViewTools::right(*weiboVerifiedImageView_) + 20);
  } else if (person->verifiedByWeibo()) {
    UIViewTools::setLeft(*weiboVerifiedImageView_, iconLeft);
  } else if (person->verifiedByQQWeibo()) {
    UIViewTools::setLeft(*qqWeiboVerifiedImageView_, iconLeft);
  }
  UIViewTools::setMiddleY(*weiboVerifiedImageView_, UIViewTools::middleY(*nameTitleLabel_));
  UIViewTools::setMiddleY(*qqWeiboVerifiedImageView_, UIViewTools::middleY(*nameTitleLabel_));
  // Hidden again on every pass, so a screen that wants these icons must reveal them after setItem.
  weiboVerifiedImageView_->setHidden(true);
  qqWeiboVerifiedImageView_->setHidden(true);

  // Fade-in of a shown button.
  if (it->shouldFadeInOperationButton()) {
    // The block holds the button weakly, so a pending animation does not keep it alive.
    std::weak_ptr<QVRelationOperationButton> weakButton = button;
    ui::View::animate(kFadeInDuration, [weakButton] {
      if (auto b = weakButton.lock()) b->setAlpha(1);
    });
  } else if (!button->isHidden()) {
    // Without a fade the alpha must be raised here, as a new or previously hidden button is still
    // at 0.
    button->setAlpha(1);
  }
}

// Takes the person from the table's item at the index path, not from what the cell last drew; a
// path without a person item loads nothing.
void QVPersonCell::showAvatarOnTableIndexPath(FWTableView& table, const ui::IndexPath& indexPath) {
  auto it = std::dynamic_pointer_cast<QVPersonCellItem>(table.itemForIndexPath(indexPath));
  auto person = it ? it->personItem() : nullptr;
  if (!person) return;
  avatarView_->avatarImageView()->loadImageWithImageUrl(person->avatarUrlM());
}

void QVPersonCell::setHighlighted(bool highlighted, bool animated) {
  QVRXSwipeCell::setHighlighted(highlighted, animated);
  // Highlighting a table cell can alter the backgrounds of its subviews, so the avatar's
  // placeholder colour is put back after the base call.
  avatarView_->setBackgroundColor(UIColorTheme::imagePlaceholderColor());
}
