// CollectionView: a scroll view of items placed by a layout (a flow layout,
// usually), as the platform's collection view; only visible items are built.
//
// Cells and supplementary views come from classes registered per reuse
// identifier (a factory making the view with a frame): the data source
// dequeues them, getting a queued one (after prepareForReuse) or a new one.
// An identifier that was never registered is a programming fault: the
// collection view logs it and answers nullptr.
//
// Reload and virtualisation as the table view's: reloadData marks; the
// layout pass asks the data source for counts, lets the layout prepare, sets
// the content size and builds cells (cellForItemAtIndexPath, then
// willDisplayCell) only for items whose frames meet the bounds, keeping cells
// of items still visible and queueing those that left; scrolling marks it.
//
// Selection: a tap highlights the item (shouldHighlightItem), then asks
// shouldSelectItem and selects it (one item at a time unless
// allowsMultipleSelection; a tap on a selected item in multiple selection
// deselects it). Selecting and deselecting by code tell nobody.
//
// Threading: main thread only.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "Platform/UI/CollectionViewCell.h"
#include "Platform/UI/CollectionViewLayout.h"
#include "Platform/UI/ScrollView.h"

namespace ui {

class CollectionView;

class CollectionViewDataSource {
 public:
  virtual ~CollectionViewDataSource();
  virtual long numberOfSectionsInCollectionView(CollectionView& view) { return 1; }
  virtual long collectionViewNumberOfItemsInSection(CollectionView& view, long section) = 0;
  virtual std::shared_ptr<CollectionViewCell> collectionViewCellForItemAtIndexPath(CollectionView& view,
                                                                                   const IndexPath& path) = 0;
  // nullptr: no view for that header or footer.
  virtual std::shared_ptr<CollectionReusableView> collectionViewViewForSupplementaryElementOfKindAtIndexPath(
      CollectionView& view, const std::string& kind, const IndexPath& path) {
    return nullptr;
  }
};

class CollectionViewDelegate : public ScrollViewDelegate {
 public:
  ~CollectionViewDelegate() override;
  virtual bool collectionViewShouldHighlightItemAtIndexPath(CollectionView& view, const IndexPath& path) {
    return true;
  }
  virtual bool collectionViewShouldSelectItemAtIndexPath(CollectionView& view, const IndexPath& path) { return true; }
  virtual void collectionViewDidSelectItemAtIndexPath(CollectionView& view, const IndexPath& path) {}
  virtual void collectionViewDidDeselectItemAtIndexPath(CollectionView& view, const IndexPath& path) {}
  virtual void collectionViewWillDisplayCellForItemAtIndexPath(CollectionView& view, CollectionViewCell& cell,
                                                               const IndexPath& path) {}
  virtual void collectionViewDidEndDisplayingCellForItemAtIndexPath(CollectionView& view, CollectionViewCell& cell,
                                                                    const IndexPath& path) {}
};

// The flow layout's questions; nullopt leaves the layout's own value.
class CollectionViewDelegateFlowLayout : public CollectionViewDelegate {
 public:
  virtual std::optional<Size> collectionViewLayoutSizeForItemAtIndexPath(CollectionView& view, const IndexPath& path) {
    return std::nullopt;
  }
  virtual std::optional<EdgeInsets> collectionViewLayoutInsetForSectionAtIndex(CollectionView& view, long section) {
    return std::nullopt;
  }
  virtual std::optional<double> collectionViewLayoutMinimumLineSpacingForSectionAtIndex(CollectionView& view,
                                                                                        long section) {
    return std::nullopt;
  }
  virtual std::optional<double> collectionViewLayoutMinimumInteritemSpacingForSectionAtIndex(CollectionView& view,
                                                                                             long section) {
    return std::nullopt;
  }
  virtual std::optional<Size> collectionViewLayoutReferenceSizeForHeaderInSection(CollectionView& view, long section) {
    return std::nullopt;
  }
  virtual std::optional<Size> collectionViewLayoutReferenceSizeForFooterInSection(CollectionView& view, long section) {
    return std::nullopt;
  }
};

// Bits, as the platform's.
namespace CollectionViewScrollPosition {
inline constexpr unsigned None = 0;
inline constexpr unsigned Top = 1 << 0;
inline constexpr unsigned CenteredVertically = 1 << 1;
inline constexpr unsigned Bottom = 1 << 2;
inline constexpr unsigned Left = 1 << 3;
inline constexpr unsigned CenteredHorizontally = 1 << 4;
inline constexpr unsigned Right = 1 << 5;
}  // namespace CollectionViewScrollPosition

class CollectionView : public ScrollView {
 public:
  using CellFactory = std::function<std::shared_ptr<CollectionViewCell>(const Rect& frame)>;
  using SupplementaryFactory = std::function<std::shared_ptr<CollectionReusableView>(const Rect& frame)>;

  CollectionView(const Rect& frame, std::shared_ptr<CollectionViewLayout> layout);
  ~CollectionView() override;

  const std::shared_ptr<CollectionViewLayout>& collectionViewLayout() const { return layout_; }
  void setCollectionViewLayout(std::shared_ptr<CollectionViewLayout> layout);

