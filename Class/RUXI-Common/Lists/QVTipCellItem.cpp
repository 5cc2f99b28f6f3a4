/*
 * Makes a passive row, with no selection, separator or accessory, and stores what QVTipCell reads
 * from it. The cell uses the rectangles and themes only while it is constructed, but takes the
 * texts again whenever an item is set.
 */
#include "Class/RUXI-Common/Lists/QVTipCellItem.h"

#include "Class/RUXI-Common/Lists/QVTipCell.h"

QVTipCellItem::QVTipCellItem(std::optional<std::string> buttonTitle, std::optional<std::string> buttonTheme,
                             const ui::Rect& buttonRect, std::optional<std::string> tipText,
                             std::optional<std::string> tipLabelTheme, const ui::Rect& tipLabelRect, long cellHeight,
                             bool useCustomOrigin)
    : QVDefaultCellItem(std::nullopt, std::nullopt, 0, std::string()) {
  // QVTipCell takes both its own height and the row's middle from this value.
  setCellHeight(static_cast<double>(cellHeight));
  setCellClass<QVTipCell>();
  setShowSeperatorLine(false);
  setCellSelectionStyle(0);
  setCellAccessoryType(0);
  setSelectable(false);
  useCustomOrigin_ = useCustomOrigin;
  buttonTitle_ = std::move(buttonTitle);
  buttonTheme_ = std::move(buttonTheme);
  buttonRect_ = buttonRect;
  tipLabelTitle_ = std::move(tipText);
  tipLabelTheme_ = std::move(tipLabelTheme);
  tipLabelRect_ = tipLabelRect;
}
