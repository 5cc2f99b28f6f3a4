/*
 * Hosts a web view for one address and acts as its delegate. viewDidLoad creates the web view,
 * sets the delegate and starts the first load; the delegate methods then decide whether a request
 * may go on, update the title after success, or cover the page with a tappable empty view after
 * failure. Loads are also started by the refresh item, by a tap on the empty view and by the
 * application becoming active. The progress HUD is shared by these paths: the loading methods show
 * it, and finishing, failing or leaving the screen dismisses it.
 */
#include "Class/Controllers/Account/JXEmbedURLViewController.h"

#include <cstdio>
#include <mutex>

#include "Class/Controllers/Account/JXEmbedUrlEmptyView.h"
#include "Class/Controllers/RUXI-Common/HJActionSheet.h"
#include "Class/Controllers/RUXI-Common/UIAlertView+RUXI.h"
#include "Platform/Foundation/Dispatch.h"
#include "Platform/Foundation/Format.h"
#include "Platform/Foundation/Guard.h"
#include "Platform/Foundation/Localization.h"
#include "Platform/Foundation/Strings.h"
#include "Platform/Foundation/URL.h"
#include "Platform/Net/NetworkReachabilityManager.h"
#include "Platform/UI/Application.h"
#include "Platform/UI/BarButtonItem.h"
#include "Platform/UI/Color.h"
#include "Platform/UI/NavigationController.h"
#include "Platform/UI/ProgressHUD.h"
#include "Platform/UI/Screen.h"
#include "Platform/UI/ScrollView.h"
#include "QVCore/VyCore/Core/Categories/NSObject+Tools.h"

namespace {

constexpr double kJXEmbedCloseDelay = 0.5;
// Taken off the screen height when the page does not run under the bars: a 480-point screen leaves
// 416 for the web view.
constexpr double kJXEmbedBarsHeight = 64;
constexpr double kJXEmbedNavigationBarHeight = 44;

// Query keys whose values are secrets (tokens, codes, the session token "p"):
// written to the console as "<redacted>".
bool jxEmbedSecretQueryKey(const std::string& key) {
  // Lower-casing makes "Access_Token" match "token". The short names must match whole, since a
  // substring test for "p" would also hide "page" or "type".
  const std::string k = fnd::toLower(key);
  return k.find("token") != std::string::npos || k.find("secret") != std::string::npos ||
         k.find("password") != std::string::npos || k.find("session") != std::string::npos || k == "code" ||
         k == "ticket" || k == "sid" || k == "key" || k == "p";
}

// The text with the values of secret query pairs replaced.
std::string jxEmbedRedactedQuery(const std::string& query) {
  std::vector<std::string> pieces;
  for (const std::string& piece : fnd::split(query, "&")) {
    const size_t eq = piece.find('=');
    const std::string key = piece.substr(0, eq);
    // The key is decoded for the test only, so "%74oken" counts as "token" but is written as it
    // came. "a=1&token=xyz&flag" becomes "a=1&token=<redacted>&flag".
    if (eq != std::string::npos && jxEmbedSecretQueryKey(fnd::percentDecode(key).value_or(key))) {
      pieces.push_back(key + "=<redacted>");
    } else {
      pieces.push_back(piece);
    }
  }
  return fnd::join(pieces, "&");
}

// The action sheet names its action by a selector string, so the string must be tied to a method
// before a sheet is used; the constructor sees to that, and call_once keeps later screens from
// registering again. A receiver of another class is ignored, and a call without arguments passes
// an empty value.
void registerJXEmbedSelectors() {
  static std::once_flag once;
  std::call_once(once, [] {
    const std::string cls(JXEmbedURLViewController::staticClassName());
    NSObjectTools::registerSelector(cls, "refreshWithInfo:", [](fnd::Object& receiver, const fnd::Array& args) {
      if (auto* page = dynamic_cast<JXEmbedURLViewController*>(&receiver))
        page->refreshWithInfo(args.empty() ? fnd::Value() : args.front());
      return fnd::Value();
    });
    NSObjectTools::registerSelector(cls, "shareWithInfo:", [](fnd::Object& receiver, const fnd::Array& args) {
      if (auto* page = dynamic_cast<JXEmbedURLViewController*>(&receiver))
        page->shareWithInfo(args.empty() ? fnd::Value() : args.front());
      return fnd::Value();
    });
  });
}

}  // namespace

std::shared_ptr<JXEmbedURLViewController> JXEmbedURLViewController::viewControllerWithURLString(
    const std::string& urlString) {
  return std::make_shared<JXEmbedURLViewController>(urlString);
}

// embedURL_ is declared before urlString_, so the copy is made before the string is moved away.
// Swapping the two members in the class would make the copy read a moved-from string.
JXEmbedURLViewController::JXEmbedURLViewController(std::string urlString)
    : embedURL_(urlString), urlString_(std::move(urlString)) {
  registerJXEmbedSelectors();
  // A virtual call from a constructor does not reach a derived class's override, so the call is
  // qualified to say which version runs.
  JXEmbedURLViewController::initSettings();
}

