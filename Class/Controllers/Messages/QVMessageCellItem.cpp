/*
 * Holds a message row's texts and sizes, worked out once when the message is set, so that the
 * table can ask for the height and QVMessageCell can lay itself out without measuring again. The
 * message type decides the cell class and how the first line shares its width with an icon or a
 * voice button.
 */
#include "Class/Controllers/Messages/QVMessageCellItem.h"

#include <algorithm>

#include "Class/Controllers/Messages/QVMessageCell.h"
#include "Class/Controllers/PostDetail/QVAudioCommentButton.h"
#include "Class/Controllers/PostDetail/QVVoiceCommentPlaying.h"
#include "Class/RUXI-Common/Items/QVAudioItem.h"
#include "Class/RUXI-Common/Items/QVMessageItem.h"
#include "Class/RUXI-Common/Items/QVPersonItem.h"
#include "QVCore/VyCore/Core/Categories/NSString+RUXI.h"
#include "QVCore/VyCore/Core/Categories/NSString+VyLabelHeight.h"
#include "QVCore/VyCore/Core/Categories/UIDevice+Tools.h"
#include "QVCore/VyCore/Core/Theme/FWThemeCenter.h"
#include "Platform/UI/Font.h"

QVMessageCellItem::QVMessageCellItem() : QVRXSwipeCellItem(std::nullopt, std::nullopt, 0, std::string()) {
  const double w = UIDeviceTools::screenWidth();
  setCellClass<QVMessageCell>();
  setCellSelectionStyle(1);
  setCellAccessoryType(0);
  // A starting size only; measure replaces the height once a message is set.
  setRowSizeWithMenuWidth(w, kRowHeight, 80);
  setSelectable(true);
}

QVMessageCellItem::~QVMessageCellItem() = default;

std::shared_ptr<QVMessageItem> QVMessageCellItem::messageItem() const { return as<QVMessageItem>(); }

// Made on first use and then kept, so later calls return the same object. It needs
// shared_from_this, so the item must already be owned by a shared_ptr.
std::shared_ptr<QVFeedPlaying> QVMessageCellItem::playingObject() {
  if (!playing_)
    playing_ = voiceCommentPlaying(std::static_pointer_cast<QVMessageCellItem>(shared_from_this()),
                                   &QVMessageCellItem::messageItem);
  return playing_;
}

void QVMessageCellItem::setRawObject(const fnd::Value& object) {
  // The base class must store the object first, because messageItem reads it back.
  QVRXSwipeCellItem::setRawObject(object);
  if (auto message = messageItem()) measure(*message);
}

void QVMessageCellItem::measure(const QVMessageItem& message) {
  if (message.type() == 8) {
    setCellClass<QVMessagePlainTextCell>();
  } else {
    // Set explicitly, since the row may have held a type 8 message before.
    setCellClass<QVMessageCell>();
  }
  const double w = UIDeviceTools::screenWidth();
  const double textWidth = w - 134;
  auto theme = FWThemeCenter::getInstance();
  auto font = theme->fontOfThemeType(kMessageLabelType);

  messageString_ = NSStringRUXI::stringWithRXMessageItem(&message);
  std::vector<std::shared_ptr<QVPersonItem>> people;
  if (message.atPersonItems()) people = *message.atPersonItems();
  // Mentioned people take precedence over the description. The description may be absent, and then
  // the row has no second line.
  atPersonsString_ = people.empty() ? NSStringRUXI::descriptionStringWithRXMessageItem(&message)
                                    : NSStringRUXI::stringWithRXPersonItems(people);

  commentWidth_ = textWidth;
  commentHeight_ =
      NSStringVyLabelHeight::heightWithFontConstrainedWidthNumberOfLines(messageString_, font, textWidth, 20);
  if (message.type() == 11) {
    // Room for the editor icon after the name, on one line.
    const double oneLine = NSStringVyLabelHeight::widthWithFontConstrainedheight(messageString_, font, kCommentHeight);
    // With a 320-point screen textWidth is 186. A name 100 wide fits with its 61 and keeps 100;
    // one 130 wide makes 191 and is cut to 186 - 61 - 22 = 103.
    commentWidth_ = oneLine + 61 > textWidth ? textWidth - 61 - 22 : oneLine;
    commentHeight_ = font ? std::ceil(font->lineHeight()) : commentHeight_;
  } else if (message.type() == 2) {
    const double button = static_cast<double>(QVAudioCommentButton::buttonWidthWithAudioLength(
        message.audioItem() ? static_cast<long>(message.audioItem()->length()) : 0));
    const double oneLine = NSStringVyLabelHeight::widthWithFontConstrainedheight(messageString_, font, kCommentHeight);
    // Text and button together stay within textWidth. With 186 and a button of 80, a text 90 wide
    // gets 95, while one 110 wide is held to 106.
    commentWidth_ = std::min(oneLine + 5, textWidth - button);
    commentHeight_ = std::max(commentHeight_, kCommentHeight);
  }
  if (atPersonsString_) {
    auto atFont = theme->fontOfThemeType(kAtPersonsLabelType);
    atPersonHeight_ = std::max(20.0, NSStringVyLabelHeight::heightWithFontConstrainedWidthNumberOfLines(
                                         *atPersonsString_, atFont, w - 144, 20));
  } else {
    atPersonHeight_ = 0;
    commentHeight_ = std::max(commentHeight_, kCommentHeight);
  }
  // The 30 covers the 15 points above the text, the gap of 3 or 8 between the lines, and the rest
  // below. Heights of 36 and 40 give 106, used if it exceeds kRowHeight.
  setCellHeight(std::max(kRowHeight, commentHeight_ + atPersonHeight_ + 30));
  setContainerheight(cellHeight());
}
