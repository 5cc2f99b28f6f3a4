// QVBaseCollectionCellItem: an item of the second family's collection views,
// on the family's one cell item body (CellItemBody.h: the naming rule, the
// reuse identifier, raw object, furniture mark, the five blocks, the
// factories). It keeps what only a collection item has: a width beside the
// height, both 200 points by default and for the screen's own sizing (the
// collection views do not size cells from them); its blocks get a collection
// cell, and its layout block is kept only (collection cells do not run it).
//
// Main thread only.
#pragma once

#include <memory>
#include <string>

#include "Class/RUXI-Common/Lists/CellItemBody.h"

namespace ui {
class CollectionViewCell;
}
class QVBaseCollectionCell;
class QVBaseCollectionCellItem;

class QVBaseCollectionCellItem
    : public CellItemBody<QVBaseCollectionCellItem, ui::CollectionViewCell, QVBaseCollectionCell> {
 public:
  RUXI_CLASS(QVBaseCollectionCellItem, QVHJBaseItem)
  double cellWidth() const { return cellWidth_; }
  void setCellWidth(double v) { cellWidth_ = v; }

  // 200 by 200 points, then the body's settings.
  void initSettings() override;
  // A collection cell class of that name is registered (QVBaseCollectionCell.h).
  static bool isCellClassRegistered(const std::string& cellClassName);

 private:
  double cellWidth_ = -1;
};
