/*
 * Builds the row's views once, then refills and repositions them for each item it is given. Texts
 * and text sizes come ready measured from QVMessageCellItem; setItem places the rest relative to
 * the avatar, the first line and the delete button, so most frames depend on ones set just before.
 * Pictures take two steps: setItem asks for the local image, showAvatarOnTableIndexPath for the
 * full load. Taps go out through report with a selector and the view concerned.
 */
#include "Class/Controllers/Messages/QVMessageCell.h"

#include <cmath>

#include "Class/Controllers/Gifts/QVGiftItem.h"
#include "Class/Controllers/Messages/QVMessageCellItem.h"
#include "Class/Controllers/PostDetail/QVAudioCommentButton.h"
#include "Class/Controllers/RUXI-Common/QVAvatarView.h"
#include "Class/RUXI-Common/Images/QVTImageView.h"
#include "Class/RUXI-Common/Items/QVAlbumItem.h"
#include "Class/RUXI-Common/Items/QVAudioItem.h"
#include "Class/RUXI-Common/Items/QVMessageItem.h"
#include "Class/RUXI-Common/Items/QVPersonItem.h"
#include "Class/RUXI-Common/Items/QVPostItem.h"
#include "Class/RUXI-Common/Lists/FWTableView.h"
#include "Class/RUXI-Common/Media/Player/QVTFeedPlayer.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/Font.h"
#include "Platform/UI/Image.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/Label.h"
#include "QVCore/VyCore/Core/Categories/NSString+RUXI.h"
#include "QVCore/VyCore/Core/Categories/UIDevice+Tools.h"
#include "QVCore/VyCore/Core/Categories/UIView+Tools.h"
#include "QVCore/VyCore/Core/Theme/FWThemeCenter.h"
#include "QVCore/VyCore/Core/Theme/UIView+Theme.h"

QVMessageCell::QVMessageCell(long style, const std::string& reuseIdentifier,
                             const std::shared_ptr<FWTableCellItem>& item)
    : QVInboxRowCell(style, reuseIdentifier, item) {
  auto& container = containerView();

  // Only the origin matters here, as setItem supplies the size. With the avatar at x 39 and 45
  // wide, the text starts at 39 + 45 + 10 = 94.
  commentLabel_ = std::make_shared<ui::Label>(
      ui::Rect{UIViewTools::right(*avatarView_) + 10, UIViewTools::top(*avatarView_), 0, 0});
  UILabelTheme::setThemeUIType(*commentLabel_, QVMessageCellItem::kMessageLabelType);
  commentLabel_->setNumberOfLines(20);
  editorIcon_ = std::make_shared<ui::ImageView>(ui::Image::imageNamed("message_editor_icon"));
  atPersonsLabel_ = std::make_shared<ui::Label>();
  UILabelTheme::setThemeUIType(*atPersonsLabel_, QVMessageCellItem::kAtPersonsLabelType);
  atPersonsLabel_->setNumberOfLines(0);

  audioCommentButton_ = std::make_shared<QVAudioCommentButton>(ui::Rect{0, 0, 60, 37});
  audioCommentButton_->setType(2);
  audioCommentButton_->setSpinnerFrame({42, (37 - 16) / 2.0, 20, 16});

  const double w = UIDeviceTools::screenWidth();
  auto swipeItem = std::dynamic_pointer_cast<QVRXSwipeCellItem>(item);
  // Without a swipe item the width falls back to the screen plus 80. On a 320-point screen that is
  // 400, which puts the delete button at 344 and the thumbnail at 284.
  const double containerWidth = swipeItem ? swipeItem->containerWidth() : w + 80;
  const double rowHeight = item ? item->cellHeight() : QVMessageCellItem::kRowHeight;
  deleteMessgaeButton_ =
      std::make_shared<ui::Button>(ui::Rect{containerWidth - 56, 0, 56, rowHeight - 1}, ui::ButtonType::Custom);
  UIButtonTheme::setThemeUIType(*deleteMessgaeButton_, "|Root|Comment|DeleteButton");
  deleteMessgaeButton_->setTitle("删除", ui::ControlState::Normal);
  postTinyView_ = std::make_shared<QVTImageView>(
      ui::Rect{UIViewTools::left(*deleteMessgaeButton_) - 60, UIViewTools::top(*avatarView_), 45, 45}, true, true);
  postTinyButton_ = std::make_shared<ui::Button>(postTinyView_->frame(), ui::ButtonType::Custom);

  // The controls are the cell's own: they cannot outlive it.
  auto wire = [this](const std::shared_ptr<ui::Button>& button, const char* selector,
                     std::function<fnd::ObjectRef()> control) {
    // The view is fetched through the cell when the tap arrives. Capturing a shared_ptr to the
    // button in its own handler instead would form a cycle that keeps it alive.
    button->addTarget(
        nullptr, selector, [this, selector, control](const fnd::ObjectRef&) { report(control(), selector); },
        ui::ControlEvent::TouchUpInside);
  };
  wire(audioCommentButton_, kPlayButtonPressed, [this] { return audioCommentButton_; });
  wire(deleteMessgaeButton_, kDeleteButtonPressed, [this] { return deleteMessgaeButton_; });
  // The avatar and thumbnail buttons report the picture view beneath them, not themselves.
  wire(avatarButton_, kAvatarButtonPressed, [this] { return avatarView_; });
  wire(postTinyButton_, kTinyPostButtonPressed, [this] { return postTinyView_; });

  // Later subviews lie in front, so the avatar and thumbnail buttons must follow their pictures to
  // receive the taps.
  for (const std::shared_ptr<ui::View>& v : std::initializer_list<std::shared_ptr<ui::View>>{
           avatarView_, avatarButton_, unreadImageView_, commentLabel_, editorIcon_, atPersonsLabel_,
           audioCommentButton_, postTinyView_, postTinyButton_, deleteMessgaeButton_})
    container->addSubview(v);
}

