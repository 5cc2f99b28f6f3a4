/*
 * Shows one address in a web view and keeps the shared progress indicator in step with its
 * loading. viewDidLoad builds the view and starts the first load; later appearances, activation
 * and the binding notification all go through reloadWebView. The web view answers through the
 * delegate methods, which filter links, take the indicator down and set the title.
 * viewWillDisappear_ ties these together: while it is set, reloads are skipped and a failed load
 * leaves the indicator alone.
 */
#include "Class/Controllers/RUXI-Common/QVEmbedURLViewController.h"

#include <cstdlib>

#include "Class/Controllers/RUXI-Common/UIAlertView+RUXI.h"
#include "Class/RUXI-network/WebServicesCore/Ru_Reachability_rx.h"
#include "Platform/Foundation/Dispatch.h"
#include "Platform/Foundation/Guard.h"
#include "Platform/Foundation/Localization.h"
#include "Platform/Foundation/URL.h"
#include "Platform/UI/Application.h"
#include "Platform/UI/Color.h"
#include "Platform/UI/BarButtonItem.h"
#include "Platform/UI/NavigationController.h"
#include "Platform/UI/NavigationItem.h"
#include "Platform/UI/ProgressHUD.h"
#include "Platform/UI/Screen.h"
#include "Platform/UI/ScrollView.h"
#include "QVCore/VyCore/Core/Categories/UIBarButtonItem+QVTheme.h"
#include "QVCore/VyCore/Core/Categories/UIDevice+FWAdditions.h"

namespace {

constexpr double kCloseDelay = 0.5;
constexpr double kNavigationBarHeight = 44;

}  // namespace

QVEmbedURLViewController::QVEmbedURLViewController(std::string urlString) : embedURL_(std::move(urlString)) {}

QVEmbedURLViewController::~QVEmbedURLViewController() {
  // webView() hands out shared ownership, so the web view can outlive this controller and must not
  // keep it as its delegate.
  if (webView_) webView_->setDelegate(nullptr);
}

void QVEmbedURLViewController::showProgressIndicator() {
  // Touches are switched on again here because a failed load may have switched them off on the
  // shared indicator.
  ui::ProgressHUD::shared()->setUserInteractionEnabled(true);
  ui::ProgressHUD::show();
}

void QVEmbedURLViewController::hideProgressIndicator() {
  ui::ProgressHUD::dismiss();
  ui::ProgressHUD::shared()->setUserInteractionEnabled(true);
}

std::string QVEmbedURLViewController::appStoreHost() {
  const char* setting = std::getenv("RUXI_APP_STORE_HOST");
  // An empty setting counts as unset. It would otherwise be found in every address by the link
  // policy, and no page would load inside.
  return setting && *setting ? setting : "apps.example";
}

void QVEmbedURLViewController::viewDidLoad() {
  QVRXBaseViewController::viewDidLoad();
  if (!webView_) {
    webView_ = std::make_shared<web::WebView>(
        ui::Rect(0, 0, ui::Screen::main().bounds().width(), UIDeviceFWAdditions::commonTableViewHeight()));
    webView_->setOpaque(false);
    webView_->setBackgroundColor(ui::Color::clearColor());
    view()->addSubview(webView_);
    // Set before the first load below, so that the link policy is asked about that load too.
    webView_->setDelegate(std::static_pointer_cast<QVEmbedURLViewController>(shared_from_this()));
    // The page starts below the status and navigation bars and scrolls under them.
    auto nav = navigationController();
    if (nav && !nav->isNavigationBarHidden()) {
      // A status bar of 20 gives 20 + 44 = 64: the inset reserves that space and the offset of -64
      // puts the top of the page just below the bars.
      const double top = ui::Application::shared().statusBarHeight() + kNavigationBarHeight;
      webView_->scrollView().setContentInset({top, 0, 0, 0});
      webView_->scrollView().setContentOffset({0, -top});
    }
  }
  if (Ru_Reachability_rx::isReachable()) {
    // Without an address neither the load nor the indicator starts.
    if (!embedURL_.empty()) loadEmbedURL();
  } else {
    UIAlertViewRUXI::postAlertWithMessage("网络连接超时\n请稍后重试");
  }
  navigationItem()->setLeftBarButtonItem(UIBarButtonItemQVTheme::backButtonItemWithTargetAction(
      {nullptr, "cancelButtonPressed:", fnd::guard(this, &QVEmbedURLViewController::cancelButtonPressed)}));
}

