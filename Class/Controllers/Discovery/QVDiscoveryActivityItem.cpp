/*
 * Gives an activity entry a title even when the stored one is missing or empty.
 */
#include "Class/Controllers/Discovery/QVDiscoveryActivityItem.h"

#include "Platform/Foundation/Localization.h"

std::optional<std::string> QVDiscoveryActivityItem::title() const {
  if (storedTitle() && !storedTitle()->empty()) return storedTitle();
  return fnd::localizedString("活 动");
}
