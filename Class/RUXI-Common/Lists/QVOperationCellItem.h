// QVOperationCellItem: a 50-point strip of operation words; operationCount
// says how many word buttons its cell makes (3 unless set).
#pragma once

#include <cstdint>

#include "Class/RUXI-Common/Lists/QVDefaultCellItem.h"

class QVOperationCellItem : public QVDefaultCellItem {
 public:
  QVOperationCellItem();
  RUXI_CLASS(QVOperationCellItem, QVDefaultCellItem)

  int64_t operationCount() const { return operationCount_; }
  void setOperationCount(int64_t c) { operationCount_ = c; }

 private:
  int64_t operationCount_ = 3;
};
