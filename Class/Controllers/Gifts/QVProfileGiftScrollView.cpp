/*
 * Lays out one tile per gift entry on sideways pages and fills tiles only for the page being moved
 * to. New entries first fix the page count, then the number of tiles; a move then records the
 * page, tells the delegate, fills that page's tiles and scrolls. Drags come back through the
 * scroll callbacks and end in the same move, so entries must be set before a page is chosen.
 */
#include "Class/Controllers/Gifts/QVProfileGiftScrollView.h"

#include <cmath>

#include "Class/Controllers/Gifts/QVGiftIndexItem.h"
#include "Class/Controllers/Gifts/QVGiftItem.h"
#include "Class/Controllers/Gifts/QVGiftItemLargeView.h"
#include "Class/Controllers/Gifts/QVProfileGiftScrollViewDelegate.h"
#include "Class/Controllers/RUXI-Common/QVPageControl.h"
#include "Class/RUXI-Common/Images/QVTImageView.h"
#include "Platform/Foundation/Guard.h"
#include "QVCore/VyCore/Core/Categories/UIView+Tools.h"

std::shared_ptr<QVProfileGiftScrollView> QVProfileGiftScrollView::initWithFrameWithGiftIndexItemsPageIndex(
    const ui::Rect& frame, const std::vector<std::shared_ptr<QVGiftIndexItem>>& items, long) {
  // The page argument is ignored here: tiles are laid out but unfilled, and the page index stays
  // -1 until a move.
  auto view = std::make_shared<QVProfileGiftScrollView>(frame);
  view->wire();
  view->setGiftIndexItems(items);
  return view;
}

QVProfileGiftScrollView::QVProfileGiftScrollView(const ui::Rect& frame) : ui::ScrollView(frame) {
  // Truncated to whole points and read once, so a later frame change does not alter the page
  // positions.
  pageWidth_ = static_cast<long>(frame.width());
  setShowsHorizontalScrollIndicator(false);
  setShowsVerticalScrollIndicator(false);
  setDecelerationRate(0.3);
  setPagingEnabled(true);
  setScrollsToTop(false);
  pageControl_ = std::make_shared<QVPageControl>(ui::Rect{10, 0, frame.width(), 10}, 0);
  addSubview(pageControl_);
}

QVProfileGiftScrollView::~QVProfileGiftScrollView() {
  setDelegate(nullptr);
  lbDelegate_.reset();
}

// Kept out of the constructor because shared_from_this needs an owning shared_ptr, which does not
// exist yet there.
void QVProfileGiftScrollView::wire() {
  if (wired_) return;
  wired_ = true;
  setDelegate(std::static_pointer_cast<QVProfileGiftScrollView>(shared_from_this()));
}

void QVProfileGiftScrollView::setGiftIndexItems(const std::vector<std::shared_ptr<QVGiftIndexItem>>& items) {
  wire();
  // Entries compare by pointer, so the same objects with changed contents count as equal. The page
  // count test lets the first call through even with an empty list, which would otherwise match
  // the initial empty vector.
  if (items == giftIndexItems_ && totalPageCount_ >= 0) return;
  giftIndexItems_ = items;
  const long count = static_cast<long>(items.size());
  // Rounds up, with one page for an empty list: 6 gifts give 5 / 6 + 1 = 1 page, 7 give 6 / 6 + 1
  // = 2.
  setTotalPageCount(count == 0 ? 1 : (count - 1) / kGiftsPerPage + 1);
  setTotalGiftCount(count);
}

void QVProfileGiftScrollView::setTotalPageCount(long count) {
  if (count == totalPageCount_) return;
  totalPageCount_ = count;
  setContentSize({static_cast<double>(count * pageWidth_), bounds().height()});
  setScrollEnabled(count > 1);
  pageControl_->setNumberOfPages(count);
  pageControl_->setHidden(count < 2);
}

void QVProfileGiftScrollView::setTotalGiftCount(long count) {
  if (count == totalGiftCount_) return;
  totalGiftCount_ = count;
  addRemoveGiftViewsWithCount(count);
}

// Adds or drops tiles at the end only, so surviving tiles keep their position, tag and tap action.
// A tile's index in giftViews_ always equals its tag and its entry's index.
void QVProfileGiftScrollView::addRemoveGiftViewsWithCount(long count) {
  while (static_cast<long>(giftViews_.size()) > count) {
    giftViews_.back()->removeFromSuperview();
    giftViews_.pop_back();
  }
  for (long i = static_cast<long>(giftViews_.size()); i < count; ++i) {
    auto tile = std::make_shared<QVGiftItemLargeView>();
    // Gift 10 has slot 4: page 1, second line, middle column.
    const long slot = i % kGiftsPerPage;
    const double top = static_cast<double>(slot / 3) * (tile->frame().height() + 10);
    const double left = static_cast<double>((i / kGiftsPerPage) * pageWidth_) + 10 +
                        static_cast<double>(slot % 3) * (tile->frame().width() + 5);
    UIViewTools::setLeft(*tile, left);
    UIViewTools::setTop(*tile, top);
    tile->setTag(i);
    // Held weakly so that the tile's own tap action does not keep the tile alive.
    std::weak_ptr<ui::View> weakTile = tile;
    UIViewVyTouch::addTapActionTarget(*tile,
                                      fnd::guard(this,
                                                 [weakTile](QVProfileGiftScrollView& self, const fnd::ObjectRef&) {
                                                   if (auto v = weakTile.lock()) self.giftItemViewPressed(v);
                                                 }),
                                      nullptr, "giftItemViewPressed:");
    addSubview(tile);
    giftViews_.push_back(std::move(tile));
  }
  // Added again after the tiles so that the page indicator stays last among the subviews.
  pageControl_->removeFromSuperview();
  addSubview(pageControl_);
}

