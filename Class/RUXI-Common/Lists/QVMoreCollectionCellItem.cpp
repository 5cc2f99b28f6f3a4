#include "Class/RUXI-Common/Lists/QVMoreCollectionCellItem.h"

#include "Class/RUXI-Common/Lists/QVMoreCollectionCell.h"
#include "Class/RUXI-Common/Lists/QVMoreCollectionCellActions.h"

RUXI_COLLECTION_CELL_LINK(QVMoreCollectionCell)

namespace {
// Who answers the next-page request for the provider of a cell: the provider,
// or the delegate of a collection view that provides its own cells.
std::shared_ptr<QVMoreCollectionCellActions> loadingMoreAnswerer(const fnd::ObjectRef& provider) {
  if (auto actions = std::dynamic_pointer_cast<QVMoreCollectionCellActions>(provider)) return actions;
  if (auto view = std::dynamic_pointer_cast<ui::CollectionView>(provider)) {
    return std::dynamic_pointer_cast<QVMoreCollectionCellActions>(view->collectionDelegate());
  }
  return nullptr;
}
}  // namespace

void QVMoreCollectionCellItem::initSettings() {
  QVBaseCollectionCellItem::initSettings();
  showSpinner_ = true;
  setSelectable(false);
  setOptional(true);
  setCellWillDisplayBlock([](const ItemRef& item, const std::shared_ptr<ui::CollectionViewCell>&, const ui::IndexPath&,
                             const fnd::ObjectRef& screen) {
    auto more = std::dynamic_pointer_cast<QVMoreCollectionCellItem>(item);
    if (!more) return;
    bool ask = !more->didSendLoadingMoreMessage();
    more->setDidSendLoadingMoreMessage(true);
    if (!ask) return;
    if (auto answerer = loadingMoreAnswerer(screen)) answerer->collectionViewWillLoadingMore();
  });
}
