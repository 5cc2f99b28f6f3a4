/*
 * Keeps on screen just the cells and supplementary views that the layout places inside the current
 * bounds, recycling the ones that leave through queues keyed by reuse identifier. Changes mostly
 * only set needsReload_ or needsPrepare_ and mark the view; layoutSubviews then does the work in a
 * fixed order: reload the counts, prepare the layout, match views to frames. Lookups lay out
 * first, so they answer from current state. Touches go through the same lookups and end in
 * selected_, which outlives the cells and is applied again when an item comes back into view.
 */
#include "Platform/UI/CollectionView.h"

#include <algorithm>
#include <cstdio>

#include "Platform/Foundation/MainThread.h"
#include "Platform/UI/RefreshControl.h"
#include "Platform/UI/Touch.h"

namespace ui {

CollectionViewDataSource::~CollectionViewDataSource() = default;
CollectionViewDelegate::~CollectionViewDelegate() = default;

// Called by a layout whose geometry is out of date. Without an attached view there is nothing to
// mark, and attaching sets the same flag anyway.
void CollectionViewLayout::invalidateLayout() {
  if (!collectionView_) return;
  collectionView_->needsPrepare_ = true;
  collectionView_->setNeedsLayout();
}

CollectionView::CollectionView(const Rect& frame, std::shared_ptr<CollectionViewLayout> layout) : ScrollView(frame) {
  setCollectionViewLayout(std::move(layout));
}

CollectionView::~CollectionView() {
  // The layout is shared and may outlive this view, so its plain back pointer must be cleared. The
  // check leaves it alone when the layout has since been attached to another view.
  if (layout_ && layout_->collectionView_ == this) layout_->collectionView_ = nullptr;
}

void CollectionView::setCollectionViewLayout(std::shared_ptr<CollectionViewLayout> layout) {
  if (layout_ && layout_->collectionView_ == this) layout_->collectionView_ = nullptr;
  layout_ = std::move(layout);
  // Set after the old layout is detached, so passing the current layout again leaves it attached.
  if (layout_) layout_->collectionView_ = this;
  needsPrepare_ = true;
  setNeedsLayout();
}

void CollectionView::setDataSource(const std::shared_ptr<CollectionViewDataSource>& d) {
  // Held weakly: the caller must keep the data source alive, otherwise the next reload counts zero
  // sections.
  dataSource_ = d;
  reloadData();
}

void CollectionView::setDelegate(const std::shared_ptr<CollectionViewDelegate>& d) {
  collectionDelegate_ = d;
  ScrollView::setDelegate(d);
  // A flow layout's sizes and spacings can come from the delegate, so a new one means preparing
  // again. The item counts stay as they are.
  needsPrepare_ = true;
  setNeedsLayout();
}

// ---- Registration and reuse -------------------------------------------------------------

void CollectionView::registerClassForCellWithReuseIdentifier(CellFactory factory, const std::string& identifier) {
  // Registering an identifier again replaces its factory, but cells already queued under it are
  // still handed out first.
  cellClasses_[identifier] = std::move(factory);
}

void CollectionView::registerClassForSupplementaryViewOfKind(SupplementaryFactory factory, const std::string& kind,
                                                             const std::string& identifier) {
  supplementaryClasses_[{kind, identifier}] = std::move(factory);
}

// Takes the most recently queued cell for the identifier, or has the factory make one. Returns
// nullptr when the factory is absent or empty, or itself gives nullptr.
std::shared_ptr<CollectionViewCell> CollectionView::dequeueReusableCellWithReuseIdentifier(
    const std::string& identifier, const IndexPath& path) {
  fnd::assertMainThread();
  auto& queue = cellQueue_[identifier];
  if (!queue.empty()) {
    auto cell = std::move(queue.back());
    queue.pop_back();
    cell->prepareForReuse();
    return cell;
  }
  auto it = cellClasses_.find(identifier);
  if (it == cellClasses_.end() || !it->second) {
    std::fprintf(stderr, "CollectionView: no cell class registered for identifier \"%s\"\n", identifier.c_str());
    return nullptr;
  }
  // A new cell starts at its item's size with a zero origin; layoutVisible gives it the real frame
  // later. A queued cell keeps its old frame until then.
  Rect frame = layout_ ? layout_->frameForItemAtIndexPath(path) : Rect{};
  auto cell = it->second({0, 0, frame.width(), frame.height()});
  if (!cell) return nullptr;
  // The identifier is what lets the cell enter the queue when it leaves the screen; a cell without
  // one is dropped instead.
  cell->reuseIdentifier_ = identifier;
  ++cellsMade_;
  return cell;
}

std::shared_ptr<CollectionReusableView> CollectionView::dequeueReusableSupplementaryViewOfKind(
    const std::string& kind, const std::string& identifier, const IndexPath&) {
  auto& queue = supplementaryQueue_[{kind, identifier}];
  if (!queue.empty()) {
    auto view = std::move(queue.back());
    queue.pop_back();
    view->prepareForReuse();
    return view;
  }
  auto it = supplementaryClasses_.find({kind, identifier});
  if (it == supplementaryClasses_.end() || !it->second) {
    std::fprintf(stderr, "CollectionView: no %s class registered for identifier \"%s\"\n", kind.c_str(),
                 identifier.c_str());
    return nullptr;
  }
  // Made with an empty frame, unlike a cell; layoutVisible sets the frame once the data source has
  // returned the view.
  auto view = it->second({});
  if (view) view->reuseIdentifier_ = identifier;
  return view;
}

// ---- Data ------------------------------------------------------------------------------------

void CollectionView::reloadData() {
  fnd::assertMainThread();
  needsReload_ = true;
  setNeedsLayout();
}

long CollectionView::numberOfSections() {
  // The counts exist only after a reload, so a pending one is run now instead of answering from
  // old data.
  if (needsReload_) layoutIfNeeded();
  return static_cast<long>(itemCounts_.size());
}

long CollectionView::numberOfItemsInSection(long section) {
  if (needsReload_) layoutIfNeeded();
  if (section < 0 || section >= static_cast<long>(itemCounts_.size())) return 0;
  return itemCounts_[static_cast<size_t>(section)];
}

// Returns everything on screen to the queues, forgets selection and highlight, and asks the data
// source for fresh counts. It builds no cells; layoutVisible does that later in the same pass.
void CollectionView::reloadNow() {
  // Cleared before any callback, so a reloadData made from one sets the flag again and is not
  // lost.
  needsReload_ = false;
  needsPrepare_ = true;
  auto ds = dataSource();
  auto dl = collectionDelegate();
  for (auto& [path, cell] : visible_) {
    cell->removeFromSuperview();
    if (dl) dl->collectionViewDidEndDisplayingCellForItemAtIndexPath(*this, *cell, path);
    if (!cell->reuseIdentifier().empty()) cellQueue_[cell->reuseIdentifier()].push_back(cell);
  }
  visible_.clear();
  for (auto& [key, view] : visibleSupplementary_) {
    view->removeFromSuperview();
    if (!view->reuseIdentifier().empty()) supplementaryQueue_[{key.first, view->reuseIdentifier()}].push_back(view);
  }
  visibleSupplementary_.clear();
  selected_.clear();
  highlighted_.reset();
  itemCounts_.clear();
  // No data source means no sections, and a negative count is taken as zero, so itemCounts_ never
  // holds a negative number.
  long sections = ds ? std::max(0L, ds->numberOfSectionsInCollectionView(*this)) : 0;
  for (long s = 0; s < sections; ++s)
    itemCounts_.push_back(std::max(0L, ds->collectionViewNumberOfItemsInSection(*this, s)));
}

void CollectionView::setBounds(const Rect& b) {
  // Read before the base class changes the bounds, because the layout compares old with new to
  // decide whether it must prepare again.
  Rect old = bounds();
  ScrollView::setBounds(b);
  if (layout_ && layout_->shouldInvalidateLayoutForBoundsChange(old, b)) {
    needsPrepare_ = true;
    setNeedsLayout();
  }
}

void CollectionView::layoutSubviews() {
  // The layout, data source and delegate are called during the pass and may use lookups that lay
  // out; this stops the pass from entering itself.
  if (laying_) return;
  laying_ = true;
  // Holds the view alive in case a callback releases the last outside reference to it.
  auto keep = weak_from_this().lock();
  // Must come before the prepare step: it refreshes the counts a layout can ask for, and it sets
  // needsPrepare_ itself.
  if (needsReload_) reloadNow();
  if (needsPrepare_ && layout_) {
    needsPrepare_ = false;
    layout_->prepareLayout();
    setContentSize(layout_->collectionViewContentSize());
  }
  layoutVisible();
  laying_ = false;
}

// Compares what the layout wants in the bounds with what is shown. Views that left are queued
// first, so the data source can dequeue them for items entering in the same pass.
void CollectionView::layoutVisible() {
  if (!layout_) return;
  auto ds = dataSource();
  auto dl = collectionDelegate();
  std::vector<CollectionViewLayoutAttributes> all = layout_->layoutAttributesForElementsInRect(bounds());
  std::map<IndexPath, Rect> cells;
  std::map<SupplementaryKey, Rect> supplementary;
  for (auto& a : all) {
    if (a.category == CollectionViewLayoutAttributes::Category::Cell)
      cells[a.indexPath] = a.frame;
    else
      supplementary[{a.kind, a.indexPath}] = a.frame;
  }
  for (auto it = visible_.begin(); it != visible_.end();) {
    if (cells.count(it->first)) {
      ++it;
      continue;
    }
    // Cell and path are copied because erasing the entry destroys the originals, and both are
    // still needed below.
    auto cell = it->second;
    IndexPath path = it->first;
    it = visible_.erase(it);
    cell->removeFromSuperview();
    if (dl) dl->collectionViewDidEndDisplayingCellForItemAtIndexPath(*this, *cell, path);
    if (!cell->reuseIdentifier().empty()) cellQueue_[cell->reuseIdentifier()].push_back(cell);
  }
  for (auto it = visibleSupplementary_.begin(); it != visibleSupplementary_.end();) {
    if (supplementary.count(it->first)) {
      ++it;
      continue;
    }
    it->second->removeFromSuperview();
    if (!it->second->reuseIdentifier().empty())
      supplementaryQueue_[{it->first.first, it->second->reuseIdentifier()}].push_back(it->second);
    it = visibleSupplementary_.erase(it);
  }
  for (auto& [path, frame] : cells) {
    auto found = visible_.find(path);
    if (found != visible_.end()) {
      if (found->second->frame() != frame) found->second->setFrame(frame);
      continue;
    }
    auto cell = ds ? ds->collectionViewCellForItemAtIndexPath(*this, path) : nullptr;
    // The cell just received is left out of visible_, and the cells already placed are collected
    // by reloadNow.
    if (needsReload_) return;  // the data source reloaded: the next pass starts over
    if (!cell) {
      std::fprintf(stderr, "CollectionView: the data source gave no cell for item %s\n", path.description().c_str());
      continue;
    }
    cell->setFrame(frame);
    // A recycled cell may carry another item's selected state, so it is brought in line with
    // selected_.
    bool sel = selected_.count(path) > 0;
    if (cell->isSelected() != sel) cell->setSelected(sel);
    // Recorded before the delegate is told, so a lookup from that callback finds the cell.
    visible_[path] = cell;
    if (dl) dl->collectionViewWillDisplayCellForItemAtIndexPath(*this, *cell, path);
    if (cell->superviewPtr() != this) {
      // Inserts after the last cell or refresh control, which keeps later subviews such as headers
      // in front. With refresh control, cell, header, the new cell goes in at index 2, below the
      // header.
      size_t at = 0;
      for (size_t i = 0; i < subviews().size(); ++i)
        if (dynamic_cast<CollectionViewCell*>(subviews()[i].get()) ||
            dynamic_cast<RefreshControl*>(subviews()[i].get()))
          at = i + 1;
      insertSubview(cell, at);
    }
  }
  for (auto& [key, frame] : supplementary) {
    auto found = visibleSupplementary_.find(key);
    if (found != visibleSupplementary_.end()) {
      if (found->second->frame() != frame) found->second->setFrame(frame);
      continue;
    }
    auto view =
        ds ? ds->collectionViewViewForSupplementaryElementOfKindAtIndexPath(*this, key.first, key.second) : nullptr;
    // Nothing is recorded for a missing view, so the data source is asked again on each pass while
    // the element is in the bounds.
    if (!view) continue;
    view->setFrame(frame);
    visibleSupplementary_[key] = view;
    if (view->superviewPtr() != this) addSubview(view);
  }
}

void CollectionView::didScroll() {
  setNeedsLayout();
  RefreshControl::scrollViewDidScroll(*this);
}

// ---- Lookups ------------------------------------------------------------------------------------

std::vector<std::shared_ptr<CollectionViewCell>> CollectionView::visibleCells() {
  layoutIfNeeded();
  std::vector<std::shared_ptr<CollectionViewCell>> out;
  for (auto& [p, c] : visible_) out.push_back(c);
  return out;
}

std::vector<IndexPath> CollectionView::indexPathsForVisibleItems() {
  layoutIfNeeded();
  std::vector<IndexPath> out;
  for (auto& [p, c] : visible_) out.push_back(p);
  return out;
}

std::shared_ptr<CollectionViewCell> CollectionView::cellForItemAtIndexPath(const IndexPath& path) {
  fnd::assertMainThread();
  layoutIfNeeded();
  auto it = visible_.find(path);
  return it == visible_.end() ? nullptr : it->second;
}

std::optional<IndexPath> CollectionView::indexPathForCell(const CollectionViewCell& cell) {
  layoutIfNeeded();
  for (auto& [p, c] : visible_)
    if (c.get() == &cell) return p;
  return std::nullopt;
}

std::optional<IndexPath> CollectionView::indexPathForItemAtPoint(Point p) {
  layoutIfNeeded();
  if (!layout_) return std::nullopt;
  // Asks the layout for a 1 by 1 square centred on the point, then keeps only a cell whose frame
  // really contains it; a near miss in a gap gives nullopt.
  for (auto& a : layout_->layoutAttributesForElementsInRect({p.x - 0.5, p.y - 0.5, 1, 1}))
    if (a.category == CollectionViewLayoutAttributes::Category::Cell && a.frame.contains(p)) return a.indexPath;
  return std::nullopt;
}

std::shared_ptr<CollectionReusableView> CollectionView::supplementaryViewForElementKind(const std::string& kind,
                                                                                        long section) {
  layoutIfNeeded();
  // Finds only views placed at item 0 of the section.
  auto it = visibleSupplementary_.find({kind, IndexPath{section, 0}});
  return it == visibleSupplementary_.end() ? nullptr : it->second;
}

// ---- Selection and scrolling ----------------------------------------------------------------------

void CollectionView::selectItemAtIndexPath(const IndexPath& path, bool animated, unsigned scrollPosition) {
  // A pending reload clears selected_, so it has to run before the new path is inserted.
  layoutIfNeeded();
  if (!allowsMultipleSelection_) {
    // Loops over a copy because deselecting erases from selected_.
    for (const IndexPath& p : std::vector<IndexPath>(selected_.begin(), selected_.end()))
      if (p != path) deselectItemAtIndexPath(p, animated);
  }
  selected_.insert(path);
  if (auto it = visible_.find(path); it != visible_.end()) it->second->setSelected(true);
  if (scrollPosition != CollectionViewScrollPosition::None) scrollToItemAtIndexPath(path, scrollPosition, animated);
}

void CollectionView::deselectItemAtIndexPath(const IndexPath& path, bool) {
  if (!selected_.erase(path)) return;
  if (auto it = visible_.find(path); it != visible_.end()) it->second->setSelected(false);
}

void CollectionView::scrollToItemAtIndexPath(const IndexPath& path, unsigned position, bool animated) {
  layoutIfNeeded();
  if (!layout_) return;
  Rect f = layout_->frameForItemAtIndexPath(path);
  // An item with no width and no height is treated as absent; one with a single zero side is still
  // scrolled to.
  if (f.width() <= 0 && f.height() <= 0) {
    std::fprintf(stderr, "CollectionView: no item %s to scroll to\n", path.description().c_str());
    return;
  }
  Rect b = bounds();
  const EdgeInsets& in = contentInset();
  Point target = contentOffset();
  using namespace CollectionViewScrollPosition;
  // Bits on one axis are applied in turn, so a later one wins: Top with Bottom acts as Bottom.
  if (position & Left) target.x = f.minX() - in.left;
  if (position & CenteredHorizontally) target.x = f.midX() - (b.width() - in.left - in.right) / 2 - in.left;
  if (position & Right) target.x = f.maxX() - b.width() + in.right;
  if (position & Top) target.y = f.minY() - in.top;
  // Centres within the area left by the insets. With height 600, insets 64 and 36, and an item
  // centred at 1050, the offset is 1050 - 250 - 64 = 736, showing 800 to 1300 between the insets.
  if (position & CenteredVertically) target.y = f.midY() - (b.height() - in.top - in.bottom) / 2 - in.top;
  if (position & Bottom) target.y = f.maxY() - b.height() + in.bottom;
  if (position == None) {
    scrollRectToVisible(f, animated);
    return;
  }
  Point mn = minimumContentOffset(), mx = maximumContentOffset();
  // Items near the ends cannot always reach the asked position: a target of 900 with a maximum of
  // 700 stops at 700. Each minimum must not exceed its maximum.
  target = {std::clamp(target.x, mn.x, mx.x), std::clamp(target.y, mn.y, mx.y)};
  setContentOffset(target, animated);
}

void CollectionView::setHighlighted(const std::optional<IndexPath>& path) {
  if (highlighted_ == path) return;
  if (highlighted_)
    if (auto it = visible_.find(*highlighted_); it != visible_.end()) it->second->setHighlighted(false);
  highlighted_ = path;
  if (highlighted_)
    if (auto it = visible_.find(*highlighted_); it != visible_.end()) it->second->setHighlighted(true);
}

void CollectionView::touchesBegan(const std::vector<std::shared_ptr<Touch>>& touches, Event*) {
  touchItem_.reset();
  if (touches.empty() || !allowsSelection_) return;
  auto keep = weak_from_this().lock();
  auto path = indexPathForItemAtPoint(touches.front()->locationInView(this));
  if (!path) return;
  auto dl = collectionDelegate();
  if (dl && !dl->collectionViewShouldHighlightItemAtIndexPath(*this, *path)) return;
  // Set only once the delegate agrees, so refusing the highlight also keeps the tap from
  // selecting.
  touchItem_ = path;
  setHighlighted(path);
}

void CollectionView::touchesEnded(const std::vector<std::shared_ptr<Touch>>& touches, Event*) {
  auto keep = weak_from_this().lock();
  setHighlighted(std::nullopt);
  if (!touchItem_ || touches.empty()) return;
  IndexPath path = *touchItem_;
  touchItem_.reset();
  // The finger must lift over the item it went down on; sliding to another item or into a gap
  // selects nothing.
  if (indexPathForItemAtPoint(touches.front()->locationInView(this)) != path) return;
  auto dl = collectionDelegate();
  if (allowsMultipleSelection_ && selected_.count(path)) {
    deselectItemAtIndexPath(path, false);
    if (dl) dl->collectionViewDidDeselectItemAtIndexPath(*this, path);
    return;
  }
  // Asked before the others are deselected, so a refusal leaves the current selection untouched.
  if (dl && !dl->collectionViewShouldSelectItemAtIndexPath(*this, path)) return;
  if (!allowsMultipleSelection_) {
    for (const IndexPath& p : std::vector<IndexPath>(selected_.begin(), selected_.end())) {
      // Tapping the selected item again in single selection keeps it selected, and the delegate
      // still hears didSelect.
      if (p == path) continue;
      deselectItemAtIndexPath(p, false);
      if (dl) dl->collectionViewDidDeselectItemAtIndexPath(*this, p);
    }
  }
  selected_.insert(path);
  if (auto it = visible_.find(path); it != visible_.end()) it->second->setSelected(true);
  if (dl) dl->collectionViewDidSelectItemAtIndexPath(*this, path);
}

void CollectionView::touchesCancelled(const std::vector<std::shared_ptr<Touch>>&, Event*) {
  // Forgetting the item means a cancelled touch cannot turn into a selection.
  touchItem_.reset();
  setHighlighted(std::nullopt);
}

}  // namespace ui
