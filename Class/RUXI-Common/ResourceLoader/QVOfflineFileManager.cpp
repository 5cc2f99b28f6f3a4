#include "Class/RUXI-Common/ResourceLoader/QVOfflineFileManager.h"

#include "Class/RUXI-Common/Items/ItemAccount.h"
#include "Class/RUXI-Common/Items/QVPostItem.h"
#include "Platform/Foundation/AppHome.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/Strings.h"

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

std::optional<std::string> QVOfflineFileManager::offlineAudioFolderForCurrentUser() const {
  std::optional<std::string> uid = items::signedInUserId();
  if (!uid || !fnd::isSafePathComponent(*uid)) return std::nullopt;
  std::string relative = fnd::appendPathComponent("tokyo", *uid);
  std::string inDocuments = fnd::appendPathComponent(fnd::AppHome::documentsPath(), relative);
  if (fnd::FileManager::fileExists(inDocuments)) return inDocuments;
  std::string inCaches = fnd::appendPathComponent(fnd::AppHome::cachesPath(), relative);
  fnd::FileManager::createDirectory(inCaches, true);
  return inCaches;
}

namespace {

uint64_t sizeBelow(const std::string& folder, int depth) {
  auto names = fnd::FileManager::contentsOfDirectory(folder);
  if (!names || depth > 32) return 0;
  uint64_t total = 0;
  for (const std::string& name : *names) {
    std::string path = fnd::appendPathComponent(folder, name);
    auto attributes = fnd::FileManager::attributes(path);
    if (!attributes) continue;
    total += attributes->isDirectory ? sizeBelow(path, depth + 1) : attributes->size;
  }
  return total;
}

}  // namespace

uint64_t QVOfflineFileManager::cachedFileUsedStorageSize() const {
  std::optional<std::string> folder = offlineAudioFolderForCurrentUser();
  return folder ? sizeBelow(*folder, 0) : 0;
}
