// FWListTableView: the single-section list table of nearly every list
// screen. Its rows are the list delegate's flat array of cell items; it shows
// a spacer for rows past the end, the loading row while the first page loads
// (scrolling off) and the empty row when the list has nothing, trims the
// framework rows before a page is appended, and edits the array in step with
// the row animations.
//
// Main thread only.
#pragma once

#include "Class/RUXI-Common/Lists/FWTableView.h"

class FWListTableView : public FWTableView {
 public:
  using FWTableView::FWTableView;
  ~FWListTableView() override;
  RUXI_CLASS(FWListTableView, FWTableView)

  std::shared_ptr<FWTableCellItem> itemForIndexPath(const ui::IndexPath& path) override;
  double totalCellItemHeight() override;
  void trimDataSource(fnd::Array& dataSource) override;

  void deleteCellAtIndexPath(const ui::IndexPath& path, ui::TableViewRowAnimation animation) override;
  void deleteCellAtIndexPaths(const std::vector<ui::IndexPath>& paths, ui::TableViewRowAnimation animation) override;
  void insertCellItemAtIndexPath(const std::shared_ptr<FWTableCellItem>& item, const ui::IndexPath& path,
                                 ui::TableViewRowAnimation animation) override;
  void appendCellItem(const std::shared_ptr<FWTableCellItem>& item, ui::TableViewRowAnimation animation) override;
  void insertCellItemsAtIndexPath(const std::vector<std::shared_ptr<FWTableCellItem>>& items, const ui::IndexPath& path,
                                  ui::TableViewRowAnimation animation) override;
  // Moves the item in the array only (rows and delegate are not told).
  void moveCellFromIndexPathToIndexPath(const ui::IndexPath& from, const ui::IndexPath& to);

  // The editing answers are the base table's; a move reorders the array, then tells the delegate.
  void tableViewMoveRowAtIndexPathToIndexPath(ui::TableView& table, const ui::IndexPath& from,
                                              const ui::IndexPath& to) override;
};
