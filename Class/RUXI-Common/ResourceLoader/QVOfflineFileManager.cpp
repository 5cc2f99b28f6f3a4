#include "Class/RUXI-Common/ResourceLoader/QVOfflineFileManager.h"

#include "Class/RUXI-Common/Items/ItemAccount.h"
#include "Class/RUXI-Common/Items/QVPostItem.h"

std::shared_ptr<QVOfflineFileManager> QVOfflineFileManager::getInstance() {
  static auto* instance = new std::shared_ptr<QVOfflineFileManager>(std::make_shared<QVOfflineFileManager>());
  return *instance;
}

int64_t QVOfflineFileManager::stateOf(const std::optional<std::string>& postId) const {
  std::optional<std::string> uid = items::signedInUserId();
  if (!uid || !postId) return 5;
  auto it = states_.find({*uid, *postId});
  return it == states_.end() ? 5 : it->second;
}

bool QVOfflineFileManager::audioAlreadyCachedWithPostId(const std::optional<std::string>& postId) const {
  return stateOf(postId) == 3;
}

int64_t QVOfflineFileManager::cachePostStateWithPostItem(const QVPostItem* post) const {
  return post ? stateOf(post->qvId()) : 5;
}

void QVOfflineFileManager::setCachePostStateWithPostId(const std::string& postId, int64_t state) {
  std::optional<std::string> uid = items::signedInUserId();
  if (!uid) return;
  states_[{*uid, postId}] = state;
}
