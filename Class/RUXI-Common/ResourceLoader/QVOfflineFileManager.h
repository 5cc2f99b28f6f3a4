// QVOfflineFileManager: the signed-in user's offline audio cache, as far as the
// data items ask it: the offline state of a post.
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

class QVPostItem;

class QVOfflineFileManager : public fnd::Object {
 public:
  static std::shared_ptr<QVOfflineFileManager> getInstance();
  std::string className() const override { return "QVOfflineFileManager"; }

  // YES when the post's offline state is 3 (cached).
  bool audioAlreadyCachedWithPostId(const std::optional<std::string>& postId) const;
  // The post's offline state for the signed-in user.
  int64_t cachePostStateWithPostItem(const QVPostItem* post) const;
  // Records a post's offline state for the signed-in user.
  void setCachePostStateWithPostId(const std::string& postId, int64_t state);

 private:
  int64_t stateOf(const std::optional<std::string>& postId) const;

  // (user id, post id) -> state
  std::map<std::pair<std::string, std::string>, int64_t> states_;
};
