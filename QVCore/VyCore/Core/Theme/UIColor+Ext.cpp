/*
 * Builds an opaque grey from one level: 51 gives components of 0.2.
 */
#include "QVCore/VyCore/Core/Theme/UIColor+Ext.h"

namespace UIColorExt {

ui::ColorRef colorWithGray(double gray) {
  double c = gray / 255.0;
  return ui::Color::rgb(c, c, c, 1);
}

}  // namespace UIColorExt
