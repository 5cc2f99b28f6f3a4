// BannerAdKit: stand-in of the outside banner-ad network's kit. A banner is
// made with the standard banner size (320 x 50 points), given a unit id, the
// controller that would present an ad's page, a delegate and the view it is
// shown in, and loads a default request; it reports on the main queue that an
// ad was received or failed to arrive. Every call is recorded.
//
// No ad network is reached from this machine: by default a load fails with
// kNoAdNetworkError a moment later. Tests choose whether the next loads fill.
//
// Threading: main thread.
#pragma once

#include <memory>
#include <string>

#include "Platform/Foundation/Object.h"
#include "Platform/Kits/RecordingKit.h"

namespace kits {

class BannerAd;

class BannerAdDelegate {
 public:
  virtual ~BannerAdDelegate();
  virtual void adViewDidReceiveAd(BannerAd& banner) = 0;
  virtual void adViewDidFailToReceiveAdWithError(BannerAd& banner, int code) = 0;
};

class BannerAdKit : public RecordingKit {
 public:
  static constexpr int kNoAdNetworkError = 1;
  static constexpr double kReportDelay = 0.2;
  // The standard banner size, in points.
  static constexpr double kBannerWidth = 320;
  static constexpr double kBannerHeight = 50;

  static BannerAdKit& shared();
  // Whether the next loads receive an ad (the default: no).
  void setFillsForTesting(bool fills) { fills_ = fills; }
  bool fills() const { return fills_; }
  void reset();

 private:
  BannerAdKit() : RecordingKit("BannerAdKit") {}
  friend class BannerAd;
  bool fills_ = false;
};

class BannerAd : public std::enable_shared_from_this<BannerAd> {
 public:
  BannerAd() = default;
  const std::string& adUnitID() const { return adUnitID_; }
  void setAdUnitID(std::string unit) { adUnitID_ = std::move(unit); }
  // Held weakly.
  void setRootViewController(const fnd::ObjectRef& controller) { rootViewController_ = controller; }
  fnd::ObjectRef rootViewController() const { return rootViewController_.lock(); }
  void setDelegate(const std::shared_ptr<BannerAdDelegate>& delegate) { delegate_ = delegate; }
  // The view the banner is shown in (held weakly).
  void setView(const fnd::ObjectRef& view) { view_ = view; }
  fnd::ObjectRef view() const { return view_.lock(); }

  // Loads a default request; the delegate hears of it on the main queue.
  void loadRequest();

 private:
  std::string adUnitID_;
  std::weak_ptr<fnd::Object> rootViewController_;
  std::weak_ptr<BannerAdDelegate> delegate_;
  std::weak_ptr<fnd::Object> view_;
};

}  // namespace kits
