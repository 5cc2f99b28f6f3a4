/*
 * Fixes the swipe geometry of a feed row at construction, taking the container height from the
 * cell height at that moment.
 */
#include "Class/Controllers/Feeds/QVFeedCellItem.h"

#include "QVCore/VyCore/Core/Categories/UIDevice+Tools.h"

QVFeedCellItem::QVFeedCellItem() : QVRXSwipeCellItem(std::nullopt, std::nullopt, 0, std::string(), false) {
  setCellAccessoryType(0);
  setContainerWidth(410);
  setConstainerSwipeLength(UIDeviceTools::screenWidth());
  setContainerheight(cellHeight());
}
