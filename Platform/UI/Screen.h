// Screen: the phone's screen: bounds in points and scale. A 375 x 667 point
// screen at scale 2 unless set (tests, the host's --size option).
#pragma once

#include "Platform/UI/Geometry.h"

namespace ui {

class Screen {
 public:
  static Screen& main();
  Rect bounds() const { return {0, 0, size_.width, size_.height}; }
  Size size() const { return size_; }
  double scale() const { return scale_; }
  void setSize(Size s) { size_ = s; }
  void setScale(double s) { scale_ = s; }
  // Back to 375 x 667 at scale 2.
  void reset();

 private:
  Size size_{375, 667};
  double scale_ = 2;
};

}  // namespace ui
