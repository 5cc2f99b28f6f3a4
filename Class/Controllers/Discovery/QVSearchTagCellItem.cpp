/*
 * Sets up a search row with its cell class, fixed height and the screen's width, from which
 * QVSearchTagCell places the post count.
 */
#include "Class/Controllers/Discovery/QVSearchTagCellItem.h"

#include "Class/Controllers/Discovery/QVSearchTagCell.h"
#include "QVCore/VyCore/Core/Categories/UIDevice+Tools.h"

QVSearchTagCellItem::QVSearchTagCellItem() : QVDefaultCellItem(std::nullopt, std::nullopt, 0, std::string()) {
  setCellClass<QVSearchTagCell>();
  setCellSelectionStyle(0);
  setCellAccessoryType(0);
  setCellHeight(kRowHeight);
  setCellWidth(UIDeviceTools::screenWidth());
}
