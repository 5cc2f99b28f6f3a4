// QVDoubleLabelCellItem: a 55-point row with a left and a right text in front
// of a small red arrow (gift summaries).
#pragma once

#include <optional>
#include <string>

#include "Class/RUXI-Common/Lists/QVDefaultCellItem.h"
#include "Platform/UI/Color.h"

// Holds what QVDoubleLabelCell reads in its setItem. The setters only store their value, so a row
// already on screen shows a change when its item is set again.
class QVDoubleLabelCellItem : public QVDefaultCellItem {
 public:
  QVDoubleLabelCellItem();
  RUXI_CLASS(QVDoubleLabelCellItem, QVDefaultCellItem)

  const std::optional<std::string>& leftString() const { return leftString_; }
  // A missing string is shown as empty text; the label itself is hidden only by its flag.
  void setLeftString(std::optional<std::string> s) { leftString_ = std::move(s); }
  const std::optional<std::string>& rightString() const { return rightString_; }
  void setRightString(std::optional<std::string> s) { rightString_ = std::move(s); }
  const ui::ColorRef& leftStringColor() const { return leftStringColor_; }
  void setLeftStringColor(ui::ColorRef c) { leftStringColor_ = std::move(c); }
  const ui::ColorRef& rightStringColor() const { return rightStringColor_; }
  void setRightStringColor(ui::ColorRef c) { rightStringColor_ = std::move(c); }
  bool hideLeftLabel() const { return hideLeftLabel_; }
  void setHideLeftLabel(bool h) { hideLeftLabel_ = h; }
  bool hideRightLabel() const { return hideRightLabel_; }
  void setHideRightLabel(bool h) { hideRightLabel_ = h; }
  bool hideRightArrow() const { return hideRightArrow_; }
  // Hides the arrow only; the right label doesn't move into the free space.
  void setHideRightArrow(bool h) { hideRightArrow_ = h; }

 private:
  std::optional<std::string> leftString_;
  std::optional<std::string> rightString_;
  // The constructor makes both colours black, so a row needs to set them only to differ.
  ui::ColorRef leftStringColor_;
  ui::ColorRef rightStringColor_;
  // All three parts are visible unless a flag is raised.
  bool hideLeftLabel_ = false;
  bool hideRightLabel_ = false;
  bool hideRightArrow_ = false;
};
