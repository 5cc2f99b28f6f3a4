/*
 * Decodes an image from the body the shared download cache holds for a URL, without a request; an
 * unparsable URL or missing body gives null.
 */
#include "Class/RUXI-network/WebServicesCore/UIImage+WebService.h"

#include "Class/RUXI-network/NQ/NQDownloadCache.h"
#include "Platform/Foundation/URL.h"
#include "Platform/UI/Image.h"

namespace UIImageWebService {

std::shared_ptr<ui::Image> imageWithImageUrl(const std::string& urlString) {
  auto url = fnd::URL::parse(urlString);
  if (!url) return nullptr;
  auto data = NQDownloadCache::sharedCache()->cachedResponseDataForURL(*url);
  if (!data) return nullptr;
  return ui::Image::fromData(*data);
}

}  // namespace UIImageWebService
