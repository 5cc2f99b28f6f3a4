// QVSubtitleCellItem: a swipe row (80 points, container 410 wide) with a
// photo, a title, up to two subtitle lines and a detail text on the right.
// hidePhoto at cell creation gives the photo area no width.
#pragma once

#include <memory>

#include "Class/RUXI-Common/Lists/QVRXSwipeCellItem.h"

class QVSubtitleCellItem : public QVRXSwipeCellItem {
 public:
  QVSubtitleCellItem();
  RUXI_CLASS(QVSubtitleCellItem, QVRXSwipeCellItem)
  // The same settings on the plain item: the default arrow as accessory, no
  // separator, image size 0.
  static std::shared_ptr<QVSubtitleCellItem> initWithAccessory();

  bool hidePhoto() const { return hidePhoto_; }
  void setHidePhoto(bool h) { hidePhoto_ = h; }

 protected:
  explicit QVSubtitleCellItem(PlainInit p);
  void applySubtitleSettings();

 private:
  bool hidePhoto_ = false;
};
