// QVVerticalDetailCellItem: a title over one grey subtitle, no photo, no
// swipe (the account-binding settings rows).
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "Class/RUXI-Common/Lists/QVSubtitleCellItem.h"

class QVVerticalDetailCellItem : public QVSubtitleCellItem {
 public:
  // Leaves both texts at nullopt, which the cell shows as empty; set them before the item goes to
  // a cell.
  QVVerticalDetailCellItem();
  QVVerticalDetailCellItem(std::optional<std::string> title, std::optional<std::string> subTitle);
  RUXI_CLASS(QVVerticalDetailCellItem, QVSubtitleCellItem)

  const std::optional<std::string>& defaultTitleStr() const { return defaultTitleStr_; }
  // A cell already showing the item takes the new title at its next setItem.
  void setDefaultTitleStr(std::optional<std::string> s) { defaultTitleStr_ = std::move(s); }
  const std::optional<std::string>& subTitleStr() const { return subTitleStr_; }
  void setSubTitleStr(std::optional<std::string> s) { subTitleStr_ = std::move(s); }

 private:
  std::optional<std::string> defaultTitleStr_;
  // Goes into the first subtitle label, replacing whatever the base's setItem put there.
  std::optional<std::string> subTitleStr_;
};
