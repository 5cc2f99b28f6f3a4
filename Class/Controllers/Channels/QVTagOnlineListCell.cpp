/*
 * Shows one listener between two fixed pictures, the avatar at the left and the post's at the
 * right, with the name and play-state text fitted into the space between. The constructor places
 * the pictures and connects the taps; setItem fills the row and lays out the texts. Each tap
 * handler passes its own selector name to the list through reportSelectorAction.
 */
#include "Class/Controllers/Channels/QVTagOnlineListCell.h"

#include <cmath>
#include <vector>

#include "Class/Controllers/Channels/QVTagOnlineItem.h"
#include "Class/Controllers/Profile/QVProfileVerifyView.h"
#include "Class/Controllers/RUXI-Common/QVAvatarView.h"
#include "Class/RUXI-Common/Images/QVTImageView.h"
#include "Class/RUXI-Common/Items/QVPersonItem.h"
#include "Class/RUXI-Common/Lists/FWTableCellItem.h"
#include "Platform/UI/Control.h"
#include "Class/RUXI-Common/Items/QVPostItem.h"
#include "Platform/Foundation/Format.h"
#include "Platform/UI/Label.h"
#include "QVCore/VyCore/Core/Categories/UIDevice+Tools.h"
#include "QVCore/VyCore/Core/Categories/UIView+Tools.h"
#include "QVCore/VyCore/Core/Theme/UIView+Theme.h"

namespace {
// Treats an absent and an empty string alike, so an empty title falls through to the caption.
bool onlineFilled(const std::optional<std::string>& s) { return s && !s->empty(); }
}  // namespace

QVTagOnlineListCell::QVTagOnlineListCell(long style, const std::string& reuseIdentifier,
                                         const std::shared_ptr<FWTableCellItem>& item)
    : QVDefaultCell(style, reuseIdentifier, item) {
  const double w = item && item->cellWidth() > 0 ? item->cellWidth() : UIDeviceTools::screenWidth();
  avatarView_ = std::make_shared<QVAvatarView>(
      ui::Rect{15, 15, 45, 45}, std::optional<std::string>("|Root|Avatar|AvatarMaskMidImageView"), ui::Point{0, 0}, 45);
  // The tap handlers hold a plain this, so the views must not deliver taps after the cell is gone.
  UIViewVyTouch::addTapActionTarget(
      *avatarView_, [this](const fnd::ObjectRef&) { avatarViewPressed(); }, nullptr, "avatarViewPressed");

  nameLabel_ = std::make_shared<ui::Label>(
      ui::Rect{UIViewTools::right(*avatarView_) + 10, UIViewTools::top(*avatarView_), 0, 0});
  // Sized to fit on every fill: one line, or a longer text would wrap in the last one's width.
  UILabelTheme::setThemeUIType(*nameLabel_, "|Root|Tag|TagOnlineListCellNameLabel");
  nameLabel_->setNumberOfLines(1);

  verifyView_ = std::make_shared<QVProfileVerifyView>(ui::Rect{});
  verifyView_->setShowsMicroblogMarks(false);

  playStateLabel_ = std::make_shared<ui::Label>(ui::Rect{UIViewTools::left(*nameLabel_), 0, 0, 0});
  UILabelTheme::setThemeUIType(*playStateLabel_, "|Root|Tag|TagOnlineListCellPlayStateLabel");
  playStateLabel_->setNumberOfLines(1);
  UIViewVyTouch::addTapActionTarget(
      *playStateLabel_, [this](const fnd::ObjectRef&) { playStateLabelPressed(); }, nullptr, "playStateLabelPressed");

  // Keeps 15 points from the right edge: in a 320-point row it starts at 260. Its left edge also
  // bounds the texts, whether or not it is hidden.
  postTinyView_ =
      std::make_shared<QVTImageView>(ui::Rect{w - 15 - 45, UIViewTools::top(*avatarView_), 45, 45}, true, true);
  postTinyView_->setHidden(true);
  UIViewVyTouch::addTapActionTarget(
      *postTinyView_, [this](const fnd::ObjectRef&) { posTinyViewPressed(); }, nullptr, "posTinyViewPressed");

  for (const auto& v :
       std::vector<std::shared_ptr<ui::View>>{avatarView_, nameLabel_, verifyView_, playStateLabel_, postTinyView_})
    contentView()->addSubview(v);
}

