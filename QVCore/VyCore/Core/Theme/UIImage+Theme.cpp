/*
 * Passes image lookups by UI type on to FWThemeCenter, returning either the image itself or its
 * name, without caching here.
 */
#include "QVCore/VyCore/Core/Theme/UIImage+Theme.h"

#include "QVCore/VyCore/Core/Theme/FWThemeCenter.h"

namespace UIImageTheme {

ui::ImageRef imageWithThemeUIType(std::string_view type) {
  return FWThemeCenter::getInstance()->imageOfThemeType(type);
}

std::optional<std::string> imageNameWithThemeUIType(std::string_view type) {
  return FWThemeCenter::getInstance()->imageNameOfThemeType(type);
}

}  // namespace UIImageTheme
