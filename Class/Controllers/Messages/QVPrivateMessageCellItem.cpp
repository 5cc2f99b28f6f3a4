/*
 * Turns one private message into the values its row is laid out from: the display text and its
 * links, the bubble size, the row height and the reuse identifier. setRawObject measures the
 * bubble, then adjustHeightWithTime decides on the date row. The message and the time of the one
 * above may be set in either order: a time that comes first is kept and used once the message
 * arrives, and a later one reuses the measured bubble.
 */
#include "Class/Controllers/Messages/QVPrivateMessageCellItem.h"

#include <cstdio>

#include "Class/Controllers/Channels/QVHTMLLinkFilter.h"
#include "Class/Controllers/Messages/QVPrivateMessageCell.h"
#include "Class/Controllers/Messages/QVPrivateMessageItem.h"
#include "Class/RUXI-Common/Items/ItemReads.h"
#include "Class/RUXI-Common/Items/QVPersonItem.h"
#include "Class/RUXI-network/WebServicesCore/WSQVAccountItem.h"
#include "Platform/Foundation/Strings.h"
#include "Platform/Foundation/URL.h"
#include "QVCore/VyCore/Core/Theme/NSString+AttributeString.h"
#include "QVCore/VyCore/Core/Theme/NSString+Theme.h"

QVPrivateMessageCellItem::QVPrivateMessageCellItem() {
  setCellClass<QVPrivateMessageCell>();
  setCellSelectionStyle(0);
  setCellAccessoryType(0);
  setCellHeight(75);
  setShowSeperatorLine(false);
  setSelectable(false);
}

std::shared_ptr<QVPrivateMessageItem> QVPrivateMessageCellItem::message() const { return as<QVPrivateMessageItem>(); }

void QVPrivateMessageCellItem::setRawObject(const fnd::Value& object) {
  QVDefaultCellItem::setRawObject(object);
  auto m = message();
  if (!m) return;
  // Clears what an earlier message left; the picture branch sets neither words nor links, so old
  // ones would otherwise stay.
  descriptionString_.reset();
  links_.clear();
  contentSize_ = {};
  if (m->type() == QVPrivateMessageItem::kTypeImage) {
    contentSize_ = {kPictureSide, kPictureSide};
  } else {
    // A text, or a kind this version cannot show: its words (the item's
    // "[你当前的版本不支持该聊天类型]") in a text bubble sized to them.
    ui::Size measured;
    // Rich text counts only for the text kind: an unsupported message may carry some too, but must
    // show its notice.
    if (m->type() == QVPrivateMessageItem::kTypeText && m->richText()) {
      descriptionString_ = stringByFilteringHTMLLinksWithString(*m->richText(), &links_);
      measured = NSStringAttributeString::boundingSizeForUITypeWidth(*descriptionString_, kTextType, kMaxTextWidth);
    } else {
      descriptionString_ = m->message();
      const std::string text = m->message().value_or("");
      // An empty text measures nothing.
      if (!text.empty()) measured = NSStringTheme::sizeWithThemeUITypeConstrainedWidth(text, kTextType, kMaxTextWidth);
    }
    // A text measured at 120 x 18 gets a 145 x 38 bubble; an empty one gets 100 x 95.
    if (measured.width == 0 && measured.height == 0) measured = {75, 75};
    contentSize_ = {measured.width + 25, measured.height + 20};
  }
  adjustHeightWithTime(lastCreateTime_);
  isMyselfSender_ = WSQVAccountItem::isMyselfPersonId(m->senderId());
  char identifier[64];
  // Kind and side both go into the identifier, as in "QVPrivateMessageItemType_1_Right", so rows
  // of different kinds or sides don't share one.
  std::snprintf(identifier, sizeof identifier, "QVPrivateMessageItemType_%d_%s", m->type(),
                isMyselfSender_ ? "Right" : "Left");
  setIdentifier(identifier);
}

void QVPrivateMessageCellItem::setLastCreateTime(double t) {
  lastCreateTime_ = t;
  adjustHeightWithTime(t);
}

void QVPrivateMessageCellItem::adjustHeightWithTime(double t) {
  auto m = message();
  if (!m) return;
  // The gap must exceed the limit: 120000 ms shows no date, 120001 does. A fake message gets none
  // whatever the gap.
  showDate_ = m->createTime() - t > kDateGap && !m->isFake();
  // A picture row is thus 180 high with a date and 150 without.
  setCellHeight((showDate_ ? 50 : 20) + contentSize_.height);
}

std::string QVPrivateMessageCellItem::stringByFilteringHTMLLinksWithString(std::string_view text, fnd::Array* links) {
  // The leading :: picks the free function; without it this method would call itself without end.
  return ::stringByFilteringHTMLLinksWithString(text, links);
}
