/*
 * Makes blank spacer rows: the constructor fixes how they behave, the factories pass on a height,
 * and the one given a list first works out how much of the table its rows leave free.
 */
#include "Class/RUXI-Common/Lists/FWTablePlaceholderCellItem.h"

#include "Class/RUXI-Common/Lists/FWTableViewPlaceholderCell.h"

FWTablePlaceholderCellItem::FWTablePlaceholderCellItem(double height) {
  setCellHeight(height);
  setCellSelectionStyle(0);
  setCellAccessoryType(0);
  setSelectable(false);
  setCellClass<FWTableViewPlaceholderCell>();
}

std::shared_ptr<FWTablePlaceholderCellItem> FWTablePlaceholderCellItem::initWithTabbarHeight() {
  return std::make_shared<FWTablePlaceholderCellItem>(kTabbarHeight);
}

std::shared_ptr<FWTablePlaceholderCellItem> FWTablePlaceholderCellItem::defaultCellItem() {
  return std::make_shared<FWTablePlaceholderCellItem>();
}

std::shared_ptr<FWTablePlaceholderCellItem> FWTablePlaceholderCellItem::itemWithHeight(double height) {
  return std::make_shared<FWTablePlaceholderCellItem>(height);
}

std::shared_ptr<FWTablePlaceholderCellItem> FWTablePlaceholderCellItem::itemWithDataSource(const fnd::Array& dataSource,
                                                                                           double tableHeight,
                                                                                           double additionalHeight) {
  double remaining = tableHeight;
  // Stops at zero instead of going negative: in a table of 100, rows of 60 and 50 leave 40, then
  // 0. An entry that is not a cell item counts as 0 high.
  auto count = [&remaining](const fnd::Array& rows) {
    for (const fnd::Value& entry : rows) {
      auto item = FWCellItemOf(entry);
      double h = item ? item->cellHeight() : 0;
      if (remaining - h <= 0) {
        remaining = 0;
        return;
      }
      remaining -= h;
    }
  };
  // The first entry alone decides whether the list is read as sections.
  if (!dataSource.empty() && dataSource.front().isArray()) {
    for (const fnd::Value& section : dataSource) {
      if (const fnd::Array* rows = section.arrayPtr()) count(*rows);
    }
  } else {
    count(dataSource);
  }
  // Added after the stop at zero, so the additional height remains even when the rows fill the
  // table.
  return itemWithHeight(remaining + additionalHeight);
}
