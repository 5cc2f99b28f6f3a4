/*
 * Draws one chat message as a bubble beside its sender's avatar, and turns touches on it into
 * named actions for the list. The constructor builds every view once, for texts and pictures
 * alike; setItem then fills them and hides those the message doesn't need, and placeViews computes
 * the frames, again on each layout pass. Pictures come in two steps: setItem asks for the local
 * image only, and showAvatarOnTableIndexPath starts the full load. The side, mine_, is settled at
 * construction, so a cell must only be given rows from the same side.
 */
#include "Class/Controllers/Messages/QVPrivateMessageCell.h"

#include <cmath>

#include "Class/Controllers/Messages/QVPrivateMessageCellItem.h"
#include "Class/Controllers/Messages/QVPrivateMessageItem.h"
#include "Class/Controllers/RUXI-Common/QVAttributedLabel.h"
#include "Class/Controllers/RUXI-Common/QVAvatarView.h"
#include "Class/RUXI-Common/Images/QVTImageView.h"
#include "Class/RUXI-Common/Items/QVPersonItem.h"
#include "Class/RUXI-Common/Lists/FWTableView.h"
#include "Platform/UI/ActivityIndicatorView.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/Color.h"
#include "Platform/UI/GestureRecognizer.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/Layer.h"
#include "Platform/UI/LongPressGestureRecognizer.h"
#include "QVCore/VyCore/Core/Categories/NSDate+JX.h"
#include "QVCore/VyCore/Core/Categories/NSDate+Tools.h"
#include "QVCore/VyCore/Core/Categories/UIView+Tools.h"
#include "QVCore/VyCore/Core/Theme/UIColor+RUXI.h"
#include "QVCore/VyCore/Core/Theme/UIView+Theme.h"

namespace {
// Lets the bubble image and the labels stretch with pmContentView_ whenever its frame changes,
// until placeViews sets their exact frames.
constexpr unsigned kPMFlexibleSize = ui::Autoresizing::FlexibleWidth | ui::Autoresizing::FlexibleHeight;
}  // namespace

