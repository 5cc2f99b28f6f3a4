/*
 * Fills a message from a dictionary in which the sender and the image may each be a nested
 * dictionary or a plain value. A nested one goes through its setter, which also derives the
 * sender's id or the bubble picture's address; a plain one fills only the id or the URL field.
 */
#include "Class/Controllers/Messages/QVPrivateMessageItem.h"

#include "Class/RUXI-Common/Items/ItemReads.h"
#include "Class/RUXI-Common/Items/QVImageItem.h"
#include "Class/RUXI-Common/Items/QVPersonItem.h"
#include "Class/RUXI-Common/Items/QVPersonItemFactory.h"
#include "Platform/Foundation/Localization.h"
#include "Platform/Foundation/Strings.h"
#include "Platform/UI/Image.h"

void QVPrivateMessageItem::initWithDict(const fnd::Value& dict) {
  QVRawItem::initWithDict(dict);
  const fnd::Dictionary* d = dict.dictPtr();
  if (!d) return;
  fnd::Value sender = d->get("sender");
  if (sender.isDict()) {
    setSender(QVPersonItemFactory::getInstance()->personItemWithInfo(sender));
  } else {
    senderId_ = items::textOrWholeNumberOf(sender);
  }
  createTime_ = items::doubleOf(d->get("createTime"));
  message_ = items::stringForKey(*d, "msg");
  fnd::Value image = d->get("image");
  if (image.isDict()) {
    setImageItem(createWithDict<QVImageItem>(image));
  } else {
    imageUrl_ = items::stringOf(image);
  }
  richText_ = items::stringForKey(*d, "richText");
  // No kind word (missing, null or not a text) reads as a text.
  items::OptString word = items::stringForKey(*d, "type");
  // The kind is settled after "msg" is read, because an unknown kind, say "voice", replaces that
  // text with the notice.
  if (!word || fnd::caseInsensitiveEquals(*word, "text")) {
    type_ = kTypeText;
  } else if (word && fnd::caseInsensitiveEquals(*word, "image")) {
    type_ = kTypeImage;
  } else {
    type_ = 0;
    message_ = fnd::localizedString(kUnsupportedText);
  }
}

void QVPrivateMessageItem::setSender(std::shared_ptr<QVPersonItem> v) {
  sender_ = std::move(v);
  // The id follows the person, so a null sender clears it as well, even one set through
  // setSenderId.
  senderId_ = sender_ ? sender_->qvId() : std::nullopt;
}

void QVPrivateMessageItem::setImageItem(std::shared_ptr<QVImageItem> v) {
  imageItem_ = std::move(v);
  // Replacing the image item also overwrites an address given through setPmImageUrl; a null item
  // clears it.
  pmImageUrl_ = imageItem_ ? imageItem_->imageUrlForPM() : std::nullopt;
}
