// SplashAdKit: stand-in of the outside splash-ad network's kit. A splash
// object is made with its delegate, an ad unit tag and whether clicks are
// allowed; asked to load and display an ad in a container view, it asks its
// delegate for the publisher id and reports to the delegate on the main queue:
// success (the ad shows), failure with an integer code, dismissal and clicks.
//
// No ad network is reached from this machine: by default a load fails with
// kNoAdNetworkError a moment later. Tests choose what the next load reports.
//
// Threading: main thread.
#pragma once

#include <memory>
#include <string>

#include "Platform/Kits/RecordingKit.h"
#include "Platform/Foundation/Object.h"

namespace kits {

class SplashAdKitSplash;

class SplashAdKitDelegate {
 public:
  virtual ~SplashAdKitDelegate();
  virtual std::string publisherId() = 0;
  virtual void splashSuccessPresentScreen(SplashAdKitSplash& splash) {}
  virtual void splashlFailPresentScreenWithError(SplashAdKitSplash& splash, int code) {}
  virtual void splashDidDismissScreen(SplashAdKitSplash& splash) {}
  virtual void splashDidClicked(SplashAdKitSplash& splash) {}
};

class SplashAdKit : public RecordingKit {
 public:
  static constexpr int kNoAdNetworkError = 1;
  // How long the stand-in takes to report a load.
  static constexpr double kReportDelay = 0.2;
  enum class Outcome { Fail, Show, Silent };

  static SplashAdKit& shared();
  // What the next loads report (Fail by default; Silent reports nothing).
  void setOutcomeForTesting(Outcome outcome) { outcome_ = outcome; }
  Outcome outcome() const { return outcome_; }
  void reset();

 private:
  friend class SplashAdKitSplash;
  SplashAdKit() : RecordingKit("SplashAdKit") {}
  void recordLoad(const std::string& publisherId, const std::string& adUnitTag);
  Outcome outcome_ = Outcome::Fail;
};

class SplashAdKitSplash : public std::enable_shared_from_this<SplashAdKitSplash> {
 public:
  // The delegate is held weakly.
  SplashAdKitSplash(std::weak_ptr<SplashAdKitDelegate> delegate, std::string adUnitTag, bool canSplashClick);
  const std::string& adUnitTag() const { return adUnitTag_; }
  bool canSplashClick() const { return canSplashClick_; }
  // The container the ad is drawn in (a view of the program's; the stand-in draws nothing).
  void loadAndDisplayUsingContainerView(const fnd::ObjectRef& container);
  // The user leaves the ad as the network's own close would (tests).
  void dismissForTesting();

 private:
  std::weak_ptr<SplashAdKitDelegate> delegate_;
  std::string adUnitTag_;
  bool canSplashClick_ = false;
  fnd::ObjectRef container_;
};

}  // namespace kits
