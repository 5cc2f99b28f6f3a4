// QVDiscoveryBannerItem: a discovery entry of banners ("banners").
#pragma once

#include "Class/RUXI-Common/Items/QVDiscoveryItem.h"
#include "Platform/Foundation/ClassRegistry.h"

class QVBannerItem;

class QVDiscoveryBannerItem : public QVDiscoveryItem {
 public:
  RUXI_CLASS(QVDiscoveryBannerItem, QVDiscoveryItem)
  void initWithDict(const fnd::Value& dict) override;
  // Builds a new vector on each call; its elements refer to the same banner objects as the list.
  std::vector<fnd::ObjectRef> baseItems() const override;

  const List<QVBannerItem>& bannerItems() const { return bannerItems_; }
  void setBannerItems(List<QVBannerItem> v) { bannerItems_ = std::move(v); }

 private:
  // Can be unset, which differs from empty: test it before use, as baseItems does.
  List<QVBannerItem> bannerItems_;
};