QVMessageCell::~QVMessageCell() = default;

void QVMessageCell::report(const fnd::ObjectRef& control, const char* selector) {
  reportSelectorAction(control, ui::ControlEvent::TouchUpInside, fnd::Value(), selector);
}

// The message type alone picks the source: the album for 9 and 10, the gift for 12 and 13, nothing
// for 14, the post for the rest. A missing source gives nullopt. Whether the thumbnail shows at
// all is decided by the callers.
std::optional<std::string> QVMessageCell::thumbnailUrl(const QVMessageItem& message) {
  switch (message.type()) {
    case 9:
    case 10: return message.albumItem() ? message.albumItem()->imageUrlS() : std::nullopt;
    case 12:
    case 13: return message.giftItem() ? message.giftItem()->imageUrlM() : std::nullopt;
    case 14: return std::nullopt;
    default: return message.postItem() ? message.postItem()->imageUrlS() : std::nullopt;
  }
}

// Cells are reused, so whatever one message type changes has to be set back for the others; that
// is why hidden flags and line counts are assigned on each call and not only when they apply. An
// item without a message stops after the base class's part and leaves the earlier content in
// place.
void QVMessageCell::setItem(const std::shared_ptr<FWTableCellItem>& item) {
  QVRXSwipeCell::setItem(item);
  auto it = std::dynamic_pointer_cast<QVMessageCellItem>(item);
  auto message = it ? it->messageItem() : nullptr;
  if (!it || !message) return;
  it->setShowingCell(std::static_pointer_cast<QVMessageCell>(selfRef()));
  const double w = UIDeviceTools::screenWidth();
  const int32_t type = message->type();
  auto sender = message->sender();
  avatarView_->avatarImageView()->loadLocalImageWithImageUrl(sender ? sender->avatarUrlM() : std::nullopt);
  unreadImageView_->setHidden(!message->unread());

  // First line.
  commentLabel_->setText(it->messageString());
  // The limit of 20 matches the one QVMessageCellItem measures with; a different number here would
  // no longer fit the height it computed.
  commentLabel_->setNumberOfLines(type == 11 ? 1 : 20);
  commentLabel_->setFrame(
      {UIViewTools::right(*avatarView_) + 10, UIViewTools::top(*avatarView_), it->commentWidth(), it->commentHeight()});

  // The channel editor's icon after the name.
  editorIcon_->setHidden(type != 11);
  // Placed from the label's right edge, so the label's frame has to be set first. The item keeps
  // the label narrow enough to leave room for the icon.
  if (type == 11) {
    editorIcon_->sizeToFit();
    UIViewTools::setLeft(*editorIcon_, UIViewTools::right(*commentLabel_) + 2);
    UIViewTools::setTop(*editorIcon_, UIViewTools::top(*avatarView_) + 2);
  }

  // Thumbnail: only for a message with a post or a gift.
  const bool hasThumbnail = !plainText() && (message->postItem() || message->giftItem());
  postTinyView_->setHidden(!hasThumbnail);
  postTinyButton_->setHidden(!hasThumbnail);
  // Row heights differ, so the button is resized for each item. The order counts: the thumbnail
  // hangs 60 points left of the delete button, and the thumbnail's button copies the finished
  // frame.
  UIViewTools::setLeft(*deleteMessgaeButton_, it->containerWidth() - 56);
  UIViewTools::setHeight(*deleteMessgaeButton_, it->cellHeight() - 1);
  UIViewTools::setLeft(*postTinyView_, UIViewTools::left(*deleteMessgaeButton_) - 60);
  postTinyButton_->setFrame(postTinyView_->frame());
  if (hasThumbnail) {
    const bool border = type != 12 && type != 13 && type != 14;
    postTinyView_->setWithBorder(border);
    postTinyView_->loadLocalImageWithImageUrl(thumbnailUrl(*message));
  }

  // Second line.
  auto font = FWThemeCenter::getInstance()->fontOfThemeType(QVMessageCellItem::kMessageLabelType);
  // Tells a one-line text from a wrapped one; the half point below absorbs rounding. With a line
  // height of 17.9, rounded up to 18, a text 36 high gets a gap of 3 and one 18 high a gap of 8.
  const double oneLine = font ? std::ceil(font->lineHeight()) : 20;
  atPersonsLabel_->setHidden(!it->atPersonsString());
  atPersonsLabel_->setText(it->atPersonsString().value_or(""));
  const double gap = it->commentHeight() > oneLine + 0.5 ? 3 : 8;
  // On a 320-point screen this is 176 wide beside a thumbnail and 231 without one. The height was
  // measured for the narrower width, so it suffices for both.
  atPersonsLabel_->setFrame({UIViewTools::left(*commentLabel_), UIViewTools::bottom(*commentLabel_) + gap,
                             w - 144 + (hasThumbnail ? 0 : 55), it->atPersonHeight()});

  // A voice comment's button after the first line.
  const bool voice = !plainText() && type == 2;
  audioCommentButton_->setHidden(!voice);
  if (voice) {
    // A voice comment without an audio item counts as length 0, the same fallback the item uses
    // when it reserves the button's width.
    const long length = message->audioItem() ? static_cast<long>(message->audioItem()->length()) : 0;
    audioCommentButton_->setAudioLength(length);
    audioCommentButton_->setTitle(NSStringRUXI::stringWithRXAudioLength(static_cast<double>(length)),
                                  ui::ControlState::Normal);
    UIViewTools::setWidth(*audioCommentButton_,
                          static_cast<double>(QVAudioCommentButton::buttonWidthWithAudioLength(length)));
    // Starts where the label ends; the item has already shortened the label by the button's width
    // where needed. The centre is set after the width, since changing the width afterwards could
    // shift it.
    UIViewTools::setLeft(*audioCommentButton_, UIViewTools::right(*commentLabel_));
    audioCommentButton_->setCenter({audioCommentButton_->center().x, commentLabel_->center().y});
    // Comes after the length and title are set, so the player is handed the playing object of a
    // row that is already filled in.
    QVTFeedPlayer::getInstance()->uiSettingsWithObject(it->playingObject());
  }
}

// The message is looked up in the table by index path, not remembered from setItem. A path without
// a message item does nothing.
void QVMessageCell::showAvatarOnTableIndexPath(FWTableView& table, const ui::IndexPath& indexPath) {
  auto it = std::dynamic_pointer_cast<QVMessageCellItem>(table.itemForIndexPath(indexPath));
  auto message = it ? it->messageItem() : nullptr;
  if (!message) return;
  if (auto sender = message->sender()) avatarView_->avatarImageView()->loadImageWithImageUrl(sender->avatarUrlM());
  if (!plainText() && (message->postItem() || message->giftItem())) {
    // Without an address the thumbnail stays as setItem left it.
    if (auto url = thumbnailUrl(*message)) postTinyView_->loadImageWithImageUrl(url);
  }
}
