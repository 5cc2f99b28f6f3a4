// QVPostDecoratorItem: the signed-in user's local state of one post.
//
// playState: 0 new, 1 marked unread by the user, 2 played in part, 3 read.
#pragma once

#include <cstdint>

#include "Class/RUXI-Common/Items/QVDecoratorItem.h"
#include "Platform/Foundation/ClassRegistry.h"

class QVPostItem;

class QVPostDecoratorItem : public QVDecoratorItem {
 public:
  RUXI_CLASS(QVPostDecoratorItem, QVDecoratorItem)

  // Also takes the author's id from a post.
  void initWithRawItem(const QVRawItem& item) override;
  void initWithDict(const fnd::Dictionary& dict) override;
  fnd::Dictionary itemDictInfo() const override;

  const std::optional<std::string>& authorId() const { return authorId_; }
  void setAuthorId(std::optional<std::string> v) { authorId_ = std::move(v); }
  int64_t playState() const { return playState_; }
  // Sets the state and updates the date.
  void setPlayState(int64_t state);
  // As setPlayState(); for state 3 also clears the author's last played post when
  // that post is the author's earliest one.
  void setPlayStateWithPostItem(int64_t state, const QVPostItem* post);
  int64_t audioPlayedLength() const { return audioPlayedLength_; }
  void setAudioPlayedLength(int64_t length);
  // YES when the post is not read: the feed's mark button would mark it read.
  bool markAsRead() const { return playState_ != 3; }
  // Play state 0 and played length 0.
  void reset();

 private:
  std::optional<std::string> authorId_;
  int64_t playState_ = 0;
  int64_t audioPlayedLength_ = 0;
};
