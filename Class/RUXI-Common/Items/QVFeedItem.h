// QVFeedItem: an entry of a timeline, saying why something is in it: a post
// (QVPostFeedItem, type 1) or a like activity (QVLikeFeedItem, type 2).
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "Class/RUXI-Common/Items/QVRawItem.h"
#include "Platform/Foundation/ClassRegistry.h"

class QVFeedItem : public QVRawItem {
 public:
  RUXI_CLASS(QVFeedItem, QVRawItem)

  // "createTime" and "type" ("post" 1; "likes", "albumCreate", "albumLikes" 2;
  // compared without case).
  void initWithDict(const fnd::Value& dict) override;
  // An entry made on the phone: created now, type 0 or 1 at random; not marked fake.
  void initFakeItem() override;

  int32_t type() const { return type_; }
  void setType(int32_t v) { type_ = v; }
  const std::optional<double>& createTime() const { return createTime_; }
  void setCreateTime(std::optional<double> v) { createTime_ = v; }

 private:
  int32_t type_ = 0;
  std::optional<double> createTime_;
};
