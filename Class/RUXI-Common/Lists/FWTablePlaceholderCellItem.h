// FWTablePlaceholderCellItem: a blank spacer row (clear, not selectable). Lists
// put one past their end, or one that fills what their rows leave of the
// table's height.
#pragma once

#include <memory>

#include "Class/RUXI-Common/Lists/FWTableCellItem.h"

class FWTablePlaceholderCellItem : public FWTableCellItem {
 public:
  static constexpr double kDefaultHeight = 50;
  static constexpr double kTabbarHeight = 60;

  explicit FWTablePlaceholderCellItem(double height = kDefaultHeight);
  RUXI_CLASS(FWTablePlaceholderCellItem, FWTableCellItem)

  static std::shared_ptr<FWTablePlaceholderCellItem> initWithTabbarHeight();
  static std::shared_ptr<FWTablePlaceholderCellItem> defaultCellItem();
  static std::shared_ptr<FWTablePlaceholderCellItem> itemWithHeight(double height);
  // A spacer filling what the rows of the list (flat, or sections of rows)
  // leave of the table's height, plus the additional height.
  static std::shared_ptr<FWTablePlaceholderCellItem> itemWithDataSource(const fnd::Array& dataSource,
                                                                        double tableHeight,
                                                                        double additionalHeight = 0);
};
