/*
 * Reports a scripted outcome for each splash load. The load call records itself with the shared
 * kit, reads the outcome and either stops or queues a delayed main-queue report. That report holds
 * both splash and delegate weakly, so the program must keep the two alive until it arrives.
 */
#include "Platform/Kits/SplashAdKit.h"

#include "Platform/Foundation/Dispatch.h"
#include "Platform/Foundation/ResetHooks.h"

namespace kits {

SplashAdKitDelegate::~SplashAdKitDelegate() = default;

SplashAdKit& SplashAdKit::shared() {
  static SplashAdKit kit;
  return kit;
}

void SplashAdKit::reset() {
  outcome_ = Outcome::Fail;
  resetForTesting();
}

void SplashAdKit::recordLoad(const std::string& publisherId, const std::string& adUnitTag) {
  record("loadAndDisplay", {{"publisherId", publisherId}, {"adUnitTag", adUnitTag}}, {"publisherId"});
}

SplashAdKitSplash::SplashAdKitSplash(std::weak_ptr<SplashAdKitDelegate> delegate, std::string adUnitTag,
                                     bool canSplashClick)
    : delegate_(std::move(delegate)), adUnitTag_(std::move(adUnitTag)), canSplashClick_(canSplashClick) {}

void SplashAdKitSplash::loadAndDisplayUsingContainerView(const fnd::ObjectRef& container) {
  container_ = container;
  auto d = delegate_.lock();
  SplashAdKit::shared().recordLoad(d ? d->publisherId() : std::string(), adUnitTag_);
  // Read when the load is made, so a change or reset during the delay affects only later loads.
  const SplashAdKit::Outcome outcome = SplashAdKit::shared().outcome();
  if (outcome == SplashAdKit::Outcome::Silent) return;
  // weak_from_this gives an empty pointer unless a shared_ptr owns the splash, so one made on the
  // stack would never report.
  std::weak_ptr<SplashAdKitSplash> weakSelf = weak_from_this();
  fnd::dispatchAfter(SplashAdKit::kReportDelay, fnd::mainQueue(), [weakSelf, outcome] {
    auto self = weakSelf.lock();
    if (!self) return;
    auto d = self->delegate_.lock();
    if (!d) return;
    if (outcome == SplashAdKit::Outcome::Show) {
      d->splashSuccessPresentScreen(*self);
    } else {
      d->splashlFailPresentScreenWithError(*self, SplashAdKit::kNoAdNetworkError);
    }
  });
}

void SplashAdKitSplash::dismissForTesting() {
  if (auto d = delegate_.lock()) d->splashDidDismissScreen(*this);
}

}  // namespace kits

RUXI_RESET_HOOK(SplashAdKit, 0) { kits::SplashAdKit::shared().reset(); }
