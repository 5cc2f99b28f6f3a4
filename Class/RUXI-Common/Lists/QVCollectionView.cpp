/*
 * Turns items into filled cells, and cells back into items. Providing a cell registers its class
 * under the item's reuse identifier, dequeues it and fills it between the item's blocks;
 * cellIdentifiers_ remembers what is registered. The way back goes from the cell to its index path
 * and then through the data source, and gives null when a step fails. Control actions use that
 * same route before they reach the delegate.
 */
#include "Class/RUXI-Common/Lists/QVCollectionView.h"

#include "Class/RUXI-Common/Lists/QVBaseCollectionCell.h"
#include "Class/RUXI-Common/Lists/QVBaseCollectionCellItem.h"
#include "Class/RUXI-Common/Lists/QVTableView.h"
#include "QVCore/VyCore/Core/Categories/UIView+Tools.h"
#include "Platform/UI/Color.h"

QVCollectionView::QVCollectionView(const ui::Rect& frame, std::shared_ptr<ui::CollectionViewLayout> layout)
    : ui::CollectionView(frame, std::move(layout)) {
  setShowsHorizontalScrollIndicator(false);
  setShowsVerticalScrollIndicator(false);
  setBackgroundColor(ui::Color::clearColor());
  UIViewVyAutoresizing::fullfillPrarentView(*this);
}

QVCollectionView::~QVCollectionView() = default;

void QVCollectionView::registerClassForCellWithReuseIdentifier(const std::string& cellClassName,
                                                               const std::string& identifier) {
  // The first class registered for an identifier wins: after A is registered under an identifier,
  // asking for B under it still gives A cells. Items sharing an identifier must therefore name the
  // same cell class.
  if (identifier.empty() || cellIdentifiers_.count(identifier)) return;
  ui::CollectionView::CellFactory factory = QVBaseCollectionCell::cellFactory(cellClassName);
  // An item naming no cell class still gets a cell, so a wrong item never
  // breaks the view.
  if (!factory) factory = [](const ui::Rect& f) { return std::make_shared<ui::CollectionViewCell>(f); };
  ui::CollectionView::registerClassForCellWithReuseIdentifier(std::move(factory), identifier);
  cellIdentifiers_.insert(identifier);
}

void QVCollectionView::reloadDataWithWillHandler(const std::function<void()>& will, const std::function<void()>& did) {
  // Both handlers may be empty; the second runs as soon as reloadData returns.
  if (will) will();
  reloadData();
  if (did) did();
}

void QVCollectionView::scrollToFirstCellAnimated(bool animated) {
  // The section count is tested first, so that section 0 is not queried in a view without
  // sections.
  if (numberOfSections() > 0 && numberOfItemsInSection(0) > 0) {
    scrollToItemAtIndexPath(ui::IndexPath::forItem(0, 0), ui::CollectionViewScrollPosition::Left, animated);
  }
}

void QVCollectionView::scrollToLastCellAnimated(bool animated) {
  long sections = numberOfSections();
  if (sections <= 0) return;
  // Looks at the last section only: sections of 3 and 5 items scroll to item 4 of section 1, while
  // sections of 3 and 0 items do not scroll.
  long items = numberOfItemsInSection(sections - 1);
  if (items > 0) {
    scrollToItemAtIndexPath(ui::IndexPath::forItem(items - 1, sections - 1), ui::CollectionViewScrollPosition::Left,
                            animated);
  }
}

std::shared_ptr<QVBaseCollectionCellItem> QVCollectionView::cellItemForIndexPath(const ui::IndexPath& path) {
  // The data source object must also implement QVCollectionViewItemSource; with any other object,
  // or none, the lookup gives null.
  auto source = std::dynamic_pointer_cast<QVCollectionViewItemSource>(dataSource());
  return source ? source->cellItemWithIndexPathCollectionView(path, *this) : nullptr;
}

std::shared_ptr<QVBaseCollectionCellItem> QVCollectionView::cellItemWithCell(const ui::CollectionViewCell& cell) {
  std::optional<ui::IndexPath> path = indexPathForCell(cell);
  return path ? cellItemForIndexPath(*path) : nullptr;
}

void QVCollectionView::cellActionWithCell(const std::shared_ptr<ui::CollectionViewCell>& cell,
                                          const fnd::ObjectRef& control, const fnd::Value& userInfo,
                                          std::string_view selector) {
  // The delegate has to be an fnd::Object as well, because the action is sent to it by selector;
  // otherwise the action is dropped.
  auto delegate = std::dynamic_pointer_cast<fnd::Object>(collectionDelegate());
  if (!delegate || !cell) return;
  std::optional<ui::IndexPath> path = indexPathForCell(*cell);
  // A cell without an index path still sends its action, with a null item and an empty path.
  std::shared_ptr<QVBaseCollectionCellItem> item = path ? cellItemForIndexPath(*path) : nullptr;
  QVTableView::sendCellAction(delegate, selector, cell, item, control, path, userInfo);
}

std::shared_ptr<ui::CollectionViewCell> QVCollectionView::provideCellForCellItem(
    const std::shared_ptr<QVBaseCollectionCellItem>& item, const ui::IndexPath& path, const fnd::ObjectRef& provider) {
  const std::string kPlainIdentifier = "QVCollectionViewPlainCell";
  // A missing item still yields a cell, under an identifier of its own, and no block or fill runs
  // for it.
  if (!item) {
    registerClassForCellWithReuseIdentifier("", kPlainIdentifier);
    return dequeueReusableCellWithReuseIdentifier(kPlainIdentifier, path);
  }
  // Must precede the dequeue, which needs the identifier to be registered. Repeating it for each
  // cell is cheap, as known identifiers return at once.
  registerClassForCellWithReuseIdentifier(item->cellClass(), item->cellIdentifier());
  std::shared_ptr<ui::CollectionViewCell> cell = dequeueReusableCellWithReuseIdentifier(item->cellIdentifier(), path);
  if (!cell) return cell;
  if (item->cellValuesWillSetBlock()) item->cellValuesWillSetBlock()(item, cell, path, provider);
  // Only cells of the family are filled; a plain fallback cell skips this step but still goes
  // through the item's blocks.
  if (auto base = std::dynamic_pointer_cast<QVBaseCollectionCell>(cell)) base->setValuesWithCellItem(item);
  if (item->cellValuesDidSetBlock()) item->cellValuesDidSetBlock()(item, cell, path, provider);
  if (item->cellWillDisplayBlock()) {
    auto block = item->cellWillDisplayBlock();
    block(item, cell, path, provider);
  }
  return cell;
}

void QVCollectionView::selectCellItem(const std::shared_ptr<QVBaseCollectionCellItem>& item, const ui::IndexPath& path,
                                      const fnd::ObjectRef& provider,
                                      const std::function<void(const std::shared_ptr<ui::CollectionViewCell>&)>& hook) {
  if (!item || !item->selectable()) return;
  // Null when the item has no visible cell; the selection block is then skipped, but the
  // deselection and the hook still follow.
  std::shared_ptr<ui::CollectionViewCell> cell = cellForItemAtIndexPath(path);
  if (std::dynamic_pointer_cast<QVBaseCollectionCell>(cell) && item->cellSelectionBlock()) {
    // Calls a local copy, so the block can replace the item's selection block while it is running.
    auto block = item->cellSelectionBlock();
    block(item, cell, path, provider);
  }
  // Asked again because the selection block may have changed it: an item made unselectable there
  // is not deselected here.
  if (item->selectable()) deselectItemAtIndexPath(path, true);
  if (hook) hook(cell);
}
