/*
 * Draws a person's header: avatar, name with verified mark, a line of counts, and the gift and
 * settings buttons. The constructor lays the views out from top to bottom, each placed from the
 * frame of the one above, then calls the two button getters, which create their buttons on first
 * use. setItem fills everything for a person and hides both buttons on the user's own header. The
 * avatar is first asked for locally, and in full when showAvatarOnTableIndexPath runs. Taps on the
 * avatar and the buttons are reported to the list.
 */
#include "Class/Controllers/Feeds/QVRSSUserDetailCell.h"

#include <cmath>

#include "Class/Controllers/Feeds/QVRSSUserDetailCellItem.h"
#include "Class/Controllers/RUXI-Common/QVAvatarView.h"
#include "Class/Controllers/RUXI-Common/QVCharactersView.h"
#include "Class/Controllers/RUXI-Common/QVUICharacter.h"
#include "Class/RUXI-Common/Images/QVTImageView.h"
#include "Class/RUXI-Common/Items/QVPersonItem.h"
#include "Platform/Foundation/Format.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/Control.h"
#include "Platform/UI/Font.h"
#include "Platform/UI/Image.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/TextMeasurer.h"
#include "QVCore/VyCore/Core/Categories/UIView+Tools.h"
#include "QVCore/VyCore/Core/Theme/UIView+Theme.h"

namespace {
constexpr const char* kCountsTheme = "|Root|Operation|PlainButton";
}  // namespace

QVRSSUserDetailCell::QVRSSUserDetailCell(long style, const std::string& reuseIdentifier,
                                         const std::shared_ptr<FWTableCellItem>& item)
    : QVDefaultCell(style, reuseIdentifier, item) {
  // Null for another kind of item; the name and the counts then start with height 0.
  auto header = std::dynamic_pointer_cast<QVRSSUserDetailCellItem>(item);
  width_ = item ? item->cellWidth() : 320;
  avatarView_ = std::make_shared<QVAvatarView>(ui::Rect{15, 30, 70, 70},
                                               std::optional<std::string>("|Root|Avatar|AvatarMaskLargeImageView"),
                                               ui::Point{0, 0}, 70);
  // The cell owns the avatar: the action cannot outlive it.
  UIViewVyTouch::addTapActionTarget(
      *avatarView_, [this](const fnd::ObjectRef&) { photoImageViewPressed(); }, nullptr, "photoImageViewPressed:");
  addSubview(avatarView_);

  const ui::Rect avatar = avatarView_->frame();
  // The avatar spans 30 to 100, so the name's top is at 110.
  nameLabel_ = std::make_shared<ui::Label>(ui::Rect{avatar.x(), avatar.maxY() + 10, QVRSSUserDetailCellItem::kNameWidth,
                                                    header ? header->authorNameHeight() : 0});
  UILabelTheme::setThemeUIType(*nameLabel_, "|Root|RSS|UserNameLabel");
  addSubview(nameLabel_);

  verifiedImageView_ = std::make_shared<ui::ImageView>(ui::Rect{0, 0, 25, 25});
  UIImageViewTheme::setThemeUIType(*verifiedImageView_, "|Root|Avatar|AvatarVerifiedMarkerImageViewMiddle");
  // Only the top is fixed here; the left edge depends on the name's fitted width and is set in
  // setItem.
  UIViewTools::setTop(*verifiedImageView_, nameLabel_->frame().y() - 2);
  addSubview(verifiedImageView_);

  const double nameLeft = nameLabel_->frame().x();
  // Inset equally on both sides: 320 - 2 * 15 = 290 points wide. The top comes from the name
  // height known at construction; setItem replaces the words but does not move this view.
  charactersView_ =
      std::make_shared<QVCharactersView>(ui::Rect{nameLeft, nameLabel_->frame().maxY() + 15, width_ - 2 * nameLeft,
                                                  header ? header->charactersViewHeight() : 0},
                                         3);
  charactersView_->lineHeight = 12;
  addSubview(charactersView_);

  giftButton();
  settingsButton();
}

// Creates, places and adds the button on the first call and returns the same one afterwards. It
// reads avatarView_ and width_, so the constructor must have set both before calling it.
const std::shared_ptr<ui::Button>& QVRSSUserDetailCell::giftButton() {
  if (giftButton_) return giftButton_;
  const double centreY = avatarView_->frame().midY();
  // Only the top and height of this frame last: the avatar's middle is at 65, so the button's top
  // is at 49. Its width and left edge are replaced below, once the title can be measured.
  giftButton_ = std::make_shared<ui::Button>(ui::Rect{width_ - 34 - 15, centreY - 16, 34, 34});
  giftButton_->setHitTestEdgeInsets({-10, -10, -10, -10});
  UIButtonTheme::setThemeUIType(*giftButton_, "|Root|Feeds|LikeRedButton");
  auto icon = ui::Image::imageNamed("gift_white_icon");
  giftButton_->setImage(icon, ui::ControlState::Normal);
  giftButton_->setImage(icon, ui::ControlState::Highlighted);
  const std::string title = "送礼物";
  giftButton_->setTitle(title, ui::ControlState::Normal);
  giftButton_->setImageEdgeInsets({0, 0, 0, 4});
  // As wide as its title at the button's height, and 40 more; its right 11 from the edge.
  auto font = giftButton_->titleLabel() ? giftButton_->titleLabel()->font() : nullptr;
  const double titleWidth =
      font ? std::ceil(ui::TextMeasurer::current().boundingSize(title, *font, {100000, 34}).width) : 0;
  UIViewTools::setWidth(*giftButton_, titleWidth + 40);
  // Follows setWidth because the left edge results from both. In a 320-point row a 40-point title
  // gives a width of 80, a right edge at 309 and a left edge at 229.
  UIViewTools::setRight(*giftButton_, width_ - 11);
  giftButton_->addTarget(
      nullptr, "rssUserDetailCellgiftButtonPressed:",
      [this](const fnd::ObjectRef&) {
        reportSelectorAction(giftButton_, ui::ControlEvent::TouchUpInside, fnd::Value(),
                             "rssUserDetailCellgiftButtonPressed:");
      },
      ui::ControlEvent::TouchUpInside);
  addSubview(giftButton_);
  return giftButton_;
}

