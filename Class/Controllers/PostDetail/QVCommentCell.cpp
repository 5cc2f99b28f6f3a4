/*
 * Builds the subviews of a comment row once and refills them for each item the row shows. The
 * constructor creates the views, wires the buttons and puts everything into the swipe container;
 * setItem then sets texts, sizes, positions and visibility from the item, since a reused cell
 * still carries the previous comment's state. Many frames are measured from a neighbour's edge, so
 * the order of the steps in setItem matters. Taps go through report to the base cell's
 * reportSelectorAction. The avatar is loaded in two steps, one in setItem and one in
 * showAvatarOnTableIndexPath.
 */
#include "Class/Controllers/PostDetail/QVCommentCell.h"

#include <cmath>

#include "Class/Controllers/PostDetail/QVAudioCommentButton.h"
#include "Class/Controllers/PostDetail/QVCommentCellItem.h"
#include "Class/Controllers/RUXI-Common/QVAvatarView.h"
#include "Class/Controllers/RUXI-Common/QVVerticalTextButton.h"
#include "Class/RUXI-Common/Images/QVTImageView.h"
#include "Class/RUXI-Common/Items/QVAudioItem.h"
#include "Class/RUXI-Common/Items/QVCommentItem.h"
#include "Class/RUXI-Common/Items/QVPersonItem.h"
#include "Class/RUXI-Common/Lists/FWTableView.h"
#include "Class/RUXI-Common/Media/Player/QVTFeedPlayer.h"
#include "Platform/UI/ActivityIndicatorView.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/Label.h"
#include "QVCore/VyCore/Core/Categories/NSString+RUXI.h"
#include "QVCore/VyCore/Core/Categories/NSString+VyLabelHeight.h"
#include "QVCore/VyCore/Core/Categories/UIDevice+Tools.h"
#include "QVCore/VyCore/Core/Categories/UIView+Tools.h"
#include "QVCore/VyCore/Core/Theme/FWThemeCenter.h"
#include "QVCore/VyCore/Core/Theme/UIView+Theme.h"

