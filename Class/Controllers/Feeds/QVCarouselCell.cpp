/*
 * Makes a finite scroll view turn endlessly: two or more items lie between a copy of the last and
 * a copy of the first. A subclass calls bindCarousel for a row, which wires the events once,
 * places the dots, fills the pages and restarts the timer. Each tick goes through doAnimation to
 * pageControlValueChanged, and once movement ends movePageToRightPlace swaps a copy page for the
 * real one. The current page is stored through setCarouselPageIndex, which the subclass supplies.
 */
#include "Class/Controllers/Feeds/QVCarouselCell.h"

#include <cmath>

#include "Class/Controllers/RUXI-Common/QVPageControl.h"
#include "Class/RUXI-Common/Items/QVBannerItem.h"
#include "Class/RUXI-Common/Lists/FWTableCellItem.h"
#include "Class/RUXI-Common/Lists/FWTableView.h"
#include "Platform/Foundation/Guard.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/UI/Control.h"
#include "QVCore/VyCore/Core/Categories/UIView+Tools.h"

QVCarouselCell::QVCarouselCell(long style, const std::string& reuseIdentifier,
                               const std::shared_ptr<FWTableCellItem>& item, const ui::Rect& carouselFrame,
                               double rotationInterval)
    : QVDefaultCell(style, reuseIdentifier, item), rotationInterval_(rotationInterval) {
  scrollView_ = std::make_shared<QVDiscoveryHeadlineScrollView>(carouselFrame, 0, carouselItemsOf(item), 0);
  contentView()->addSubview(scrollView_);
  pageControl_ = std::make_shared<QVPageControl>(ui::Rect{0, 0, carouselFrame.width(), 10}, 2);
  pageControl_->setUserInteractionEnabled(false);
  // Stays hidden until the carousel decides otherwise through setPageControlHidden.
  pageControl_->setHidden(true);
  contentView()->addSubview(pageControl_);
  setSelectionStyle(ui::TableViewCellSelectionStyle::None);
}

// The timer repeats until it is invalidated, so it has to be stopped before the cell goes.
QVCarouselCell::~QVCarouselCell() { stopRotation(); }

QVDiscoveryHeadlineScrollView::Items QVCarouselCell::carouselItemsOf(const std::shared_ptr<FWTableCellItem>& item) {
  QVDiscoveryHeadlineScrollView::Items out;
  if (!item) return out;
  // Entries of another type are skipped, so page indexes count the banners kept, not the positions
  // in the raw list.
  if (const fnd::Array* list = item->rawObject().arrayPtr())
    for (const auto& entry : *list)
      if (auto banner = entry.objectAs<QVBannerItem>()) out.push_back(std::move(banner));
  return out;
}

// ---- Binding -------------------------------------------------------------------------------------

void QVCarouselCell::bindCarousel(const QVDiscoveryHeadlineScrollView::Items& items, long pageIndex, double rowHeight) {
  // Done on the first binding because no shared pointer to the cell exists while its constructor
  // runs; the flag keeps later bindings from wiring again.
  if (!carouselWired_) {
    carouselWired_ = true;
    // Held weakly by the carousel: it shares the cell's life.
    scrollView_->setFwDelegate(std::shared_ptr<QVDiscoveryHeadlineScrollViewDelegate>(
        selfRef(), static_cast<QVDiscoveryHeadlineScrollViewDelegate*>(this)));
    pageControl_->addTarget(
        nullptr, "pageControlValueChanged",
        fnd::guard(this, [](QVCarouselCell& cell, const fnd::ObjectRef&) { cell.pageControlValueChanged(); }),
        ui::ControlEvent::ValueChanged);
  }
  const long n = static_cast<long>(items.size());
  const double w = scrollView_->bounds().width();
  UIViewTools::setTop(*pageControl_, pageControlTop(rowHeight));
  pageControl_->setNumberOfPages(n);
  // Page 0 is the copy of the last item, so item i sits on page i + 1: at width 320 an offset of
  // 640 is page 2, dot 1. A copy page or a zero width falls back to dot 0.
  const long dot = w > 0 ? static_cast<long>(std::trunc(scrollView_->contentOffset().x / w - 1)) : -1;
  pageControl_->setCurrentPage(dot >= 0 && dot < n ? dot : 0);
  scrollView_->setValuesWithItemsPageIndex(items, pageIndex);
  // The two extra pages are the copies: three items at width 320 make 1600. A single item gets one
  // page, and its offset is put back to 0 below.
  scrollView_->setContentSize({n > 1 ? w * static_cast<double>(n + 2) : w, rowHeight});
  if (n < 2) scrollView_->setContentOffset({0, 0});
  restartRotation();
}

