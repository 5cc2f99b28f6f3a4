// QVAdCellItem: the ad row at the top of the followed timeline, 53 points
// high. Its raw object is the list of ads (QVAdTimelineItem, in display
// order); pageIndex is the carousel's page on screen (back to 0 when a new
// list is too short for it; -1 and the ad count stand for the copies of the
// last and the first ad) and showCloseButton whether the row can be closed.
//
// Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Class/RUXI-Common/Lists/QVDefaultCellItem.h"

class QVAdTimelineItem;

class QVAdCellItem : public QVDefaultCellItem {
 public:
  static constexpr double kCellHeight = 53;

  QVAdCellItem();
  RUXI_CLASS(QVAdCellItem, QVDefaultCellItem)

  void setRawObject(const fnd::Value& object) override;
  // The ads of the raw object, in order.
  std::vector<std::shared_ptr<QVAdTimelineItem>> ads() const;
  // The ad at pageIndex (a copy page's ad for -1 and the count), nil when there is none.
  std::shared_ptr<QVAdTimelineItem> shownAd() const;

  int64_t pageIndex() const { return pageIndex_; }
  void setPageIndex(int64_t i) { pageIndex_ = i; }
  bool showCloseButton() const { return showCloseButton_; }
  void setShowCloseButton(bool s) { showCloseButton_ = s; }

 private:
  int64_t pageIndex_ = 0;
  bool showCloseButton_ = false;
};
