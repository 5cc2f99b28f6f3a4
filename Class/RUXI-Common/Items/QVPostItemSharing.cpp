// The post's answers that read the response cache and the site's links.
#include "Class/RUXI-Common/Items/ItemReads.h"
#include "Class/RUXI-Common/Items/ItemSharing.h"
#include "Class/RUXI-Common/Items/QVPostItem.h"
#include "Class/RUXI-network/NQ/NQDownloadCache+VyTools.h"
#include "Class/RUXI-network/NQ/NQDownloadCache.h"
#include "Class/Controllers/Share/WSQVTemplates.h"
#include "Class/RUXI-network/WebServicesCore/WSQVUserSettings.h"
#include "Platform/Foundation/URL.h"
#include "QVCore/VyCore/Core/Categories/NSString+RUXI.h"

namespace items {

// The order of the list is the order of preference. The first URL that parses and has a cached
// file decides: its read result is returned as it is, and later URLs are not tried.
std::optional<fnd::Bytes> cachedImageData(std::initializer_list<const std::optional<std::string>*> urls) {
  for (const std::optional<std::string>* text : urls) {
    if (!*text) continue;
    std::optional<fnd::URL> url = fnd::URL::parse(**text);
    if (!url || !NQDownloadCacheVyTools::cachedFileDidExistWithURL(url)) continue;
    return NQDownloadCache::sharedCache()->cachedResponseDataForURL(*url);
  }
  return std::nullopt;
}

}  // namespace items

std::optional<std::string> QVPostItem::topQualityImageUrl() const {
  // Runs from the largest size to the smallest, so with only the 70 and 45-point photos cached the
  // 70-point URL is returned.
  for (const OptString* url : {&imageUrlL_, &imageUrlM_, &imageUrlI_, &imageUrlS_, &imageUrlK_, &imageUrlT_}) {
    if (*url && NQDownloadCacheVyTools::cachedFileDidExistWithURLString(**url)) return *url;
  }
  // Can still be nil, when the post has no 320-point URL, even if smaller uncached ones are set.
  return imageUrlL_;
}

std::optional<std::string> QVPostItem::shareableUrlString() const {
  if (!qvId()) return std::nullopt;
  return NSStringRUXI::stringWithRXSharePostId(*qvId());
}

std::optional<std::string> QVPostItem::shareableAudioUrlString() const {
  if (!qvId()) return std::nullopt;
  return NSStringRUXI::stringWithRXAudioUrl(*qvId());
}

// Picks by presence alone, without asking the cache, and passes over blank text as well as nil.
std::optional<std::string> QVPostItem::shareableImageUrlString() const {
  for (const OptString* url : {&imageUrlL_, &imageUrlM_, &imageUrlS_}) {
    if (!items::isBlank(*url)) return *url;
  }
  return std::nullopt;
}

// Smallest first, the reverse of shareableImageUrlString: with the 70 and 320-point photos both
// cached, the 70-point bytes are returned. Reads only the cache, so a photo not yet loaded gives
// nil.
std::optional<fnd::Bytes> QVPostItem::shareableImageData() const {
  return items::cachedImageData({&imageUrlS_, &imageUrlM_, &imageUrlL_});
}

std::optional<std::string> QVPostItem::shareableMessageTemplateWithPlatfrom(int64_t platform) const {
  // Answered before the settings are read, so this platform has a text even while no templates are
  // loaded. The "%@" slots are returned unfilled.
  if (platform == 2) return std::string("淘到一首好歌，来自%@ 的音乐，快来听一下！%@（@Ruxi）>>> ");
  auto templates = WSQVUserSettings::getInstance()->templates();
  if (!templates) return std::nullopt;
  return templates->postShareMessageWithSharePlatformNoAudioCaption(platform, shareableObjectIsMute(),
                                                                    shareableSummary());
}
