/*
 * Builds load-more rows: both specialised factories start from cellItem, so they share the
 * constructor's setup and each changes one field.
 */
#include "Class/RUXI-Common/Lists/FWTableMoreCellItem.h"

#include "Class/RUXI-Common/Lists/FWTableViewMoreCell.h"

FWTableMoreCellItem::FWTableMoreCellItem() {
  setCellClass<FWTableViewMoreCell>();
  setSelectable(false);
  setCellAccessoryType(0);
  setCellSelectionStyle(0);
}

std::shared_ptr<FWTableMoreCellItem> FWTableMoreCellItem::cellItem() { return std::make_shared<FWTableMoreCellItem>(); }

std::shared_ptr<FWTableMoreCellItem> FWTableMoreCellItem::cellItemWithTitle(const std::string& title) {
  auto item = cellItem();
  item->setTitle(title);
  return item;
}

std::shared_ptr<FWTableMoreCellItem> FWTableMoreCellItem::fakeLoadMoreCellItem() {
  auto item = cellItem();
  // The flag starts true, so without this the row would count as one that loads.
  item->setShouldLoadMore(false);
  return item;
}
