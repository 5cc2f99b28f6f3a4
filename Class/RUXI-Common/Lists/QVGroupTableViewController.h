// QVGroupTableViewController: a list screen over a sectioned, grouped table
// (320 points wide, pull-down refresh on); dataSource holds sections.
#pragma once

#include "Class/RUXI-Common/Lists/QVRXTableViewController.h"

class FWGroupTableView;

class QVGroupTableViewController : public QVRXTableViewController {
 public:
  QVGroupTableViewController();
  RUXI_CLASS(QVGroupTableViewController, QVRXTableViewController)
  std::shared_ptr<FWGroupTableView> groupTableView();

 protected:
  std::shared_ptr<FWTableView> makeTableView() override;
};
