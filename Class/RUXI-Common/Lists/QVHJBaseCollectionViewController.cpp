/*
 * Runs a collection screen from one data source and drives its pull-to-refresh image. Cells,
 * selectability and taps all get their item through one virtual lookup, so they agree on what a
 * path shows. Scrolling moves the refresh image and, past the pull limit, starts the spin, which
 * asks for a reload after a delay. The spin goes on until stopSpinRefreshView is called, so
 * whoever handles the reload has to call it when done.
 */
#include "Class/RUXI-Common/Lists/QVHJBaseCollectionViewController.h"

#include <algorithm>
#include <cmath>

#include "Class/Controllers/RUXI-Common/HJSpinImageView.h"
#include "Class/RUXI-Common/Lists/QVBaseCollectionCellItem.h"
#include "Class/RUXI-Common/Lists/QVBaseCollectionViewFlowLayout.h"
#include "Class/RUXI-Common/Lists/QVCollectionDataSource.h"
#include "QVCore/VyCore/Core/Categories/UIView+Tools.h"
#include "QVCore/VyCore/Core/Categories/UIWindow+Tools.h"
#include "Platform/Foundation/Clock.h"
#include "Platform/Foundation/Dispatch.h"
#include "Platform/Foundation/Guard.h"
#include "Platform/UI/Window.h"

QVHJBaseCollectionViewController::QVHJBaseCollectionViewController() = default;

QVHJBaseCollectionViewController::~QVHJBaseCollectionViewController() {
  // collectionView() hands out shared pointers, so the view can outlive this screen; it must not
  // keep calling a screen that is gone.
  if (collectionView_) {
    collectionView_->setDelegate(nullptr);
    collectionView_->setDataSource(nullptr);
  }
}

std::shared_ptr<ui::CollectionViewLayout> QVHJBaseCollectionViewController::defaultLayout() const {
  return std::make_shared<QVBaseCollectionViewFlowLayout>();
}

std::shared_ptr<QVCollectionDataSource> QVHJBaseCollectionViewController::dataSource() {
  if (!dataSource_) dataSource_ = std::make_shared<QVCollectionDataSource>();
  return dataSource_;
}

void QVHJBaseCollectionViewController::viewDidLoad() {
  QVHJBaseViewController::viewDidLoad();
  collectionView_ = std::make_shared<QVCollectionView>(view()->bounds(), defaultLayout());
  auto self = std::dynamic_pointer_cast<QVHJBaseCollectionViewController>(shared_from_this());
  collectionView_->setDelegate(self);
  collectionView_->setDataSource(self);
  // Content narrower than the screen can then still be pulled sideways, which the refresh pull
  // depends on.
  collectionView_->setAlwaysBounceHorizontal(true);
  view()->addSubview(collectionView_);
  // The refresh view may have been switched on before loading, when there was no view to put it
  // in. It goes above the collection view, which would otherwise cover it.
  if (refreshView_ && !refreshView_->superviewPtr()) view()->insertSubviewAbove(refreshView_, collectionView_);
}

void QVHJBaseCollectionViewController::viewWillAppear(bool animated) {
  QVHJBaseViewController::viewWillAppear(animated);
  // Filled sources are kept between appearances; one that is still empty is generated again each
  // time the screen appears.
  if (dataSource()->isEmpty()) {
    generateDataSource();
    if (collectionView_) collectionView_->reloadData();
  }
}

// ---- Collection answers ---------------------------------------------------------------------

QVHJBaseCollectionViewController::ItemRef QVHJBaseCollectionViewController::cellItemWithIndexPathCollectionView(
    const ui::IndexPath& path, ui::CollectionView&) {
  return dataSource()->cellItemForIndexPath(path);
}

long QVHJBaseCollectionViewController::collectionViewNumberOfItemsInSection(ui::CollectionView&, long) {
  // The section is ignored because the base reports just one. A subclass with more sections must
  // override this too, or each section would claim the full count.
  return static_cast<long>(dataSource()->cellItemsCount());
}

std::shared_ptr<ui::CollectionViewCell> QVHJBaseCollectionViewController::collectionViewCellForItemAtIndexPath(
    ui::CollectionView& view, const ui::IndexPath& path) {
  if (!collectionView_) return nullptr;
  return collectionView_->provideCellForCellItem(cellItemWithIndexPathCollectionView(path, view), path,
                                                 shared_from_this());
}

bool QVHJBaseCollectionViewController::collectionViewShouldSelectItemAtIndexPath(ui::CollectionView& view,
                                                                                 const ui::IndexPath& path) {
  ItemRef item = cellItemWithIndexPathCollectionView(path, view);
  // A path without an item cannot be selected.
  return item && item->selectable();
}

void QVHJBaseCollectionViewController::collectionViewDidSelectItemAtIndexPath(ui::CollectionView& view,
                                                                              const ui::IndexPath& path) {
  if (!collectionView_) return;
  ItemRef item = cellItemWithIndexPathCollectionView(path, view);
  // The callback captures view, item and path by reference, so it may run only while this call is
  // in progress and must not be stored.
  collectionView_->selectCellItem(
      item, path, shared_from_this(), [&](const std::shared_ptr<ui::CollectionViewCell>& cell) {
        cellDidSelectWithCollectionViewCellItemCellDidSelectRowAtIndexPath(view, item, cell, path);
      });
}

void QVHJBaseCollectionViewController::cellDidSelectWithCollectionViewCellItemCellDidSelectRowAtIndexPath(
    ui::CollectionView&, const ItemRef&, const std::shared_ptr<ui::CollectionViewCell>&, const ui::IndexPath&) {
  if (!isViewLoaded()) return;
  if (auto window = view()->windowRef()) {
    if (auto responder = UIWindowTools::findFirstResponder(*window)) responder->resignFirstResponder();
  }
}