void QVProfileGiftScrollView::setValuesWithItemsPageIndex(const std::vector<std::shared_ptr<QVGiftIndexItem>>& items,
                                                          long pageIndex) {
  setGiftIndexItems(items);
  moveToPageIndexAnimatedLocalImage(pageIndex, false, true);
}

void QVProfileGiftScrollView::setImageValuesWithItemPageIndex(
    const std::vector<std::shared_ptr<QVGiftIndexItem>>& items, long pageIndex) {
  setGiftIndexItems(items);
  moveToPageIndexAnimatedLocalImage(pageIndex, false, false);
}

void QVProfileGiftScrollView::moveToPageIndexAnimatedLocalImage(long pageIndex, bool animated, bool localImage) {
  // Checked against the current page count, which is why callers set the entries first; a page
  // past the end causes no scroll and no delegate call.
  if (pageIndex >= totalPageCount_) return;
  setPageIndexLocalImage(pageIndex, localImage);
  scrollRectToVisible(
      {static_cast<double>(pageIndex * pageWidth_), 0, static_cast<double>(pageWidth_), bounds().height()}, animated);
}

void QVProfileGiftScrollView::setPageIndexLocalImage(long pageIndex, bool localImage) {
  // The delegate hears only of real changes, and the index is stored before the call so that it
  // already reads the new page. The load below runs even for an unchanged page, since the entries
  // or the picture source may differ.
  if (pageIndex != pageIndex_) {
    pageIndex_ = pageIndex;
    if (auto d = lbDelegate()) d->moveToPageIndexCaller(pageIndex, *this);
    pageControl_->setCurrentPage(pageIndex);
  }
  loadForPageIndexLocalImage(pageIndex, localImage);
}

void QVProfileGiftScrollView::loadForPageIndexLocalImage(long pageIndex, bool localImage) {
  if (pageIndex < 0 || pageIndex >= totalPageCount_) return;
  for (long i = pageIndex * kGiftsPerPage; i < (pageIndex + 1) * kGiftsPerPage; ++i) {
    // The last page may be partly filled: with 8 gifts, page 1 spans 6 to 11 but stops after tile
    // 7.
    if (i >= static_cast<long>(giftViews_.size())) break;
    const auto& tile = giftViews_[static_cast<size_t>(i)];
    auto line = giftIndexItemWithIndex(i);
    auto gift = line ? line->giftItem() : nullptr;
    // A missing entry or gift still overwrites the tile, clearing what it showed before.
    tile->setGiftCount(line ? static_cast<uint64_t>(line->count()) : 0);
    tile->setGiftName(gift ? gift->name() : std::nullopt);
    const auto url = gift ? gift->imageUrlL() : std::nullopt;
    if (localImage)
      tile->giftImageView()->loadLocalImageWithImageUrl(url);
    else
      tile->giftImageView()->loadImageWithImageUrl(url);
  }
}

std::shared_ptr<QVGiftIndexItem> QVProfileGiftScrollView::giftIndexItemWithIndex(long index) const {
  if (index < 0 || index >= static_cast<long>(giftIndexItems_.size())) return nullptr;
  return giftIndexItems_[static_cast<size_t>(index)];
}

void QVProfileGiftScrollView::giftItemViewPressed(const fnd::ObjectRef& sender) {
  auto tile = std::dynamic_pointer_cast<QVGiftItemLargeView>(sender);
  if (!tile) return;
  // The entry is looked up by tag at the time of the tap, so a tile kept across a change of
  // entries reports the current one.
  if (auto d = lbDelegate()) d->giftViewDidPressedGiftIndexItemCaller(tile, giftIndexItemWithIndex(tile->tag()), *this);
}

void QVProfileGiftScrollView::settle() {
  if (pageWidth_ <= 0) return;
  // Adding half a page before the floor picks the nearest page: at width 320, offset 150 gives 310
  // / 320, page 0, and offset 170 gives 330 / 320, page 1.
  const long page = static_cast<long>(
      std::floor((contentOffset().x + static_cast<double>(pageWidth_ / 2)) / static_cast<double>(pageWidth_)));
  // Pictures are loaded normally here, because a page reached by hand may not have been filled
  // before.
  if (page != pageIndex_) moveToPageIndexAnimatedLocalImage(page, true, false);
}

void QVProfileGiftScrollView::scrollViewDidEndDragging(ui::ScrollView&, bool willDecelerate) {
  // When the drag goes on to decelerate, the offset is not final yet; the deceleration callback
  // settles it instead.
  if (!willDecelerate) settle();
}

void QVProfileGiftScrollView::scrollViewDidEndDecelerating(ui::ScrollView&) { settle(); }
