// UIImage(WebPP): WebP decoding for images (libwebp).
#pragma once

#include <memory>

#include "Platform/Foundation/Value.h"

namespace ui {
class Image;
}

namespace UIImageWebPP {

// The decoded image, or nil when the bytes are no WebP image.
std::shared_ptr<ui::Image> imageWithWebPData(const fnd::Bytes& data);

}  // namespace UIImageWebPP
