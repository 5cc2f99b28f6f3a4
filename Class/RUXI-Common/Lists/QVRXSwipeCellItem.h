// QVRXSwipeCellItem: the item of a row whose hidden menu a horizontal swipe
// reveals. The open state lives here so a reused cell shows it; the sizes
// say how wide the sliding container is and where its right edge stands open.
#pragma once

#include "Class/RUXI-Common/Lists/QVDefaultCellItem.h"

class QVRXSwipeCellItem : public QVDefaultCellItem {
 public:
  using QVDefaultCellItem::QVDefaultCellItem;
  RUXI_CLASS(QVRXSwipeCellItem, QVDefaultCellItem)

  bool swipMenuOpen() const { return swipMenuOpen_; }
  void setSwipMenuOpen(bool o) { swipMenuOpen_ = o; }
  double containerWidth() const { return containerWidth_; }
  void setContainerWidth(double w) { containerWidth_ = w; }
  double containerheight() const { return containerheight_; }
  void setContainerheight(double h) { containerheight_ = h; }
  double constainerSwipeLength() const { return constainerSwipeLength_; }
  void setConstainerSwipeLength(double l) { constainerSwipeLength_ = l; }
  bool closeSwipeAction() const { return closeSwipeAction_; }
  void setCloseSwipeAction(bool c) { closeSwipeAction_ = c; }
  // A row of the width and height with a menu of menuWidth points behind it:
  // the sliding container is as wide as both and as high as the row, and
  // stands open by the menu's width.
  void setRowSizeWithMenuWidth(double width, double height, double menuWidth) {
    setCellHeight(height);
    setCellWidth(width);
    setContainerWidth(width + menuWidth);
    setContainerheight(height);
    setConstainerSwipeLength(width);
  }

 protected:
  explicit QVRXSwipeCellItem(PlainInit p) : QVDefaultCellItem(p) {}

 private:
  bool swipMenuOpen_ = false;
  double containerWidth_ = 0;
  double containerheight_ = 0;
  double constainerSwipeLength_ = 0;
  bool closeSwipeAction_ = false;
};