JXEmbedURLViewController::~JXEmbedURLViewController() {
  // webView() hands out shared ownership, so the web view can outlive this screen and must not
  // keep it as its delegate.
  if (webView_) webView_->setDelegate(nullptr);
}

void JXEmbedURLViewController::initSettings() {
  JXBaseTableViewController::initSettings();
  setTableSpinnerHidden(true);
}

// The view is kept after it is taken off the screen and serves later failures too; its size stays
// the one measured on first use.
const std::shared_ptr<JXEmbedUrlEmptyView>& JXEmbedURLViewController::emptyView() {
  if (!emptyView_) {
    const ui::Size size = view()->bounds().size;
    emptyView_ = HJView::make<JXEmbedUrlEmptyView>({0, 0, size.width, size.height});
  }
  return emptyView_;
}

void JXEmbedURLViewController::viewDidLoad() {
  JXBaseTableViewController::viewDidLoad();
  if (!webView_) {
    const ui::Rect screen = ui::Screen::main().bounds();
    auto nav = navigationController();
    if (nav && !nav->isNavigationBarHidden() && view()->bounds().height() >= screen.height()) {
      // The screen's view runs under the status and navigation bars: the page
      // fills it and starts below them.
      webView_ = std::make_shared<web::WebView>(ui::Rect{0, 0, screen.width(), view()->bounds().height()});
      // With a 20-point status bar, top is 64. The inset reserves that space and the offset of -64
      // scrolls the page so that its first line starts just below the bars.
      const double top = ui::Application::shared().statusBarHeight() + kJXEmbedNavigationBarHeight;
      webView_->scrollView().setContentInset({top, 0, 0, 0});
      webView_->scrollView().setContentOffset({0, -top});
    } else {
      webView_ = std::make_shared<web::WebView>(ui::Rect{0, 0, screen.width(), screen.height() - kJXEmbedBarsHeight});
    }
    webView_->setOpaque(false);
    webView_->setBackgroundColor(ui::Color::clearColor());
    view()->addSubview(webView_);
    // Set before the first load below, so that the link policy is asked about that request too.
    // shared_from_this() needs the screen to be owned by a shared_ptr.
    webView_->setDelegate(std::dynamic_pointer_cast<JXEmbedURLViewController>(shared_from_this()));
  }
  if (net::NetworkReachabilityManager::sharedManager()->networkReachabilityStatus() ==
      net::NetworkReachabilityStatus::NotReachable) {
    // The message does not stop the load; it is still tried, and a failure leads to the empty
    // view.
    UIAlertViewRUXI::postAlertWithMessage("当前网络不可用");
  }
  loadEmbedURLFresh();
  setLeftBarButtonItem(std::make_shared<ui::BarButtonItem>(
                           "取消", ui::BarButtonItemStyle::Plain, nullptr,
                           "cancelButtonPressed:", fnd::guard(this, &JXEmbedURLViewController::cancelButtonPressed)),
                       false);
}

void JXEmbedURLViewController::loadEmbedURLFresh() {
  if (!webView_) return;
  ui::ProgressHUD::show();
  webView_->loadRequest(
      net::URLRequest(embedURL_, net::URLRequestCachePolicy::ReloadIgnoringLocalCacheData, kLoadTimeout));
}

void JXEmbedURLViewController::updateNavigationBar(bool animated) {
  JXBaseTableViewController::updateNavigationBar(animated);
  // The title is empty until a load has finished, so the localized text stands in until then and
  // for pages without a title.
  setNaviTitle(webPageTitle_.empty() ? fnd::localizedString("GGGuide") : webPageTitle_);
  setRightBarButtonItem(
      std::make_shared<ui::BarButtonItem>(
          "更多", ui::BarButtonItemStyle::Plain, nullptr, "moreButtonClick",
          fnd::guard(this, [](JXEmbedURLViewController& self, const fnd::ObjectRef&) { self.moreButtonClick(); })),
      animated);
  // The cancel button stays on the left once the page has made it.
  if (webView_)
    setLeftBarButtonItem(std::make_shared<ui::BarButtonItem>(
                             "取消", ui::BarButtonItemStyle::Plain, nullptr,
                             "cancelButtonPressed:", fnd::guard(this, &JXEmbedURLViewController::cancelButtonPressed)),
                         false);
}

void JXEmbedURLViewController::addGlobalNotification() {
  JXBaseTableViewController::addGlobalNotification();
  // The token is kept in a member for as long as the observation is needed. The handler calls the
  // virtual reloadWebView, so a derived class's version runs.
  activeObserver_ = fnd::NotificationCenter::defaultCenter().observe(
      fnd::kApplicationDidBecomeActiveNotification,
      fnd::guard(this, [](JXEmbedURLViewController& self, const fnd::Notification&) { self.reloadWebView(); }));
}

void JXEmbedURLViewController::viewWillDisappear(bool animated) {
  // A load may still be running when the user leaves, and its HUD would otherwise stay over the
  // next screen.
  ui::ProgressHUD::dismiss();
  JXBaseTableViewController::viewWillDisappear(animated);
}

