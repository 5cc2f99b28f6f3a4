/*
 * Measures the caption font from the theme.
 */
#include "Class/Controllers/Feeds/QVHalfTiles.h"

#include <cmath>

#include "Class/Controllers/Feeds/QVHalfSizeView.h"
#include "Platform/UI/Font.h"
#include "QVCore/VyCore/Core/Theme/UIFont+Theme.h"

double QVHalfTiles::oneCaptionLine() {
  auto font = UIFontTheme::fontWithThemeUIType(QVHalfSizeView::kCaptionTheme);
  // A line height of 14.3 gives 16; a missing font gives 2.
  return std::floor(font ? font->lineHeight() : 0) + 2;
}
