// QVTagOnlineItem: someone listening in a channel now, with the post they hear.
#pragma once

#include <memory>

#include "Class/RUXI-Common/Items/QVRawItem.h"

class QVPersonItem;
class QVPostItem;

class QVTagOnlineItem : public QVRawItem {
 public:
  RUXI_CLASS(QVTagOnlineItem, QVRawItem)
  // "user" and "post", each through its identity map.
  void initWithDict(const fnd::Value& dict) override;
  const std::shared_ptr<QVPersonItem>& personItem() const { return personItem_; }
  const std::shared_ptr<QVPostItem>& postItem() const { return postItem_; }

 private:
  std::shared_ptr<QVPersonItem> personItem_;
  std::shared_ptr<QVPostItem> postItem_;
};
