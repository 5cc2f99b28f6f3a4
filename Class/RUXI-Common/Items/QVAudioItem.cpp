/*
 * Reads a sound's URL and length from a reply and writes them back under the same keys, or fills
 * itself with placeholder values. A value that is no dictionary leaves both fields alone.
 */
#include "Class/RUXI-Common/Items/QVAudioItem.h"

#include <random>

#include "Class/RUXI-Common/Items/ItemReads.h"
#include "Platform/Foundation/ResetHooks.h"

void QVAudioItem::initWithDict(const fnd::Value& dict) {
  QVRawItem::initWithDict(dict);
  const fnd::Dictionary* d = dict.dictPtr();
  if (!d) return;
  url_ = items::stringForKey(*d, "url");
  length_ = items::int32ForKey(*d, "length");
}

void QVAudioItem::initFakeItem() {
  QVRawItem::initFakeItem();
  // Seeded once, on the first call, then shared; the remainder below gives 0 to 59.
  static std::minstd_rand random(std::random_device{}());
  url_ = "http://localhost/fake-audio.mp3";
  length_ = static_cast<int64_t>(random() % 60);
}

fnd::Dictionary QVAudioItem::rawDictionary() const {
  fnd::Dictionary d;
  items::setString(d, "url", url_);
  d.set("length", fnd::Value(static_cast<long>(length_)));
  return d;
}

RUXI_STATELESS(QVAudioItemFakeRandom, "the random source of fake items: no test reads what it gave");