std::string QVTagOnlineListCell::playStateText(const QVTagOnlineItem& entry) {
  // hasPost() is true only with a post present, which makes the dereference below valid.
  if (!entry.hasPost()) return kOnlineText;
  const auto& post = *entry.postItem();
  std::string what;
  if (onlineFilled(post.title())) {
    what = *post.title();
  } else if (onlineFilled(post.caption())) {
    // The listener's name is the last resort and needs only to be present; without one the format
    // is filled with an empty string.
    what = *post.caption();
  } else if (entry.userItem() && entry.userItem()->name()) {
    what = *entry.userItem()->name();
  }
  return fnd::format(kPlayingFormat, what);
}

void QVTagOnlineListCell::setItem(const std::shared_ptr<FWTableCellItem>& item) {
  QVDefaultCell::setItem(item);
  setAccessoryView(nullptr);
  auto entry = item ? item->as<QVTagOnlineItem>() : nullptr;
  // An item that holds no listener entry leaves the views unfilled.
  if (!entry) return;
  const auto& person = entry->userItem();
  avatarView_->avatarImageView()->loadImageWithImageUrl(person ? person->avatarUrlM() : std::nullopt);

  // Only the product's own mark (a display option: the shared person keeps its flags).
  verifyView_->updateWithPersonItem(person);

  // With the picture at 260, the avatar ending at 60 and a 20-point mark, the room is 160. A name
  // starting at 70 then ends by 230 and the mark by 250, 10 points before the picture.
  const double room =
      UIViewTools::left(*postTinyView_) - 20 - UIViewTools::right(*avatarView_) - UIViewTools::width(*verifyView_);
  nameLabel_->setText(person && person->name() ? *person->name() : std::string());
  nameLabel_->sizeToFit();
  if (UIViewTools::width(*nameLabel_) > room) UIViewTools::setWidth(*nameLabel_, room);
  // Placed after the name is narrowed, so the mark sits against the name's visible end.
  UIViewTools::setLeft(*verifyView_, UIViewTools::right(*nameLabel_));
  UIViewTools::setMiddleY(*verifyView_, UIViewTools::middleY(*nameLabel_));

  playStateLabel_->setText(playStateText(*entry));
  playStateLabel_->sizeToFit();
  // The text shares the name's limit, so the mark's width is taken off this line as well.
  if (UIViewTools::width(*playStateLabel_) > room) UIViewTools::setWidth(*playStateLabel_, room);
  UIViewTools::setLeft(*playStateLabel_, UIViewTools::left(*nameLabel_));
  UIViewTools::setTop(*playStateLabel_, UIViewTools::bottom(*nameLabel_) + 8);

  const auto& post = entry->postItem();
  // Decided by the picture's address alone, not by hasPost(). Without an address the view is
  // hidden, so a reused cell does not show the last listener's picture.
  const bool tiny = post && onlineFilled(post->imageUrlT());
  postTinyView_->setHidden(!tiny);
  if (tiny) postTinyView_->loadImageWithImageUrl(post->imageUrlT());
}

// The value sent is empty; the selector name tells the list which tap this was.
void QVTagOnlineListCell::avatarViewPressed() {
  reportSelectorAction(avatarView_, ui::ControlEvent::TouchUpInside, fnd::Value(), kAvatarPressed);
}

void QVTagOnlineListCell::posTinyViewPressed() {
  reportSelectorAction(postTinyView_, ui::ControlEvent::TouchUpInside, fnd::Value(), kTinyPostPressed);
}

void QVTagOnlineListCell::playStateLabelPressed() {
  reportSelectorAction(postTinyView_, ui::ControlEvent::TouchUpInside, fnd::Value(), kPlayStatePressed);
}
