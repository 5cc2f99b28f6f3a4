#include "Class/RUXI-Common/Media/Player/QVHistoryList.h"

#include <algorithm>

#include "Class/RUXI-network/WebServicesCore/QVUserLogFiles.h"
#include "Class/RUXI-Common/Items/QVPostItem.h"
#include "Class/RUXI-Common/Items/QVPostItemFactory.h"
#include "Class/RUXI-Common/Media/Player/QVFeedPlaying.h"
#include "Class/RUXI-network/WebServicesCore/WSQVAccountItem.h"
#include "Platform/Foundation/MainThread.h"

QVHistoryList::QVHistoryList() {
  posts_.reserve(50);
  loadHistory();
}

namespace {
// Nobody signed in: the history has no file.
bool signedIn() { return WSQVAccountItem::getInstance()->uid().has_value(); }
}  // namespace

void QVHistoryList::loadHistory() {
  fnd::assertMainThread();
  posts_.clear();
  if (!signedIn()) return;
  fnd::Value entries = QVUserLogFiles::arrayReadFromCachesLogFile(kQVHistoryListFileName);
  const fnd::Array* array = entries.arrayPtr();
  if (!array) return;
  auto factory = QVPostItemFactory::getInstance();
  // A post shown meanwhile keeps what the service said of it: the stored
  // entry is older (a reset of the player reloads the history at a sign-out).
  for (const fnd::Value& entry : *array) {
    if (!entry.isDict()) continue;
    if (auto post = factory->postItemWithStoredInfo(entry)) posts_.push_back(post);
  }
}

void QVHistoryList::saveHistory() {
  if (!signedIn()) return;
  fnd::Array entries;
  for (const auto& post : posts_) entries.push_back(fnd::Value(post->rawDictionary()));
  QVUserLogFiles::writeDataToCachesLogFile(fnd::Value(std::move(entries)), kQVHistoryListFileName);
}

void QVHistoryList::appendPlayingObject(const QVFeedPlaying& object) {
  auto post = object.playerPostItem();
  if (!post) return;
  postItemDidDelete(post);
  posts_.insert(posts_.begin(), post);
  saveHistory();
}

void QVHistoryList::postItemDidDelete(const std::shared_ptr<QVPostItem>& post) {
  if (!post) return;
  // Every entry equal to it: the same post, or another object of the same id.
  std::erase_if(posts_, [&post](const auto& p) { return p && p->isEqual(*post); });
}

void QVHistoryList::clearAll() {
  posts_.clear();
  saveHistory();
}