QVPrivateMessageCell::QVPrivateMessageCell(long style, const std::string& reuseIdentifier,
                                           const std::shared_ptr<FWTableCellItem>& item)
    : QVDefaultCell(style, reuseIdentifier, item) {
  auto row = std::dynamic_pointer_cast<QVPrivateMessageCellItem>(item);
  // Read once and not refreshed by setItem; without a message row the cell takes the other
  // person's side.
  mine_ = row && row->isMyselfSender();
  const double width = contentView()->bounds().width();

  dateLabel_ = std::make_shared<ui::Label>(ui::Rect{0, 10, width, 10});
  UILabelTheme::setThemeUIType(*dateLabel_, "|Root|Message|AtPersonsLabel");
  dateLabel_->setTextAlignment(ui::TextAlignment::Center);
  dateLabel_->setAutoresizingMask(ui::Autoresizing::FlexibleWidth);
  contentView()->addSubview(dateLabel_);

  avatarView_ = std::make_shared<QVAvatarView>(ui::Rect{mine_ ? width - 60 : 15, 15, kAvatarSide, kAvatarSide},
                                               std::optional<std::string>("|Root|Avatar|AvatarMaskMidImageView"),
                                               ui::Point{0, 0}, kAvatarSide);
  avatarView_->setUserInteractionEnabled(true);
  avatarTap_ = std::make_shared<ui::TapGestureRecognizer>(
      nullptr, "avatarPressed:", [this](const fnd::ObjectRef&) { report(operationButton_, {}, kAvatarPressed); });
  avatarView_->addGestureRecognizer(avatarTap_);
  contentView()->addSubview(avatarView_);

  // The zero sizes here and below are placeholders: the real ones depend on the row's content
  // size, which placeViews applies.
  pmContentView_ = std::make_shared<ui::View>(ui::Rect{0, 20, 0, 0});
  pmContentView_->setClipsToBounds(true);
  pmContentView_->setBackgroundColor(mine_ ? UIColorRUXI::JXPMMineColor() : UIColorRUXI::JXPMOtherColor());
  contentView()->addSubview(pmContentView_);

  photoImageView_ = std::make_shared<QVTImageView>(ui::Rect{0, 1, 0, 0});
  photoImageView_->setContentMode(ui::ContentMode::ScaleAspectFill);
  photoImageView_->setClipsToBounds(true);
  photoImageView_->setNeedReset(false);
  photoImageView_->setUserInteractionEnabled(true);
  photoTap_ = std::make_shared<ui::TapGestureRecognizer>(
      nullptr, "photoPressed:", [this](const fnd::ObjectRef&) { report(operationButton_, {}, kImagePressed); });
  photoImageView_->addGestureRecognizer(photoTap_);
  pmContentView_->addSubview(photoImageView_);

  bubbleImageView_ = std::make_shared<ui::ImageView>(ui::Rect{0, 0, 0, 0});
  bubbleImageView_->setAutoresizingMask(kPMFlexibleSize);
  pmContentView_->addSubview(bubbleImageView_);

  messageLabel_ = std::make_shared<QVAttributedLabel>(ui::Rect{10, 10, 0, 0});
  UILabelTheme::setThemeUIType(*messageLabel_, QVPrivateMessageCellItem::kTextType);
  messageLabel_->setAutoresizingMask(kPMFlexibleSize);
  pmContentView_->addSubview(messageLabel_);

  messageNormalLabel_ = std::make_shared<ui::Label>(ui::Rect{10, 10, 0, 0});
  UILabelTheme::setThemeUIType(*messageNormalLabel_, QVPrivateMessageCellItem::kTextType);
  messageNormalLabel_->setAutoresizingMask(kPMFlexibleSize);
  messageNormalLabel_->setHidden(true);
  pmContentView_->addSubview(messageNormalLabel_);

  spinner_ = std::make_shared<ui::ActivityIndicatorView>(ui::ActivityIndicatorStyle::Gray);
  spinner_->setFrame({0, 0, 44, 44});
  spinner_->setContentMode(ui::ContentMode::Center);
  spinner_->setHidden(true);
  contentView()->addSubview(spinner_);

  operationButton_ = std::make_shared<ui::Button>(ui::Rect{0, 0, 20, 20});
  UIButtonTheme::setThemeUIType(*operationButton_, "|Root|PM|FailButton");
  // Negative insets widen the touch area by 20 points on each side, so the 20-point button answers
  // within 60 by 60 points.
  operationButton_->setHitTestEdgeInsets({-20, -20, -20, -20});
  operationButton_->addTarget(
      nullptr, "operationButtonPressed:",
      [this](const fnd::ObjectRef&) { report(operationButton_, {}, kOperationButtonPressed); },
      ui::ControlEvent::TouchUpInside);
  operationButton_->setHidden(true);
  contentView()->addSubview(operationButton_);

  auto longPress = std::make_shared<ui::LongPressGestureRecognizer>();
  longPress->addTarget(nullptr, "longPressed:", [this](const fnd::ObjectRef&) {
    // A long press also fires its action when the finger moves and lifts; passing on only the
    // Began state gives one report per press.
    if (longPress_ && longPress_->state() == ui::GestureState::Began) report(operationButton_, {}, kLongPressed);
  });
  longPress_ = longPress;
  addGestureRecognizer(longPress_);
}

QVPrivateMessageCell::~QVPrivateMessageCell() = default;

// Common exit for taps, long presses, the failure button and links. Each goes out as a
// touch-up-inside event, whatever the gesture was, so the selector alone tells the actions apart.
void QVPrivateMessageCell::report(const fnd::ObjectRef& control, const fnd::Value& userInfo, const char* selector) {
  reportSelectorAction(control, ui::ControlEvent::TouchUpInside, userInfo, selector);
}

