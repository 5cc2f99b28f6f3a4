// QVRSSFeedPlainItem: a plain notice of the subscription timeline: "title",
// "subTitle" and "imageUrl" as the service sends them.
#pragma once

#include "Class/RUXI-Common/Items/QVRSSFeedItem.h"
#include "Platform/Foundation/ClassRegistry.h"

class QVRSSFeedPlainItem : public QVRSSFeedItem {
 public:
  RUXI_CLASS(QVRSSFeedPlainItem, QVRSSFeedItem)
  void initWithDict(const fnd::Value& dict) override;
};
