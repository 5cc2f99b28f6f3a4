/*
 * Applies an item's settings to a collection cell and keeps a registry of cell factories by class
 * name. Interaction is updated for every item, while the background is set with the first item
 * alone. A class has to be registered before cellFactory can return a factory that makes it.
 */
#include "Class/RUXI-Common/Lists/QVBaseCollectionCell.h"

#include "Platform/UI/Color.h"

namespace {
// Gives the factory a type of its own, by which the class slot is stored and looked up.
struct QVCollectionCellFactorySlot {
  ui::CollectionView::CellFactory make;
};
}  // namespace

QVBaseCollectionCell::QVBaseCollectionCell(const ui::Rect& frame) : ui::CollectionViewCell(frame) {
  setBackgroundColor(ui::Color::clearColor());
}

QVBaseCollectionCell::~QVBaseCollectionCell() = default;

void QVBaseCollectionCell::setValuesWithCellItem(const std::shared_ptr<QVBaseCollectionCellItem>& item) {
  if (!item) return;
  setUserInteractionEnabled(item->userInteractionEnabled());
  // A null item has returned above and does not use up the first assignment.
  if (firstAssignValues_) {
    firstAssignValuesSettingsWithCellItem(item);
    firstAssignValues_ = false;
  }
}

// Runs once in a cell's life through setValuesWithCellItem, so a reused cell keeps the background
// chosen by its first item.
void QVBaseCollectionCell::firstAssignValuesSettingsWithCellItem(
    const std::shared_ptr<QVBaseCollectionCellItem>& item) {
  setBackgroundColor(item->defaultWhiteBgColor() ? ui::Color::whiteColor() : ui::Color::clearColor());
}

bool QVBaseCollectionCell::registerCellClass(const std::string& className, ui::CollectionView::CellFactory factory) {
  fnd::classes::setSlot(className, QVCollectionCellFactorySlot{std::move(factory)});
  return true;
}

bool QVBaseCollectionCell::isCellClassRegistered(const std::string& className) {
  return fnd::classes::slot<QVCollectionCellFactorySlot>(className) != nullptr;
}

ui::CollectionView::CellFactory QVBaseCollectionCell::cellFactory(const std::string& className) {
  auto slot = fnd::classes::slot<QVCollectionCellFactorySlot>(className);
  // An unknown name gives an empty factory, so callers must test it before use.
  return slot ? slot->make : ui::CollectionView::CellFactory();
}
