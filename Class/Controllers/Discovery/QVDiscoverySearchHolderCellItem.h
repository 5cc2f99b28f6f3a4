// QVDiscoverySearchHolderCellItem: the 44-point row at the top of the home
// tab's channels page that looks like a search field (a grey frame, the
// search icon and the server's hint); selecting it opens the search screen.
// Drawn by QVDiscoverySearchHolderCell.
//
// Main thread only.
#pragma once

#include "Class/RUXI-Common/Lists/QVDefaultCellItem.h"

class QVDiscoverySearchHolderCellItem : public QVDefaultCellItem {
 public:
  static constexpr double kRowHeight = 44;
  QVDiscoverySearchHolderCellItem();
  RUXI_CLASS(QVDiscoverySearchHolderCellItem, QVDefaultCellItem)
};
