// JXCustomKeyboardFlowLayoutOld: lays one section of equal cells out as
// horizontal pages of a grid, row by row within each page (the emoji
// keyboard's page shape). Columns and rows are at least one each, so an item
// larger than the bounds still gets a place of its own per page.
#pragma once

#include <vector>

#include "Platform/Foundation/ClassRegistry.h"
#include "Platform/UI/CollectionViewLayout.h"

class JXCustomKeyboardFlowLayoutOld : public ui::CollectionViewLayout {
 public:
  RUXI_CLASS(JXCustomKeyboardFlowLayoutOld, ui::CollectionViewLayout)

  ui::Size itemSize() const { return itemSize_; }
  // Invalidates the layout.
  void setItemSize(ui::Size size);

  void prepareLayout() override;
  ui::Size collectionViewContentSize() const override;
  // Every cell of section 0, in index order.
  std::vector<ui::CollectionViewLayoutAttributes> layoutAttributesForElementsInRect(
      const ui::Rect& rect) const override;
  ui::Rect frameForItemAtIndexPath(const ui::IndexPath& path) const override;
  bool shouldInvalidateLayoutForBoundsChange(const ui::Rect& oldBounds, const ui::Rect& newBounds) const override {
    return oldBounds != newBounds;
  }

  long columns() const;
  long rows() const;
  long pages() const;

 private:
  ui::Size itemSize_;
  ui::Size boundsSize_;
  long count_ = 0;
};
