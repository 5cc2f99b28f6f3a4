// QVListTableViewController: a list screen over a single-section table
// (screen width by tableViewHeight, pull-down refresh on).
#pragma once

#include "Class/RUXI-Common/Lists/QVRXTableViewController.h"

class FWListTableView;

class QVListTableViewController : public QVRXTableViewController {
 public:
  RUXI_CLASS(QVListTableViewController, QVRXTableViewController)
  // The table as the single-section table it is.
  std::shared_ptr<FWListTableView> fwListTableView();

 protected:
  std::shared_ptr<FWTableView> makeTableView() override;
};
