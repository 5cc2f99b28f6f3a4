/*
 * Shows a launch image, settles from the online parameters what follows it, and ends by pushing
 * the main tab screen. Control runs from viewDidLoad, which sets the flags, through viewDidAppear,
 * which schedules handOver, to dismissAndShowMainTabViewControllerAnimate, where both routes meet.
 * The own-image route needs an ad item, which a notification can store while the delay runs;
 * without a usable one it falls back to the direct push. The timeline preload runs beside this and
 * the hand-over does not wait for it.
 */
#include "Class/App/QVSplashViewController.h"

#include "Class/App/AppDelegate.h"
#include "Class/App/QVAdItems.h"
#include "Class/App/QVDataHelper.h"
#include "Class/RUXI-network/RequestModels/Endpoints/QVUnreadCounters.h"
#include "Class/App/QVMainTabViewController.h"
#include "Class/Controllers/Account/QVLoginManager.h"
#include "Class/RUXI-Common/Images/QVTImageView.h"
#include "Class/RUXI-network/NQ/NQCacheDelegate.h"
#include "Class/RUXI-network/NQ/NQDownloadCache+VyTools.h"
#include "Class/RUXI-network/RequestModels/Endpoints/WSQVFeedsRequestModels.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/Dispatch.h"
#include "Platform/Foundation/Format.h"
#include "Platform/Foundation/Guard.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Kits/OnlineConfigKit.h"
#include "Platform/UI/Application.h"
#include "Platform/UI/Image.h"
#include "Platform/UI/NavigationController.h"
#include "Platform/UI/Screen.h"

namespace {

// "1" or "0" of the parameter and of its form for the running version
// ("<name>_<short version>", applied after it); nil for anything else.
void splashApplyParameter(const std::string& name, bool onlyOne, bool& flag) {
  auto& kit = kits::OnlineConfigKit::shared();
  auto plain = kit.getConfigParams(name);
  if (plain == "1") flag = true;
  // With onlyOne set, a plain "0" leaves the flag as the caller passed it; only the versioned form
  // can then turn it off.
  if (!onlyOne && plain == "0") flag = false;
  auto versioned =
      kit.getConfigParams(fnd::format("%@_%@", name, fnd::Bundle::main().infoString(fnd::kBundleShortVersionKey)));
  // Read last so that it wins: a plain "1" with a versioned "0" ends false, and a plain "0" with a
  // versioned "1" ends true. A missing or different value keeps what the plain form decided.
  if (versioned == "1") flag = true;
  if (versioned == "0") flag = false;
}

}  // namespace

QVSplashViewController::QVSplashViewController() {
  setNavigationBarHidden(true);
  setSupportGestruePop(false);
}

QVSplashViewController::~QVSplashViewController() = default;

std::optional<std::string> QVSplashViewController::launchImageNameForScreenHeight(double height) {
  if (height == 480) return "Default";
  if (height == 568) return "Default_568h";
  if (height == 667) return "Default_6";
  if (height == 736) return "Default_6p";
  return std::nullopt;
}

void QVSplashViewController::decideSplash(bool& showSplash, bool& showNetwork, bool& showSelf) {
  // "showSplash": only "1" counts; its versioned form turns it on or off.
  splashApplyParameter("showSplash", true, showSplash);
  // With the splash off, the other two flags keep the values they came in with. For a new screen
  // these are false, so handOver goes straight to the main tabs.
  if (!showSplash) return;
  // "showSelf": "1" the ad network, "0" the own image; the versioned form after it.
  bool network = showNetwork;
  auto& kit = kits::OnlineConfigKit::shared();
  const std::string version = fnd::Bundle::main().infoString(fnd::kBundleShortVersionKey);
  // The plain name comes first and the versioned one second, so the later match overrides. With
  // "showSelf" = "1" and the versioned form "0", the first pass picks the network and the second
  // switches to the own image. If neither holds "1" or "0", both flags stay unchanged.
  for (const std::string& name : {std::string("showSelf"), fnd::format("showSelf_%@", version)}) {
    auto value = kit.getConfigParams(name);
    if (value == "1") network = true, showSelf = false;
    if (value == "0") network = false, showSelf = true;
  }
  showNetwork = network;
}

const std::shared_ptr<QVTImageView>& QVSplashViewController::splashAdImageView() {
  // Made on first use and kept, so the launch image set in viewDidLoad and the ad image loaded
  // later share one full-screen view.
  if (!splashAdImageView_) {
    splashAdImageView_ = std::make_shared<QVTImageView>(ui::Screen::main().bounds());
    splashAdImageView_->setContentMode(ui::ContentMode::ScaleAspectFill);
    splashAdImageView_->setNeedReset(false);
  }
  return splashAdImageView_;
}

void QVSplashViewController::checkShouldShowSplash() { decideSplash(showSplash_, showGDTSplashAd_, showSelfSplashAd_); }

// ---- Appearance ----

void QVSplashViewController::viewDidLoad() {
  QVRXBaseViewController::viewDidLoad();
  QVDataHelper::getInstance()->refreshSplashInfo();
  // A height outside the table leaves the view without an image; it is still added below, ready
  // for the own splash image.
  if (auto name = launchImageNameForScreenHeight(ui::Screen::main().bounds().height()))
    splashAdImageView()->setImage(ui::Image::imageNamed(*name));
  // The flags are settled here, ahead of the delayed handOver that reads them. Parameters that
  // change afterwards have no effect unless this is called again.
  checkShouldShowSplash();
  view()->addSubview(splashAdImageView());
}

