/*
 * Reads a listener entry from a dictionary; any other value leaves the person and post as they
 * were.
 */
#include "Class/Controllers/Channels/QVTagOnlineItem.h"

#include "Class/RUXI-Common/Items/QVPersonItemFactory.h"
#include "Class/RUXI-Common/Items/QVPostItem.h"

void QVTagOnlineItem::initWithDict(const fnd::Value& dict) {
  QVRawItem::initWithDict(dict);
  const fnd::Dictionary* d = dict.dictPtr();
  if (!d) return;
  postItem_ = QVRawItem::createWithDict<QVPostItem>(d->get("post"));
  userItem_ = QVPersonItemFactory::getInstance()->personItemWithInfo(d->get("user"));
}

// Each test guards the next dereference, so a missing post or id gives false.
bool QVTagOnlineItem::hasPost() const { return postItem_ && postItem_->qvId() && !postItem_->qvId()->empty(); }
