// QVCollectionView: the collection view of the second family. It registers
// each cell class once per reuse identifier (later registrations of an
// identifier change nothing), shows a first-load spinner in its parent, reloads
// between two handlers, routes cell control actions to its delegate by
// selector with the table family's information dictionary, and maps cells and
// index paths to items through its data source object
// (QVCollectionViewItemSource).
//
// Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <string_view>

#include "Class/RUXI-Common/Lists/FirstLoadSpinner.h"
#include "Platform/Foundation/ClassRegistry.h"
#include "Platform/Foundation/Value.h"
#include "Platform/UI/CollectionView.h"

class QVBaseCollectionCellItem;

// What the collection view asks of its data source object.
class QVCollectionViewItemSource {
 public:
  virtual ~QVCollectionViewItemSource() = default;
  virtual std::shared_ptr<QVBaseCollectionCellItem> cellItemWithIndexPathCollectionView(const ui::IndexPath& path,
                                                                                        ui::CollectionView& view) = 0;
};

class QVCollectionView : public ui::CollectionView {
 public:
  QVCollectionView(const ui::Rect& frame, std::shared_ptr<ui::CollectionViewLayout> layout);
  ~QVCollectionView() override;
  RUXI_CLASS(QVCollectionView, ui::CollectionView)

  const std::shared_ptr<ui::ActivityIndicatorView>& spinner() const { return spinner_.view(); }
  void addInitialLoadingSpinner() { spinner_.show(*this); }
  void dismissLoadingSpinner() { spinner_.dismiss(); }

  // The registered cell class of that name for the identifier, the first time
  // the identifier is seen (a plain cell when the name is unknown); an empty
  // identifier is ignored.
  void registerClassForCellWithReuseIdentifier(const std::string& cellClassName, const std::string& identifier);
  const std::set<std::string>& cellIdentifiers() const { return cellIdentifiers_; }

  void reloadDataWithWillHandler(const std::function<void()>& will, const std::function<void()>& did);
  void scrollToFirstCellAnimated(bool animated);
  void scrollToLastCellAnimated(bool animated);

  std::shared_ptr<QVBaseCollectionCellItem> cellItemForIndexPath(const ui::IndexPath& path);
  std::shared_ptr<QVBaseCollectionCellItem> cellItemWithCell(const ui::CollectionViewCell& cell);
  void cellActionWithCell(const std::shared_ptr<ui::CollectionViewCell>& cell, const fnd::ObjectRef& control,
                          const fnd::Value& userInfo, std::string_view selector);

  // The cell-providing steps every provider (the view itself or its screen)
  // follows: register the item's cell class once, dequeue a cell, then the
  // will-set block, the fill, the did-set and the will-display blocks, with
  // the provider as the blocks' last argument.
  std::shared_ptr<ui::CollectionViewCell> provideCellForCellItem(const std::shared_ptr<QVBaseCollectionCellItem>& item,
                                                                 const ui::IndexPath& path,
                                                                 const fnd::ObjectRef& provider);
  // The tap steps: nothing for an unselectable item; the selection block for a
  // collection cell, the deselection while the item stays selectable, then the
  // hook (with the visible cell, nil when none).
  void selectCellItem(const std::shared_ptr<QVBaseCollectionCellItem>& item, const ui::IndexPath& path,
                      const fnd::ObjectRef& provider,
                      const std::function<void(const std::shared_ptr<ui::CollectionViewCell>&)>& hook);

 private:
  FirstLoadSpinner spinner_;
  std::set<std::string> cellIdentifiers_;
};
