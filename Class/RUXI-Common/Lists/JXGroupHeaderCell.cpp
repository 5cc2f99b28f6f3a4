/*
 * Clears the cell's background and themes its text label once, at construction; the title is left
 * to the base class.
 */
#include "Class/RUXI-Common/Lists/JXGroupHeaderCell.h"

#include "QVCore/VyCore/Core/Theme/UIView+Theme.h"
#include "Platform/UI/Color.h"
#include "Platform/UI/Label.h"

JXGroupHeaderCell::JXGroupHeaderCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : JXBaseCell(style, std::move(reuseIdentifier)) {
  setBackgroundColor(ui::Color::clearColor());
  UILabelTheme::setThemeUIType(*textLabel(), "|HJTable|GroupLabel");
}
