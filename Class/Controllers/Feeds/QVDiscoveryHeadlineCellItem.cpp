/*
 * Sets up a fixed, unselectable row without shadow, separator or accessory, and reads its banners
 * from the raw object on demand.
 */
#include "Class/Controllers/Feeds/QVDiscoveryHeadlineCellItem.h"

#include "Class/Controllers/Feeds/QVDiscoveryHeadlineCell.h"
#include "Class/RUXI-Common/Items/QVBannerItem.h"

QVDiscoveryHeadlineCellItem::QVDiscoveryHeadlineCellItem(double height) {
  setCellClass<QVDiscoveryHeadlineCell>();
  setAccessoryThemeUIType(std::string());
  setCellAccessoryType(0);
  setCellSelectionStyle(0);
  setSelectable(false);
  setShowTopShadow(false);
  setShowSeperatorLine(false);
  setCellHeight(height);
}

// Builds a new list on each call and drops entries that are not banners, so positions count
// banners only: banner, other, banner gives indexes 0 and 1. A raw object that is no list gives an
// empty result.
std::vector<std::shared_ptr<QVBannerItem>> QVDiscoveryHeadlineCellItem::banners() const {
  std::vector<std::shared_ptr<QVBannerItem>> out;
  if (const fnd::Array* list = rawObject().arrayPtr())
    for (const auto& entry : *list)
      if (auto banner = entry.objectAs<QVBannerItem>()) out.push_back(std::move(banner));
  return out;
}
