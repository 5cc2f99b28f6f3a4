// QVProfileGiftScrollView: the received gifts of a profile, six to a page in
// two lines of three, paged sideways with a page indicator (hidden below two
// pages). It is its own scroll delegate: a drag or a deceleration that ends
// between pages settles on the nearest one.
//
// Main thread only.
#pragma once

#include <memory>
#include <vector>

#include "Platform/Foundation/ClassRegistry.h"
#include "Platform/UI/ScrollView.h"

class QVGiftIndexItem;
class QVGiftItemLargeView;
class QVPageControl;
class QVProfileGiftScrollViewDelegate;

class QVProfileGiftScrollView : public ui::ScrollView, public ui::ScrollViewDelegate {
 public:
  static constexpr long kGiftsPerPage = 6;

  // initWithFrame:withGiftIndexItems:pageIndex: (the page is applied by the setters below).
  static std::shared_ptr<QVProfileGiftScrollView> initWithFrameWithGiftIndexItemsPageIndex(
      const ui::Rect& frame, const std::vector<std::shared_ptr<QVGiftIndexItem>>& items, long pageIndex);
  explicit QVProfileGiftScrollView(const ui::Rect& frame);
  ~QVProfileGiftScrollView() override;
  RUXI_CLASS(QVProfileGiftScrollView, ui::ScrollView)

  const std::vector<std::shared_ptr<QVGiftIndexItem>>& giftIndexItems() const { return giftIndexItems_; }
  void setGiftIndexItems(const std::vector<std::shared_ptr<QVGiftIndexItem>>& items);
  const std::vector<std::shared_ptr<QVGiftItemLargeView>>& giftViews() const { return giftViews_; }
  long totalPageCount() const { return totalPageCount_; }
  long totalGiftCount() const { return totalGiftCount_; }
  long pageIndex() const { return pageIndex_; }
  long pageWidth() const { return pageWidth_; }
  const std::shared_ptr<QVPageControl>& pageControl() const { return pageControl_; }
  std::shared_ptr<QVProfileGiftScrollViewDelegate> lbDelegate() const { return lbDelegate_.lock(); }
  void setLbDelegate(const std::shared_ptr<QVProfileGiftScrollViewDelegate>& d) { lbDelegate_ = d; }

  // The entries and the page, pictures from the cache only.
  void setValuesWithItemsPageIndex(const std::vector<std::shared_ptr<QVGiftIndexItem>>& items, long pageIndex);
  // The same, pictures loaded normally.
  void setImageValuesWithItemPageIndex(const std::vector<std::shared_ptr<QVGiftIndexItem>>& items, long pageIndex);
  void moveToPageIndexAnimatedLocalImage(long pageIndex, bool animated, bool localImage);
  std::shared_ptr<QVGiftIndexItem> giftIndexItemWithIndex(long index) const;
  void giftItemViewPressed(const fnd::ObjectRef& sender);

  void scrollViewDidEndDragging(ui::ScrollView& scrollView, bool willDecelerate) override;
  void scrollViewDidEndDecelerating(ui::ScrollView& scrollView) override;

 private:
  void wire();
  void setTotalPageCount(long count);
  void setTotalGiftCount(long count);
  void addRemoveGiftViewsWithCount(long count);
  void setPageIndexLocalImage(long pageIndex, bool localImage);
  void loadForPageIndexLocalImage(long pageIndex, bool localImage);
  void settle();
  std::vector<std::shared_ptr<QVGiftIndexItem>> giftIndexItems_;
  std::vector<std::shared_ptr<QVGiftItemLargeView>> giftViews_;
  long totalPageCount_ = -1;
  long totalGiftCount_ = -1;
  long pageIndex_ = -1;
  long pageWidth_ = 0;
  std::shared_ptr<QVPageControl> pageControl_;
  std::weak_ptr<QVProfileGiftScrollViewDelegate> lbDelegate_;
  bool wired_ = false;
};
