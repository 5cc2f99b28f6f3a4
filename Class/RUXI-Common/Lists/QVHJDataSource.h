// QVHJDataSource: the rows of one single-section table of the second list
// family, in display order (row i is element i). Every operation is forgiving
// (QVCellItemList.h); trim() and trimExcept<C>() strip furniture rows from both
// ends before a new page is appended.
//
// Main thread only.
#pragma once

#include "Class/RUXI-Common/Lists/QVCellItemList.h"
#include "Class/RUXI-Common/Lists/QVHJBaseCellItem.h"

class QVHJDataSource : public fnd::Object, public QVCellItemList<QVHJBaseCellItem> {
 public:
  QVHJDataSource();
  ~QVHJDataSource() override;
  RUXI_CLASS(QVHJDataSource, fnd::Object)

  // The sum of the rows' heights (0 for an empty list).
  double totalCellHeiht() const;
};
