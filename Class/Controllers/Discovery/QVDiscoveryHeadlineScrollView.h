// QVDiscoveryHeadlineScrollView: a sideways pager of banner pictures, one a
// page, without end in both directions. It knows nothing of rows or timers:
// the featured page's headline row and the followed timeline's ad row drive
// it and hear its events through QVDiscoveryHeadlineScrollViewDelegate.
//
// Slots (W the view's width, N items): none for N = 0; one picture at the
// margin for N = 1, no paging; otherwise N + 2 pages: slot 0 copies the last
// item (picture tag 231), slots 1..N hold items 0..N-1 (pictures 200 + i),
// slot N + 1 copies the first (picture 232). Item i sits at x = (i + 1) W.
// Every picture has a button over it tagged 100 + the item it shows.
//
// A page index is a slot index less one: -1 is the copy of the last item, N
// the copy of the first. Slots are rebuilt only when the count changes.
//
// Main thread only.
#pragma once

#include <memory>
#include <vector>

#include "Platform/Foundation/ClassRegistry.h"
#include "Platform/UI/ScrollView.h"

class QVBannerItem;
class QVDiscoveryHeadlineScrollView;
class QVRXButton;
class QVTImageView;

class QVDiscoveryHeadlineScrollViewDelegate {
 public:
  virtual ~QVDiscoveryHeadlineScrollViewDelegate() = default;
  virtual void moveToPageIndexCaller(long pageIndex, QVDiscoveryHeadlineScrollView& caller) {}
  virtual void imageViewDidPressedItemCaller(const std::shared_ptr<QVRXButton>& button,
                                             const std::shared_ptr<QVBannerItem>& item,
                                             QVDiscoveryHeadlineScrollView& caller) {}
  virtual void setPageControlCurrentPageIndex(long pageIndex) {}
  virtual void setPageControlHidden(bool hidden) {}
  virtual void headlineScrollViewWillBeginDragging(QVDiscoveryHeadlineScrollView& view) {}
  virtual void headlineScrollViewDidEndDecelerating(QVDiscoveryHeadlineScrollView& view) {}
};

class QVDiscoveryHeadlineScrollView : public ui::ScrollView {
 public:
  using Items = std::vector<std::shared_ptr<QVBannerItem>>;
  static constexpr int kImageTagBase = 200;
  static constexpr int kButtonTagBase = 100;
  static constexpr int kLastCopyImageTag = 231;
  static constexpr int kFirstCopyImageTag = 232;
  static constexpr double kDecelerationRate = 0.3;

  // The page index argument is not used: the first move sets the page.
  QVDiscoveryHeadlineScrollView(const ui::Rect& frame, double margin, const Items& items, long pageIndex = 0);
  ~QVDiscoveryHeadlineScrollView() override;
  RUXI_CLASS(QVDiscoveryHeadlineScrollView, ui::ScrollView)

  // The same items again change nothing; another count rebuilds the slots.
  void setItems(const Items& items);
  // setItems, then a move to the page without animation, pictures from the cache only.
  void setValuesWithItemsPageIndex(const Items& items, long pageIndex);
  // The same, pictures from the cache or the network (the page and both neighbours).
  void setImageValuesWithItemPageIndex(const Items& items, long pageIndex);
  // Ignores a page outside -1..N+1 (a negative one too); with fewer than two
  // items scrolls to 0.
  void moveToPageIndexAnimatedLocalImage(long pageIndex, bool animated, bool localImage);
  void setPageIndexLocalImage(long pageIndex, bool localImage);
  void loadForPageIndexLocalImage(long pageIndex, bool localImage);
  std::shared_ptr<QVBannerItem> itemWithIndex(long index) const;

  std::shared_ptr<QVDiscoveryHeadlineScrollViewDelegate> fwDelegate() const { return fwDelegate_.lock(); }
  void setFwDelegate(const std::shared_ptr<QVDiscoveryHeadlineScrollViewDelegate>& d) { fwDelegate_ = d; }
  const Items& items() const { return items_; }
  // One per item, in item order (the copies are apart).
  const std::vector<std::shared_ptr<QVTImageView>>& imageViews() const { return imageViews_; }
  // Every slot's button, slot order.
  const std::vector<std::shared_ptr<QVRXButton>>& buttons() const { return buttons_; }
  const std::shared_ptr<QVTImageView>& lastCopyImageView() const { return lastCopy_; }
  const std::shared_ptr<QVTImageView>& firstCopyImageView() const { return firstCopy_; }
  long pageIndex() const { return pageIndex_; }
  long lastPage() const { return lastPage_; }
  double margin() const { return margin_; }

  // A swipe settled (also the scroll delegate's call).
  void didEndDecelerating();
  void buttonPressed(const std::shared_ptr<QVRXButton>& button);

 private:
  class Listener;
  void buildSlots();
  void removeSlots();
  void imageDidShow();
  long count() const { return static_cast<long>(items_.size()); }

  std::weak_ptr<QVDiscoveryHeadlineScrollViewDelegate> fwDelegate_;
  std::shared_ptr<Listener> listener_;
  Items items_;
  std::vector<std::shared_ptr<QVTImageView>> imageViews_;
  std::vector<std::shared_ptr<QVRXButton>> buttons_;
  std::shared_ptr<QVTImageView> lastCopy_;
  std::shared_ptr<QVTImageView> firstCopy_;
  long pageIndex_ = -1;
  long lastPage_ = 0;
  double margin_ = 0;
  bool built_ = false;
};