void QVPrivateMessageCell::setItem(const std::shared_ptr<FWTableCellItem>& item) {
  QVDefaultCell::setItem(item);
  auto row = std::dynamic_pointer_cast<QVPrivateMessageCellItem>(item);
  auto message = row ? row->message() : nullptr;
  if (!message) return;
  // The labels' links reach this cell, which the table owns by now.
  messageLabel_->setDelegate(std::static_pointer_cast<QVPrivateMessageCell>(shared_from_this()));

  // A message not yet delivered shows no date, even if its row asks for one. The resulting empty
  // label text is also what placeViews tests to move the bubble up.
  const bool dated = row->showDate() && !message->isFake();
  dateLabel_->setText(dated
                          ? NSDateJX::stringForPMDate(NSDateTools::dateWithTimeStamp(message->createTime()).value_or(0))
                          : std::string());

  const bool fake = message->isFake();
  // Three states come out of these two flags: a fake message with the spinner flag is being sent
  // and spins, a fake one without it has failed and shows the button, and a delivered one shows
  // neither.
  spinner_->setHidden(!fake || !row->showSipnner());
  if (fake && row->showSipnner()) {
    spinner_->startAnimating();
  } else {
    spinner_->stopAnimating();
  }
  operationButton_->setHidden(!fake || row->showSipnner());

  const auto& sender = message->sender();
  avatarView_->avatarImageView()->loadLocalImageWithImageUrl(sender ? sender->avatarUrlM() : std::nullopt);

  // Texts and kinds this version cannot show (their words) in a text bubble.
  if (message->type() != QVPrivateMessageItem::kTypeImage) {
    UIImageViewTheme::setThemeUIType(*bubbleImageView_,
                                     mine_ ? "|Root|PM|RightTextBubbleImageView" : "|Root|PM|LeftBubbleImageView");
    pmContentView_->setBackgroundColor(mine_ ? UIColorRUXI::JXPMMineColor() : UIColorRUXI::JXPMOtherColor());
    const std::string text = row->descriptionString().value_or("");
    const auto links = row->linkRanges();
    // Only one of the two labels is visible at a time. Text with links goes to messageLabel_,
    // which can report a tapped link; plain text goes to the ordinary label. Both are set on every
    // pass because a reused cell may have shown the other kind before.
    if (!links.empty()) {
      messageLabel_->setHidden(false);
      messageNormalLabel_->setHidden(true);
      messageLabel_->setText(text);
      // The links come after setText because their ranges refer to positions in that text.
      for (const auto& link : links) messageLabel_->addLinkToURLWithRange(link.url, link.range);
    } else {
      messageLabel_->setHidden(true);
      messageNormalLabel_->setHidden(false);
      messageNormalLabel_->setText(text);
    }
    photoImageView_->setHidden(true);
  } else {
    UIImageViewTheme::setThemeUIType(*bubbleImageView_,
                                     mine_ ? "|Root|PM|RightImageBubbleImageView" : "|Root|PM|LeftBubbleImageView");
    pmContentView_->setBackgroundColor(ui::Color::clearColor());
    messageLabel_->setHidden(true);
    messageNormalLabel_->setHidden(true);
    photoImageView_->setHidden(false);
    // An undelivered picture is taken from the message itself; a delivered one is looked up by its
    // address.
    if (fake) {
      photoImageView_->setImage(message->fakeImage());
    } else {
      photoImageView_->loadLocalImageWithImageUrl(message->pmImageUrl());
    }
  }
  // The new content may have another size or have gained or lost its date, so the frames are
  // redone at once.
  placeViews();
}

void QVPrivateMessageCell::layoutSubviews() {
  QVDefaultCell::layoutSubviews();
  placeViews();
}

