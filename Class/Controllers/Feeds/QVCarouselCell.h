// QVCarouselCell: what the featured page's headline row and the followed
// timeline's ad row share: a QVDiscoveryHeadlineScrollView across the row
// (the cell is its delegate), a light page control over its foot and a
// repeating rotation timer on the main run loop.
//
// Binding a row keeps the row model's page, sets the dots and restarts the
// timer (two or more items only). A tick advances one page, animated, while
// the row is in a window; a tick outside any window stops the timer until
// the next binding or swipe. A drag stops it; the end of every swipe or
// animated move starts it anew and jumps from a copy page back onto the item
// it copies, without animation. Freeing the cell stops it.
//
// Main thread only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Class/Controllers/Discovery/QVDiscoveryHeadlineScrollView.h"
#include "Class/RUXI-Common/Lists/QVCellImageShowing.h"
#include "Class/RUXI-Common/Lists/QVDefaultCell.h"

class QVPageControl;
namespace fnd {
class Timer;
}

class QVCarouselCell : public QVDefaultCell, public QVCellImageShowing, public QVDiscoveryHeadlineScrollViewDelegate {
 public:
  QVCarouselCell(long style, const std::string& reuseIdentifier, const std::shared_ptr<FWTableCellItem>& item,
                 const ui::Rect& carouselFrame, double rotationInterval);
  ~QVCarouselCell() override;
  RUXI_CLASS(QVCarouselCell, QVDefaultCell)

  const std::shared_ptr<QVDiscoveryHeadlineScrollView>& scrollView() const { return scrollView_; }
  const std::shared_ptr<QVPageControl>& pageControl() const { return pageControl_; }
  const std::shared_ptr<fnd::Timer>& imageLooper() const { return imageLooper_; }
  double rotationInterval() const { return rotationInterval_; }

  // The timer's action: advance while in a window, else stop.
  void doAnimation();
  // One page on, animated (the page control's value-changed action too).
  void pageControlValueChanged();
  // From a copy page onto the item it copies, without animation.
  void movePageToRightPlace();

  // ---- The carousel's events ----
  void moveToPageIndexCaller(long pageIndex, QVDiscoveryHeadlineScrollView& caller) override;
  void setPageControlCurrentPageIndex(long pageIndex) override;
  void setPageControlHidden(bool hidden) override;
  void headlineScrollViewWillBeginDragging(QVDiscoveryHeadlineScrollView& view) override;
  void headlineScrollViewDidEndDecelerating(QVDiscoveryHeadlineScrollView& view) override;

  void showAvatarOnTableIndexPath(FWTableView& table, const ui::IndexPath& indexPath) override;

 protected:
  // The banners (or ads) of a row model's raw object, in order.
  static QVDiscoveryHeadlineScrollView::Items carouselItemsOf(const std::shared_ptr<FWTableCellItem>& item);
  // The row model's page, when the item is this row's kind.
  virtual bool carouselPageIndexOf(const std::shared_ptr<FWTableCellItem>& item, long* pageIndex) const = 0;
  virtual void setCarouselPageIndex(long pageIndex) = 0;
  // Called by bindCarousel first: the dots' top.
  virtual double pageControlTop(double rowHeight) const = 0;
  // The dots, the items from the cache at the row model's page, the content
  // size by the row's height and a new timer.
  void bindCarousel(const QVDiscoveryHeadlineScrollView::Items& items, long pageIndex, double rowHeight);
  void stopRotation();
  void restartRotation();

 private:
  std::shared_ptr<QVDiscoveryHeadlineScrollView> scrollView_;
  std::shared_ptr<QVPageControl> pageControl_;
  std::shared_ptr<fnd::Timer> imageLooper_;
  double rotationInterval_;
  bool carouselWired_ = false;
};
