/*
 * Sets up the list row that fills the check-in screen: its constructor fixes the cell class and
 * size, and the row's raw object is read back as a track item.
 */
#include "Class/Controllers/Channels/QVTrackMineCellItem.h"

#include "Class/Controllers/Channels/QVTagTrackItem.h"
#include "Class/Controllers/Channels/QVTrackMineCell.h"
#include "QVCore/VyCore/Core/Categories/UIDevice+Tools.h"

QVTrackMineCellItem::QVTrackMineCellItem() {
  setCellClass<QVTrackMineCell>();
  setAccessoryThemeUIType(std::string());
  setCellAccessoryType(0);
  // On a 568-point screen the row is 504 points high.
  setCellHeight(UIDeviceTools::screenHeight() - 64);
  setCellWidth(UIDeviceTools::screenWidth());
}

std::shared_ptr<QVTagTrackItem> QVTrackMineCellItem::trackItem() const { return as<QVTagTrackItem>(); }