void QVPrivateMessageCell::placeViews() {
  auto row = std::dynamic_pointer_cast<QVPrivateMessageCellItem>(cellItem());
  auto message = row ? row->message() : nullptr;
  if (!message) return;
  const double width = contentView()->bounds().width();
  const ui::Size content = row->contentSize();
  // Fractions are rounded up so the content isn't cut: a content size of 100.3 by 40.2 gives a
  // bubble of 103 by 41.
  pmContentView_->setFrame({0, 20, std::ceil(content.width) + 2, std::ceil(content.height)});
  const double bubbleWidth = UIViewTools::width(*pmContentView_);
  const double bubbleHeight = UIViewTools::height(*pmContentView_);
  bubbleImageView_->setFrame({0, 0, bubbleWidth, bubbleHeight});
  // A picture fills the bubble's body (not its tail) with rounded corners, over the bubble's face.
  photoImageView_->setFrame({(mine_ ? 1.0 : 7.0) + 0.5, 1, bubbleWidth - 9, bubbleHeight - 2});
  photoImageView_->layer().setCornerRadius(7);
  // The bubble image was added after the photo and would cover it.
  pmContentView_->bringSubviewToFront(photoImageView_);

  UIViewTools::setWidth(*dateLabel_, width);
  // Undated rows start at 7 and 10 points. With the date label at its built frame, ending at 20,
  // the avatar starts at 30 and the bubble at 35.
  if (dateLabel_->text().empty()) {
    UIViewTools::setTop(*avatarView_, 7);
    UIViewTools::setTop(*pmContentView_, 10);
  } else {
    UIViewTools::setTop(*avatarView_, UIViewTools::bottom(*dateLabel_) + 10);
    UIViewTools::setTop(*pmContentView_, UIViewTools::bottom(*dateLabel_) + 15);
  }
  const double avatarWidth = UIViewTools::width(*avatarView_);
  double labelLeft = 0;
  // Own messages are measured from the right edge, so they follow the cell's width: at 320 points
  // the avatar starts at 260. The other person's are measured from the left, with 5 points between
  // avatar and bubble.
  if (mine_) {
    UIViewTools::setLeft(*avatarView_, width - 60);
    UIViewTools::setRight(*pmContentView_, width - 20 - avatarWidth);
    labelLeft = 10;
  } else {
    UIViewTools::setLeft(*avatarView_, 15);
    UIViewTools::setLeft(*pmContentView_, avatarWidth + 20);
    labelLeft = 15;
  }
  // The text keeps 15 points from the bubble's tail side and 10 from the other. In a bubble 103
  // wide it is 78 wide, running from 10 to 88 in an own message and from 15 to 93 in a received
  // one.
  for (ui::Label* label : {static_cast<ui::Label*>(messageLabel_.get()), messageNormalLabel_.get()})
    label->setFrame({labelLeft, 10, bubbleWidth - 25, bubbleHeight - 20});

  // Beside the bubble, on the side away from the avatar's column.
  const ui::Point besides{UIViewTools::left(*pmContentView_) - 10 - UIViewTools::width(*spinner_) / 2,
                          UIViewTools::middleY(*pmContentView_)};
  // With the spinner 44 wide, the shared centre lies 32 points left of the bubble. Spinner and
  // button can share it because setItem never shows both.
  spinner_->setCenter(besides);
  operationButton_->setCenter(besides);
}

// Looks the row up in the table's items by index, ignoring a path outside them, and starts the
// full loads that setItem left out. The picture of a fake message is skipped, as setItem has
// already set it from the message.
void QVPrivateMessageCell::showAvatarOnTableIndexPath(FWTableView& table, const ui::IndexPath& indexPath) {
  auto items = table.items();
  if (!items || indexPath.row < 0 || indexPath.row >= static_cast<long>(items->size())) return;
  auto row =
      std::dynamic_pointer_cast<QVPrivateMessageCellItem>(FWCellItemOf((*items)[static_cast<size_t>(indexPath.row)]));
  auto message = row ? row->message() : nullptr;
  if (!message) return;
  if (message->sender()) avatarView_->avatarImageView()->loadImageWithImageUrl(message->sender()->avatarUrlM());
  if (!message->isFake() && message->type() == QVPrivateMessageItem::kTypeImage)
    photoImageView_->loadImageWithImageUrl(message->pmImageUrl());
}

// The address travels as the action's user info, and the label is named as the control in place of
// the button the other actions use.
void QVPrivateMessageCell::attributedLabelDidSelectLinkWithURL(ui::AttributedLabel& label, const std::string& url) {
  report(messageLabel_, fnd::Value(url), kLinkPressed);
}
