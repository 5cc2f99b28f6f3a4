// FWGroupTableView: the sectioned list table. Its list delegate returns an
// array of sections (array values of cell items); section headers, footers
// and the index come from the delegate's FWGroupTableViewDelegate answers.
// With no sections it shows one row: the loading row during the first load
// (no section questions asked then), the empty row afterwards.
//
// Main thread only.
#pragma once

#include "Class/RUXI-Common/Lists/FWTableView.h"

class FWGroupTableViewDelegate;

class FWGroupTableView : public FWTableView {
 public:
  explicit FWGroupTableView(const ui::Rect& frame = {}, long style = 1);
  ~FWGroupTableView() override;
  RUXI_CLASS(FWGroupTableView, FWTableView)

  std::shared_ptr<FWTableCellItem> itemForIndexPath(const ui::IndexPath& path) override;
  double totalCellItemHeight() override;
  void trimDataSource(fnd::Array& dataSource) override;
  void deleteCellAtIndexPath(const ui::IndexPath& path, ui::TableViewRowAnimation animation) override;
  void insertCellItemAtIndexPath(const std::shared_ptr<FWTableCellItem>& item, const ui::IndexPath& path,
                                 ui::TableViewRowAnimation animation) override;

  long numberOfSectionsInTableView(ui::TableView& table) override;
  long tableViewNumberOfRowsInSection(ui::TableView& table, long section) override;
  double tableViewHeightForHeaderInSection(ui::TableView& table, long section) override;
  double tableViewHeightForFooterInSection(ui::TableView& table, long section) override;
  std::string tableViewTitleForHeaderInSection(ui::TableView& table, long section) override;
  std::string tableViewTitleForFooterInSection(ui::TableView& table, long section) override;
  std::shared_ptr<ui::View> tableViewViewForHeaderInSection(ui::TableView& table, long section) override;
  std::shared_ptr<ui::View> tableViewViewForFooterInSection(ui::TableView& table, long section) override;
  std::vector<std::string> sectionIndexTitlesForTableView(ui::TableView& table) override;

  // The editing answers are the base table's; moving a row crosses sections.
  void tableViewMoveRowAtIndexPathToIndexPath(ui::TableView& table, const ui::IndexPath& from,
                                              const ui::IndexPath& to) override;

 private:
  std::shared_ptr<FWGroupTableViewDelegate> groupDelegate() const;
  // Sections are asked of the delegate only once the loading row is gone.
  bool sectionQuestionsAllowed();
  long sectionCount();
};
