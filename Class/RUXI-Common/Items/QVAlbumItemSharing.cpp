// The album's share answers that read the response cache and the site's links.
#include "Class/RUXI-Common/Items/QVAlbumItem.h"
#include "Class/RUXI-Common/Items/ItemSharing.h"
#include "Class/Controllers/Share/WSQVTemplates.h"
#include "Class/RUXI-network/WebServicesCore/WSQVUserSettings.h"
#include "QVCore/VyCore/Core/Categories/NSString+RUXI.h"

// The link is built from the album's id alone, so an album without an id has none.
std::optional<std::string> QVAlbumItem::shareableUrlString() const {
  if (!qvId()) return std::nullopt;
  return NSStringRUXI::stringWithRXShareAlbumId(*qvId());
}

// Looks for the 85 size first, then 70, 130 and 320; the 98 and 45 sizes are not tried.
std::optional<fnd::Bytes> QVAlbumItem::shareableImageData() const {
  return items::cachedImageData({&imageUrlI_, &imageUrlS_, &imageUrlM_, &imageUrlL_});
}

// Gives nil while the user settings hold no templates.
std::optional<std::string> QVAlbumItem::shareableMessageTemplateWithPlatfrom(int64_t platform) const {
  auto templates = WSQVUserSettings::getInstance()->templates();
  if (!templates) return std::nullopt;
  return templates->albumShareMessageWithSharePlatform(platform);
}
