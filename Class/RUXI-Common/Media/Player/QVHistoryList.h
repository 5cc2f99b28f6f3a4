// QVHistoryList: the posts the user played, most recent first, without bound.
// It lives in the signed-in user's caches log file "oxford": a property-list
// array of the posts' raw dictionaries in list order, read once when the list
// is made and rewritten (atomically) at every append and clear. Nobody signed
// in: nothing is read or written.
//
// Main thread only.
#pragma once

#include <memory>
#include <vector>

#include "Platform/Foundation/ClassRegistry.h"
#include "Platform/Foundation/Object.h"

class QVFeedPlaying;
class QVPostItem;

inline constexpr const char* kQVHistoryListFileName = "oxford";

class QVHistoryList : public fnd::Object {
 public:
  QVHistoryList();
  RUXI_CLASS(QVHistoryList, fnd::Object)

  void loadHistory();
  void saveHistory();
  // Moves (or puts) the object's post to the front and saves; nothing for an
  // object without a post.
  void appendPlayingObject(const QVFeedPlaying& object);
  // Takes the post out of the list in memory (the file follows at the next save).
  void postItemDidDelete(const std::shared_ptr<QVPostItem>& post);
  void clearAll();

  std::vector<std::shared_ptr<QVPostItem>>& historyPostItems() { return posts_; }
  void setHistoryPostItems(std::vector<std::shared_ptr<QVPostItem>> posts) { posts_ = std::move(posts); }

 private:
  std::vector<std::shared_ptr<QVPostItem>> posts_;
};
