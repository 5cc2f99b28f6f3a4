// QVRSSFeedUserPostsUpdateItem: a followed person published new posts. Its
// lines come from the person: the name, the relative time of the update
// followed by "更新", and the 70-point avatar.
#pragma once

#include <cstdint>

#include "Class/RUXI-Common/Items/QVRSSFeedItem.h"
#include "Platform/Foundation/ClassRegistry.h"

class QVRSSFeedUserPostsUpdateItem : public QVRSSFeedItem {
 public:
  RUXI_CLASS(QVRSSFeedUserPostsUpdateItem, QVRSSFeedItem)

  // "user" (the live person) and "postCount", which is also written into the person.
  void initWithDict(const fnd::Value& dict) override;
  // Takes over the other entry's person, post count, unread count, go-to
  // target, post and update time, nil and 0 included.
  void copyValuesFromItem(const QVRSSFeedUserPostsUpdateItem& other);

  std::optional<std::string> title() const override;
  std::optional<std::string> subTitle() const override;
  std::optional<std::string> imageUrl() const override;

  int64_t postCount() const { return postCount_; }
  // Also written into the person item.
  void setPostCount(int64_t v);

 private:
  int64_t postCount_ = 0;
};
