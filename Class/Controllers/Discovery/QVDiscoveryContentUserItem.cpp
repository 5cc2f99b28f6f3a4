/*
 * Picks a person entry's picture: the stored address first, then the person's large avatar, else
 * none.
 */
#include "Class/Controllers/Discovery/QVDiscoveryContentUserItem.h"

#include "Class/RUXI-Common/Items/QVPersonItem.h"

std::optional<std::string> QVDiscoveryContentUserItem::imageUrl() const {
  if (storedImageUrl()) return storedImageUrl();
  return personItem() ? personItem()->avatarUrlL() : std::nullopt;
}
