// QVCollectionDataSource: the ordered items of a collection, with the data
// source operations of the table family (QVCellItemList.h) except
// trimExcept and the height total.
//
// Main thread only.
#pragma once

#include "Class/RUXI-Common/Lists/QVBaseCollectionCellItem.h"
#include "Class/RUXI-Common/Lists/QVCellItemList.h"

class QVCollectionDataSource : public fnd::Object, public QVCellItemList<QVBaseCollectionCellItem> {
 public:
  QVCollectionDataSource();
  ~QVCollectionDataSource() override;
  RUXI_CLASS(QVCollectionDataSource, fnd::Object)

  template <class Keep>
  void trimExcept() = delete;
};