  std::shared_ptr<CollectionViewDataSource> dataSource() const { return dataSource_.lock(); }
  void setDataSource(const std::shared_ptr<CollectionViewDataSource>& d);
  std::shared_ptr<CollectionViewDelegate> collectionDelegate() const { return collectionDelegate_.lock(); }
  // Also the scroll view's delegate.
  void setDelegate(const std::shared_ptr<CollectionViewDelegate>& d);

  // ---- Registration and reuse -----------------------------------------------------
  void registerClassForCellWithReuseIdentifier(CellFactory factory, const std::string& identifier);
  template <class Cell>
  void registerClassForCellWithReuseIdentifier(const std::string& identifier) {
    registerClassForCellWithReuseIdentifier([](const Rect& f) { return std::make_shared<Cell>(f); }, identifier);
  }
  void registerClassForSupplementaryViewOfKind(SupplementaryFactory factory, const std::string& kind,
                                               const std::string& identifier);
  std::shared_ptr<CollectionViewCell> dequeueReusableCellWithReuseIdentifier(const std::string& identifier,
                                                                             const IndexPath& path);
  std::shared_ptr<CollectionReusableView> dequeueReusableSupplementaryViewOfKind(const std::string& kind,
                                                                                 const std::string& identifier,
                                                                                 const IndexPath& path);
  // Cells made by the registered factories since the view was made.
  size_t cellsMade() const { return cellsMade_; }

  // ---- Data ------------------------------------------------------------------------------
  void reloadData();
  long numberOfSections();
  long numberOfItemsInSection(long section);

  // ---- Lookups (they lay out a marked view first) ----------------------------------------
  std::vector<std::shared_ptr<CollectionViewCell>> visibleCells();
  std::vector<IndexPath> indexPathsForVisibleItems();
  std::shared_ptr<CollectionViewCell> cellForItemAtIndexPath(const IndexPath& path);
  std::optional<IndexPath> indexPathForCell(const CollectionViewCell& cell);
  // A point in the view's own (content) coordinates.
  std::optional<IndexPath> indexPathForItemAtPoint(Point p);
  std::shared_ptr<CollectionReusableView> supplementaryViewForElementKind(const std::string& kind, long section);

  // ---- Selection and scrolling ---------------------------------------------------------------
  bool allowsSelection() const { return allowsSelection_; }
  void setAllowsSelection(bool a) { allowsSelection_ = a; }
  bool allowsMultipleSelection() const { return allowsMultipleSelection_; }
  void setAllowsMultipleSelection(bool a) { allowsMultipleSelection_ = a; }
  std::vector<IndexPath> indexPathsForSelectedItems() const { return {selected_.begin(), selected_.end()}; }
  void selectItemAtIndexPath(const IndexPath& path, bool animated, unsigned scrollPosition);
  void deselectItemAtIndexPath(const IndexPath& path, bool animated);
  void scrollToItemAtIndexPath(const IndexPath& path, unsigned scrollPosition, bool animated);

  void layoutSubviews() override;
  void setBounds(const Rect& bounds) override;
  void touchesBegan(const std::vector<std::shared_ptr<Touch>>& touches, Event* event) override;
  void touchesEnded(const std::vector<std::shared_ptr<Touch>>& touches, Event* event) override;
  void touchesCancelled(const std::vector<std::shared_ptr<Touch>>& touches, Event* event) override;
  std::string className() const override { return "UICollectionView"; }

 protected:
  void didScroll() override;

 private:
  friend class CollectionViewLayout;
  friend class CollectionViewFlowLayout;
  void reloadNow();
  void layoutVisible();
  void setHighlighted(const std::optional<IndexPath>& path);
  using SupplementaryKey = std::pair<std::string, IndexPath>;

  std::shared_ptr<CollectionViewLayout> layout_;
  std::weak_ptr<CollectionViewDataSource> dataSource_;
  std::weak_ptr<CollectionViewDelegate> collectionDelegate_;
  std::map<std::string, CellFactory> cellClasses_;
  std::map<std::pair<std::string, std::string>, SupplementaryFactory> supplementaryClasses_;
  std::map<std::string, std::vector<std::shared_ptr<CollectionViewCell>>> cellQueue_;
  std::map<std::pair<std::string, std::string>, std::vector<std::shared_ptr<CollectionReusableView>>>
      supplementaryQueue_;
  std::map<IndexPath, std::shared_ptr<CollectionViewCell>> visible_;
  std::map<SupplementaryKey, std::shared_ptr<CollectionReusableView>> visibleSupplementary_;
  std::vector<long> itemCounts_;
  std::set<IndexPath> selected_;
  std::optional<IndexPath> highlighted_;
  std::optional<IndexPath> touchItem_;
  bool needsReload_ = true;
  bool needsPrepare_ = true;
  bool laying_ = false;
  bool allowsSelection_ = true;
  bool allowsMultipleSelection_ = false;
  size_t cellsMade_ = 0;
};

}  // namespace ui
