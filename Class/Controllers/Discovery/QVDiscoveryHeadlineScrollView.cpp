/*
 * Pages through banners in a loop. With two or more, the slots run: copy of the last, the banners,
 * copy of the first, so a swipe past either end still meets a picture. setItems builds the slots
 * without loading pictures; a page move or the end of a swipe then loads the page. Page numbers
 * count from the first real banner, so -1 and the banner count mean the two copies. A listener
 * passes scroll and picture events to the pager, which tells its own delegate.
 */
#include "Class/Controllers/Discovery/QVDiscoveryHeadlineScrollView.h"

#include <cmath>

#include "Class/Controllers/RUXI-Common/QVRXButton.h"
#include "Class/RUXI-Common/Images/QVTImageView.h"
#include "Class/RUXI-Common/Items/QVBannerItem.h"
#include "Class/RUXI-network/NQ/NQHTTPRequest.h"
#include "Platform/Foundation/MainThread.h"
#include "Platform/UI/Control.h"

// The pager's listener for its own scrolling and its pictures, living as long as it.
class QVDiscoveryHeadlineScrollView::Listener final : public ui::ScrollViewDelegate, public QVTImageViewDelegate {
 public:
  explicit Listener(QVDiscoveryHeadlineScrollView* pager) : pager_(pager) {}
  void scrollViewWillBeginDragging(ui::ScrollView&) override {
    if (auto d = pager_->fwDelegate()) d->headlineScrollViewWillBeginDragging(*pager_);
  }
  void scrollViewDidEndDecelerating(ui::ScrollView&) override { pager_->didEndDecelerating(); }
  // An animated move has already set its page before scrolling, so its end is only passed on,
  // without working out the page again.
  void scrollViewDidEndScrollingAnimation(ui::ScrollView&) override {
    if (auto d = pager_->fwDelegate()) d->headlineScrollViewDidEndDecelerating(*pager_);
  }
  void imageDidLoadedInView(QVTImageView&) override { pager_->imageDidShow(); }
  void imageDidReuseInView(QVTImageView&) override { pager_->imageDidShow(); }

 private:
  // Not owning: the pager holds the listener, and a shared pointer back would keep both alive for
  // good.
  QVDiscoveryHeadlineScrollView* pager_;
};

QVDiscoveryHeadlineScrollView::QVDiscoveryHeadlineScrollView(const ui::Rect& frame, double margin, const Items& items,
                                                             long)
    : ui::ScrollView(frame), margin_(margin) {
  listener_ = std::make_shared<Listener>(this);
  setShowsHorizontalScrollIndicator(false);
  setShowsVerticalScrollIndicator(false);
  setDecelerationRate(kDecelerationRate);
  setDelegate(listener_);
  setScrollsToTop(false);
  setBounces(false);
  // Comes last, because building the slots needs the margin and the listener.
  setItems(items);
}

QVDiscoveryHeadlineScrollView::~QVDiscoveryHeadlineScrollView() {
  // Cut first, so that no scroll event reaches a pager that is being taken down.
  setDelegate(nullptr);
  fwDelegate_.reset();
  removeSlots();
}

// ---- Slots ---------------------------------------------------------------------------------------

void QVDiscoveryHeadlineScrollView::removeSlots() {
  // Delegates go before the downloads are cancelled, so a cancelled picture cannot call back into
  // the pager.
  for (const auto& view : imageViews_) view->setDelegate(nullptr);
  for (const auto& view : {lastCopy_, firstCopy_})
    if (view) view->setDelegate(nullptr);
  for (const auto& view : imageViews_) view->cancelImageDownload();
  // A copy of the list, because removing a view changes the original while it is walked. This
  // takes out every subview, not just the slots.
  auto subviews = this->subviews();
  for (const auto& view : subviews) view->removeFromSuperview();
  imageViews_.clear();
  buttons_.clear();
  lastCopy_.reset();
  firstCopy_.reset();
}

