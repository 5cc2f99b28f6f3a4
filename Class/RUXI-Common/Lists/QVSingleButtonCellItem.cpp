/*
 * Stores the title, theme and rectangle that QVSingleButtonCell reads when it is constructed.
 */
#include "Class/RUXI-Common/Lists/QVSingleButtonCellItem.h"

#include "Class/RUXI-Common/Lists/QVSingleButtonCell.h"

QVSingleButtonCellItem::QVSingleButtonCellItem(std::optional<std::string> buttonTitle,
                                               std::optional<std::string> buttonTheme,
                                               std::optional<ui::Rect> buttonRect)
    : QVDefaultCellItem(std::nullopt, std::nullopt, 0, std::string()),
      buttonTitle_(std::move(buttonTitle)),
      buttonTheme_(std::move(buttonTheme)) {
  setCellAccessoryType(0);
  setCellClass<QVSingleButtonCell>();
  setSelectable(false);
  setCellSelectionStyle(0);
  setShowSeperatorLine(false);
  // The default copies the row's size as it is now; a later change of the cell height does not
  // resize the rectangle.
  buttonRect_ = buttonRect ? *buttonRect : ui::Rect{0, 0, cellWidth(), cellHeight()};
}
