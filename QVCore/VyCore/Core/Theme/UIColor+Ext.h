// Grey from one number.
#pragma once

#include "Platform/UI/Color.h"

namespace UIColorExt {

// The opaque RGB grey whose components are all gray / 255 (double precision).
ui::ColorRef colorWithGray(double gray);

}  // namespace UIColorExt
