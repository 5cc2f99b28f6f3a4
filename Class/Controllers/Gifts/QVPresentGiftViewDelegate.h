// QVPresentGiftViewDelegate: what the gift panel reports to its owner: the
// send press with the gift, the count and the total (hundredths of a coin),
// the recharge press and the close press. Each is optional.
#pragma once

#include <cstdint>
#include <memory>

class QVGiftItem;

class QVPresentGiftViewDelegate {
 public:
  virtual ~QVPresentGiftViewDelegate() = default;
  virtual void presentGiftViewPresentButtonPressedWithGiftItemGiftCountTotalPrice(
      const std::shared_ptr<QVGiftItem>& giftItem, uint64_t giftCount, uint64_t totalPrice) {}
  virtual void presentGiftViewChargeButtonPressed() {}
  virtual void presentGiftViewCloseButtonPressed() {}
};
