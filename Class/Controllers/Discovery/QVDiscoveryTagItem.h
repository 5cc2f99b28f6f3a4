// QVDiscoveryTagItem: a discovery entry of one tag (a new tag item); image and
// summary fall back to the tag's cover and name.
#pragma once

#include "Class/RUXI-Common/Items/QVDiscoveryItem.h"
#include "Platform/Foundation/ClassRegistry.h"

class QVTagItem;

class QVDiscoveryTagItem : public QVDiscoveryItem {
 public:
  RUXI_CLASS(QVDiscoveryTagItem, QVDiscoveryItem)
  void initWithDict(const fnd::Value& dict) override;
  fnd::ObjectRef baseItem() const override;
  std::optional<std::string> imageUrl() const override;
  std::optional<std::string> summary() const override;

  const std::shared_ptr<QVTagItem>& tagItem() const { return tagItem_; }
  void setTagItem(std::shared_ptr<QVTagItem> v) { tagItem_ = std::move(v); }

 private:
  std::shared_ptr<QVTagItem> tagItem_;
};
