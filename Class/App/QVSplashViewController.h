// QVSplashViewController: the first screen of the root navigation controller.
// It shows the launch image for the screen's height, asks the data hub for
// the splash reply, loads the signed-in user's own person and preloads the
// followed-people timeline into the response cache (signed in, not yet
// cached), and 0.25 s after appearing hands over to a new main tab screen: at
// once (pushed with animation), or, when the online parameters chose the
// program's own splash image, after showing that image growing to 1.06 over
// its "showSeconds" (then pushed without animation). The hand-over happens
// exactly once.
//
// The splash decision (the same rule as the application delegate's): the
// parameter "showSplash" = "1" turns the splash on; "showSplash_<short
// version>" = "1" or "0" overrides it; when on, "showSelf" = "1" chooses the
// ad network and "0" the own image, and "showSelf_<short version>" overrides.
//
// Main thread only.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "Class/Controllers/RUXI-Common/QVRXBaseViewController.h"

class QVSplashAdItem;
class QVTImageView;
class WSQVTimelinePostRequestModel;

class QVSplashViewController : public QVRXBaseViewController {
 public:
  QVSplashViewController();
  ~QVSplashViewController() override;
  RUXI_CLASS(QVSplashViewController, QVRXBaseViewController)

  // The launch image's name for a screen height in points; nil for other heights.
  static std::optional<std::string> launchImageNameForScreenHeight(double height);
  // The decision rule on the current online parameters, applied to the flags.
  static void decideSplash(bool& showSplash, bool& showNetwork, bool& showSelf);
  // The delay from appearing to the hand-over.
  static constexpr double kHandOverDelay = 0.25;
  // The own splash image's growth over its display time.
  static constexpr double kSplashGrowth = 1.06;

  const std::shared_ptr<QVTImageView>& splashAdImageView();
  const std::shared_ptr<QVSplashAdItem>& splashAdItem() const { return splashAdItem_; }
  const std::shared_ptr<WSQVTimelinePostRequestModel>& timelineRequestModel() const { return timelineRequestModel_; }
  bool showSplash() const { return showSplash_; }
  bool showGDTSplashAd() const { return showGDTSplashAd_; }
  bool showSelfSplashAd() const { return showSelfSplashAd_; }
  // Whether the main tabs have been pushed.
  bool handedOver() const { return handedOver_; }

  void checkShouldShowSplash();
  void preloadTimelineRequest();
  void reloadsplashAdImageView(const std::shared_ptr<QVSplashAdItem>& item);
  void dismissAnimation();
  void dismissAndShowMainTabViewController();
  void dismissAndShowMainTabViewControllerAnimate(bool animated);
  void reSetsplashAdItem(const fnd::Notification& n);

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewDidAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;
  void addGlobalNotification() override;
  void cancelAppRequests() override;
  void adjustTopShadowImageView() override;

 private:
  void handOver();
  std::shared_ptr<QVTImageView> splashAdImageView_;
  std::shared_ptr<QVSplashAdItem> splashAdItem_;
  std::shared_ptr<WSQVTimelinePostRequestModel> timelineRequestModel_;
  fnd::NotificationCenter::Token splashObserver_;
  bool showSplash_ = false;
  bool showGDTSplashAd_ = false;
  bool showSelfSplashAd_ = false;
  bool handedOver_ = false;
};
