/*
 * Keeps one shared post object per id by passing parsed posts through registerItem, which either
 * enters the new object in the map or answers the one already live. The map holds posts weakly, so
 * callers own what they receive and an entry may briefly outlast its post. Parsing comes first and
 * song look-up last, because only registration settles which object stays.
 */
#include "Class/RUXI-Common/Items/QVPostItemFactory.h"

#include "Class/RUXI-Common/Items/QVPostItem.h"
#include "Class/RUXI-Common/Items/QVPostItemWrapper.h"
#include "Platform/Foundation/MainThread.h"
#include "Platform/Foundation/ResetHooks.h"

std::shared_ptr<QVPostItemFactory> QVPostItemFactory::getInstance() {
  // Kept for the life of the process: posts may be freed while statics die.
  static auto* instance = new std::shared_ptr<QVPostItemFactory>(std::make_shared<QVPostItemFactory>());
  return *instance;
}

// The result may be a different object from the argument, so callers must go on with the result.
// If post "7" is live and "7" is parsed again, the first object is returned and the second is
// dropped, after its values are copied over when merge is true.
std::shared_ptr<QVPostItem> QVPostItemFactory::registerItem(const std::shared_ptr<QVPostItem>& item, bool merge) {
  fnd::assertMainThread();
  const auto& id = item->qvId();
  // An empty id names nothing: such posts must not merge into one.
  if (!id || id->empty()) return item;
  auto it = postItemWrappersDict_.find(*id);
  if (it == postItemWrappersDict_.end()) {
    postItemWrappersDict_.emplace(*id, std::make_shared<QVPostItemWrapper>(item));
    return item;
  }
  if (auto live = it->second->weakPostItem()) {
    if (merge) live->copyValuesFromItem(*item);
    return live;
  }
  // The entry has outlived its post, so its wrapper is reused. From here the wrapper is no longer
  // empty, and a late postItemDidFree for the old post leaves it in place.
  it->second->setWeakPostItem(item);
  return item;
}

std::shared_ptr<QVPostItem> QVPostItemFactory::postItemWithInfo(const fnd::Value& info) {
  fnd::assertMainThread();
  if (!info.isDict()) return nullptr;
  std::shared_ptr<QVPostItem> parsed;
  {
    // A refresh of a live post parses a temporary one first: only the post
    // that stays looks its song up.
    QVPostItem::DeferredSongLookUp deferred;
    parsed = QVRawItem::createWithDict<QVPostItem>(info);
  }
  auto post = registerItem(parsed, true);
  // Runs after the merge and outside the deferral block, so it works with the song fields of the
  // post that is kept.
  post->lookUpSongIfNeeded();
  return post;
}

std::shared_ptr<QVPostItem> QVPostItemFactory::postItemWithStoredInfo(const fnd::Value& info) {
  fnd::assertMainThread();
  if (!info.isDict()) return nullptr;
  std::shared_ptr<QVPostItem> parsed;
  {
    QVPostItem::DeferredSongLookUp deferred;
    parsed = QVRawItem::createWithDict<QVPostItem>(info);
  }
  // Without merging, the parsed copy is simply discarded when a live post exists.
  auto post = registerItem(parsed, false);
  post->lookUpSongIfNeeded();
  return post;
}

std::shared_ptr<QVPostItem> QVPostItemFactory::livePostItem(const std::string& postId) const {
  fnd::assertMainThread();
  auto it = postItemWrappersDict_.find(postId);
  return it == postItemWrappersDict_.end() ? nullptr : it->second->weakPostItem();
}

std::shared_ptr<QVPostItem> QVPostItemFactory::postItemWithPostId(const std::optional<std::string>& postId) {
  fnd::assertMainThread();
  if (!postId) return nullptr;
  // Each call with an empty id gives a separate post, since registerItem would not share it
  // either.
  if (postId->empty()) {
    auto post = std::make_shared<QVPostItem>();
    post->setQvId(postId);
    return post;
  }
  auto it = postItemWrappersDict_.find(*postId);
  if (it != postItemWrappersDict_.end()) {
    if (auto live = it->second->weakPostItem()) return live;
  }
  auto post = std::make_shared<QVPostItem>();
  post->setQvId(postId);
  return registerItem(post, false);
}

void QVPostItemFactory::reset() {
  fnd::assertMainThread();
  postItemWrappersDict_.clear();
}

// The isEmpty check matters when a new post of the same id has already taken over the wrapper:
// erasing it then would let the next parse create a second live object for that id.
void QVPostItemFactory::postItemDidFree(const std::string& postId) {
  fnd::assertMainThread();
  auto it = postItemWrappersDict_.find(postId);
  if (it != postItemWrappersDict_.end() && it->second->isEmpty()) postItemWrappersDict_.erase(it);
}

// Back to the first state between tests.
RUXI_RESET_HOOK(QVPostItemFactory, 0) { QVPostItemFactory::getInstance()->reset(); }
