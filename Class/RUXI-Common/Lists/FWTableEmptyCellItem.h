// FWTableEmptyCellItem: the row shown when a list has nothing: a centred grey
// tip text, optionally an application image above it.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "Class/RUXI-Common/Lists/FWTableCellItem.h"
#include "Platform/UI/Color.h"

class FWTableEmptyCellItem : public FWTableCellItem {
 public:
  static constexpr const char* kEmptyIconName = "empty_sad_icon.png";

  FWTableEmptyCellItem();
  RUXI_CLASS(FWTableEmptyCellItem, FWTableCellItem)

  // The text goes through the localized-string table.
  static std::shared_ptr<FWTableEmptyCellItem> itemWithTipString(const std::string& tip);
  static std::shared_ptr<FWTableEmptyCellItem> itemWithTipStringCellHeightEmptyIcon(const std::string& tip,
                                                                                    unsigned long height,
                                                                                    bool emptyIcon);
  // The empty comment list: "还没有人评论~", 70 points.
  static std::shared_ptr<FWTableEmptyCellItem> itemWithEmptyCommentCellItem();

  const std::optional<std::string>& tipImageName() const { return tipImageName_; }
  void setTipImageName(std::optional<std::string> n) { tipImageName_ = std::move(n); }
  const std::optional<std::string>& tipString() const { return tipString_; }
  void setTipString(std::optional<std::string> s) { tipString_ = std::move(s); }
  const ui::ColorRef& textColor() const { return textColor_; }
  void setTextColor(ui::ColorRef c) { textColor_ = std::move(c); }
  long textAligiment() const { return textAligiment_; }
  void setTextAligiment(long a) { textAligiment_ = a; }

 private:
  std::optional<std::string> tipImageName_;
  std::optional<std::string> tipString_;
  ui::ColorRef textColor_;
  long textAligiment_ = 1;
};
