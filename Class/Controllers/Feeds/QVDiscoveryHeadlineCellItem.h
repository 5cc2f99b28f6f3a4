// QVDiscoveryHeadlineCellItem: the banner carousel row at the top of the
// featured page; its raw object is the list of banners (QVBannerItem) and its
// height is given at creation (screen width x 0.46875). QVDiscoveryHeadlineCell
// shows the banners side by side in a paging scroll view; a tap on one
// reports "headlineCellButtonPressedWithInfo:" with the banner's button,
// tagged 100 + the banner's index.
//
// Main thread only.
#pragma once

#include <memory>
#include <vector>

#include "Class/RUXI-Common/Lists/QVDefaultCellItem.h"

class QVBannerItem;

class QVDiscoveryHeadlineCellItem : public QVDefaultCellItem {
 public:
  static constexpr double kHeightRatio = 0.46875;

  explicit QVDiscoveryHeadlineCellItem(double height = 0);
  RUXI_CLASS(QVDiscoveryHeadlineCellItem, QVDefaultCellItem)

  std::vector<std::shared_ptr<QVBannerItem>> banners() const;
};
