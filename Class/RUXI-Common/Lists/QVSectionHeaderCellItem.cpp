/*
 * Ties a title to QVSectionHeaderCell in a row that cannot be selected; the cell falls back to the
 * same height of 34 when it has no item.
 */
#include "Class/RUXI-Common/Lists/QVSectionHeaderCellItem.h"

#include "Class/RUXI-Common/Lists/QVSectionHeaderCell.h"
#include "Platform/UI/Label.h"
#include "QVCore/VyCore/Core/Theme/UIView+Theme.h"

QVSectionHeaderCellItem::QVSectionHeaderCellItem(std::optional<std::string> title, int32_t uiType)
    : QVDefaultCellItem(std::move(title), std::nullopt, uiType, std::string()) {
  setCellAccessoryType(0);
  setCellClass<QVSectionHeaderCell>();
  setCellHeight(34);
  setSelectable(false);
  setCellSelectionStyle(0);
}
