// QVPostListDecoratorItem: the local state the signed-in user keeps of a list
// of posts, shared by the album's and the person's decorators: the post played
// last, the list's oldest post and whether the list runs oldest first. Each
// decorator names the stored key of its order and whether the oldest post is
// stored; a change of the post played last or of the order updates the date.
//
// Main thread only.
#pragma once

#include <optional>
#include <string>

#include "Class/RUXI-Common/Items/QVDecoratorItem.h"
#include "Platform/Foundation/ClassRegistry.h"

class QVPostListDecoratorItem : public QVDecoratorItem {
 public:
  RUXI_CLASS(QVPostListDecoratorItem, QVDecoratorItem)

  void initWithDict(const fnd::Dictionary& dict) override;
  fnd::Dictionary itemDictInfo() const override;

  const std::optional<std::string>& lastPlayedPostId() const { return lastPlayedPostId_; }
  void setLastPlayedPostId(std::optional<std::string> v);
  const std::optional<std::string>& earlistPostId() const { return earlistPostId_; }
  void setEarlistPostId(std::optional<std::string> v) { earlistPostId_ = std::move(v); }

 protected:
  QVPostListDecoratorItem(const char* orderKey, bool storesEarlistPost)
      : orderKey_(orderKey), storesEarlistPost_(storesEarlistPost) {}
  bool postOrderAscend() const { return postOrderAscend_; }
  void setPostOrderAscend(bool v);

 private:
  const char* orderKey_;
  bool storesEarlistPost_;
  std::optional<std::string> lastPlayedPostId_;
  std::optional<std::string> earlistPostId_;
  bool postOrderAscend_ = false;
};
