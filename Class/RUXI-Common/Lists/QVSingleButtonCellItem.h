// QVSingleButtonCellItem: a row that is one themed button (by default the
// whole row); fixed when the cell is made.
#pragma once

#include <optional>
#include <string>

#include "Class/RUXI-Common/Lists/QVDefaultCellItem.h"

// Carries the button's values to QVSingleButtonCell, whose constructor reads them; the setters
// therefore have to be called before the cell is made.
class QVSingleButtonCellItem : public QVDefaultCellItem {
 public:
  QVSingleButtonCellItem(std::optional<std::string> buttonTitle, std::optional<std::string> buttonTheme,
                         std::optional<ui::Rect> buttonRect = std::nullopt);
  RUXI_CLASS(QVSingleButtonCellItem, QVDefaultCellItem)
  const std::optional<std::string>& buttonTitle() const { return buttonTitle_; }
  void setButtonTitle(std::optional<std::string> t) { buttonTitle_ = std::move(t); }
  // With nullopt the cell skips theming the button; a missing title, by contrast, becomes an empty
  // string.
  const std::optional<std::string>& buttonTheme() const { return buttonTheme_; }
  void setButtonTheme(std::optional<std::string> t) { buttonTheme_ = std::move(t); }
  const ui::Rect& buttonRect() const { return buttonRect_; }
  // The rectangle is in the cell's coordinates. Call this after changing the row's height if the
  // button should still fill the row.
  void setButtonRect(const ui::Rect& r) { buttonRect_ = r; }

 private:
  std::optional<std::string> buttonTitle_;
  std::optional<std::string> buttonTheme_;
  ui::Rect buttonRect_;
};