QVCommentCell::QVCommentCell(long style, const std::string& reuseIdentifier,
                             const std::shared_ptr<FWTableCellItem>& item)
    : QVRXSwipeCell(style, reuseIdentifier, item) {
  // The item may be null or of another kind; the fallbacks below then give the views provisional
  // sizes, and setItem sets those that depend on the comment.
  auto comment = std::dynamic_pointer_cast<QVCommentCellItem>(item);
  const double w = UIDeviceTools::screenWidth();
  const double rowWidth = item ? item->cellWidth() : w;
  const double rowHeight = item ? item->cellHeight() : QVCommentCellItem::kRowHeight;
  const double containerHeight = comment ? comment->containerheight() : rowHeight;
  const double textWidth = w - QVCommentCellItem::kTextInset;
  auto& container = containerView();

  avatarView_ = std::make_shared<QVAvatarView>(ui::Rect{55, 15, 30, 30},
                                               std::string("|Root|Avatar|AvatarMaskSmallImageView"), ui::Point{}, 30);
  // With the avatar at 55 and 30 wide, the text starts at 55 + 30 + 7 = 92.
  const double textLeft = UIViewTools::right(*avatarView_) + 7;
  commentLabel_ =
      std::make_shared<ui::Label>(ui::Rect{textLeft, 15, textWidth, comment ? comment->commentHeight() : 33});
  UILabelTheme::setThemeUIType(*commentLabel_, QVCommentCellItem::kCommentLabelType);
  atPersonsLabel_ = std::make_shared<ui::Label>(
      ui::Rect{textLeft, UIViewTools::bottom(*commentLabel_), textWidth, comment ? comment->atPersonHeight() : 0});
  UILabelTheme::setThemeUIType(*atPersonsLabel_, QVCommentCellItem::kAtPersonsLabelType);

  // The button reaches 40 points past the visible row, and the two swipe buttons follow it. In a
  // 320 wide row it spans 300 to 360, "举报" 360 to 410 and "删除" 410 to 460.
  replyButton_ = QVVerticalTextButton::swipeOperationButtonWithFrame({rowWidth + 40 - 60, 0, 60, 45});
  UIButtonTheme::setThemeUIType(*replyButton_, "|Root|Comment|ReplyButtonD");
  replyLabel_ = std::make_shared<ui::Label>(replyButton_->frame());
  UIViewTools::setHeight(*replyLabel_, 16);
  UILabelTheme::setThemeUIType(*replyLabel_, "|Root|Comment|ReplyLabel");

  complaintButton_ = std::make_shared<ui::Button>(ui::Rect{UIViewTools::right(*replyButton_), 0, 50, containerHeight},
                                                  ui::ButtonType::Custom);
  UIButtonTheme::setThemeUIType(*complaintButton_, "|Root|Comment|ComplaintButton");
  complaintButton_->setTitle("举报", ui::ControlState::Normal);
  deleteButton_ = std::make_shared<ui::Button>(ui::Rect{UIViewTools::right(*complaintButton_), 0, 50, containerHeight},
                                               ui::ButtonType::Custom);
  UIButtonTheme::setThemeUIType(*deleteButton_, "|Root|Comment|DeleteButton");
  deleteButton_->setTitle("删除", ui::ControlState::Normal);

  audioCommentButton_ = std::make_shared<QVAudioCommentButton>(ui::Rect{textLeft, 0, 144, 29});
  audioCommentButton_->setType(2);
  audioCommentButton_->setSpinnerFrame({0, 0, 20, 29});
  audioCommentButton_->setShowsTouchWhenHighlighted(true);
  // Centres the button on the avatar's middle: 15 + 30 / 2 = 30.
  audioCommentButton_->setCenter(
      {audioCommentButton_->center().x, std::round(avatarView_->frame().y() + avatarView_->frame().height() / 2)});

  // An invisible touch area over the left 80 points of the row, larger than the avatar itself.
  avatarAreaFakeButton_ = std::make_shared<ui::Button>(ui::Rect{0, 0, 80, rowHeight}, ui::ButtonType::Custom);
  spinner_ = std::make_shared<ui::ActivityIndicatorView>(ui::ActivityIndicatorStyle::Gray);
  spinner_->setFrame({80, 0, 60, rowHeight});
  spinner_->setContentMode(ui::ContentMode::Center);
  // The failed-send mark of the private messages, sending again.
  resendButton_ = std::make_shared<ui::Button>(ui::Rect{0, 0, 20, 20});
  UIButtonTheme::setThemeUIType(*resendButton_, "|Root|PM|FailButton");
  // Negative insets widen the touch area beyond the 20 point mark, to 20 + 12 + 12 = 44 points a
  // side.
  resendButton_->setHitTestEdgeInsets({-12, -12, -12, -12});
  resendButton_->setHidden(true);

  // The controls are the cell's own: they cannot outlive it.
  auto wire = [this](const std::shared_ptr<ui::Button>& button, const char* selector,
                     std::function<fnd::ObjectRef()> control) {
    // The control is looked up by the lambda at the time of the tap, so the reported object can
    // differ from the button that was touched.
    button->addTarget(
        nullptr, selector, [this, selector, control](const fnd::ObjectRef&) { report(control(), selector); },
        ui::ControlEvent::TouchUpInside);
  };
  wire(audioCommentButton_, kAudioPlayButtonPressed, [this] { return audioCommentButton_; });
  wire(replyButton_, kReplyButtonPressed, [this] { return replyButton_; });
  wire(complaintButton_, kComplaintButtonPressed, [this] { return complaintButton_; });
  wire(deleteButton_, kDeleteButtonPressed, [this] { return deleteButton_; });
  // The avatar area reports the avatar view as its control, not the fake button.
  wire(avatarAreaFakeButton_, kAvatarPressed, [this] { return avatarView_; });
  wire(resendButton_, kResendButtonPressed, [this] { return resendButton_; });

  // Later views lie above earlier ones: the fake button must come after the avatar to receive its
  // touches, and the resend mark lies above the spinner whose place it takes.
  for (const std::shared_ptr<ui::View>& v : std::initializer_list<std::shared_ptr<ui::View>>{
           avatarView_, replyButton_, replyLabel_, complaintButton_, deleteButton_, commentLabel_, atPersonsLabel_,
           audioCommentButton_, avatarAreaFakeButton_, spinner_, resendButton_})
    container->addSubview(v);
}

