/*
 * Reads a timeline entry's time and type from the service, or makes up a local entry.
 */
#include "Class/RUXI-Common/Items/QVFeedItem.h"

#include <random>

#include "Class/RUXI-Common/Items/ItemReads.h"
#include "Platform/Foundation/Clock.h"
#include "Platform/Foundation/ResetHooks.h"
#include "Platform/Foundation/Strings.h"

void QVFeedItem::initWithDict(const fnd::Value& dict) {
  QVRawItem::initWithDict(dict);
  const fnd::Dictionary* d = dict.dictPtr();
  if (!d) return;
  createTime_ = items::dateForMillisKey(*d, "createTime");
  // Reset first, so a missing or unlisted word gives 0 even when the item held another type
  // before.
  type_ = 0;
  if (items::OptString word = items::stringForKey(*d, "type")) {
    if (fnd::caseInsensitiveEquals(*word, "post")) {
      type_ = 1;
    } else if (fnd::caseInsensitiveEquals(*word, "likes") || fnd::caseInsensitiveEquals(*word, "albumCreate") ||
               fnd::caseInsensitiveEquals(*word, "albumLikes")) {
      type_ = 2;
    }
  }
}

void QVFeedItem::initFakeItem() {
  setQvId(std::nullopt);
  // Seeded once per process; later fakes continue the same sequence.
  static std::minstd_rand random(std::random_device{}());
  createTime_ = fnd::now();
  // The remainder is 0 or 1, so a fake never gets type 2.
  type_ = static_cast<int32_t>(random() % 2);
}

RUXI_STATELESS(QVFeedItemFakeRandom, "the random source of fake items: no test reads what it gave");
