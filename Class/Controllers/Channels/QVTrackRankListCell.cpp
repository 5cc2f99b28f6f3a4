/*
 * Lays out and fills one ranking row. The constructor builds the views once and fixes the avatar,
 * crown and score badge; setItem then places the rest from left to right for each record. The
 * order there matters: the mark's width limits the name, the name's bottom places the medals and
 * counts, and the medals' right edge starts the counts. Taps on the avatar and the name meet in
 * one method that reports to the list.
 */
#include "Class/Controllers/Channels/QVTrackRankListCell.h"

#include "Class/Controllers/Channels/QVTagTrackItem.h"
#include "Class/Controllers/Channels/QVTrackMedalsView.h"
#include "Class/Controllers/Channels/QVTrackRankListCellItem.h"
#include "Class/Controllers/Profile/QVProfileVerifyView.h"
#include "Class/Controllers/RUXI-Common/QVAvatarView.h"
#include "Class/RUXI-Common/Images/QVTImageView.h"
#include "Class/RUXI-Common/Items/QVPersonItem.h"
#include "Class/RUXI-Common/Lists/FWTableCellItem.h"
#include "Platform/UI/Control.h"
#include "Platform/Foundation/Format.h"
#include "Platform/UI/Image.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/Label.h"
#include "QVCore/VyCore/Core/Categories/UIDevice+Tools.h"
#include "QVCore/VyCore/Core/Categories/UIView+Tools.h"
#include "QVCore/VyCore/Core/Theme/UIView+Theme.h"

QVTrackRankListCell::QVTrackRankListCell(long style, const std::string& reuseIdentifier,
                                         const std::shared_ptr<FWTableCellItem>& item)
    : QVDefaultCell(style, reuseIdentifier, item) {
  // An item without a width or height falls back to the screen width and the row's standard
  // height, because the badge is placed from both.
  const double w = item && item->cellWidth() > 0 ? item->cellWidth() : UIDeviceTools::screenWidth();
  const double h = item && item->cellHeight() > 0 ? item->cellHeight() : QVTrackRankListCellItem::kHeight;

  avatarView_ = std::make_shared<QVAvatarView>(
      ui::Rect{15, 15, 45, 45}, std::optional<std::string>("|Root|Avatar|AvatarMaskMidImageView"), ui::Point{0, 0}, 45);
  UIViewVyTouch::addTapActionTarget(
      *avatarView_, [this](const fnd::ObjectRef&) { avatarViewPressed(); }, nullptr, "avatarViewPressed");

  crownImageView_ = std::make_shared<QVTImageView>(ui::Rect{0, 0, 27, 27}, false);
  // The crown overlaps the avatar's top right corner. The avatar spans 15 to 60 both ways, so the
  // crown's left is 60 - 20 = 40 and its bottom 15 + 15 = 30: it covers x 40 to 67 and y 3 to 30.
  UIViewTools::setLeft(*crownImageView_, UIViewTools::right(*avatarView_) - 20);
  UIViewTools::setBottom(*crownImageView_, UIViewTools::top(*avatarView_) + 15);
  crownImageView_->setBackgroundColor(ui::Color::clearColor());
  crownImageView_->setHidden(true);

  nameLabel_ = std::make_shared<ui::Label>(
      ui::Rect{UIViewTools::right(*avatarView_) + 10, UIViewTools::top(*avatarView_), 0, 0});
  // Sized to fit on every fill: one line, or a longer text would wrap in the last one's width.
  UILabelTheme::setThemeUIType(*nameLabel_, "|Root|Tag|TagOnlineListCellNameLabel");
  nameLabel_->setNumberOfLines(1);
  UIViewVyTouch::addTapActionTarget(
      *nameLabel_, [this](const fnd::ObjectRef&) { avatarViewPressed(); }, nullptr, "avatarViewPressed");

  verifyView_ = std::make_shared<QVProfileVerifyView>(ui::Rect{});
  verifyView_->setShowsMicroblogMarks(false);

  // Starts at the name's left edge with no width, so its right edge is already a usable starting
  // point for the counts.
  trackMedalsView_ = std::make_shared<QVTrackMedalsView>(ui::Rect{UIViewTools::left(*nameLabel_), 0, 0, 20});
  trackMedalsView_->setHidden(true);

  trackTimesLabel_ = std::make_shared<ui::Label>(ui::Rect{});
  UILabelTheme::setThemeUIType(*trackTimesLabel_, "|Root|Tag|TagOnlineListCellPlayStateLabel");
  trackTimesLabel_->setNumberOfLines(1);
  trackDaysLabel_ = std::make_shared<ui::Label>(ui::Rect{});
  UILabelTheme::setThemeUIType(*trackDaysLabel_, "|Root|Tag|TagOnlineListCellPlayStateLabel");
  trackDaysLabel_->setNumberOfLines(1);

  auto icon = ui::Image::imageNamed(kScoreIcon);
  scoreView_ = std::make_shared<ui::ImageView>(icon);
  // The right edge is 15 points in from the row's end. In a 320 x 75 row that puts it at 305, with
  // the middle at 37.5.
  UIViewTools::setRight(*scoreView_, w - 15);
  UIViewTools::setMiddleY(*scoreView_, h / 2);
  scoreCountLabel_ = std::make_shared<ui::Label>(ui::Rect{});
  UILabelTheme::setThemeUIType(*scoreCountLabel_, "|Root|Tag|TagTrackRankListCellScoreLabel");
  scoreCountLabel_->setNumberOfLines(1);
  // A child of the badge, so its position is in the badge's own coordinates and it moves with the
  // badge.
  scoreView_->addSubview(scoreCountLabel_);

  for (const auto& v :
       std::vector<std::shared_ptr<ui::View>>{avatarView_, crownImageView_, nameLabel_, verifyView_, trackMedalsView_,
                                              trackTimesLabel_, trackDaysLabel_, scoreView_})
    contentView()->addSubview(v);
}

