/*
 * Plays the banner network's part: a load is recorded at once and its outcome reaches the delegate
 * on the main queue kReportDelay later.
 */
#include "Platform/Kits/BannerAdKit.h"

#include "Platform/Foundation/Dispatch.h"
#include "Platform/Foundation/ResetHooks.h"

namespace kits {

BannerAdDelegate::~BannerAdDelegate() = default;

BannerAdKit& BannerAdKit::shared() {
  static BannerAdKit kit;
  return kit;
}

void BannerAdKit::reset() {
  fills_ = false;
  resetForTesting();
}

void BannerAd::loadRequest() {
  auto& kit = BannerAdKit::shared();
  kit.record("loadRequest", {{"adUnitID", adUnitID_}, {"shown", view_.lock() != nullptr}});
  // Decided now, not at delivery, so changing the setting afterwards leaves this load's result
  // alone. An empty unit id fails even when fills are on.
  const bool fills = kit.fills() && !adUnitID_.empty();
  std::weak_ptr<BannerAd> weak = weak_from_this();
  std::weak_ptr<BannerAdDelegate> delegate = delegate_;
  fnd::dispatchAfter(BannerAdKit::kReportDelay, fnd::mainQueue(), [weak, delegate, fills] {
    auto banner = weak.lock();
    auto target = delegate.lock();
    // Weak captures keep neither side alive: if either is gone by now, nothing is reported.
    if (!banner || !target) return;
    if (fills) {
      target->adViewDidReceiveAd(*banner);
    } else {
      target->adViewDidFailToReceiveAdWithError(*banner, BannerAdKit::kNoAdNetworkError);
    }
  });
}

}  // namespace kits

RUXI_RESET_HOOK(BannerAdKit, 0) { kits::BannerAdKit::shared().reset(); }
