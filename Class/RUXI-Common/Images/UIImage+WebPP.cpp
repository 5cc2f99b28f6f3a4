#include "Class/RUXI-Common/Images/UIImage+WebPP.h"

#include <webp/decode.h>

#include <algorithm>

#include "Platform/UI/Image.h"
#include "Platform/UI/ImageCodecs.h"

namespace UIImageWebPP {

std::shared_ptr<ui::Image> imageWithWebPData(const fnd::Bytes& data) {
  if (data.empty()) return nullptr;
  int width = 0;
  int height = 0;
  if (!WebPGetInfo(data.data(), data.size(), &width, &height) ||
      !ui::codecs::acceptsPictureSize(static_cast<uint64_t>(std::max(width, 0)), static_cast<uint64_t>(std::max(height, 0))))
    return nullptr;
  uint8_t* rgba = WebPDecodeRGBA(data.data(), data.size(), &width, &height);
  if (!rgba) return nullptr;
  auto image = ui::Image::fromRGBA(width, height, rgba);
  WebPFree(rgba);
  return image;
}

}  // namespace UIImageWebPP
