// QVOfflineFileManager: the signed-in user's offline audio cache, as far as the
// data items and the display texts ask it: the offline state of a post, the
// user's offline folder and the space its files take.
//
// States: 0 waiting, 1 paused, 2 downloading, 3 cached, 4 cannot cache,
// 5 not in the offline cache. Main thread only.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "Platform/Foundation/Object.h"
#include "Platform/Foundation/ClassRegistry.h"

class QVPostItem;

class QVOfflineFileManager : public fnd::Object {
 public:
  static std::shared_ptr<QVOfflineFileManager> getInstance();
  RUXI_CLASS(QVOfflineFileManager, fnd::Object)

  // YES when the post's offline state is 3 (cached).
  bool audioAlreadyCachedWithPostId(const std::optional<std::string>& postId) const;
  // The post's offline state for the signed-in user.
  int64_t cachePostStateWithPostItem(const QVPostItem* post) const;
  // "tokyo/<user id>" under Documents when it exists there, else under Caches
  // (made when missing); nil while nobody is signed in or when the user id is no
  // safe folder name.
  std::optional<std::string> offlineAudioFolderForCurrentUser() const;
  // Records a post's offline state for the signed-in user.
  void setCachePostStateWithPostId(const std::string& postId, int64_t state);
  // The bytes of every file below the signed-in user's offline audio folder
  // ("tokyo/<user id>" in Documents when it exists there, else in Caches),
  // temporary downloads included; 0 when the folder is missing or empty or
  // nobody is signed in.
  uint64_t cachedFileUsedStorageSize() const;

 private:
  int64_t stateOf(const std::optional<std::string>& postId) const;

  // (user id, post id) -> state
  std::map<std::pair<std::string, std::string>, int64_t> states_;
};
