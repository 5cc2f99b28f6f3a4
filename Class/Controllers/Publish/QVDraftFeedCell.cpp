/*
 * Lays out one row of a draft list: a thumbnail, a two-line caption, the time and a delete button
 * placed past the right edge of the screen. The constructor builds the views once; setItem refills
 * them whenever the cell gets an item and ends by loading the picture. A tap on the button is
 * reported onwards with the cell's selector, and the cell removes nothing itself.
 */
#include "Class/Controllers/Publish/QVDraftFeedCell.h"

#include <cmath>

#include "Class/Controllers/Publish/QVDraftFeedCellItem.h"
#include "Class/Controllers/RUXI-Common/QVAvatarView.h"
#include "Class/RUXI-Common/Images/QVTImageView.h"
#include "Class/RUXI-Common/Items/QVPostItem.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/Color.h"
#include "Platform/UI/Control.h"
#include "Platform/UI/Font.h"
#include "Platform/UI/Image.h"
#include "Platform/UI/Label.h"
#include "QVCore/VyCore/Core/Categories/NSString+RUXI.h"
#include "QVCore/VyCore/Core/Categories/UIDevice+Tools.h"
#include "QVCore/VyCore/Core/Categories/UIView+Tools.h"
#include "QVCore/VyCore/Core/Theme/UIView+Theme.h"

QVDraftFeedCell::QVDraftFeedCell(long style, const std::string& reuseIdentifier,
                                 const std::shared_ptr<FWTableCellItem>& item)
    : QVRXSwipeCell(style, reuseIdentifier, item) {
  const double screenWidth = UIDeviceTools::screenWidth();
  // The item may be null or of another kind here, so both heights have fallbacks.
  const double rowHeight = item ? item->cellHeight() : QVDraftFeedCellItem::kRowHeight;
  auto draft = std::dynamic_pointer_cast<QVDraftFeedCellItem>(item);
  postTinyView_ = std::make_shared<QVAvatarView>(ui::Rect{50, 10, 55, 55}, std::nullopt, ui::Point{1, 1}, 55);
  containerView()->addSubview(postTinyView_);
  // With the thumbnail at 50 and 55 wide, the caption starts at 115; a width of the screen less
  // 135 leaves 20 points free on the right.
  commentLabel_ = std::make_shared<ui::Label>(
      ui::Rect{postTinyView_->frame().maxX() + 10, postTinyView_->frame().size.height / 3, screenWidth - 135,
               draft ? draft->commentHeight() : QVDraftFeedCellItem::kMinCommentHeight});
  UILabelTheme::setThemeUIType(*commentLabel_, "|Root|Message|MessageLabel");
  commentLabel_->setNumberOfLines(2);
  containerView()->addSubview(commentLabel_);
  deleteButton_ = std::make_shared<ui::Button>(ui::Rect{screenWidth + 40, 0, 50, rowHeight});
  UIButtonTheme::setThemeUIType(*deleteButton_, "|Root|Comment|DeleteButton");
  deleteButton_->setTitle("删除", 0);
  // The button is the cell's own: it cannot outlive it.
  deleteButton_->addTarget(
      nullptr, "deleteMessages:", [this](const fnd::ObjectRef&) { deleteMessages(); }, ui::ControlEvent::TouchUpInside);
  containerView()->addSubview(deleteButton_);
  timeLabel_ = std::make_shared<ui::Label>(ui::Rect{0, 0, 50, 0});
  UILabelTheme::setThemeUIType(*timeLabel_, "|Root|Feeds|DateLabel");
  timeLabel_->setTextAlignment(ui::TextAlignment::Right);
  // Rounded up so that a fractional line height does not clip the text.
  UIViewTools::setHeight(*timeLabel_, timeLabel_->font() ? std::ceil(timeLabel_->font()->lineHeight()) : 15);
  containerView()->addSubview(timeLabel_);
}

QVDraftFeedCell::~QVDraftFeedCell() = default;

void QVDraftFeedCell::setItem(const std::shared_ptr<FWTableCellItem>& item) {
  // Goes first, since showAvatarOnTable below reads cellItem() and not this argument.
  QVRXSwipeCell::setItem(item);
  setAccessoryView(nullptr);
  auto draft = std::dynamic_pointer_cast<QVDraftFeedCellItem>(item);
  if (!draft) return;
  UIViewTools::setHeight(*commentLabel_, draft->commentHeight());
  UIViewTools::setWidth(*commentLabel_, draft->commentWidth());
  auto post = draft->postItem();
  const std::string message = draft->messageString().value_or("");
  const std::string title = post ? post->title().value_or("") : "";
  // The message wins over the title; with neither, a grey placeholder is shown. The colour is set
  // in each case because a reused cell keeps the last one.
  if (!message.empty()) {
    commentLabel_->setText(message);
    commentLabel_->setTextColor(ui::Color::blackColor());
  } else if (!title.empty()) {
    commentLabel_->setText(title);
    commentLabel_->setTextColor(ui::Color::blackColor());
  } else {
    commentLabel_->setText(kNoCaption);
    commentLabel_->setTextColor(ui::Color::lightGrayColor());
  }
  commentLabel_->setHighlightedTextColor(commentLabel_->textColor());
  // On a screen 320 wide the button starts at 360, so the time ends at 350.
  UIViewTools::setRight(*timeLabel_, deleteButton_->frame().origin.x - 10);
  timeLabel_->setText(post && post->createTime() ? NSStringRUXI::stringWithRXDate(*post->createTime()) : "");
  // Follows the caption's resizing above, as it centres on the caption's final frame.
  UIViewTools::setMiddleY(*timeLabel_, commentLabel_->frame().midY());
  showAvatarOnTable();
}

void QVDraftFeedCell::showAvatarOnTable() {
  auto draft = std::dynamic_pointer_cast<QVDraftFeedCellItem>(cellItem());
  auto post = draft ? draft->postItem() : nullptr;
  // The draft's own photo file; a file that is gone leaves the photo empty.
  const auto path = post ? post->imageUrlL() : std::nullopt;
  // Setting null matters for a reused cell, which would otherwise go on showing the previous
  // draft's picture.
  postTinyView_->avatarImageView()->setImage(path && !path->empty() ? ui::Image::fromFile(*path) : nullptr);
}

void QVDraftFeedCell::deleteMessages() {
  reportSelectorAction(deleteButton_, ui::ControlEvent::TouchUpInside, fnd::Value(), "draftFeedCellDelete:");
}