void QVDiscoveryHeadlineScrollView::buildSlots() {
  const long n = count();
  if (n == 0) return;
  const double w = bounds().width();
  const double h = bounds().height();
  auto addSlot = [&](long slot, int imageTag, long itemIndex) {
    // The margin is left free at both sides and the top, not at the bottom: slot 1 in a 320 x 160
    // pager with margin 10 gets x 330, y 10, width 300, height 150.
    const ui::Rect frame{static_cast<double>(slot) * w + margin_, margin_, w - 2 * margin_, h - margin_};
    auto picture = std::make_shared<QVTImageView>(frame);
    picture->setContentMode(ui::ContentMode::ScaleAspectFill);
    picture->setClipsToBounds(true);
    picture->setTag(imageTag);
    picture->setDelegate(listener_);
    addSubview(picture);
    auto button = std::make_shared<QVRXButton>(frame);
    button->setExclusiveTouch(true);
    // Carries the banner's index, not the slot's, so a tap on a copy opens the same banner as its
    // original; buttonPressed subtracts the base again.
    button->setTag(kButtonTagBase + static_cast<int>(itemIndex));
    // Weak, because the button keeps the closure: a strong pointer in it would make the button own
    // itself.
    std::weak_ptr<QVRXButton> weakButton = button;
    // The buttons are the pager's own subviews: they live no longer than it.
    button->addTarget(
        nullptr, "imageViewPressed:",
        [this, weakButton](const fnd::ObjectRef&) {
          if (auto pressed = weakButton.lock()) buttonPressed(pressed);
        },
        ui::ControlEvent::TouchUpInside);
    addSubview(button);
    buttons_.push_back(button);
    return picture;
  };
  // A single banner does not scroll, so it needs no copies and sits in slot 0.
  if (n == 1) {
    imageViews_.push_back(addSlot(0, kImageTagBase, 0));
    return;
  }
  lastCopy_ = addSlot(0, kLastCopyImageTag, n - 1);
  for (long i = 0; i < n; ++i) imageViews_.push_back(addSlot(i + 1, kImageTagBase + static_cast<int>(i), i));
  firstCopy_ = addSlot(n + 1, kFirstCopyImageTag, 0);
  lastCopy_->setImage(imageViews_.back()->image());
  firstCopy_->setImage(imageViews_.front()->image());
}

void QVDiscoveryHeadlineScrollView::setItems(const Items& items) {
  fnd::assertMainThread();
  if (built_ && items == items_) return;
  // The slots depend only on the number of banners. With the same count the views stay and only
  // the items are swapped; the new pictures appear with the next page load, which is why both
  // callers below move to a page afterwards.
  const bool rebuild = !built_ || items.size() != items_.size();
  built_ = true;
  if (rebuild) {
    removeSlots();
    items_ = items;
    buildSlots();
  } else {
    items_ = items;
  }
  const long n = count();
  setScrollEnabled(n > 1);
  setPagingEnabled(n > 1);
  const double w = bounds().width();
  // Two slots more than banners: three banners in a 320-point pager give 5 x 320 = 1600.
  setContentSize({n > 1 ? w * static_cast<double>(n + 2) : w, bounds().height()});
}

// ---- Pages ----------------------------------------------------------------------------------------

void QVDiscoveryHeadlineScrollView::setValuesWithItemsPageIndex(const Items& items, long pageIndex) {
  setItems(items);
  // The last flag asks for local pictures, which fills the given page alone; the method below
  // passes false and so loads the neighbours too.
  moveToPageIndexAnimatedLocalImage(pageIndex, false, true);
}

void QVDiscoveryHeadlineScrollView::setImageValuesWithItemPageIndex(const Items& items, long pageIndex) {
  setItems(items);
  moveToPageIndexAnimatedLocalImage(pageIndex, false, false);
}

void QVDiscoveryHeadlineScrollView::moveToPageIndexAnimatedLocalImage(long pageIndex, bool animated, bool localImage) {
  // Compared as unsigned: a negative page is out of range too.
  if (static_cast<unsigned long>(pageIndex) >= static_cast<unsigned long>(count() + 2)) return;
  setPageIndexLocalImage(pageIndex, localImage);
  // Slot 0 holds the copy of the last banner, so page 2 lies at 3 x 320 = 960 in a 320-point
  // pager. Fewer than two banners stay at 0.
  const double x = count() < 2 ? 0 : static_cast<double>(pageIndex + 1) * bounds().width();
  setContentOffset({x, 0}, animated);
}