// Created on first use like the gift button, and placed to its left.
const std::shared_ptr<ui::Button>& QVRSSUserDetailCell::settingsButton() {
  if (settingsButton_) return settingsButton_;
  const double centreY = avatarView_->frame().midY();
  // Goes through the getter, so the gift button exists and has its final width before its left
  // edge is read. With that edge at 229 this button starts at 229 - 34 - 10 = 185.
  const double giftLeft = giftButton()->frame().x();
  settingsButton_ = std::make_shared<ui::Button>(ui::Rect{giftLeft - 34 - 10, centreY - 16, 34, 34});
  settingsButton_->setHitTestEdgeInsets({-10, -10, -10, -10});
  UIButtonTheme::setThemeUIType(*settingsButton_, "|Root|Feeds|LikeGrayButton");
  settingsButton_->setImage(ui::Image::imageNamed("profile_more_btn"), ui::ControlState::Normal);
  settingsButton_->setImage(ui::Image::imageNamed("profile_more_btn_h"), ui::ControlState::Highlighted);
  settingsButton_->addTarget(
      nullptr, "rssUserDetailCellsettingsButtonPressed:",
      [this](const fnd::ObjectRef&) {
        reportSelectorAction(settingsButton_, ui::ControlEvent::TouchUpInside, fnd::Value(),
                             "rssUserDetailCellsettingsButtonPressed:");
      },
      ui::ControlEvent::TouchUpInside);
  addSubview(settingsButton_);
  return settingsButton_;
}

void QVRSSUserDetailCell::setItem(const std::shared_ptr<FWTableCellItem>& item) {
  QVDefaultCell::setItem(item);
  auto header = std::dynamic_pointer_cast<QVRSSUserDetailCellItem>(item);
  auto person = header ? header->personItem() : nullptr;
  // Without a person the views keep what they showed before.
  if (!person) return;
  nameLabel_->setText(person->name().value_or(""));
  // The name wraps within its full width, not within the width the last name was fitted to.
  UIViewTools::setWidth(*nameLabel_, QVRSSUserDetailCellItem::kNameWidth);
  nameLabel_->sizeToFit();
  // Must follow sizeToFit, which gives the label its final right edge: a name fitted to 80 points
  // from 15 ends at 95, and the mark starts at 97.
  UIViewTools::setLeft(*verifiedImageView_, nameLabel_->frame().maxX() + 2);
  verifiedImageView_->setHidden(!person->verified());

  // Every word gets the height the item computed for the whole line.
  const double height = header->charactersViewHeight();
  QVCharactersView::Row words;
  auto word = [&](const std::string& title, double margin) {
    auto c = std::make_shared<QVUICharacter>(title, kCountsTheme, height, 0, 0, 0, margin);
    words.push_back(c);
  };
  // A zero count is left out, so the line holds from none to three words, in a fixed order. With
  // 12 followers, no posts and 3400 plays it reads "12 粉丝" and "3400 播放".
  if (person->followerCount() != 0) word(fnd::format("%ld %@", static_cast<long>(person->followerCount()), "粉丝"), 9);
  if (person->postCount() != 0) word(fnd::format("%ld %@", static_cast<long>(person->postCount()), "Ruxi"), 6);
  if (person->totalPlayedCount() != 0)
    word(fnd::format("%lld %@", static_cast<long long>(person->totalPlayedCount()), "播放"), 6);
  // Called even with an empty list, so that a person without counts does not inherit the words of
  // the last one.
  charactersView_->setValuesWithCharacters(words);

  const bool own = person->isMyself();
  // Set both ways on each pass, since a cell that hid the buttons for the user's own header may
  // next show someone else.
  giftButton()->setHidden(own);
  settingsButton()->setHidden(own);
  avatarView_->avatarImageView()->loadLocalImageWithImageUrl(person->avatarUrlL());
}

// Takes the person from the cell's current item, not from one remembered by setItem, so a reused
// cell asks for the picture of the person it now shows.
void QVRSSUserDetailCell::showAvatarOnTableIndexPath(FWTableView&, const ui::IndexPath&) {
  auto header = std::dynamic_pointer_cast<QVRSSUserDetailCellItem>(cellItem());
  auto person = header ? header->personItem() : nullptr;
  if (person) avatarView_->avatarImageView()->loadImageWithImageUrl(person->avatarUrlL());
}

// Called by the avatar's tap action set in the constructor; the avatar view goes along as the
// control.
void QVRSSUserDetailCell::photoImageViewPressed() {
  reportSelectorAction(avatarView_, ui::ControlEvent::TouchUpInside, fnd::Value(),
                       "rssUserDetailCellPhotoPressedWithInfo:");
}
