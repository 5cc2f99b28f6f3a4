#include "Class/Controllers/Messages/QVPrivateMessageItem.h"

#include "Class/RUXI-Common/Items/ItemReads.h"
#include "Class/RUXI-Common/Items/QVImageItem.h"
#include "Class/RUXI-Common/Items/QVPersonItem.h"
#include "Class/RUXI-Common/Items/QVPersonItemFactory.h"
#include "Platform/Foundation/Localization.h"
#include "Platform/Foundation/Strings.h"

void QVPrivateMessageItem::initWithDict(const fnd::Value& dict) {
  QVRawItem::initWithDict(dict);
  const fnd::Dictionary* d = dict.dictPtr();
  if (!d) return;
  fnd::Value sender = d->get("sender");
  if (sender.isDict()) {
    sender_ = QVPersonItemFactory::getInstance()->personItemWithInfo(sender);
    senderId_ = sender_ ? sender_->qvId() : std::nullopt;
  } else {
    senderId_ = items::textOrWholeNumberOf(sender);
  }
  if (items::doubleOf(d->get("createTime")) != 0) createTime_ = items::dateForMillisKey(*d, "createTime");
  msg_ = items::stringForKey(*d, "msg");
  fnd::Value image = d->get("image");
  if (image.isDict()) {
    imageItem_ = createWithDict<QVImageItem>(image);
  } else {
    imageUrl_ = items::stringOf(image);
  }
  fnd::Value rich = d->get("richText");
  if (!rich.isNil() && !rich.isNull()) richText_ = rich;
  items::OptString word = items::stringForKey(*d, "type");
  if (word && fnd::caseInsensitiveEquals(*word, "text")) {
    type_ = 1;
  } else if (word && fnd::caseInsensitiveEquals(*word, "image")) {
    type_ = 2;
  } else {
    type_ = 0;
    msg_ = fnd::localizedString(kUnsupportedText);
  }
}
