// QVDiscoveryPostItem: a discovery entry of one post (the live post of the
// identity map). Its image falls back to the post's medium image; its title is
// the stored title without spaces (nil when blank); its summary falls back to
// the post's title, then caption, then author name.
#pragma once

#include "Class/RUXI-Common/Items/QVDiscoveryItem.h"
#include "Platform/Foundation/ClassRegistry.h"

class QVPostItem;

class QVDiscoveryPostItem : public QVDiscoveryItem {
 public:
  RUXI_CLASS(QVDiscoveryPostItem, QVDiscoveryItem)
  void initWithDict(const fnd::Value& dict) override;
  fnd::ObjectRef baseItem() const override;
  std::optional<std::string> imageUrl() const override;
  std::optional<std::string> title() const override;
  std::optional<std::string> summary() const override;

  const std::shared_ptr<QVPostItem>& postItem() const { return postItem_; }
  void setPostItem(std::shared_ptr<QVPostItem> v) { postItem_ = std::move(v); }

 private:
  std::shared_ptr<QVPostItem> postItem_;
};
