/*
 * Clears the background once, at construction, on top of what the base cell sets up.
 */
#include "Class/RUXI-Common/Lists/QVTransparentCell.h"

#include "Platform/UI/Color.h"

QVTransparentCell::QVTransparentCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : QVHJBaseCell(style, std::move(reuseIdentifier)) {
  setBackgroundColor(ui::Color::clearColor());
}
