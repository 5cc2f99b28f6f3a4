// Images drawn from nothing: a plain colour.
#pragma once

#include "Platform/UI/Color.h"
#include "Platform/UI/Image.h"

namespace UIImageDrawing {

// A new image of 1 x 1 point filled with the colour (nil: transparent).
ui::ImageRef imageWithColor(const ui::ColorRef& color);

}  // namespace UIImageDrawing