void QVSplashViewController::viewWillAppear(bool animated) {
  QVRXBaseViewController::viewWillAppear(animated);
  ui::Application::shared().setStatusBarHidden(true);
}

void QVSplashViewController::viewWillDisappear(bool animated) {
  QVRXBaseViewController::viewWillDisappear(animated);
  ui::Application::shared().setStatusBarHidden(false);
}

void QVSplashViewController::viewDidAppear(bool animated) {
  // The block holds the screen until it runs.
  auto self = std::static_pointer_cast<QVSplashViewController>(shared_from_this());
  fnd::dispatchAfter(kHandOverDelay, fnd::mainQueue(), [self] { self->handOver(); });
  QVUnreadCounters::getInstance()->refreshMyselfPersonInfoWithSuccessBlockFailureBlock([] {}, [] {});
  preloadTimelineRequest();
  recordStatIdWithObject(splashAdItem_);
  QVRXBaseViewController::viewDidAppear(animated);
}

void QVSplashViewController::addGlobalNotification() {
  QVRXBaseViewController::addGlobalNotification();
  splashObserver_ = fnd::NotificationCenter::defaultCenter().observe(kQVSplashAdNotification, this,
                                                                     &QVSplashViewController::reSetsplashAdItem);
}

void QVSplashViewController::reSetsplashAdItem(const fnd::Notification& n) {
  // An object of another type, or none, is ignored and the item already held stays. The last item
  // stored before handOver runs is the one it shows.
  if (auto item = fnd::objectCast<QVSplashAdItem>(n.object)) splashAdItem_ = item;
}

void QVSplashViewController::cancelAppRequests() {
  if (timelineRequestModel_) timelineRequestModel_->clearDelegateAndCancel();
  QVRXBaseViewController::cancelAppRequests();
}

void QVSplashViewController::adjustTopShadowImageView() { topShadowImageView()->setHidden(true); }

// ---- The timeline preload ----

void QVSplashViewController::preloadTimelineRequest() {
  if (!timelineRequestModel_) {
    timelineRequestModel_ = std::make_shared<WSQVTimelinePostRequestModel>();
    timelineRequestModel_->setDisplayErrorInfo(false);
  }
  // Prepared before url() is read for the cache check below. This happens for signed-out users
  // too, although they load nothing.
  timelineRequestModel_->prepareSettingsWithCachePolicy(NQCachePolicyOnlyIfNotCached);
  if (!QVLoginManager::getInstance()->isLoggedIn()) return;
  // A cached reply is enough, so the request is sent only when there is none for this address.
  if (NQDownloadCacheVyTools::cachedFileDidExistWithURL(timelineRequestModel_->url())) return;
  timelineRequestModel_->loadWithCachePolicyIsLoadingMore(NQCachePolicyOnlyIfNotCached, false);
}

// ---- The hand-over ----

void QVSplashViewController::handOver() {
  if (!showSelfSplashAd_) {
    dismissAndShowMainTabViewController();
  } else {
    reloadsplashAdImageView(splashAdItem_);
  }
}

void QVSplashViewController::reloadsplashAdImageView(const std::shared_ptr<QVSplashAdItem>& item) {
  splashAdItem_ = item;
  // An absent item, an absent address and an empty address are treated alike: there is nothing to
  // show, so the main tabs open at once.
  if (!item || !item->imageURL() || item->imageURL()->empty()) {
    dismissAndShowMainTabViewController();
    return;
  }
  const auto& image = splashAdImageView();
  if (NQDownloadCacheVyTools::cachedFileDidExistWithURLString(*item->imageURL())) {
    image->loadLocalImageWithImageUrl(item->imageURL());
  } else {
    image->loadImageWithImageUrl(item->imageURL());
  }
  // Zero seconds means no display time, so the animation is skipped and the push itself is
  // animated.
  if (item->showSeconds() != 0) {
    dismissAnimation();
  } else {
    dismissAndShowMainTabViewController();
  }
}

void QVSplashViewController::dismissAnimation() {
  const auto& image = splashAdImageView();
  const double seconds = splashAdItem_ ? splashAdItem_->showSeconds() : 0;
  // The growth multiplies the current transform: from the identity it ends at 1.06, while a second
  // run on the same view would end at 1.06 * 1.06 = 1.1236. The block holds the image view itself,
  // and the main tabs are pushed only from the completion.
  ui::View::animate(
      seconds, [image] { image->setTransform(image->transform().scaled(kSplashGrowth, kSplashGrowth)); },
      fnd::guard(this,
                 [](QVSplashViewController& self, bool) { self.dismissAndShowMainTabViewControllerAnimate(false); }));
}

void QVSplashViewController::dismissAndShowMainTabViewController() { dismissAndShowMainTabViewControllerAnimate(true); }

void QVSplashViewController::dismissAndShowMainTabViewControllerAnimate(bool animated) {
  // One main tab screen, pushed once, whatever calls this again.
  if (handedOver_) return;
  // Set before the tab screen is made and pushed, so a call arriving during those steps already
  // returns above.
  handedOver_ = true;
  auto tabs = QVMainTabViewController::make();
  // The delegate gets the new tab screen before the push, so it is already known there when the
  // push begins.
  AppDelegate::sharedAppDelegate()->setMainTabViewController(tabs);
  if (auto nav = navigationController()) nav->pushViewController(tabs, animated);
}
