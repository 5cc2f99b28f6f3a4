/*
 * Themes the inherited text label once, at construction; filling the row is left to JXBaseCell.
 */
#include "Class/RUXI-Common/Lists/JXDefaultCell.h"

#include "QVCore/VyCore/Core/Theme/UIView+Theme.h"
#include "Platform/UI/Label.h"

JXDefaultCell::JXDefaultCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : JXBaseCell(style, std::move(reuseIdentifier)) {
  UILabelTheme::setThemeUIType(*textLabel(), "|HJTable|DefaultLabel");
}
