// QVHorizontalSeparator: a one-point themed separator line, dark (a dotted
// single pixel) or light.
#pragma once

#include <memory>

#include "Platform/Foundation/ClassRegistry.h"
#include "Platform/UI/ImageView.h"

class QVHorizontalSeparator : public ui::ImageView {
 public:
  QVHorizontalSeparator(const ui::Rect& frame, bool dark);
  // A separator at RoundedRectMake(x, y, width, 1).
  static std::shared_ptr<QVHorizontalSeparator> separatorWithOrigin(ui::Point origin, unsigned width,
                                                                    bool dark = false);
  static std::shared_ptr<QVHorizontalSeparator> separatorWithWidth(unsigned width);
  bool isDark() const { return dark_; }
  RUXI_CLASS(QVHorizontalSeparator, ui::ImageView)

 private:
  bool dark_ = false;
};
