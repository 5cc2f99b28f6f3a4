// QVBaseCollectionCell: the base of the second family's collection cells. Its
// background is clear until its first fill, which makes it white for good when
// the item asks. Subclasses build their views in their constructor, after the
// base's.
//
// Cell classes are made by name (the item's cellClass) from a registry; the
// .cpp of an item class that names a cell registers it:
//   RUXI_COLLECTION_CELL_LINK(QVMoreCollectionCell)
//
// Main thread only.
#pragma once

#include <memory>
#include <string>

#include "Class/RUXI-Common/Lists/QVBaseCollectionCellImageShowing.h"
#include "Class/RUXI-Common/Lists/QVBaseCollectionCellItem.h"
#include "Platform/Foundation/ClassRegistry.h"
#include "Platform/UI/CollectionView.h"

class QVBaseCollectionCell : public ui::CollectionViewCell, public QVBaseCollectionCellImageShowing {
 public:
  explicit QVBaseCollectionCell(const ui::Rect& frame = {});
  ~QVBaseCollectionCell() override;
  RUXI_CLASS(QVBaseCollectionCell, ui::CollectionViewCell)

  // Touches follow the item; the first fill runs the first-fill hook.
  virtual void setValuesWithCellItem(const std::shared_ptr<QVBaseCollectionCellItem>& item);
  // White background when the item asks, else clear.
  virtual void firstAssignValuesSettingsWithCellItem(const std::shared_ptr<QVBaseCollectionCellItem>& item);
  void showImagesWithCellItem(const std::shared_ptr<QVBaseCollectionCellItem>& item) override {}
  bool isFirstAssignValues() const { return firstAssignValues_; }

  static bool registerCellClass(const std::string& className, ui::CollectionView::CellFactory factory);
  static bool isCellClassRegistered(const std::string& className);
  // The factory of a registered class; empty for an unknown name.
  static ui::CollectionView::CellFactory cellFactory(const std::string& className);

 private:
  bool firstAssignValues_ = true;
};

template <class Cell>
struct QVCollectionCellRegistration {
  static const bool registered;
};
template <class Cell>
const bool QVCollectionCellRegistration<Cell>::registered =
    QVBaseCollectionCell::registerCellClass(std::string(Cell::staticClassName()), [](const ui::Rect& frame) {
      return std::static_pointer_cast<ui::CollectionViewCell>(std::make_shared<Cell>(frame));
    });

#define RUXI_COLLECTION_CELL_LINK(Cell) \
  [[maybe_unused]] static const bool ruxiCollectionCellLink_##Cell = QVCollectionCellRegistration<Cell>::registered;
