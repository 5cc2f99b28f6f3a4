// HJIconRightButton: the second family's button with its image right of the
// title: plain, image view (width - 23, 0, 20, height) and title label
// (0, 0, width - 20, height); compact, title and image moved together to the
// middle (shifted by leftOffset), 3 points apart (QVIconRightButton's layout).
// No tap throttle.
#pragma once

#include "Platform/Foundation/ClassRegistry.h"
#include "Platform/UI/Button.h"

class HJIconRightButton : public ui::Button {
 public:
  explicit HJIconRightButton(const ui::Rect& frame = {});
  bool compact() const { return compact_; }
  void setCompact(bool c);
  double leftOffset() const { return leftOffset_; }
  void setLeftOffset(double o);
  void layoutSubviews() override;
  RUXI_CLASS(HJIconRightButton, ui::Button)

 private:
  bool compact_ = false;
  double leftOffset_ = 0;
};
