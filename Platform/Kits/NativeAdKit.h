// NativeAdKit: stand-in of the outside native-ad network's kit. A loader made
// from an app key and a placement id, given the controller that would present
// ad pages and a delegate, loads up to a number of ads and reports on the main
// queue: success with the ad data objects, or failure with an integer code.
// Each ad data object carries a properties dictionary ("icon" an image URL,
// "desc" a text, "title"). Attaching an ad to a view counts it as shown there;
// clicking it stands for the network opening the ad. Every call is recorded.
//
// No ad network is reached from this machine: by default a load fails with
// kNoAdNetworkError a moment later. Tests choose the ads the next loads answer.
//
// Threading: main thread.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Platform/Foundation/Object.h"
#include "Platform/Foundation/Value.h"
#include "Platform/Kits/RecordingKit.h"

namespace kits {

class NativeAdData : public fnd::Object {
 public:
  explicit NativeAdData(fnd::Dictionary properties) : properties_(std::move(properties)) {}
  const fnd::Dictionary& properties() const { return properties_; }

 private:
  fnd::Dictionary properties_;
};

class NativeAdDelegate {
 public:
  virtual ~NativeAdDelegate();
  virtual void nativeAdSuccessToLoad(const std::vector<std::shared_ptr<NativeAdData>>& ads) = 0;
  virtual void nativeAdFailToLoad(int code) = 0;
};

class NativeAdKit : public RecordingKit {
 public:
  static constexpr int kNoAdNetworkError = 1;
  static constexpr double kReportDelay = 0.2;

  static NativeAdKit& shared();
  // The properties of the ads the next loads answer; none (the default) fails them.
  void setAdsForTesting(std::vector<fnd::Dictionary> ads) { ads_ = std::move(ads); }
  const std::vector<fnd::Dictionary>& ads() const { return ads_; }
  void reset();

 private:
  NativeAdKit() : RecordingKit("NativeAdKit") {}
  friend class NativeAd;
  std::vector<fnd::Dictionary> ads_;
};

class NativeAd : public std::enable_shared_from_this<NativeAd> {
 public:
  NativeAd(std::string appKey, std::string placementId);
  const std::string& appKey() const { return appKey_; }
  const std::string& placementId() const { return placementId_; }
  // Both held weakly.
  void setController(const fnd::ObjectRef& controller) { controller_ = controller; }
  void setDelegate(const std::shared_ptr<NativeAdDelegate>& delegate) { delegate_ = delegate; }
  fnd::ObjectRef controller() const { return controller_.lock(); }

  // At most `count` ads, reported to the delegate on the main queue.
  void loadAd(int count);
  void attachAdToView(const std::shared_ptr<NativeAdData>& ad, const fnd::ObjectRef& view);
  void clickAd(const std::shared_ptr<NativeAdData>& ad);

 private:
  std::string appKey_;
  std::string placementId_;
  std::weak_ptr<fnd::Object> controller_;
  std::weak_ptr<NativeAdDelegate> delegate_;
};

}  // namespace kits
