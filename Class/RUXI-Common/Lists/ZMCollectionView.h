// ZMCollectionView: a collection view that is its own data source and
// delegate: it shows the items of its collectionDataSource, runs their blocks
// with itself as the provider, and loads its visible cells' images when its
// owner asks (at most once per 0.28 s). A load-more item inside it asks for
// the next page only when a subclass adopts QVMoreCollectionCellActions.
//
// Made by its factories, which wire it to itself:
//   auto grid = ZMCollectionView::create<ZMCollectionView>(frame);
//
// Main thread only.
#pragma once

#include <memory>
#include <optional>

#include "Class/RUXI-Common/Lists/QVCollectionView.h"

class QVCollectionDataSource;

class ZMCollectionView : public QVCollectionView,
                         public ui::CollectionViewDataSource,
                         public ui::CollectionViewDelegateFlowLayout,
                         public QVCollectionViewItemSource {
 public:
  using ItemRef = std::shared_ptr<QVBaseCollectionCellItem>;
  static constexpr double kImageLoadInterval = 0.28;

  ZMCollectionView(const ui::Rect& frame, std::shared_ptr<ui::CollectionViewLayout> layout);
  ~ZMCollectionView() override;
  RUXI_CLASS(ZMCollectionView, QVCollectionView)

  // A view of class T wired to itself, bouncing horizontally always; without
  // a layout it takes a QVBaseCollectionViewFlowLayout.
  template <class T = ZMCollectionView>
  static std::shared_ptr<T> create(const ui::Rect& frame, std::shared_ptr<ui::CollectionViewLayout> layout = nullptr) {
    auto view = std::make_shared<T>(frame, layout ? std::move(layout) : defaultLayout());
    view->wireToItself();
    return view;
  }
  static std::shared_ptr<ui::CollectionViewLayout> defaultLayout();

  // Made empty on first read.
  std::shared_ptr<QVCollectionDataSource> collectionDataSource();
  const std::optional<double>& lastDateOfLoadingImages() const { return lastDateOfLoadingImages_; }

  virtual void generateDataSource() {}
  // Run after every tap on a selectable item.
  virtual void cellDidSelectWithCollectionViewCellItemCellDidSelectRowAtIndexPath(
      ui::CollectionView& view, const ItemRef& item, const std::shared_ptr<ui::CollectionViewCell>& cell,
      const ui::IndexPath& path) {}
  void loadImagesForOnscreenRows();
  void delayLoadImagesForOnscreenRowsAfter(double seconds);
  void delayLoadImagesForOnscreenRows() { delayLoadImagesForOnscreenRowsAfter(0.3); }

  ItemRef cellItemWithIndexPathCollectionView(const ui::IndexPath& path, ui::CollectionView& view) override;
  long numberOfSectionsInCollectionView(ui::CollectionView& view) override { return 1; }
  long collectionViewNumberOfItemsInSection(ui::CollectionView& view, long section) override;
  std::shared_ptr<ui::CollectionViewCell> collectionViewCellForItemAtIndexPath(ui::CollectionView& view,
                                                                               const ui::IndexPath& path) override;
  bool collectionViewShouldSelectItemAtIndexPath(ui::CollectionView& view, const ui::IndexPath& path) override;
  void collectionViewDidSelectItemAtIndexPath(ui::CollectionView& view, const ui::IndexPath& path) override;

 protected:
  void wireToItself();

 private:
  std::shared_ptr<QVCollectionDataSource> collectionDataSource_;
  std::optional<double> lastDateOfLoadingImages_;
};
