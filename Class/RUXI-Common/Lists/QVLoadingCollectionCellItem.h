// QVLoadingCollectionCellItem: the first-load item of a collection (optional,
// not selectable), drawn by QVLoadingCollectionCell with a running spinner.
#pragma once

#include "Class/RUXI-Common/Lists/QVBaseCollectionCellItem.h"

class QVLoadingCollectionCellItem : public QVBaseCollectionCellItem {
 public:
  RUXI_CLASS(QVLoadingCollectionCellItem, QVBaseCollectionCellItem)
  void initSettings() override;
};
