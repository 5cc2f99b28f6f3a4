// QVRSSFeedPlainItem: a plain notice of the subscription timeline: "title",
// "subTitle" and "imageUrl" as the service sends them.
#pragma once

#include "Class/RUXI-Common/Items/QVRSSFeedItem.h"

class QVRSSFeedPlainItem : public QVRSSFeedItem {
 public:
  std::string className() const override { return "QVRSSFeedPlainItem"; }
  void initWithDict(const fnd::Value& dict) override;
};