void QVTrackRankListCell::setItem(const std::shared_ptr<FWTableCellItem>& item) {
  QVDefaultCell::setItem(item);
  // Cleared on each fill, ahead of the record check, so it holds for an item without a record too.
  setAccessoryView(nullptr);
  auto record = item ? item->as<QVTagTrackItem>() : nullptr;
  if (!record) return;
  const auto& person = record->userItem();

  // Avatar, and the current medal as the crown when it has a picture.
  avatarView_->avatarImageView()->loadImageWithImageUrl(person ? person->avatarUrlM() : std::nullopt);
  const auto& medal = record->tagmealItem();
  // A medal without a usable address hides the crown, so a reused cell does not show the medal of
  // the row it held before.
  const bool crown = medal && medal->url() && !medal->url()->empty();
  crownImageView_->setHidden(!crown);
  if (crown) crownImageView_->loadImageWithImageUrl(medal->url());

  // Only the product's own mark (a display option: the shared person keeps its flags).
  verifyView_->updateWithPersonItem(person);

  // The name, cut so that it and the mark end 10 points left of the score badge.
  nameLabel_->setText(person && person->name() ? *person->name() : std::string());
  nameLabel_->sizeToFit();
  // The 20 covers the 10 points between avatar and name and the 10 before the badge. With the
  // avatar ending at 60, the badge at 265 and a mark 20 wide, room is 265 - 20 - 60 - 20 = 165:
  // the name runs from 70 to 235 and the mark ends at 255. The mark must be filled before this, as
  // its width is part of the sum.
  const double room =
      UIViewTools::left(*scoreView_) - 20 - UIViewTools::right(*avatarView_) - UIViewTools::width(*verifyView_);
  // Only narrows: a short name keeps its fitted width, and the mark follows directly after it.
  if (UIViewTools::width(*nameLabel_) > room) UIViewTools::setWidth(*nameLabel_, room);
  UIViewTools::setLeft(*verifyView_, UIViewTools::right(*nameLabel_));
  UIViewTools::setMiddleY(*verifyView_, UIViewTools::middleY(*nameLabel_));

  // The medals held, then the counts after them.
  const size_t n = record->medalCount();
  // Space between medals and counts, needed only when there are medals.
  double gap = 0;
  if (n > 0) {
    trackMedalsView_->setHidden(false);
    // Each medal takes 20 points: three give a width of 60, from 70 to 130, and the counts then
    // start at 140.
    trackMedalsView_->setFrame(
        {UIViewTools::left(*nameLabel_), UIViewTools::bottom(*nameLabel_) + 5, static_cast<double>(n) * 20, 20});
    trackMedalsView_->setMedalsItemsWithItemWidth(record->medalArray(), 20);
    gap = 10;
  } else {
    trackMedalsView_->setHidden(true);
    // With no width the view's right edge falls back to the name's left edge, so the counts start
    // at 70, straight under the name.
    UIViewTools::setWidth(*trackMedalsView_, 0);
    trackMedalsView_->setMedalsItemsWithItemWidth(fnd::Value(), 20);
  }
  const double countsTop = UIViewTools::bottom(*nameLabel_) + 8;
  trackTimesLabel_->setText(fnd::format("签到:%ld次", static_cast<long>(record->tracks())));
  trackTimesLabel_->sizeToFit();
  // Sized by the call before, so only the origin is new here; the days label below needs this
  // label's final right edge.
  trackTimesLabel_->setFrame({UIViewTools::right(*trackMedalsView_) + gap, countsTop,
                              UIViewTools::width(*trackTimesLabel_), UIViewTools::height(*trackTimesLabel_)});
  trackDaysLabel_->setText(fnd::format("连续:%ld天", static_cast<long>(record->continueDays())));
  trackDaysLabel_->sizeToFit();
  // The 10 points here do not depend on the medals, as the times label always stands before this
  // one.
  trackDaysLabel_->setFrame({UIViewTools::right(*trackTimesLabel_) + 10, countsTop,
                             UIViewTools::width(*trackDaysLabel_), UIViewTools::height(*trackDaysLabel_)});

  // The score, centred on its badge (it may be wider than the badge).
  scoreCountLabel_->setText(fnd::format("%ld", static_cast<long>(record->score())));
  scoreCountLabel_->sizeToFit();
  // Half the badge's size is its centre in its own coordinates. Both lines follow the fitting,
  // because centring uses the label's new size.
  UIViewTools::setMiddleX(*scoreCountLabel_, UIViewTools::width(*scoreView_) / 2);
  UIViewTools::setMiddleY(*scoreCountLabel_, UIViewTools::height(*scoreView_) / 2);
}

// Both taps report the avatar view as the sender, so the list cannot tell a tap on the name from
// one on the avatar.
void QVTrackRankListCell::avatarViewPressed() {
  reportSelectorAction(avatarView_, ui::ControlEvent::TouchUpInside, fnd::Value(), kAvatarPressed);
}
