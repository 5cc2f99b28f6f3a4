// JXButtonCellItem: a row with one themed button that reports "jxButtonCellPressedWithInfo:" to the table's delegate.
#pragma once

#include <optional>
#include <string>

#include "Class/RUXI-Common/Lists/JXBaseCellItem.h"

// Holds the values JXButtonCell reads while it is being filled. The setters just store, so a cell
// already on screen shows a change after it is given the item again.
class JXButtonCellItem : public JXBaseCellItem {
 public:
  RUXI_CLASS(JXButtonCellItem, JXBaseCellItem)
  void initSettings() override;

  long buttonType() const { return buttonType_; }
  void setButtonType(long v) { buttonType_ = v; }
  const std::optional<std::string>& buttonTheme() const { return buttonTheme_; }
  void setButtonTheme(std::optional<std::string> v) { buttonTheme_ = std::move(v); }
  const std::optional<std::string>& tipTitle() const { return tipTitle_; }
  void setTipTitle(std::optional<std::string> v) { tipTitle_ = std::move(v); }

 private:
  // The cell passes this on as it stands, -1 included.
  long buttonType_ = -1;  // not set
  std::optional<std::string> buttonTheme_;
  // Without a title the button gets an empty one.
  std::optional<std::string> tipTitle_;
};
