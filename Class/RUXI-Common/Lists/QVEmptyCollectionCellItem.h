// QVEmptyCollectionCellItem: the item a collection shows when it has nothing:
// optional, with a tip (the localised "这里什么都没有") and an optional image
// name (one without content shows "common_empty"; nil shows none).
#pragma once

#include <optional>
#include <string>

#include "Class/RUXI-Common/Lists/QVBaseCollectionCellItem.h"

class QVEmptyCollectionCellItem : public QVBaseCollectionCellItem {
 public:
  RUXI_CLASS(QVEmptyCollectionCellItem, QVBaseCollectionCellItem)
  void initSettings() override;

  const std::optional<std::string>& tip() const { return tip_; }
  void setTip(std::optional<std::string> v) { tip_ = std::move(v); }
  const std::optional<std::string>& tipImageViewName() const { return tipImageViewName_; }
  void setTipImageViewName(std::optional<std::string> v) { tipImageViewName_ = std::move(v); }

 private:
  std::optional<std::string> tip_;
  std::optional<std::string> tipImageViewName_;
};
