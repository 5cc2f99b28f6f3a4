/*
 * Adds up the heights of the listed cell items, none of which may be null.
 */
#include "Class/RUXI-Common/Lists/QVHJDataSource.h"

QVHJDataSource::QVHJDataSource() = default;
QVHJDataSource::~QVHJDataSource() = default;

double QVHJDataSource::totalCellHeiht() const {
  double total = 0;
  for (const auto& item : cellItems()) total += item->cellHeight();
  return total;
}
