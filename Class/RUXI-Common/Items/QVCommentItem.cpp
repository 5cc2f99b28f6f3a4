/*
 * Turns one reply entry into a comment: the author and the mentioned people come from the person
 * factory, and the "type" word decides whether the sound or the text is read.
 */
#include "Class/RUXI-Common/Items/QVCommentItem.h"

#include "Class/RUXI-Common/Items/ItemReads.h"
#include "Class/RUXI-Common/Items/QVAudioItem.h"
#include "Class/RUXI-Common/Items/QVPersonItem.h"
#include "Class/RUXI-Common/Items/QVPersonItemFactory.h"
#include "Platform/Foundation/Strings.h"

QVRawItem::List<QVPersonItem> QVCommentItem::personsFromAtList(const fnd::Dictionary& dict) {
  const fnd::Array* list = items::arrayForKey(dict, "at");
  if (!list) return std::nullopt;
  std::vector<std::shared_ptr<QVPersonItem>> persons;
  auto factory = QVPersonItemFactory::getInstance();
  for (const fnd::Value& entry : *list) {
    // An entry without a person does not drop the rest. The result can thus be shorter than the
    // list, or empty, which differs from the nil of a missing list.
    if (auto person = factory->personItemWithInfo(entry)) persons.push_back(std::move(person));
  }
  return persons;
}

void QVCommentItem::initWithDict(const fnd::Value& dict) {
  QVRawItem::initWithDict(dict);
  const fnd::Dictionary* d = dict.dictPtr();
  if (!d) return;
  author_ = QVPersonItemFactory::getInstance()->personItemWithInfo(d->get("author"));
  commentDate_ = items::dateForMillisKey(*d, "commentTime");
  items::OptString word = items::stringForKey(*d, "type");
  // "Audio" matches too. Only the chosen kind's field is read, so a "comment" text beside an audio
  // type is not stored.
  if (word && fnd::caseInsensitiveEquals(*word, "audio")) {
    type_ = 1;
    audioItem_ = createWithDict<QVAudioItem>(d->get("audio"));
  } else if (word && fnd::caseInsensitiveEquals(*word, "text")) {
    type_ = 2;
    comment_ = items::stringForKey(*d, "comment");
  } else {
    type_ = 0;
  }
  atPersonItems_ = personsFromAtList(*d);
}
