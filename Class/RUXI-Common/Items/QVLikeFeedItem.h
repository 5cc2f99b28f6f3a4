// QVLikeFeedItem: a timeline entry of a like activity: a person liked posts
// (like type 1), liked albums (2) or created albums (3).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Class/RUXI-Common/Items/QVFeedItem.h"
#include "Platform/Foundation/ClassRegistry.h"

class QVPersonItem;

class QVLikeFeedItem : public QVFeedItem {
 public:
  RUXI_CLASS(QVLikeFeedItem, QVFeedItem)

  static std::shared_ptr<QVLikeFeedItem> itemWithDictLikeTypeShouldResetFavor(const fnd::Value& dict, uint64_t likeType,
                                                                              bool shouldResetFavor);
  static std::shared_ptr<QVLikeFeedItem> itemWithDictLikeType(const fnd::Value& dict, uint64_t likeType) {
    return itemWithDictLikeTypeShouldResetFavor(dict, likeType, false);
  }
  // Type 1: the posts of "likes" (through the identity map; marked liked by the
  // user when shouldResetFavor); type 2: albums of "likes"; type 3: albums of
  // "albums", counted by "count".
  void initWithDictLikeTypeShouldResetFavor(const fnd::Value& dict, uint64_t likeType, bool shouldResetFavor);

  // The liked posts (QVPostItem) or the albums (QVAlbumItem).
  const std::optional<std::vector<fnd::ObjectRef>>& postItems() const { return postItems_; }
  void setPostItems(std::optional<std::vector<fnd::ObjectRef>> v) { postItems_ = std::move(v); }
  uint64_t likeType() const { return likeType_; }
  void setLikeType(uint64_t v) { likeType_ = v; }
  const std::shared_ptr<QVPersonItem>& author() const { return author_; }
  void setAuthor(std::shared_ptr<QVPersonItem> v) { author_ = std::move(v); }
  int64_t likesCount() const { return likesCount_; }
  void setLikesCount(int64_t v) { likesCount_ = v; }

 private:
  std::optional<std::vector<fnd::ObjectRef>> postItems_;
  uint64_t likeType_ = 0;
  std::shared_ptr<QVPersonItem> author_;
  int64_t likesCount_ = 0;
};
