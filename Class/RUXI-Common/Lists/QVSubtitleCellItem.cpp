/*
 * Both constructors end in one settings routine that fixes the cell class, the size and the swipe
 * geometry, so the two kinds of item differ only in how their base is initialised.
 */
#include "Class/RUXI-Common/Lists/QVSubtitleCellItem.h"

#include "Class/RUXI-Common/Lists/QVSubtitleCell.h"
#include "QVCore/VyCore/Core/Categories/UIDevice+Tools.h"

QVSubtitleCellItem::QVSubtitleCellItem() : QVRXSwipeCellItem(std::nullopt, std::nullopt, 0, std::string()) {
  applySubtitleSettings();
}

QVSubtitleCellItem::QVSubtitleCellItem(PlainInit p) : QVRXSwipeCellItem(p) { applySubtitleSettings(); }

void QVSubtitleCellItem::applySubtitleSettings() {
  setCellClass<QVSubtitleCell>();
  setCellHeight(80);
  setCellAccessoryType(0);
  setCellSelectionStyle(1);
  setSelectable(true);
  setContainerWidth(410);
  setConstainerSwipeLength(UIDeviceTools::screenWidth());
  // Read back from the height set above, so that call must come first.
  setContainerheight(cellHeight());
}

std::shared_ptr<QVSubtitleCellItem> QVSubtitleCellItem::initWithAccessory() {
  // The constructor is protected, so std::make_shared could not call it; new inside a member can.
  return std::shared_ptr<QVSubtitleCellItem>(new QVSubtitleCellItem(PlainInit{}));
}
