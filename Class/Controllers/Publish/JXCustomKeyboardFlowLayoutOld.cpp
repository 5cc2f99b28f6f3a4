/*
 * Computes the frames of a paged grid from three values: the item size, and the bounds and item
 * count that prepareLayout copies from the collection view. Columns, rows, pages and frames are
 * derived from these on each call, so they are current only after prepareLayout has run.
 */
#include "Class/Controllers/Publish/JXCustomKeyboardFlowLayoutOld.h"

#include <algorithm>
#include <cmath>

#include "Platform/UI/CollectionView.h"

void JXCustomKeyboardFlowLayoutOld::setItemSize(ui::Size size) {
  itemSize_ = size;
  invalidateLayout();
}

void JXCustomKeyboardFlowLayoutOld::prepareLayout() {
  ui::CollectionView* view = collectionView();
  boundsSize_ = view ? view->bounds().size : ui::Size{};
  count_ = view && view->numberOfSections() > 0 ? view->numberOfItemsInSection(0) : 0;
}

long JXCustomKeyboardFlowLayoutOld::columns() const {
  if (itemSize_.width <= 0) return 1;
  return std::max(1L, static_cast<long>(std::floor(boundsSize_.width / itemSize_.width)));
}

long JXCustomKeyboardFlowLayoutOld::rows() const {
  if (itemSize_.height <= 0) return 1;
  return std::max(1L, static_cast<long>(std::floor(boundsSize_.height / itemSize_.height)));
}

// Rounds up: with 21 cells per page, 45 items give 65 / 21 = 3 pages and 0 items give none. The
// divisor is at least 1.
long JXCustomKeyboardFlowLayoutOld::pages() const {
  const long perPage = columns() * rows();
  return (count_ + perPage - 1) / perPage;
}

ui::Size JXCustomKeyboardFlowLayoutOld::collectionViewContentSize() const {
  return {boundsSize_.width * static_cast<double>(pages()), boundsSize_.height};
}

ui::Rect JXCustomKeyboardFlowLayoutOld::frameForItemAtIndexPath(const ui::IndexPath& path) const {
  if (path.section != 0 || path.item() < 0 || path.item() >= count_) return {};
  const long c = columns(), r = rows();
  const long i = path.item();
  const long page = i / (c * r);
  // With 7 columns, 3 rows, cells 45 wide and bounds 320 wide, item 25 is on page 1, column 4, row
  // 3 % 3 = 0, so x is 180 + 320 = 500.
  return {itemSize_.width * static_cast<double>(i % c) + boundsSize_.width * static_cast<double>(page),
          itemSize_.height * static_cast<double>((i / c) % r), itemSize_.width, itemSize_.height};
}

std::vector<ui::CollectionViewLayoutAttributes> JXCustomKeyboardFlowLayoutOld::layoutAttributesForElementsInRect(
    const ui::Rect&) const {
  std::vector<ui::CollectionViewLayoutAttributes> out;
  out.reserve(static_cast<size_t>(count_));
  for (long i = 0; i < count_; ++i) {
    ui::CollectionViewLayoutAttributes a;
    a.indexPath = ui::IndexPath::forItem(i, 0);
    a.frame = frameForItemAtIndexPath(a.indexPath);
    out.push_back(a);
  }
  return out;
}
