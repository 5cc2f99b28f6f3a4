/*
 * Keeps play progress and the author's id for one post and carries them to and from a dictionary
 * under the same keys. The setters for progress call updateLatestDate, while initWithDict writes
 * the fields directly, so loading a stored record does not count as a change here.
 */
#include "Class/RUXI-Common/Items/QVPostDecoratorItem.h"

#include "Class/RUXI-Common/Items/ItemReads.h"
#include "Class/RUXI-Common/Items/QVPersonDecoratorItem.h"
#include "Class/RUXI-Common/Items/QVPersonItem.h"
#include "Class/RUXI-Common/Items/QVPostItem.h"

void QVPostDecoratorItem::initWithRawItem(const QVRawItem& item) {
  QVDecoratorItem::initWithRawItem(item);
  if (const auto* post = dynamic_cast<const QVPostItem*>(&item)) {
    if (post->author()) authorId_ = post->author()->qvId();
  }
}

void QVPostDecoratorItem::initWithDict(const fnd::Dictionary& dict) {
  QVDecoratorItem::initWithDict(dict);
  authorId_ = items::idForKey(dict, "authorId");
  playState_ = items::int64ForKey(dict, "playState");
  audioPlayedLength_ = items::int64ForKey(dict, "audioPlayedLength");
}

fnd::Dictionary QVPostDecoratorItem::itemDictInfo() const {
  fnd::Dictionary d = QVDecoratorItem::itemDictInfo();
  items::setString(d, "authorId", authorId_);
  d.set("playState", fnd::Value(static_cast<long>(playState_)));
  d.set("audioPlayedLength", fnd::Value(static_cast<long>(audioPlayedLength_)));
  return d;
}

void QVPostDecoratorItem::setPlayState(int64_t state) {
  playState_ = state;
  updateLatestDate();
}

void QVPostDecoratorItem::setPlayStateWithPostItem(int64_t state, const QVPostItem* post) {
  setPlayState(state);
  if (state != 3 || !post || !post->author()) return;
  auto person = post->author()->decoratorItemAs<QVPersonDecoratorItem>();
  // With last played "9" and earliest "9" the mark is cleared; with last played "9" and earliest
  // "4" it stays. The check for a value comes first because two missing ids would compare as
  // equal.
  if (person && person->lastPlayedPostId() && person->lastPlayedPostId() == person->earlistPostId())
    person->setLastPlayedPostId(std::nullopt);
}

void QVPostDecoratorItem::setAudioPlayedLength(int64_t length) {
  audioPlayedLength_ = length;
  updateLatestDate();
}

void QVPostDecoratorItem::reset() {
  setPlayState(0);
  setAudioPlayedLength(0);
}
