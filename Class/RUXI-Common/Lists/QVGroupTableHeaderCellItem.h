// QVGroupTableHeaderCellItem: the group header row of grouped settings lists:
// 45 points with a title, 36 without (nil, empty or only white space); the
// height follows every title change.
#pragma once

#include <memory>

#include "Class/RUXI-Common/Lists/QVDefaultCellItem.h"
#include "Platform/UI/Color.h"
#include "Platform/UI/Font.h"

class QVGroupTableHeaderCellItem : public QVDefaultCellItem {
 public:
  explicit QVGroupTableHeaderCellItem(std::optional<std::string> title, int32_t uiType = 0);
  RUXI_CLASS(QVGroupTableHeaderCellItem, QVDefaultCellItem)
  static std::shared_ptr<QVGroupTableHeaderCellItem> itemWithTitle(std::optional<std::string> title);
  static std::shared_ptr<QVGroupTableHeaderCellItem> itemWhiteBackgroundWithTitle(std::optional<std::string> title);

  void setTitleString(std::optional<std::string> title) override;
  bool whiteBackground() const { return whiteBackground_; }
  void setWhiteBackground(bool w) { whiteBackground_ = w; }
  const ui::FontRef& textFont() const { return textFont_; }
  void setTextFont(ui::FontRef f) { textFont_ = std::move(f); }
  const ui::ColorRef& textColor() const { return textColor_; }
  void setTextColor(ui::ColorRef c) { textColor_ = std::move(c); }
  bool textCenter() const { return textCenter_; }
  void setTextCenter(bool c) { textCenter_ = c; }

 private:
  bool whiteBackground_ = false;
  ui::FontRef textFont_;
  ui::ColorRef textColor_;
  bool textCenter_ = false;
};
