// QVFeedCellItem: the common row model of the feed lists (post rows, like
// activities, half-width tiles): a swipe row with no title, image or accessory,
// carrying the row style and the place a play from it counts as started. The
// list asks the row just below the visible ones to fetch its pictures ahead
// (loadResources).
//
// Main thread only.
#pragma once

#include "Class/RUXI-Common/Lists/QVRXSwipeCellItem.h"

class QVFeedCellItem : public QVRXSwipeCellItem {
 public:
  QVFeedCellItem();
  RUXI_CLASS(QVFeedCellItem, QVRXSwipeCellItem)

  unsigned long postFeedCellStyle() const { return postFeedCellStyle_; }
  virtual void setPostFeedCellStyle(unsigned long style) { postFeedCellStyle_ = style; }
  unsigned long playerFromType() const { return playerFromType_; }
  void setPlayerFromType(unsigned long type) { playerFromType_ = type; }

  // Fetches the row's pictures into the image cache; nothing here.
  virtual void loadResources() {}

 private:
  unsigned long postFeedCellStyle_ = 0;
  unsigned long playerFromType_ = 0;
};
