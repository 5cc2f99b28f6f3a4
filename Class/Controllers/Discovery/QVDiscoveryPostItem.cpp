/*
 * Ties a discovery entry to one post. initWithDict fills the base fields first and then gets the
 * post from the factory; imageUrl and summary ask that post at call time, so they follow later
 * changes to it, while title uses the stored text alone.
 */
#include "Class/Controllers/Discovery/QVDiscoveryPostItem.h"

#include "Class/RUXI-Common/Items/QVPersonItem.h"
#include "Class/RUXI-Common/Items/QVPostItem.h"
#include "Class/RUXI-Common/Items/QVPostItemFactory.h"
#include "QVCore/VyCore/Core/Categories/NSString+Tools.h"

void QVDiscoveryPostItem::initWithDict(const fnd::Value& dict) {
  QVDiscoveryItem::initWithDict(dict);
  const fnd::Dictionary* d = dict.dictPtr();
  // Anything but a dictionary leaves postItem_ untouched.
  if (!d) return;
  postItem_ = QVPostItemFactory::getInstance()->postItemWithInfo(d->get("post"));
}

fnd::ObjectRef QVDiscoveryPostItem::baseItem() const { return postItem_; }

std::optional<std::string> QVDiscoveryPostItem::imageUrl() const {
  // Only presence counts: a stored empty string still wins over the post's picture.
  if (storedImageUrl()) return storedImageUrl();
  return postItem_ ? postItem_->imageUrlM() : std::nullopt;
}

std::optional<std::string> QVDiscoveryPostItem::title() const {
  // The title names a channel: nil when blank, else without any white space or line end.
  if (!storedTitle() || NSStringTools::trim(*storedTitle()).empty()) return std::nullopt;
  return NSStringTools::trimAllSpace(*storedTitle());
}

std::optional<std::string> QVDiscoveryPostItem::summary() const {
  if (storedSummary()) return storedSummary();
  if (!postItem_) return std::nullopt;
  if (postItem_->title()) return postItem_->title();
  if (postItem_->caption()) return postItem_->caption();
  return postItem_->author() ? postItem_->author()->name() : std::nullopt;
}
