// The image of a UI type.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "Platform/UI/Image.h"

namespace UIImageTheme {

// The type's "NormalImage" image (nil when it has none).
ui::ImageRef imageWithThemeUIType(std::string_view type);
// The "ImageName" of that image.
std::optional<std::string> imageNameWithThemeUIType(std::string_view type);

}  // namespace UIImageTheme
