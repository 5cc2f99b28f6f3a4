// QVPostItemFactory: the identity map of posts. One live post per post id: a
// later parse of an id merges into the post that screens already hold. Posts
// are held weakly; an entry leaves the map when its post is freed.
//
// Main thread only.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

#include "Platform/Foundation/Value.h"
#include "Platform/Foundation/ClassRegistry.h"

class QVPostItem;
class QVPostItemWrapper;

class QVPostItemFactory : public fnd::Object {
 public:
  static std::shared_ptr<QVPostItemFactory> getInstance();
  RUXI_CLASS(QVPostItemFactory, fnd::Object)

  // Nil for a non-dictionary; else the live post of the dictionary's id,
  // updated from it, or the newly parsed post, registered. A dictionary without
  // an id, or with an empty one, gives an unregistered post. The post's song is
  // looked up once, on the post that stays.
  std::shared_ptr<QVPostItem> postItemWithInfo(const fnd::Value& info);
  // The same for a dictionary the client stored itself (the play history): a
  // live post of its id is fresher than the stored copy and is answered as it
  // is, its counts untouched.
  std::shared_ptr<QVPostItem> postItemWithStoredInfo(const fnd::Value& info);
  // Nil for nil; the live post of that id, or a new post with only the id,
  // registered (unregistered for an empty id).
  std::shared_ptr<QVPostItem> postItemWithPostId(const std::optional<std::string>& postId);
  // The live post of that id, or nil; registers nothing.
  std::shared_ptr<QVPostItem> livePostItem(const std::string& postId) const;
  // Removes every entry (the posts stay alive where held).
  void reset();

  std::unordered_map<std::string, std::shared_ptr<QVPostItemWrapper>>& postItemWrappersDict() {
    return postItemWrappersDict_;
  }

  // Called by a post being freed: drops its entry unless the entry holds another
  // live post.
  void postItemDidFree(const std::string& postId);

 private:
  std::shared_ptr<QVPostItem> registerItem(const std::shared_ptr<QVPostItem>& item, bool merge);

  std::unordered_map<std::string, std::shared_ptr<QVPostItemWrapper>> postItemWrappersDict_;
};
