// QVViewPagerCellItem: a list row (50 points, no separator, not selectable)
// holding a tab strip; the raw object is the array of tab titles. Type 1 is
// the profile look; switchAnimation picks the sliding red bar in the plain one.
#pragma once

#include <cstdint>

#include "Class/RUXI-Common/Lists/QVDefaultCellItem.h"

class QVViewPagerCellItem : public QVDefaultCellItem {
 public:
  QVViewPagerCellItem();
  RUXI_CLASS(QVViewPagerCellItem, QVDefaultCellItem)

  unsigned long type() const { return type_; }
  void setType(unsigned long t) { type_ = t; }
  long currentIndex() const { return currentIndex_; }
  void setCurrentIndex(long i) { currentIndex_ = i; }
  bool switchAnimation() const { return switchAnimation_; }
  void setSwitchAnimation(bool s) { switchAnimation_ = s; }
  bool showAlbumNewView() const { return showAlbumNewView_; }
  void setShowAlbumNewView(bool s) { showAlbumNewView_ = s; }

 private:
  unsigned long type_ = 0;
  long currentIndex_ = 0;
  bool switchAnimation_ = false;
  bool showAlbumNewView_ = false;
};
