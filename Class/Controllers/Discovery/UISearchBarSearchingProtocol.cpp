/*
 * Replaces the contents of an empty result table with a single row that tells of the failed load.
 */
#include "Class/Controllers/Discovery/UISearchBarSearchingProtocol.h"

#include <algorithm>

#include "Class/RUXI-Common/Lists/FWTableEmptyCellItem.h"
#include "Class/RUXI-Common/Lists/FWTableRows.h"
#include "Class/RUXI-Common/Lists/FWTableView.h"

bool showSearchFailedRow(FWTableView& table, FWTableRows& rows, double rowHeight) {
  if (!table.isEmptyWithDataSource(*rows.array())) return false;
  table.trimDataSource(*rows.array());
  rows.clear();
  // A negative height becomes 0 before the cast, since an unsigned type cannot hold it.
  rows.addCellItem(FWTableEmptyCellItem::itemWithTipStringCellHeightEmptyIcon(
      kSearchFailedTip, static_cast<unsigned long>(std::max(0.0, rowHeight)), false));
  table.reloadData();
  return true;
}
