/*
 * Turns an unsent private message into a storable record and puts its pictures into the download
 * cache. The factory copies the plain values, derives two cache keys from the conversation and the
 * time, and then stores under those keys the pictures the message holds. The property table lists
 * the same fields by name for the item base class.
 */
#include "Class/Controllers/Messages/QVRXFailedPMItem.h"

#include <cstdio>

#include "Class/Controllers/Messages/QVPrivateMessageItem.h"
#include "Class/RUXI-Common/Items/ItemPropertyTable.h"
#include "Class/RUXI-network/WebServicesCore/WSDownloadCache.h"
#include "Platform/UI/Image.h"

const items::PropertyTable& QVRXFailedPMItem::propertyTable() const {
  static const items::PropertyTable table =
      items::PropertyTableBuilder<QVRXFailedPMItem>(&JXBaseAPIItem::propertyTable())
          .add("type", &QVRXFailedPMItem::type_)
          .add("sessionId", &QVRXFailedPMItem::sessionId_)
          .add("text", &QVRXFailedPMItem::text_)
          .add("createTime", &QVRXFailedPMItem::createTime_)
          .add("fakeImageUrl", &QVRXFailedPMItem::fakeImageUrl_)
          .add("originalImageUrl", &QVRXFailedPMItem::originalImageUrl_)
          .build();
  return table;
}

// The time is rounded to a whole number: kind "fake", session "s1" and 1700000000123.0 give
// "fake|s1|1700000000123". Times that round to the same number share a key within a session.
std::string QVRXFailedPMItem::pictureKey(const char* kind, const std::string& sessionId, double createTime) {
  char time[40];
  std::snprintf(time, sizeof time, "%.0f", createTime);
  return std::string(kind) + "|" + sessionId + "|" + time;
}

std::shared_ptr<QVRXFailedPMItem> QVRXFailedPMItem::initWithPMItemSessionId(const QVPrivateMessageItem& message,
                                                                            const std::string& sessionId) {
  auto record = create<QVRXFailedPMItem>();
  record->setQvId(message.qvId());
  record->type_ = message.type();
  record->text_ = message.message();
  record->createTime_ = message.createTime();
  record->sessionId_ = sessionId;
  record->fakeImageUrl_ = pictureKey("fake", sessionId, message.createTime());
  record->originalImageUrl_ = pictureKey("original", sessionId, message.createTime());
  auto cache = WSDownloadCache::getInstance();
  const std::pair<const std::string&, const std::shared_ptr<ui::Image>&> pictures[] = {
      {*record->fakeImageUrl_, message.fakeImage()}, {*record->originalImageUrl_, message.originImage()}};
  // A missing picture is skipped although its key stays in the record, so a key alone does not
  // prove that an entry exists.
  for (const auto& [key, picture] : pictures) {
    if (picture && !cache->cacheDidExistWithUrlResource(key, true)) cache->saveImageHeadersForUrl(picture, {}, key);
  }
  return record;
}