void QVEmbedURLViewController::loadEmbedURL() {
  showProgressIndicator();
  webView_->loadRequest(net::URLRequest(embedURL_));
}

void QVEmbedURLViewController::viewDidAppear(bool animated) {
  // Read before the base call, which may change the answer.
  const bool first = isFirstDisplay();
  // Must be cleared before reloadWebView, which returns at once while the flag is set.
  viewWillDisappear_ = false;
  QVRXBaseViewController::viewDidAppear(animated);
  if (!first) reloadWebView();
}

void QVEmbedURLViewController::viewWillDisappear(bool animated) {
  // Raised before the indicator is taken down, so that a reload asked for from here on does not
  // bring it back.
  viewWillDisappear_ = true;
  hideProgressIndicator();
  QVRXBaseViewController::viewWillDisappear(animated);
}

void QVEmbedURLViewController::addGlobalNotification() {
  QVRXBaseViewController::addGlobalNotification();
  bindingObserver_ = fnd::NotificationCenter::defaultCenter().observe(
      kEmbedURLSinaAuthorizationSuccessNotification,
      fnd::guard(this, [](QVEmbedURLViewController& self, const fnd::Notification&) { self.reloadWebView(); }));
}

void QVEmbedURLViewController::applicationDidBecomeActive(const fnd::Notification& n) {
  QVRXBaseViewController::applicationDidBecomeActive(n);
  reloadWebView();
}

void QVEmbedURLViewController::reloadWebView() {
  if (viewWillDisappear_ || !webView_) return;
  showProgressIndicator();
  // An existing request is reloaded, which keeps a page reached through links. With no request
  // yet, for example when the host was unreachable in viewDidLoad, the address is loaded for the
  // first time.
  if (webView_->request()) {
    webView_->reload();
  } else if (!embedURL_.empty()) {
    webView_->loadRequest(net::URLRequest(embedURL_));
  }
}

void QVEmbedURLViewController::setViewControllerTitleFromWebView(web::WebView& webView) {
  const std::string& title = webView.documentTitle();
  setTitle(title.empty() ? fnd::localizedString("Ruxi") : title);
}

void QVEmbedURLViewController::cancelButtonPressed(const fnd::ObjectRef& sender) {
  // A presented screen and a pushed one leave through different base methods; the delayed close in
  // the link policy comes through here as well.
  if (isModal()) {
    QVRXBaseViewController::cancelButtonPressed(sender);
  } else {
    QVRXBaseViewController::backButtonPressed(sender);
  }
}

bool QVEmbedURLViewController::webViewShouldStartLoadWithRequestNavigationType(web::WebView&,
                                                                               const net::URLRequest& request,
                                                                               web::WebViewNavigationType) {
  const std::string& url = request.url();
  auto parsed = fnd::URL::parse(url);
  // An address that does not parse gets an empty scheme, and the text searches below still apply
  // to it.
  const std::string scheme = parsed ? parsed->scheme() : "";
  // Tested before the close marker, so an https address containing "closesmartview" opens outside
  // and does not close the screen.
  if (scheme == "itms" || scheme == "https" || url.find(appStoreHost()) != std::string::npos) {
    ui::Application::shared().openURL(url);
    return false;
  }
  if (url.find("closesmartview") != std::string::npos) {
    fnd::dispatchAfter(kCloseDelay, fnd::mainQueue(),
                       fnd::guard(this, [](QVEmbedURLViewController& self) { self.cancelButtonPressed(nullptr); }));
    return false;
  }
  return true;
}

void QVEmbedURLViewController::webViewDidFailLoadWithError(web::WebView&, const fnd::ErrorRef&) {
  // Only while the indicator shows this page's load (another screen's may have replaced it).
  if (!viewWillDisappear_ && ui::ProgressHUD::isVisible()) ui::ProgressHUD::shared()->setUserInteractionEnabled(false);
}

void QVEmbedURLViewController::webViewDidFinishLoad(web::WebView& webView) {
  hideProgressIndicator();
  setViewControllerTitleFromWebView(webView);
  // Nothing here creates a right button, hence the check; one that exists becomes usable once a
  // page has loaded.
  if (auto right = navigationItem()->rightBarButtonItem()) right->setEnabled(true);
}
