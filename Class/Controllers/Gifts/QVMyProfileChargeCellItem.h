// QVMyProfileChargeCellItem: the settings row "我的Ru币" with the coin balance
// at its right (detailCountStr); selectable without highlight, no accessory, a
// separator line, 55 high.
//
// Main thread only.
#pragma once

#include <optional>
#include <string>

#include "Class/RUXI-Common/Lists/QVDefaultCellItem.h"

class QVMyProfileChargeCellItem : public QVDefaultCellItem {
 public:
  static constexpr double kHeight = 55;
  explicit QVMyProfileChargeCellItem(std::optional<std::string> title = std::nullopt);
  RUXI_CLASS(QVMyProfileChargeCellItem, QVDefaultCellItem)

  const std::optional<std::string>& detailCountStr() const { return detailCountStr_; }
  void setDetailCountStr(std::optional<std::string> s) { detailCountStr_ = std::move(s); }

 private:
  std::optional<std::string> detailCountStr_;
};
