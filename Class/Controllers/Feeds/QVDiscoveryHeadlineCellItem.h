// QVDiscoveryHeadlineCellItem: the banner carousel row at the top of the
// featured page; its raw object is the list of banners (QVBannerItem), in the
// order shown. 175 points high unless given (the featured page gives the
// screen width x 0.46875). pageIndex is the page last shown (an item index, or
// the banner count right after an automatic advance onto the copy of the
// first): it outlives the row's cells, so a row scrolled back shows the same
// page. QVDiscoveryHeadlineCell draws it.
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
  static constexpr double kDefaultHeight = 175;

  explicit QVDiscoveryHeadlineCellItem(double height = kDefaultHeight);
  RUXI_CLASS(QVDiscoveryHeadlineCellItem, QVDefaultCellItem)

  std::vector<std::shared_ptr<QVBannerItem>> banners() const;
  long pageIndex() const { return pageIndex_; }
  void setPageIndex(long i) { pageIndex_ = i; }

 private:
  long pageIndex_ = 0;
};
