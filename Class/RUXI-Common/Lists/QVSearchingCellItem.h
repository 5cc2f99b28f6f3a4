// QVSearchingCellItem: a 50-point row that says a search runs (a spinner
// while showSpinner); its cell belongs to the search screens.
#pragma once

#include "Class/RUXI-Common/Lists/QVDefaultCellItem.h"

class QVSearchingCellItem : public QVDefaultCellItem {
 public:
  QVSearchingCellItem();
  RUXI_CLASS(QVSearchingCellItem, QVDefaultCellItem)
  bool showSpinner() const { return showSpinner_; }
  void setShowSpinner(bool s) { showSpinner_ = s; }

 private:
  bool showSpinner_ = false;
};