QVCommentCell::~QVCommentCell() = default;

void QVCommentCell::report(const fnd::ObjectRef& control, const char* selector) {
  reportSelectorAction(control, ui::ControlEvent::TouchUpInside, fnd::Value(), selector);
}

void QVCommentCell::setItem(const std::shared_ptr<FWTableCellItem>& item) {
  QVRXSwipeCell::setItem(item);
  auto it = std::dynamic_pointer_cast<QVCommentCellItem>(item);
  auto comment = it ? it->commentItem() : nullptr;
  // An item of another kind, or one without a comment, leaves the row's earlier contents as they
  // are.
  if (!it || !comment) return;
  // Lets the item reach the cell that now shows it.
  it->setShowingCell(std::static_pointer_cast<QVCommentCell>(selfRef()));
  const double c = it->cellHeight();
  const double w = UIDeviceTools::screenWidth();
  auto& container = containerView();
  // The line is put into the container so that it slides with the row, and is set against the
  // container's bottom edge.
  if (auto line = separatorLineImageView()) {
    container->addSubview(line);
    UIViewTools::setBottom(*line, UIViewTools::height(*container));
  }

  auto author = comment->author();
  // Only the local load happens here; showAvatarOnTableIndexPath makes the other load call. An
  // absent author passes no address.
  avatarView_->avatarImageView()->loadLocalImageWithImageUrl(author ? author->avatarUrlS() : std::nullopt);

  const bool voice = comment->audioItem() != nullptr;
  UIViewTools::setHeight(*commentLabel_, it->commentHeight());
  // The width has to be set before the play button is placed, which starts at this label's right
  // edge.
  UIViewTools::setWidth(*commentLabel_, it->commentWidth());
  commentLabel_->setText(it->commentString());
  commentLabel_->setNumberOfLines(voice ? 1 : 20);

  atPersonsLabel_->setHidden(!it->atPersonsString());
  atPersonsLabel_->setText(it->atPersonsString().value_or(""));
  UIViewTools::setHeight(*atPersonsLabel_, it->atPersonHeight());
  // Placed by its bottom edge, 15 points above the row's end, so the height must be set first.
  UIViewTools::setBottom(*atPersonsLabel_, c - 15);
  if (it->atPersonHeight() > 20) atPersonsLabel_->sizeToFit();

  const long length = voice ? static_cast<long>(comment->audioItem()->length()) : 0;
  UIViewTools::setLeft(*audioCommentButton_, UIViewTools::right(*commentLabel_));
  audioCommentButton_->setAudioLength(length);
  // The button grows with the duration: 45 s gives 45 * 20 / 30 + 64 = 94 points.
  UIViewTools::setWidth(*audioCommentButton_,
                        static_cast<double>(QVAudioCommentButton::buttonWidthWithAudioLength(length)));
  audioCommentButton_->setTitle(NSStringRUXI::stringWithRXAudioLength(static_cast<double>(length)),
                                ui::ControlState::Normal);
  QVTFeedPlayer::getInstance()->uiSettingsWithObject(it->playingObject());

  auto font = FWThemeCenter::getInstance()->fontOfThemeType(QVCommentCellItem::kCommentLabelType);
  // Measures the text itself, not the label, and caps it at the widest text the row allows. The
  // spinner follows 10 points later: text 100 wide starting at 92 puts it at 202.
  const double textWidth =
      std::min(NSStringVyLabelHeight::widthWithFontConstrainedheight(it->commentString(), font, it->commentHeight()),
               w - QVCommentCellItem::kTextInset);
  spinner_->setFrame({UIViewTools::left(*commentLabel_) + textWidth + 10, 0, spinner_->frame().width(), c});

  // The age goes into both the button and the label; the end of this method decides which one
  // shows. A missing date counts as 0.
  const std::string age = NSStringRUXI::stringWithRXDate(comment->commentDate().value_or(0));
  replyButton_->setTitle(age, ui::ControlState::Normal);
  replyLabel_->setText(age);
  // In a row 60 high, the 45 high button gets round(7.5) - 2 = 6 as its top, and the 16 high label
  // gets 22.
  UIViewTools::setTop(*replyButton_, std::round((c - UIViewTools::height(*replyButton_)) / 2) - 2);
  UIViewTools::setTop(*replyLabel_, std::round((c - UIViewTools::height(*replyLabel_)) / 2));

  // One point less than the row, so the buttons leave its lowest point uncovered.
  UIViewTools::setHeight(*complaintButton_, c - 1);
  UIViewTools::setHeight(*deleteButton_, c - 1);
  const double containerWidth = it->containerWidth();
  // Without "举报", the delete button moves up against the reply button and takes over the freed
  // space. Both branches set its left edge, which the width below is computed from.
  if (it->complainable()) {
    UIButtonTheme::setThemeUIType(*replyButton_, it->at() ? "|Root|Comment|ReplyButton" : "|Root|Comment|ReplyButtonD");
    complaintButton_->setHidden(false);
    UIViewTools::setLeft(*deleteButton_, UIViewTools::right(*complaintButton_));
  } else {
    UIButtonTheme::setThemeUIType(*replyButton_, "|Root|Comment|ReplyMyselfButton");
    complaintButton_->setHidden(true);
    UIViewTools::setLeft(*deleteButton_, UIViewTools::right(*replyButton_));
  }
  // Fills the container to its end. With a container 460 wide, a left edge of 410 gives 50 and one
  // of 360 gives 100; the lower bound keeps the width from going negative.
  UIViewTools::setWidth(*deleteButton_, std::max(0.0, containerWidth - UIViewTools::left(*deleteButton_)));

  // While the comment is on its way the spinner replaces the voice button; otherwise that button
  // shows for voice comments only.
  if (it->showSipnner()) {
    spinner_->setHidden(false);
    spinner_->startAnimating();
    audioCommentButton_->setHidden(true);
  } else {
    spinner_->stopAnimating();
    spinner_->setHidden(true);
    audioCommentButton_->setHidden(!voice);
    if (voice) audioCommentButton_->setAudioLength(length);
  }
  // A new attempt hides the mark as soon as the spinner is showing, even if the failure flag is
  // still set.
  resendButton_->setHidden(!it->sendFailed() || it->showSipnner());
  // Where the spinner turned while it was on its way.
  if (it->sendFailed()) resendButton_->setCenter(spinner_->center());
  // At most one of the two ages is visible: the button for comments that can be complained about,
  // the label for the others once the spinner is gone.
  replyButton_->setHidden(!it->complainable());
  replyLabel_->setHidden(it->complainable() || it->showSipnner());
}

void QVCommentCell::showAvatarOnTableIndexPath(FWTableView& table, const ui::IndexPath& indexPath) {
  // Takes the item from the table by index path, not from the last setItem call; a row without a
  // comment is skipped.
  auto it = std::dynamic_pointer_cast<QVCommentCellItem>(table.itemForIndexPath(indexPath));
  auto comment = it ? it->commentItem() : nullptr;
  if (!comment) return;
  auto author = comment->author();
  avatarView_->avatarImageView()->loadImageWithImageUrl(author ? author->avatarUrlS() : std::nullopt);
}
