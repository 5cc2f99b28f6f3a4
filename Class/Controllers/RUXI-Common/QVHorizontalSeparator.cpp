/*
 * Provides a line view that picks its theme from the dark flag when constructed, with factories
 * that fix the height at 1 and forward to one another.
 */
#include "Class/Controllers/RUXI-Common/QVHorizontalSeparator.h"

#include "QVCore/VyCore/Core/Categories/UIView+Tools.h"
#include "QVCore/VyCore/Core/Theme/UIView+Theme.h"

// The theme is applied only here and dark_ has no setter, so a separator keeps its kind for life.
QVHorizontalSeparator::QVHorizontalSeparator(const ui::Rect& frame, bool dark) : ui::ImageView(frame), dark_(dark) {
  UIImageViewTheme::setThemeUIType(
      *this, dark ? "|Root|CommonView|SinglePixelDarkSeparatorDot" : "|Root|TableView|SeperatorLightImageView");
}

std::shared_ptr<QVHorizontalSeparator> QVHorizontalSeparator::separatorWithOrigin(ui::Point origin, unsigned width,
                                                                                  bool dark) {
  return std::make_shared<QVHorizontalSeparator>(RoundedRectMake(origin.x, origin.y, width, 1), dark);
}

std::shared_ptr<QVHorizontalSeparator> QVHorizontalSeparator::separatorWithWidth(unsigned width) {
  return separatorWithOrigin({0, 0}, width, false);
}
