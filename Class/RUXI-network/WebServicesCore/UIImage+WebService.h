// UIImage(WebService): an image straight from the response cache.
#pragma once

#include <memory>
#include <string>

namespace ui {
class Image;
}

namespace UIImageWebService {

// The image decoded from the shared cache's stored body for the URL; nil when
// nothing is stored or it does not decode.
std::shared_ptr<ui::Image> imageWithImageUrl(const std::string& urlString);

}  // namespace UIImageWebService
