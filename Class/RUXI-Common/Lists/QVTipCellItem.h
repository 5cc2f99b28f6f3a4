// QVTipCellItem: a row of a tip text and/or a button, centred in the row (the
// text 50 points above the button when both show) unless useCustomOrigin
// keeps the given rectangles.
#pragma once

#include <optional>
#include <string>

#include "Class/RUXI-Common/Lists/QVDefaultCellItem.h"

class QVTipCellItem : public QVDefaultCellItem {
 public:
  QVTipCellItem(std::optional<std::string> buttonTitle, std::optional<std::string> buttonTheme,
                const ui::Rect& buttonRect, std::optional<std::string> tipText,
                std::optional<std::string> tipLabelTheme, const ui::Rect& tipLabelRect, long cellHeight,
                bool useCustomOrigin);
  RUXI_CLASS(QVTipCellItem, QVDefaultCellItem)

  const std::optional<std::string>& buttonTitle() const { return buttonTitle_; }
  // A cell already showing the item takes the new title at its next setItem; a cell built without
  // a button does not gain one.
  void setButtonTitle(std::optional<std::string> t) { buttonTitle_ = std::move(t); }
  const std::optional<std::string>& buttonTheme() const { return buttonTheme_; }
  const ui::Rect& buttonRect() const { return buttonRect_; }
  const std::optional<std::string>& tipLabelTitle() const { return tipLabelTitle_; }
  void setTipLabelTitle(std::optional<std::string> t) { tipLabelTitle_ = std::move(t); }
  const std::optional<std::string>& tipLabelTheme() const { return tipLabelTheme_; }
  // The frame the label is created with; the cell then fits the label to its text.
  const ui::Rect& tipLabelRect() const { return tipLabelRect_; }
  bool useCustomOrigin() const { return useCustomOrigin_; }
  // Read at each layout, so a change takes effect the next time the cell is given the item.
  void setUseCustomOrigin(bool u) { useCustomOrigin_ = u; }

 private:
  // nullopt means that a cell built from this item has no button.
  std::optional<std::string> buttonTitle_;
  // With nullopt the cell skips the theming call for the button.
  std::optional<std::string> buttonTheme_;
  ui::Rect buttonRect_;
  // nullopt at construction means no label; on a cell that has one it shows as empty text.
  std::optional<std::string> tipLabelTitle_;
  std::optional<std::string> tipLabelTheme_;
  ui::Rect tipLabelRect_;
  bool useCustomOrigin_ = false;
};
