// CollectionViewLayout: where a collection view's items and supplementary
// views go. The collection view calls prepareLayout after each reload (and
// when its width or height changes), then asks for the content size and the
// attributes of the elements in its visible rectangle.
#pragma once

#include <string>
#include <vector>

#include "Platform/Foundation/Object.h"
#include "Platform/UI/Geometry.h"
#include "Platform/UI/IndexPath.h"

namespace ui {

class CollectionView;

inline constexpr const char* kCollectionElementKindSectionHeader = "UICollectionElementKindSectionHeader";
inline constexpr const char* kCollectionElementKindSectionFooter = "UICollectionElementKindSectionFooter";

struct CollectionViewLayoutAttributes {
  enum class Category { Cell, Supplementary };
  Category category = Category::Cell;
  std::string kind;  // the supplementary kind; "" for cells
  IndexPath indexPath;
  Rect frame;
  bool operator==(const CollectionViewLayoutAttributes&) const = default;
};

class CollectionViewLayout : public fnd::Object {
 public:
  // The collection view using the layout (nullptr when none).
  CollectionView* collectionView() const { return collectionView_; }
  virtual void prepareLayout() {}
  virtual Size collectionViewContentSize() const = 0;
  // Cells and supplementary views whose frames meet the rectangle.
  virtual std::vector<CollectionViewLayoutAttributes> layoutAttributesForElementsInRect(const Rect& rect) const = 0;
  // Zero frame when there is no such item.
  virtual Rect frameForItemAtIndexPath(const IndexPath& path) const = 0;
  // Whether a bounds change needs prepareLayout again (size changes do).
  virtual bool shouldInvalidateLayoutForBoundsChange(const Rect& oldBounds, const Rect& newBounds) const {
    return oldBounds.size != newBounds.size;
  }
  // Asks the collection view to lay out again with prepareLayout.
  void invalidateLayout();
  std::string className() const override { return "UICollectionViewLayout"; }

 private:
  friend class CollectionView;
  CollectionView* collectionView_ = nullptr;
};

}  // namespace ui
