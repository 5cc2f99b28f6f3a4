/*
 * Sets up the geometry and the cell class of a cached post's row and hands its data back in typed
 * form.
 */
#include "Class/Controllers/Offline/QVOfflineFeedCellItem.h"

#include "Class/Controllers/Offline/QVOfflineFeedCell.h"
#include "Class/Controllers/Offline/QVOfflineFeedItem.h"
#include "QVCore/VyCore/Core/Categories/UIDevice+Tools.h"

QVOfflineFeedCellItem::QVOfflineFeedCellItem(const std::shared_ptr<QVOfflineFeedItem>& item)
    : QVRXSwipeCellItem(std::nullopt, std::nullopt, 0, std::string()) {
  const double screenWidth = UIDeviceTools::screenWidth();
  setCellAccessoryType(0);
  setCellSelectionStyle(1);
  setCellClass<QVOfflineFeedCell>();
  setRawObject(fnd::Value(std::static_pointer_cast<fnd::Object>(item)));
  setCellHeight(kRowHeight);
  // On a 320-point screen the container is 450 wide. The cell places its delete button at x 385 to
  // 450, so kMenuWidth and that frame must change together.
  setContainerWidth(screenWidth + kMenuWidth);
  setConstainerSwipeLength(screenWidth);
  setContainerheight(kRowHeight);
}

std::shared_ptr<QVOfflineFeedItem> QVOfflineFeedCellItem::offlineFeedItem() const { return as<QVOfflineFeedItem>(); }
