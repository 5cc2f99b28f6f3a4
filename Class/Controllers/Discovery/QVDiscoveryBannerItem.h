// QVDiscoveryBannerItem: a discovery entry of banners ("banners").
#pragma once

#include "Class/RUXI-Common/Items/QVDiscoveryItem.h"

class QVBannerItem;

class QVDiscoveryBannerItem : public QVDiscoveryItem {
 public:
  std::string className() const override { return "QVDiscoveryBannerItem"; }
  void initWithDict(const fnd::Value& dict) override;
  std::vector<fnd::ObjectRef> baseItems() const override;

  const List<QVBannerItem>& bannerItems() const { return bannerItems_; }
  void setBannerItems(List<QVBannerItem> v) { bannerItems_ = std::move(v); }

 private:
  List<QVBannerItem> bannerItems_;
};
