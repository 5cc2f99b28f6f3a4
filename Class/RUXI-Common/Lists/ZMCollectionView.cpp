/*
 * Feeds a collection view from its own item list, in one section. Index paths are turned into
 * items of collectionDataSource, and cell building and taps hand those items to the base's
 * provideCellForCellItem and selectCellItem. Image loading walks the same list under a time limit.
 * wireToItself must run after construction, once a shared pointer owns the view.
 */
#include "Class/RUXI-Common/Lists/ZMCollectionView.h"

#include "Class/RUXI-Common/Lists/QVBaseCollectionCellItem.h"
#include "Class/RUXI-Common/Lists/QVBaseCollectionCellImageShowing.h"
#include "Class/RUXI-Common/Lists/QVBaseCollectionViewFlowLayout.h"
#include "Class/RUXI-Common/Lists/QVCollectionDataSource.h"
#include "Platform/Foundation/Clock.h"
#include "Platform/Foundation/Dispatch.h"
#include "Platform/Foundation/Guard.h"

ZMCollectionView::ZMCollectionView(const ui::Rect& frame, std::shared_ptr<ui::CollectionViewLayout> layout)
    : QVCollectionView(frame, std::move(layout)) {}

ZMCollectionView::~ZMCollectionView() = default;

std::shared_ptr<ui::CollectionViewLayout> ZMCollectionView::defaultLayout() {
  return std::make_shared<QVBaseCollectionViewFlowLayout>();
}

void ZMCollectionView::wireToItself() {
  // shared_from_this works only when a shared_ptr already owns the view, so this cannot move into
  // the constructor.
  auto self = std::dynamic_pointer_cast<ZMCollectionView>(shared_from_this());
  setDelegate(self);
  setDataSource(self);
  setAlwaysBounceHorizontal(true);
}

std::shared_ptr<QVCollectionDataSource> ZMCollectionView::collectionDataSource() {
  if (!collectionDataSource_) collectionDataSource_ = std::make_shared<QVCollectionDataSource>();
  return collectionDataSource_;
}

ZMCollectionView::ItemRef ZMCollectionView::cellItemWithIndexPathCollectionView(const ui::IndexPath& path,
                                                                                ui::CollectionView&) {
  return collectionDataSource()->cellItemForIndexPath(path);
}

long ZMCollectionView::collectionViewNumberOfItemsInSection(ui::CollectionView&, long) {
  // The section is ignored because there is just one.
  return static_cast<long>(collectionDataSource()->cellItemsCount());
}

std::shared_ptr<ui::CollectionViewCell> ZMCollectionView::collectionViewCellForItemAtIndexPath(
    ui::CollectionView& view, const ui::IndexPath& path) {
  return provideCellForCellItem(cellItemWithIndexPathCollectionView(path, view), path, shared_from_this());
}

bool ZMCollectionView::collectionViewShouldSelectItemAtIndexPath(ui::CollectionView& view, const ui::IndexPath& path) {
  ItemRef item = cellItemWithIndexPathCollectionView(path, view);
  // A path without an item counts as not selectable.
  return item && item->selectable();
}

void ZMCollectionView::collectionViewDidSelectItemAtIndexPath(ui::CollectionView& view, const ui::IndexPath& path) {
  ItemRef item = cellItemWithIndexPathCollectionView(path, view);
  // The block captures the arguments and item by reference, so it is meant to run before this
  // method returns.
  selectCellItem(item, path, shared_from_this(), [&](const std::shared_ptr<ui::CollectionViewCell>& cell) {
    cellDidSelectWithCollectionViewCellItemCellDidSelectRowAtIndexPath(view, item, cell, path);
  });
}

void ZMCollectionView::loadImagesForOnscreenRows() {
  double now = fnd::now();
  // A call that comes too early is dropped, not queued, and does not move the time: after a load
  // at 10.00, a call at 10.20 returns at once and one at 10.30 goes on.
  if (lastDateOfLoadingImages_ && now - *lastDateOfLoadingImages_ < kImageLoadInterval) return;
  // Recorded before the empty check, so a call on an empty list also starts the interval.
  lastDateOfLoadingImages_ = now;
  auto list = collectionDataSource();
  if (list->isEmpty()) return;
  // The count is read again after each item: a cell may change the list.
  for (uint64_t i = 0; i < list->cellItemsCount(); ++i) {
    ui::IndexPath path = ui::IndexPath::forItem(static_cast<long>(i), 0);
    ItemRef item = list->cellItemForIndexPath(path);
    // The cast gives null both for a missing cell and for one that does not show images this way;
    // either is skipped.
    auto showing = std::dynamic_pointer_cast<QVBaseCollectionCellImageShowing>(cellForItemAtIndexPath(path));
    if (showing) showing->showImagesWithCellItem(item);
  }
}

void ZMCollectionView::delayLoadImagesForOnscreenRowsAfter(double seconds) {
  // The delayed call passes through the same interval check, so it does nothing if another load
  // ran just before it. The default delay of 0.3 s is longer than the 0.28 s interval.
  fnd::dispatchAfter(seconds, fnd::mainQueue(), fnd::guard(this, &ZMCollectionView::loadImagesForOnscreenRows));
}
