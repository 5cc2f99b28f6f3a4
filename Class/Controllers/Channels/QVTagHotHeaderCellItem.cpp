/*
 * Sets the row's defaults at construction; the height is computed once from the screen width, 224
 * points for a 320-point screen.
 */
#include "Class/Controllers/Channels/QVTagHotHeaderCellItem.h"

#include "Class/Controllers/Channels/QVTagHotHeaderCell.h"
#include "QVCore/VyCore/Core/Categories/UIDevice+Tools.h"

QVTagHotHeaderCellItem::QVTagHotHeaderCellItem() : QVDefaultCellItem(std::nullopt, std::nullopt, 0, std::string()) {
  setCellAccessoryType(0);
  setCellHeight(UIDeviceTools::screenWidth() * 0.7);
  setCellClass<QVTagHotHeaderCell>();
  setSelectable(false);
}
