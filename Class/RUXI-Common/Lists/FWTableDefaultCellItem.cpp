/*
 * Builds a row drawn by FWTableViewDefaultCell, moving the three optional contents into the item
 * and setting style, selection style and accessory through the base setters.
 */
#include "Class/RUXI-Common/Lists/FWTableDefaultCellItem.h"

#include "Class/RUXI-Common/Lists/FWTableViewDefaultCell.h"

FWTableDefaultCellItem::FWTableDefaultCellItem(long style, std::optional<std::string> text,
                                               std::optional<std::string> detail, std::optional<std::string> imageName)
    : text_(std::move(text)), detail_(std::move(detail)), imageName_(std::move(imageName)) {
  setCellStyle(style);
  setCellSelectionStyle(1);
  setCellAccessoryType(1);
  setCellClass<FWTableViewDefaultCell>();
}
