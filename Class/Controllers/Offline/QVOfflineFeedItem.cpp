/*
 * Presents a CachedPost to the row's cell, reading most values from it afresh so that a redraw
 * shows the current download. Without a row the numbers are 0 and the texts are absent, so callers
 * need no check of their own.
 */
#include "Class/Controllers/Offline/QVOfflineFeedItem.h"

#include "Class/RUXI-Common/Items/ItemReads.h"
#include "Class/RUXI-Common/Items/QVPersonItem.h"
#include "Class/RUXI-Common/Items/QVPersonItemFactory.h"
#include "QVCore/VyCore/Core/Database/CachedPost.h"

std::shared_ptr<QVOfflineFeedItem> QVOfflineFeedItem::offlineFeedItemWithCachedPost(
    const std::shared_ptr<CachedPost>& row) {
  auto item = std::make_shared<QVOfflineFeedItem>();
  item->initWithCachedPost(row);
  return item;
}

void QVOfflineFeedItem::initWithCachedPost(const std::shared_ptr<CachedPost>& row) {
  initFakeItem();
  cachedPost_ = row;
  if (!row) return;
  caption_ = items::textOrWholeNumberOf(row->caption());
  postTinyImageUrl_ = items::textOrWholeNumberOf(row->imageUrlS());
  personItem_ = QVPersonItemFactory::getInstance()->personItemWithPersonIdUpdateInfoInfNotExist(
      items::textOrWholeNumberOf(row->authorId()), true);
}

// Looks the person up again at each call, so a name that arrives later is picked up. An empty name
// counts as none. Although const, this writes the name found into the shared row, replacing one
// given through setName.
std::optional<std::string> QVOfflineFeedItem::name() const {
  if (!cachedPost_) return std::nullopt;
  auto person =
      QVPersonItemFactory::getInstance()->personItemWithPersonId(items::textOrWholeNumberOf(cachedPost_->authorId()));
  if (person && person->name() && !person->name()->empty()) {
    cachedPost_->setAuthorName(fnd::Value(*person->name()));
    return person->name();
  }
  return items::textOrWholeNumberOf(cachedPost_->authorName());
}

void QVOfflineFeedItem::setName(std::optional<std::string> name) {
  if (cachedPost_) cachedPost_->setAuthorName(name ? fnd::Value(*name) : fnd::Value());
}

// A negative stored value wraps to a large unsigned one, which matches no case in the cell's
// switch.
unsigned QVOfflineFeedItem::downloadState() const {
  return cachedPost_ ? static_cast<unsigned>(items::integerOf(cachedPost_->downloadState())) : 0;
}

unsigned QVOfflineFeedItem::playState() const {
  return cachedPost_ ? static_cast<unsigned>(items::integerOf(cachedPost_->playStatus())) : 0;
}

int64_t QVOfflineFeedItem::totalFileSize() const {
  return cachedPost_ ? items::integerOf(cachedPost_->totalSize()) : 0;
}

int64_t QVOfflineFeedItem::downloadFileSize() const {
  return cachedPost_ ? items::integerOf(cachedPost_->downloadSize()) : 0;
}

// The fraction is dropped: 185.7 seconds become 185.
int64_t QVOfflineFeedItem::audioLength() const {
  return cachedPost_ ? static_cast<int64_t>(items::doubleOf(cachedPost_->audioLength())) : 0;
}

double QVOfflineFeedItem::downloadLeftTime() const {
  return cachedPost_ ? items::doubleOf(cachedPost_->downloadLeftTime()) : 0;
}

// 300 of 1200 bytes give 0.25. The result is not clamped, so a row with more bytes than its total
// gives more than 1.
float QVOfflineFeedItem::downloadProgress() const {
  const int64_t total = totalFileSize();
  if (total == 0) return 0;
  return static_cast<float>(static_cast<double>(downloadFileSize()) / static_cast<double>(total));
}
