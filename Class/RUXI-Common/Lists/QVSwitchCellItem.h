// QVSwitchCellItem: a row with a title and the flat switch (or a spinner in
// its place while showSpinner is set).
#pragma once

#include "Class/RUXI-Common/Lists/QVDefaultCellItem.h"

class QVSwitchCellItem : public QVDefaultCellItem {
 public:
  explicit QVSwitchCellItem(std::optional<std::string> title, std::optional<std::string> imageName = std::nullopt,
                            int32_t uiType = 0, std::optional<std::string> accessoryThemeUIType = std::string());
  RUXI_CLASS(QVSwitchCellItem, QVDefaultCellItem)

  bool switchOn() const { return switchOn_; }
  void setSwitchOn(bool on) { switchOn_ = on; }
  bool showSpinner() const { return showSpinner_; }
  void setShowSpinner(bool s) { showSpinner_ = s; }
  // Kept for the list screen; the cell does not read it.
  bool spinnerMode() const { return spinnerMode_; }
  void setSpinnerMode(bool m) { spinnerMode_ = m; }

 private:
  bool switchOn_ = false;
  bool showSpinner_ = false;
  bool spinnerMode_ = false;
};
