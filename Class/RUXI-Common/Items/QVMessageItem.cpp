/*
 * Reads a message from a reply dictionary, turning its type word into a number and its nested
 * dictionaries into items. People and posts come from their factories, while audio, album and gift
 * items are created directly for the message. A separate method fills a message with placeholder
 * items instead.
 */
#include "Class/RUXI-Common/Items/QVMessageItem.h"

#include "Class/Controllers/Gifts/QVGiftItem.h"
#include "Class/RUXI-Common/Items/ItemReads.h"
#include "Class/RUXI-Common/Items/QVAlbumItem.h"
#include "Class/RUXI-Common/Items/QVAudioItem.h"
#include "Class/RUXI-Common/Items/QVCommentItem.h"
#include "Class/RUXI-Common/Items/QVPersonItem.h"
#include "Class/RUXI-Common/Items/QVPersonItemFactory.h"
#include "Class/RUXI-Common/Items/QVPostItem.h"
#include "Class/RUXI-Common/Items/QVPostItemFactory.h"
#include "Platform/Foundation/Strings.h"

int32_t QVMessageItem::typeFromWord(const std::string& word) {
  static const std::pair<const char*, int32_t> table[] = {
      {"like", 4},
      {"textcomment", 1},
      {"audiocomment", 2},
      {"recommend", 3},
      {"at", 5},
      {"tag", 6},
      {"blockpostontag", 7},
      {"plaintext", 8},
      {"AlbumLike", 10},
      {"AlbumPostAdd", 9},
      {"PostHotTagRecommend", 11},
      {"giftsend", 12},
      {"giftReceive", 13},
      {"photoDraftCreate", 14},
  };
  for (const auto& [name, code] : table) {
    // Case is ignored, so "albumlike" gives 10 just as "AlbumLike" does. A word outside the table
    // gives 0, the same code a message without a type gets.
    if (fnd::caseInsensitiveEquals(word, name)) return code;
  }
  return 0;
}

void QVMessageItem::initWithDict(const fnd::Value& dict) {
  QVRawItem::initWithDict(dict);
  const fnd::Dictionary* d = dict.dictPtr();
  if (!d) return;
  using namespace items;
  OptString word = stringForKey(*d, "type");
  type_ = word ? typeFromWord(*word) : 0;
  // Depends on type_ being set just above: the audio is read for type 2 alone.
  if (type_ == 2) audioItem_ = createWithDict<QVAudioItem>(d->get("audio"));
  comment_ = stringForKey(*d, "comment");
  count_ = int64ForKey(*d, "count");
  sender_ = QVPersonItemFactory::getInstance()->personItemWithInfo(d->get("sender"));
  postItem_ = QVPostItemFactory::getInstance()->postItemWithInfo(d->get("post"));
  createTime_ = dateForMillisKey(*d, "createTime");
  unread_ = boolForKey(*d, "unread");
  tag_ = stringForKey(*d, "tag");
  const fnd::Value& album = d->get("album");
  // A missing or null album leaves albumItem_ as it was. The gift below has no such check and is
  // created from whatever the key holds.
  if (!album.isNilOrNull()) albumItem_ = createWithDict<QVAlbumItem>(album);
  giftItem_ = createWithDict<QVGiftItem>(d->get("gift"));
  atPersonItems_ = QVCommentItem::personsFromAtList(*d);
  // Kept as the raw dictionary; a value of any other kind is ignored.
  if (const fnd::Value* behavior = d->find("overrideBehavor"); behavior && behavior->isDict()) {
    overrideBehavor_ = *behavior;
  }
}

void QVMessageItem::initFakeItem() {
  // The placeholder carries no id. Its type is 0, the code for an unknown word, yet it has an
  // audio item, which a parsed message gets only with type 2.
  setQvId(std::nullopt);
  sender_ = createFakeItem<QVPersonItem>();
  postItem_ = createFakeItem<QVPostItem>();
  audioItem_ = createFakeItem<QVAudioItem>();
  type_ = 0;
}
