// FWTableDefaultCellItem: the plain platform-styled row: a text, a detail and
// an application image shown in the platform cell's own labels and image view.
#pragma once

#include <optional>
#include <string>

#include "Class/RUXI-Common/Lists/FWTableCellItem.h"

// Holds contents only; the setters store the new value and do not tell a cell that is already
// showing the row.
class FWTableDefaultCellItem : public FWTableCellItem {
 public:
  // Both short constructors delegate to the full one, which names the cell class; without that the
  // item would keep the base's plain FWTableViewCell.
  FWTableDefaultCellItem() : FWTableDefaultCellItem(0, std::nullopt, std::nullopt, std::nullopt) {}
  explicit FWTableDefaultCellItem(long style)
      : FWTableDefaultCellItem(style, std::nullopt, std::nullopt, std::nullopt) {}
  FWTableDefaultCellItem(long style, std::optional<std::string> text, std::optional<std::string> detail,
                         std::optional<std::string> imageName);
  RUXI_CLASS(FWTableDefaultCellItem, FWTableCellItem)

  const std::optional<std::string>& text() const { return text_; }
  void setText(std::optional<std::string> t) { text_ = std::move(t); }
  const std::optional<std::string>& detail() const { return detail_; }
  void setDetail(std::optional<std::string> d) { detail_ = std::move(d); }
  const std::optional<std::string>& imageName() const { return imageName_; }
  void setImageName(std::optional<std::string> n) { imageName_ = std::move(n); }

 private:
  // In all three, nullopt means the content was not given, which stays distinct from an empty
  // string.
  std::optional<std::string> text_;
  std::optional<std::string> detail_;
  std::optional<std::string> imageName_;
};