void JXEmbedURLViewController::reloadWebView() {
  if (!webView_) return;
  ui::ProgressHUD::show();
  // With a request in place the web view repeats its own page, which may no longer be embedURL_
  // after the user followed links; without one, the load starts from embedURL_.
  if (webView_->request()) {
    webView_->reload();
  } else {
    loadEmbedURLFresh();
  }
}

// Goes back to embedURL_ wherever the user has navigated since. The info value is ignored, and the
// empty view goes before the outcome is known; a new failure adds it again.
void JXEmbedURLViewController::refreshWithInfo(const fnd::Value&) {
  if (!webView_) return;
  if (emptyView_) emptyView_->removeFromSuperview();
  webView_->loadRequest(net::URLRequest(embedURL_));
}

void JXEmbedURLViewController::moreButtonClick() {
  // The item's selector string must match the one given in registerJXEmbedSelectors, and this
  // screen is the sheet's delegate. The sheet is shown in the navigation controller's view when
  // there is one, so it can cover the bar as well.
  moreSheet_ = HJActionSheet::create("", {std::make_shared<HJActionSheetItem>("刷新", "refreshWithInfo:"),
                                          HJActionSheetItem::cancelActionSheetItem()});
  moreSheet_->setFwDelegate(shared_from_this());
  auto nav = navigationController();
  moreSheet_->showInView(nav ? *nav->view() : *view());
}

void JXEmbedURLViewController::cancelButtonPressed(const fnd::ObjectRef&) { closeScreen(); }

void JXEmbedURLViewController::closeScreen() {
  // The order matters: a screen pushed inside a presented navigation controller closes that whole
  // controller, and popping is left for the case where nothing was presented.
  auto nav = navigationController();
  if (nav && nav->presentingViewController()) {
    nav->dismissViewController(true);
  } else if (presentingViewController()) {
    dismissViewController(true);
  } else if (nav) {
    nav->popViewController(true);
  }
}

bool JXEmbedURLViewController::webViewShouldStartLoadWithRequestNavigationType(web::WebView&,
                                                                               const net::URLRequest& request,
                                                                               web::WebViewNavigationType) {
  const std::string& url = request.url();
  // An address that does not parse gives empty parts, so it keeps no share texts and cannot match
  // "share"; the "closesmartview" test still works because it reads the raw address.
  auto parsed = fnd::URL::parse(url);
  const std::string scheme = parsed ? parsed->scheme() : "";
  const std::string query = parsed ? parsed->query() : "";
  const std::string path = parsed ? parsed->path() : "";
  // The address itself is written without its query, which may carry secrets.
  const std::string line = fnd::format("%@,\n%@,\n%@,\n%@,\n%@,", scheme, url.substr(0, url.find('?')),
                                       jxEmbedRedactedQuery(query), path, std::string());
  std::fprintf(stderr, "%s\n", line.c_str());
  for (const std::string& piece : fnd::split(query, "&")) {
    auto parts = fnd::split(piece, "=");
    if (parts.size() < 2) continue;
    // Stored before the checks below, so a share link that is then refused still leaves its texts
    // here. A value that does not decode is kept as written, and texts from an earlier request
    // stay until a new one replaces them.
    if (parts[0] == "shareTitle") shareTitle_ = fnd::percentDecode(parts[1]).value_or(parts[1]);
    if (parts[0] == "shareDesc") shareDesc_ = fnd::percentDecode(parts[1]).value_or(parts[1]);
  }
  // Looks at the path alone: "/share/1" is refused, while "/page?from=share" loads. Being first,
  // it also wins over "closesmartview", so an address with both does not close the screen.
  if (path.find("share") != std::string::npos) return false;
  if (url.find("closesmartview") != std::string::npos) {
    // Goes through the virtual cancelButtonPressed, so a derived class closes in its own way; the
    // guard makes the delayed call do nothing if the screen is gone by then.
    fnd::dispatchAfter(kJXEmbedCloseDelay, fnd::mainQueue(),
                       fnd::guard(this, [](JXEmbedURLViewController& self) { self.cancelButtonPressed(nullptr); }));
    return false;
  }
  return true;
}

void JXEmbedURLViewController::webViewDidFinishLoad(web::WebView& webView) {
  ui::ProgressHUD::dismiss();
  if (emptyView_) emptyView_->removeFromSuperview();
  // Stored first because updateNavigationBar reads it for the title.
  webPageTitle_ = webView.documentTitle();
  updateNavigationBar(false);
}

void JXEmbedURLViewController::webViewDidFailLoadWithError(web::WebView&, const fnd::ErrorRef&) {
  ui::ProgressHUD::dismiss();
  auto empty = emptyView();
  // The block is held by a view this screen owns, so it goes through the guard instead of holding
  // the screen strongly, which would form a cycle. It removes the empty view before loading, so
  // the page is visible during the new attempt.
  empty->setViewPressedBlock(fnd::guard(this, [](JXEmbedURLViewController& self) {
    if (self.emptyView_) self.emptyView_->removeFromSuperview();
    self.loadEmbedURLFresh();
  }));
  view()->addSubview(empty);
}
