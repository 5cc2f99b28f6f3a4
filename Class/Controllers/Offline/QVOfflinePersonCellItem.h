// QVOfflinePersonCellItem: the item of an author's row in the offline author
// list: an 85-point subtitle swipe row whose raw object is the author's
// QVPersonItem, with what the list counted of that author's cached posts.
//
// Main thread only.
#pragma once

#include <memory>

#include "Class/RUXI-Common/Lists/QVSubtitleCellItem.h"

class QVPersonItem;

class QVOfflinePersonCellItem : public QVSubtitleCellItem {
 public:
  static constexpr double kRowHeight = 85;

  QVOfflinePersonCellItem();
  RUXI_CLASS(QVOfflinePersonCellItem, QVSubtitleCellItem)

  std::shared_ptr<QVPersonItem> personItem() const;
  unsigned totalDownloadCount() const { return totalDownloadCount_; }
  void setTotalDownloadCount(unsigned v) { totalDownloadCount_ = v; }
  // Seconds since 1970.
  double latestCachedDate() const { return latestCachedDate_; }
  void setLatestCachedDate(double v) { latestCachedDate_ = v; }
  unsigned unreadCount() const { return unreadCount_; }
  void setUnreadCount(unsigned v) { unreadCount_ = v; }
  bool playingState() const { return playingState_; }
  void setPlayingState(bool v) { playingState_ = v; }

 private:
  unsigned totalDownloadCount_ = 0;
  double latestCachedDate_ = 0;
  unsigned unreadCount_ = 0;
  bool playingState_ = false;
};
