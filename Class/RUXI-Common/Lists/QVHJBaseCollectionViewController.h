// QVHJBaseCollectionViewController: the collection screen base of the second
// screen family. It owns one QVCollectionView (made with defaultLayout()) and
// one QVCollectionDataSource, answers the collection view's questions from the
// items, runs their blocks, and offers hooks for reload and load-more. With
// hasRefreshView on, a spinning image (HJSpinImageView) follows a pull of the
// content past its left (or top) edge: it slides in from x -60 as the content
// is pulled right, and past 64 points it spins and asks for a reload half a
// second later; stopSpinRefreshView slides it out again.
//
// Delayed work holds the screen weakly. Make screens with std::make_shared.
// Main thread only.
#pragma once

#include <memory>
#include <optional>

#include "Class/Controllers/RUXI-Common/QVHJBaseViewController.h"
#include "Class/RUXI-Common/Lists/QVCollectionView.h"
#include "Class/RUXI-Common/Lists/QVMoreCollectionCellActions.h"

class HJSpinImageView;
class QVBaseCollectionCellItem;
class QVCollectionDataSource;

class QVHJBaseCollectionViewController : public QVHJBaseViewController,
                                         public ui::CollectionViewDataSource,
                                         public ui::CollectionViewDelegateFlowLayout,
                                         public QVCollectionViewItemSource,
                                         public QVMoreCollectionCellActions {
 public:
  using ItemRef = std::shared_ptr<QVBaseCollectionCellItem>;
  static constexpr double kRefreshViewParkedLeft = -60;
  static constexpr double kRefreshViewShownLeft = 10;
  static constexpr double kSpinPull = -64;
  static constexpr double kReloadDelay = 0.5;

  QVHJBaseCollectionViewController();
  ~QVHJBaseCollectionViewController() override;
  RUXI_CLASS(QVHJBaseCollectionViewController, QVHJBaseViewController)

  // ---- Hooks ------------------------------------------------------------------------
  virtual void generateDataSource() {}
  virtual void collectionViewWillReload() {}
  void collectionViewWillLoadingMore() override {}
  virtual void loadImagesForOnscreenRows() {}
  // A selectable item was tapped: the base hides the keyboard.
  virtual void cellDidSelectWithCollectionViewCellItemCellDidSelectRowAtIndexPath(
      ui::CollectionView& view, const ItemRef& item, const std::shared_ptr<ui::CollectionViewCell>& cell,
      const ui::IndexPath& path);
  void moreCollectionCellDidAppear(ui::CollectionViewCell& cell) override { collectionViewWillLoadingMore(); }

  // ---- Fields ---------------------------------------------------------------------------
  // A new QVBaseCollectionViewFlowLayout on every read; subclasses give their own.
  virtual std::shared_ptr<ui::CollectionViewLayout> defaultLayout() const;
  const std::shared_ptr<QVCollectionView>& collectionView() const { return collectionView_; }
  std::shared_ptr<QVCollectionDataSource> dataSource();
  const std::shared_ptr<HJSpinImageView>& refreshView() const { return refreshView_; }
  bool hasRefreshView() const { return hasRefreshView_; }
  void setHasRefreshView(bool has);
  ui::Point lastContentOffset() const { return lastContentOffset_; }
  const std::optional<double>& lastDateOfLoadingImages() const { return lastDateOfLoadingImages_; }
  void setLastDateOfLoadingImages(std::optional<double> d) { lastDateOfLoadingImages_ = d; }
  const std::optional<double>& lastDragDownRefreshDate() const { return lastDragDownRefreshDate_; }

  // ---- Refresh and images -------------------------------------------------------------------
  void startSpinRefreshView();
  void stopSpinRefreshView();
  // Pulls the content to x -65 by code (nothing without the refresh view, or
  // within 0.3 s of the last time).
  void dragDownRefresh();
  void delayLoadImagesForOnscreenRowsAfter(double seconds);
  void delayLoadImagesForOnscreenRows() { delayLoadImagesForOnscreenRowsAfter(0.3); }

  // ---- Collection answers ------------------------------------------------------------------------
  ItemRef cellItemWithIndexPathCollectionView(const ui::IndexPath& path, ui::CollectionView& view) override;
  long numberOfSectionsInCollectionView(ui::CollectionView& view) override { return 1; }
  long collectionViewNumberOfItemsInSection(ui::CollectionView& view, long section) override;
  std::shared_ptr<ui::CollectionViewCell> collectionViewCellForItemAtIndexPath(ui::CollectionView& view,
                                                                               const ui::IndexPath& path) override;
  bool collectionViewShouldSelectItemAtIndexPath(ui::CollectionView& view, const ui::IndexPath& path) override;
  void collectionViewDidSelectItemAtIndexPath(ui::CollectionView& view, const ui::IndexPath& path) override;
  void scrollViewDidScroll(ui::ScrollView& scrollView) override;
  void scrollViewWillBeginDragging(ui::ScrollView& scrollView) override;
  void scrollViewDidEndDragging(ui::ScrollView& scrollView, bool willDecelerate) override;
  void scrollViewDidEndDecelerating(ui::ScrollView& scrollView) override;

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;

 private:
  std::shared_ptr<QVCollectionView> collectionView_;
  std::shared_ptr<QVCollectionDataSource> dataSource_;
  std::shared_ptr<HJSpinImageView> refreshView_;
  bool hasRefreshView_ = false;
  ui::Point lastContentOffset_;
  std::optional<double> lastDateOfLoadingImages_;
  std::optional<double> lastDragDownRefreshDate_;
};
