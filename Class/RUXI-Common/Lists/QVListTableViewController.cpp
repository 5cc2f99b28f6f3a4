/*
 * Makes the screen's table an FWListTableView and hands it back downcast, so callers need no cast
 * of their own.
 */
#include "Class/RUXI-Common/Lists/QVListTableViewController.h"

#include "Class/RUXI-Common/Lists/FWListTableView.h"
#include "QVCore/VyCore/Core/Categories/UIDevice+Tools.h"

std::shared_ptr<FWListTableView> QVListTableViewController::fwListTableView() {
  // Null when there is no table yet or it is of another kind.
  return std::dynamic_pointer_cast<FWListTableView>(tableView());
}

std::shared_ptr<FWTableView> QVListTableViewController::makeTableView() {
  auto table = FWTableView::make<FWListTableView>(ui::Rect{0, 0, UIDeviceTools::screenWidth(), tableViewHeight()},
                                                  tableViewStyle());
  table->setDragDownRefresh(true);
  return table;
}
