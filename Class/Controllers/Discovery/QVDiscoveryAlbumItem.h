// QVDiscoveryAlbumItem: a discovery entry of one album (a new album item);
// image and summary fall back to the album's medium cover and title.
#pragma once

#include "Class/RUXI-Common/Items/QVDiscoveryItem.h"
#include "Platform/Foundation/ClassRegistry.h"

class QVAlbumItem;

class QVDiscoveryAlbumItem : public QVDiscoveryItem {
 public:
  RUXI_CLASS(QVDiscoveryAlbumItem, QVDiscoveryItem)
  void initWithDict(const fnd::Value& dict) override;
  fnd::ObjectRef baseItem() const override;
  std::optional<std::string> imageUrl() const override;
  std::optional<std::string> summary() const override;

  const std::shared_ptr<QVAlbumItem>& albumItem() const { return albumItem_; }
  void setAlbumItem(std::shared_ptr<QVAlbumItem> v) { albumItem_ = std::move(v); }

 private:
  std::shared_ptr<QVAlbumItem> albumItem_;
};