void QVCarouselCell::stopRotation() {
  if (imageLooper_) imageLooper_->invalidate();
  imageLooper_.reset();
}

void QVCarouselCell::restartRotation() {
  // Stopping first keeps a second timer from running beside the old one.
  stopRotation();
  if (scrollView_->items().size() < 2) return;
  imageLooper_ = fnd::RunLoop::main().scheduleTimer(
      rotationInterval_, true, fnd::guard(this, [](QVCarouselCell& cell, fnd::Timer&) { cell.doAnimation(); }));
}

// ---- Rotation ------------------------------------------------------------------------------------

void QVCarouselCell::doAnimation() {
  // While scrolling is disabled the tick is skipped but the timer goes on.
  if (!scrollView_->isScrollEnabled()) return;
  if (window()) {
    pageControlValueChanged();
    return;
  }
  // Off screen: stopped until the row is bound again or a swipe ends.
  if (imageLooper_) imageLooper_->invalidate();
}

void QVCarouselCell::pageControlValueChanged() {
  const long n = static_cast<long>(scrollView_->items().size());
  // From the last dot this goes one past the items: with three items, dot 2 moves to index 3, the
  // copy of the first, and the dots wrap to 0.
  const long next = pageControl_->currentPage() + 1;
  scrollView_->moveToPageIndexAnimatedLocalImage(next, true, false);
  pageControl_->setCurrentPage(next < n ? next : 0);
}

void QVCarouselCell::movePageToRightPlace() {
  const double w = scrollView_->bounds().width();
  // Without a width there is no page to work out, and the division below would be by zero.
  if (w <= 0) return;
  const long n = static_cast<long>(scrollView_->items().size());
  // With three items at width 320, offset 0 (the copy of the last) jumps to 960 and dot 2, and
  // offset 1280 (page 4, the copy of the first) jumps to 320.
  const long k = static_cast<long>(std::trunc(scrollView_->contentOffset().x / w));
  if (k == 0) {
    scrollView_->setContentOffset({w * static_cast<double>(n), 0});
    pageControl_->setCurrentPage(n - 1);
  } else if (k == n + 1) {
    scrollView_->setContentOffset({w, 0});
  }
}

// ---- The carousel's events -------------------------------------------------------------------------

void QVCarouselCell::moveToPageIndexCaller(long pageIndex, QVDiscoveryHeadlineScrollView&) {
  setCarouselPageIndex(pageIndex);
}

void QVCarouselCell::setPageControlCurrentPageIndex(long pageIndex) {
  pageControl_->setCurrentPage(pageIndex);
  setCarouselPageIndex(pageIndex);
}

void QVCarouselCell::setPageControlHidden(bool hidden) { pageControl_->setHidden(hidden); }

void QVCarouselCell::headlineScrollViewWillBeginDragging(QVDiscoveryHeadlineScrollView&) { stopRotation(); }

void QVCarouselCell::headlineScrollViewDidEndDecelerating(QVDiscoveryHeadlineScrollView&) {
  // A new timer gives the page just reached a full interval before the next turn.
  restartRotation();
  movePageToRightPlace();
}

void QVCarouselCell::showAvatarOnTableIndexPath(FWTableView& table, const ui::IndexPath& indexPath) {
  auto item = table.itemForIndexPath(indexPath);
  long pageIndex = 0;
  if (!carouselPageIndexOf(item, &pageIndex)) return;
  scrollView_->setImageValuesWithItemPageIndex(carouselItemsOf(item), pageIndex);
}
