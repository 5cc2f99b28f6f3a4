// QVProfileGiftScrollViewDelegate: what the profile's gift pager tells its
// owner: the page it moved to and a tapped gift. Both optional.
#pragma once

#include <memory>

class QVGiftIndexItem;
class QVGiftItemLargeView;
class QVProfileGiftScrollView;

class QVProfileGiftScrollViewDelegate {
 public:
  virtual ~QVProfileGiftScrollViewDelegate() = default;
  virtual void moveToPageIndexCaller(long pageIndex, QVProfileGiftScrollView& caller) {}
  virtual void giftViewDidPressedGiftIndexItemCaller(const std::shared_ptr<QVGiftItemLargeView>& view,
                                                     const std::shared_ptr<QVGiftIndexItem>& giftIndexItem,
                                                     QVProfileGiftScrollView& caller) {}
};