// ---- Refresh view ------------------------------------------------------------------------------

void QVHJBaseCollectionViewController::setHasRefreshView(bool has) {
  // Setting the same value again changes nothing, so a running spin is not disturbed. Switching
  // off drops the view, and switching on later makes a new one.
  if (has == hasRefreshView_) return;
  hasRefreshView_ = has;
  if (!has) {
    if (refreshView_) refreshView_->removeFromSuperview();
    refreshView_.reset();
    return;
  }
  if (!refreshView_) {
    // At x -60 with a width of 50 the right edge lies at -10, so the parked image is just out of
    // sight.
    refreshView_ = std::make_shared<HJSpinImageView>(ui::Rect{kRefreshViewParkedLeft, 0, 50, 50});
    refreshView_->setAutoresizingMask(ui::Autoresizing::FlexibleRightMargin | ui::Autoresizing::FlexibleBottomMargin);
  }
  // Before the view is loaded the image is only created here; viewDidLoad inserts it.
  if (isViewLoaded()) {
    if (collectionView_) {
      view()->insertSubviewAbove(refreshView_, collectionView_);
    } else {
      view()->addSubview(refreshView_);
    }
  }
}

void QVHJBaseCollectionViewController::startSpinRefreshView() {
  if (!refreshView_) return;
  refreshView_->startSpinAnimation();
  fnd::dispatchAfter(kReloadDelay, fnd::mainQueue(),
                     fnd::guard(this, &QVHJBaseCollectionViewController::collectionViewWillReload));
}

void QVHJBaseCollectionViewController::stopSpinRefreshView() {
  // A content offset still held beyond -60, such as the -65 set by dragDownRefresh, is scrolled
  // back to the start; smaller pulls are left alone.
  if (collectionView_ && collectionView_->contentOffset().x < kRefreshViewParkedLeft) {
    collectionView_->setContentOffset({0, 0}, true);
  }
  if (!refreshView_) return;
  auto spin = refreshView_;
  // The spin ends only after the slide. While it lasts, scrollViewDidScroll leaves the image
  // alone, so the scroll back to zero cannot fight this animation over its position.
  ui::View::animate(
      0.2, [spin] { UIViewTools::setLeft(*spin, kRefreshViewParkedLeft); },
      fnd::guard(std::weak_ptr<HJSpinImageView>(spin), [](HJSpinImageView& v, bool) { v.stopSpinAnimation(); }));
}

void QVHJBaseCollectionViewController::dragDownRefresh() {
  if (!refreshView_ || !collectionView_) return;
  double now = fnd::now();
  // A refused call does not move the date: after a call at 10.0 s, one at 10.2 s is dropped, and
  // one at 10.4 s runs because it is measured from 10.0.
  if (lastDragDownRefreshDate_ && now - *lastDragDownRefreshDate_ < 0.3) return;
  lastDragDownRefreshDate_ = now;
  // One point past kSpinPull, so the scroll itself passes the test in scrollViewDidScroll and
  // starts the spin, as a pull by hand would.
  collectionView_->setContentOffset({-65, 0}, true);
}

void QVHJBaseCollectionViewController::delayLoadImagesForOnscreenRowsAfter(double seconds) {
  fnd::dispatchAfter(seconds, fnd::mainQueue(),
                     fnd::guard(this, &QVHJBaseCollectionViewController::loadImagesForOnscreenRows));
}

// ---- Scrolling ------------------------------------------------------------------------------------

void QVHJBaseCollectionViewController::scrollViewDidScroll(ui::ScrollView& scrollView) {
  ui::Point offset = scrollView.contentOffset();
  if (scrollView.isDragging()) {
    if (std::fabs(offset.y - lastContentOffset_.y) < 0.6 || std::fabs(offset.x - lastContentOffset_.x) < 0.6) {
      loadImagesForOnscreenRows();
    }
    // Updated only during a drag, so scrolling by code or by momentum leaves the last dragged
    // offset in place.
    lastContentOffset_ = offset;
  }
  // Stopping here during a spin also keeps further scroll events from queuing more reloads.
  if (!hasRefreshView_ || !refreshView_ || refreshView_->isAnimating()) return;
  UIViewTools::setTop(*refreshView_, UIViewTools::top(scrollView));
  // The image moves 7 points for every 6 pulled: an offset of -30 gives -60 + 35 = -25, and -60
  // gives 10, fully shown. At -65 the result of about 15.8 is clamped to 10, and scrolling the
  // other way keeps it at -60.
  double left = kRefreshViewParkedLeft - (7.0 / 6.0) * offset.x;
  UIViewTools::setLeft(*refreshView_, std::clamp(left, kRefreshViewParkedLeft, kRefreshViewShownLeft));
  if (offset.x < kSpinPull || offset.y < kSpinPull) startSpinRefreshView();
}

void QVHJBaseCollectionViewController::scrollViewWillBeginDragging(ui::ScrollView& scrollView) {
  lastContentOffset_ = scrollView.contentOffset();
}

void QVHJBaseCollectionViewController::scrollViewDidEndDragging(ui::ScrollView&, bool willDecelerate) {
  // If the content will glide on, loading waits for scrollViewDidEndDecelerating, when the final
  // cells are on screen.
  if (!willDecelerate) loadImagesForOnscreenRows();
}

void QVHJBaseCollectionViewController::scrollViewDidEndDecelerating(ui::ScrollView&) { loadImagesForOnscreenRows(); }
