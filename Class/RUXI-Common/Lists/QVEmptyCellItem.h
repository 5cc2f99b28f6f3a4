// QVEmptyCellItem: the row a second-family list shows when it has nothing:
// optional, no selection look, no accessory, with a tip (the localised
// "这里什么都没有" by default) and an optional image name ("" for the
// standard "common_empty" image, nil for none).
#pragma once

#include <optional>
#include <string>

#include "Class/RUXI-Common/Lists/QVHJBaseCellItem.h"

class QVEmptyCellItem : public QVHJBaseCellItem {
 public:
  RUXI_CLASS(QVEmptyCellItem, QVHJBaseCellItem)
  void initSettings() override;

  const std::optional<std::string>& tip() const { return tip_; }
  void setTip(std::optional<std::string> v) { tip_ = std::move(v); }
  const std::optional<std::string>& tipImageViewName() const { return tipImageViewName_; }
  void setTipImageViewName(std::optional<std::string> v) { tipImageViewName_ = std::move(v); }

 private:
  std::optional<std::string> tip_;
  std::optional<std::string> tipImageViewName_;
};
