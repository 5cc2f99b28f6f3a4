// QVTagOnlineItem: someone listening in a channel now (the person's one live
// object) with the post they hear; a listener who plays nothing has a post
// without an id.
#pragma once

#include <memory>

#include "Class/RUXI-Common/Items/QVRawItem.h"

class QVPersonItem;
class QVPostItem;

class QVTagOnlineItem : public QVRawItem {
 public:
  RUXI_CLASS(QVTagOnlineItem, QVRawItem)
  // "post" read into a post of its own (not the shared one, whose fields the
  // listener's snapshot must not overwrite) and "user" through the identity map.
  void initWithDict(const fnd::Value& dict) override;
  const std::shared_ptr<QVPersonItem>& userItem() const { return userItem_; }
  const std::shared_ptr<QVPostItem>& postItem() const { return postItem_; }
  // The listener plays a post (one with an id).
  bool hasPost() const;

 private:
  std::shared_ptr<QVPersonItem> userItem_;
  std::shared_ptr<QVPostItem> postItem_;
};
