/*
 * Gives the strip row its fixed settings. The size matters most, since QVViewPagerCell takes the
 * strip's width and height from it at construction.
 */
#include "Class/RUXI-Common/Lists/QVViewPagerCellItem.h"

#include "Class/RUXI-Common/Lists/QVViewPagerCell.h"
#include "QVCore/VyCore/Core/Categories/UIDevice+Tools.h"

QVViewPagerCellItem::QVViewPagerCellItem() : QVDefaultCellItem(std::nullopt, std::nullopt, 0, std::string()) {
  setCellClass<QVViewPagerCell>();
  setCellSelectionStyle(0);
  setCellAccessoryType(0);
  setSelectable(false);
  setCellHeight(50);
  setCellWidth(UIDeviceTools::screenWidth());
  setShowSeperatorLine(false);
  switchAnimation_ = false;
}
