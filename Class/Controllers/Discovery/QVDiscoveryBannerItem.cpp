/*
 * Reads a discovery entry's banners and hands them out as general object references.
 */
#include "Class/Controllers/Discovery/QVDiscoveryBannerItem.h"

#include "Class/RUXI-Common/Items/QVBannerItem.h"

void QVDiscoveryBannerItem::initWithDict(const fnd::Value& dict) {
  QVDiscoveryItem::initWithDict(dict);
  if (!dict.isDict()) return;
  bannerItems_ = tempArrayFromInfo<QVBannerItem>(dict, "banners");
}

std::vector<fnd::ObjectRef> QVDiscoveryBannerItem::baseItems() const {
  // A list that was never set counts as having no banners.
  if (!bannerItems_) return {};
  return std::vector<fnd::ObjectRef>(bannerItems_->begin(), bannerItems_->end());
}