void QVDiscoveryHeadlineScrollView::setPageIndexLocalImage(long pageIndex, bool localImage) {
  if (pageIndex != pageIndex_) {
    // Stored before the delegate is told, so a delegate that moves to the same page again does not
    // set off a second round of calls.
    pageIndex_ = pageIndex;
    if (auto d = fwDelegate()) {
      d->moveToPageIndexCaller(pageIndex, *this);
      d->setPageControlCurrentPageIndex(pageIndex);
    }
  }
  loadForPageIndexLocalImage(pageIndex, localImage);
  // Both neighbours are loaded ahead, so the next swipe has its picture either way; on the first
  // or last page this reaches the copy at that end.
  if (!localImage && imageViews_.size() > 1) {
    loadForPageIndexLocalImage(pageIndex - 1, false);
    loadForPageIndexLocalImage(pageIndex + 1, false);
  }
}

void QVDiscoveryHeadlineScrollView::loadForPageIndexLocalImage(long pageIndex, bool localImage) {
  const long n = count();
  if (n == 0 || imageViews_.empty()) return;
  auto load = [localImage](const std::shared_ptr<QVTImageView>& view, const std::shared_ptr<QVBannerItem>& item) {
    if (!view) return;
    const auto url = item ? item->imageUrl() : std::nullopt;
    if (localImage) {
      view->loadLocalImageWithImageUrl(url);
    } else {
      view->loadImageWithImageUrl(url);
    }
  };
  if (pageIndex >= 0 && pageIndex < n) {
    // The vector holds only real banners, so the page is its index without the shift that slots
    // need.
    load(imageViews_[static_cast<size_t>(pageIndex)], items_[static_cast<size_t>(pageIndex)]);
  } else if (pageIndex == -1) {
    // Copy and original are loaded together, so the picture is there whichever of the two is
    // shown; the other end does the same.
    load(lastCopy_, items_.back());
    load(imageViews_.back(), items_.back());
  } else if (pageIndex == n) {
    load(firstCopy_, items_.front());
    load(imageViews_.front(), items_.front());
  }
}

std::shared_ptr<QVBannerItem> QVDiscoveryHeadlineScrollView::itemWithIndex(long index) const {
  // A null result covers pages on the copies too, as they have no index of their own.
  if (index < 0 || index >= count()) return nullptr;
  return items_[static_cast<size_t>(index)];
}

// ---- Events --------------------------------------------------------------------------------------

void QVDiscoveryHeadlineScrollView::buttonPressed(const std::shared_ptr<QVRXButton>& button) {
  auto item = itemWithIndex(static_cast<long>(button->tag()) - kButtonTagBase);
  if (auto d = fwDelegate()) d->imageViewDidPressedItemCaller(button, item, *this);
}

void QVDiscoveryHeadlineScrollView::didEndDecelerating() {
  // Holds the pager until the end, since a delegate call below could drop its last other owner.
  auto keep = weak_from_this().lock();
  const double w = bounds().width();
  const double x = contentOffset().x;
  const long n = count();
  // Turns the offset into a page. With three banners 320 wide, offset 640 gives 1, offset 0 gives
  // -1 (copy of the last) and offset 1280 gives 3 (copy of the first). A pager without width
  // counts as page 0.
  long c = w > 0 ? static_cast<long>(std::trunc((x - w) / w)) : 0;
  setPageIndexLocalImage(c, false);
  if (x == 0) c = n - 1;
  // Maps the copies to real pages: in that example -1 has become 2 just above, and 3 becomes 0
  // here. pageIndex_ keeps the unmapped number, lastPage_ the mapped one.
  const long g = c >= 0 && c < n ? c : 0;
  // The old page is checked against the views below, because the list may have become shorter
  // since it was noted.
  if (g != lastPage_) {
    // The page the swipe left gives up its picture until it is shown again.
    if (lastPage_ >= 0 && lastPage_ < static_cast<long>(imageViews_.size()))
      imageViews_[static_cast<size_t>(lastPage_)]->resetImageView();
    lastPage_ = g;
  }
  if (auto d = fwDelegate()) {
    d->headlineScrollViewDidEndDecelerating(*this);
    // Sent after the page change above, which may have reported -1 or the banner count; this
    // leaves the page control on a real page.
    d->setPageControlCurrentPageIndex(g);
  }
}

void QVDiscoveryHeadlineScrollView::imageDidShow() {
  // Decided when a picture shows up, not when the items are set: a lone banner gets no page
  // control.
  if (auto d = fwDelegate()) d->setPageControlHidden(count() < 2);
}
