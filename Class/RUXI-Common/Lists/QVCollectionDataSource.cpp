/*
 * Defines only construction and destruction; the list operations come from QVCellItemList.
 */
#include "Class/RUXI-Common/Lists/QVCollectionDataSource.h"

QVCollectionDataSource::QVCollectionDataSource() = default;
QVCollectionDataSource::~QVCollectionDataSource() = default;
