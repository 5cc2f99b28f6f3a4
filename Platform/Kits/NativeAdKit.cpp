/*
 * Answers ad loads from a list of property dictionaries held by the shared kit, and records each
 * load, attach and click there. A load picks its ads at the time of the call and reports through a
 * delayed main-queue block, so changing or resetting the list afterwards does not alter a report
 * already on its way. A delegate that is gone by then gets no report.
 */
#include "Platform/Kits/NativeAdKit.h"

#include <algorithm>

#include "Platform/Foundation/Dispatch.h"
#include "Platform/Foundation/ResetHooks.h"

namespace kits {

NativeAdDelegate::~NativeAdDelegate() = default;

NativeAdKit& NativeAdKit::shared() {
  static NativeAdKit kit;
  return kit;
}

void NativeAdKit::reset() {
  ads_.clear();
  resetForTesting();
}

NativeAd::NativeAd(std::string appKey, std::string placementId)
    : appKey_(std::move(appKey)), placementId_(std::move(placementId)) {}

void NativeAd::loadAd(int count) {
  auto& kit = NativeAdKit::shared();
  kit.record("loadAd", {{"appKey", appKey_}, {"placementId", placementId_}, {"count", static_cast<int64_t>(count)}},
             {"appKey"});
  std::vector<std::shared_ptr<NativeAdData>> ads;
  // A negative count is raised to 0 before the cast, since -1 as size_t would be huge and let the
  // whole list through. With 3 ads listed, a count of 5 gives 3 and a count of -1 gives 0, which
  // ends in the failure report.
  const size_t n = std::min(kit.ads().size(), static_cast<size_t>(std::max(count, 0)));
  for (size_t i = 0; i < n; ++i) ads.push_back(std::make_shared<NativeAdData>(kit.ads()[i]));
  std::weak_ptr<NativeAdDelegate> delegate = delegate_;
  fnd::dispatchAfter(NativeAdKit::kReportDelay, fnd::mainQueue(), [delegate, ads = std::move(ads)] {
    auto target = delegate.lock();
    if (!target) return;
    if (ads.empty()) {
      target->nativeAdFailToLoad(NativeAdKit::kNoAdNetworkError);
    } else {
      target->nativeAdSuccessToLoad(ads);
    }
  });
}

void NativeAd::attachAdToView(const std::shared_ptr<NativeAdData>& ad, const fnd::ObjectRef& view) {
  if (!ad) return;
  NativeAdKit::shared().record("attachAd", {{"title", ad->properties().get("title")}, {"shown", view != nullptr}});
}

void NativeAd::clickAd(const std::shared_ptr<NativeAdData>& ad) {
  if (!ad) return;
  NativeAdKit::shared().record("clickAd", {{"title", ad->properties().get("title")}});
}

}  // namespace kits

RUXI_RESET_HOOK(NativeAdKit, 0) { kits::NativeAdKit::shared().reset(); }
