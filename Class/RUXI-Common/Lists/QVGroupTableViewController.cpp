/*
 * Fixes the grouped style in two places, the constructor's setting and the table that the
 * overridden factory builds, and offers that table under its own type, or null when the cast
 * fails.
 */
#include "Class/RUXI-Common/Lists/QVGroupTableViewController.h"

#include "Class/RUXI-Common/Lists/FWGroupTableView.h"
#include "QVCore/VyCore/Core/Categories/UIDevice+FWAdditions.h"

QVGroupTableViewController::QVGroupTableViewController() { setTableViewStyle(1); }

std::shared_ptr<FWGroupTableView> QVGroupTableViewController::groupTableView() {
  return std::dynamic_pointer_cast<FWGroupTableView>(tableView());
}

std::shared_ptr<FWTableView> QVGroupTableViewController::makeTableView() {
  auto table =
      FWTableView::make<FWGroupTableView>(ui::Rect{0, 0, 320, UIDeviceFWAdditions::commonTableViewHeight()}, 1);
  table->setDragDownRefresh(true);
  return table;
}
