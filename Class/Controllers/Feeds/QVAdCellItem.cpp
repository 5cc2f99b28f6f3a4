/*
 * Keeps the ads and the carousel page of one ad row, and maps that page, copy pages included, to
 * an ad.
 */
#include "Class/Controllers/Feeds/QVAdCellItem.h"

#include "Class/App/QVAdTimelineItem.h"
#include "Class/Controllers/Feeds/QVAdCell.h"

QVAdCellItem::QVAdCellItem() {
  setCellClass<QVAdCell>();
  setAccessoryThemeUIType(std::string());
  setCellAccessoryType(0);
  setSelectable(true);
  setShowTopShadow(false);
  setShowSeperatorLine(false);
  setCellHeight(kCellHeight);
}

void QVAdCellItem::setRawObject(const fnd::Value& object) {
  QVDefaultCellItem::setRawObject(object);
  // With three new ads a page of 3 goes back to 0, while 2 and the copy page -1 stay.
  if (pageIndex_ >= static_cast<int64_t>(ads().size())) pageIndex_ = 0;
}

std::vector<std::shared_ptr<QVAdTimelineItem>> QVAdCellItem::ads() const {
  std::vector<std::shared_ptr<QVAdTimelineItem>> out;
  const fnd::Array* list = rawObject().arrayPtr();
  if (!list) return out;
  for (const auto& entry : *list)
    if (auto ad = entry.objectAs<QVAdTimelineItem>()) out.push_back(std::move(ad));
  return out;
}

std::shared_ptr<QVAdTimelineItem> QVAdCellItem::shownAd() const {
  auto list = ads();
  const auto n = static_cast<int64_t>(list.size());
  // With three ads, -1 gives the third and 3 the first; an empty list falls through to nullptr.
  if (n > 0 && pageIndex_ == -1) return list.back();
  if (n > 0 && pageIndex_ == n) return list.front();
  if (pageIndex_ < 0 || pageIndex_ >= static_cast<int64_t>(list.size())) return nullptr;
  return list[static_cast<size_t>(pageIndex_)];
}
