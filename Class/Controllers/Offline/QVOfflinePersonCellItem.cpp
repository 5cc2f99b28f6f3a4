/*
 * Configures an author's row: the cell class that draws it, and a container wider than the screen
 * by the menu width, which leaves room past the right edge for the delete button that a swipe
 * brings in.
 */
#include "Class/Controllers/Offline/QVOfflinePersonCellItem.h"

#include "Class/Controllers/Offline/QVOfflineFeedCellItem.h"
#include "Class/Controllers/Offline/QVOfflinePersonCell.h"
#include "Class/RUXI-Common/Items/QVPersonItem.h"
#include "QVCore/VyCore/Core/Categories/UIDevice+Tools.h"

QVOfflinePersonCellItem::QVOfflinePersonCellItem() {
  const double screenWidth = UIDeviceTools::screenWidth();
  setCellClass<QVOfflinePersonCell>();
  setSelectable(true);
  setCellAccessoryType(0);
  setContainerWidth(screenWidth + QVOfflineFeedCellItem::kMenuWidth);
  setConstainerSwipeLength(screenWidth);
  setContainerheight(cellHeight());
  setImageSize(45);
  setCellHeight(kRowHeight);
}

std::shared_ptr<QVPersonItem> QVOfflinePersonCellItem::personItem() const { return as<QVPersonItem>(); }
