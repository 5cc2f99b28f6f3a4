// FWTableViewSwitchCell: the cell of the switch row. A change of the switch
// is reported as a plain action (the switch, 4096, no user info); the screen
// reads the switch and updates the item itself.
#pragma once

#include <memory>

#include "Class/RUXI-Common/Lists/FWTableViewCell.h"

namespace ui {
class Switch;
}

class FWTableViewSwitchCell : public FWTableViewCell {
 public:
  FWTableViewSwitchCell(long style, const std::string& reuseIdentifier, const std::shared_ptr<FWTableCellItem>& item);
  ~FWTableViewSwitchCell() override;
  RUXI_CLASS(FWTableViewSwitchCell, FWTableViewCell)

  void setItem(const std::shared_ptr<FWTableCellItem>& item) override;
  void switchValueChanged(const fnd::ObjectRef& sender);
  const std::shared_ptr<ui::Switch>& mySwitch();

 private:
  std::shared_ptr<ui::Switch> mySwitch_;
};
