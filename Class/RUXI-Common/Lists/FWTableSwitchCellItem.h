// FWTableSwitchCellItem: a 40-point row with a text and an on/off switch.
#pragma once

#include <optional>
#include <string>

#include "Class/RUXI-Common/Lists/FWTableCellItem.h"

class FWTableSwitchCellItem : public FWTableCellItem {
 public:
  FWTableSwitchCellItem();
  RUXI_CLASS(FWTableSwitchCellItem, FWTableCellItem)

  bool switchOn() const { return switchOn_; }
  void setSwitchOn(bool on) { switchOn_ = on; }
  const std::optional<std::string>& switchName() const { return switchName_; }
  void setSwitchName(std::optional<std::string> n) { switchName_ = std::move(n); }

 private:
  // A new item starts switched on; a row that should start off needs setSwitchOn(false).
  bool switchOn_ = true;
  // Holds no value until a name is set, which differs from holding an empty string.
  std::optional<std::string> switchName_;
};
