/*
 * Shows a sign-in page and turns its final redirect into a delegate call. The constructor takes
 * the redirect address out of the authorize address; viewDidLoad then builds the labels and
 * button, installs the navigation policy, deletes the host's cookies and loads the page.
 * Navigations put to the policy go through shouldStartLoad, which reports the callback and closes
 * the screen. The callback and cancel paths share closed_, so the screen is dismissed at most
 * once.
 */
#include "Class/App/QVWeiboURLViewController.h"

#include "Class/Controllers/RUXI-Common/QVFlatButton.h"
#include "Platform/Foundation/Guard.h"
#include "Platform/Foundation/URL.h"
#include "Platform/Net/CookieStorage.h"
#include "Platform/Net/HTTPCookie.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/Color.h"
#include "Platform/UI/Font.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/NavigationController.h"
#include "Platform/UI/ProgressHUD.h"
#include "QVCore/VyCore/Core/Categories/UIView+Tools.h"
#include "QVCore/VyCore/Core/Theme/UIView+Theme.h"

namespace {

// The query value of a key in an address ("" when missing or not decodable).
std::string weiboPageQueryValue(const std::string& url, const std::string& key) {
  // The fragment is cut off before the search so it cannot end up in the last value, and the first
  // matching key wins. With key "redirect_uri", "a?x=1&redirect_uri=b%2Fc#f" gives "b/c".
  size_t start = url.find('?');
  if (start == std::string::npos) return {};
  std::string query = url.substr(start + 1);
  if (size_t hash = query.find('#'); hash != std::string::npos) query.resize(hash);
  size_t pos = 0;
  while (pos <= query.size()) {
    size_t end = query.find('&', pos);
    std::string piece = query.substr(pos, end == std::string::npos ? std::string::npos : end - pos);
    size_t eq = piece.find('=');
    if (eq != std::string::npos && piece.compare(0, eq, key) == 0 && eq == key.size()) {
      return fnd::percentDecode(piece.substr(eq + 1)).value_or("");
    }
    if (end == std::string::npos) break;
    pos = end + 1;
  }
  return {};
}

}  // namespace

QVWeiboURLViewController::QVWeiboURLViewController(std::string urlString) : urlString_(std::move(urlString)) {
  redirectURI_ = weiboPageQueryValue(urlString_, "redirect_uri");
  setTitle("微博登录");
}

bool QVWeiboURLViewController::shouldStartLoad(const std::string& url) {
  // The token callback: exactly the redirect address, with its query or none.
  const bool callback = !redirectURI_.empty() && url.compare(0, redirectURI_.size(), redirectURI_) == 0 &&
                        (url.size() == redirectURI_.size() || url[redirectURI_.size()] == '?' ||
                         url[redirectURI_.size()] == '&' || url[redirectURI_.size()] == '#');
  // The character after the prefix decides: with the redirect address "r/cb", "r/cb?code=1" is the
  // callback, while "r/cbx" loads as an ordinary page. An empty redirect address matches nothing.
  if (!callback) return true;
  // The delegate may drop its last reference to this screen during the call, so this one keeps the
  // object alive until close() has run.
  auto keep = std::static_pointer_cast<QVWeiboURLViewController>(shared_from_this());
  if (auto delegate = delegate_.lock()) delegate->authorizeWebViewDidReceiveAuthorizeCode(*this, url);
  close();
  return false;
}

void QVWeiboURLViewController::viewDidLoad() {
  QVRXBaseViewController::viewDidLoad();
  view()->setBackgroundColor(ui::Color::whiteColor());
  const double width = view()->bounds().width();
  headingLabel_ = std::make_shared<ui::Label>(RoundedRectMake(20, 100, width - 40, 30));
  headingLabel_->setFont(ui::Font::boldSystemFont(20));
  headingLabel_->setTextAlignment(ui::TextAlignment::Center);
  view()->addSubview(headingLabel_);
  detailLabel_ = std::make_shared<ui::Label>(RoundedRectMake(20, 140, width - 40, 24));
  UILabelTheme::setThemeUIType(*detailLabel_, "|Root|CommonView|LightGreyTitleLabel");
  detailLabel_->setTextAlignment(ui::TextAlignment::Center);
  view()->addSubview(detailLabel_);
  using Self = QVWeiboURLViewController;
  approveButton_ = QVFlatButton::buttonWithFrame(
      RoundedRectMake(20, 190, width - 40, 45), "授权", "|Root|Button|DefaultRedButton", nullptr, "approve",
      fnd::guard(this, [](Self& self, const fnd::ObjectRef&) { self.approveButtonPressed(); }), true);
  view()->addSubview(approveButton_);

  // A page whose screen is gone loads nothing (the guard answers false).
  page_.setNavigationPolicy(
      fnd::guard(this, [](Self& self, const std::string& url) { return self.shouldStartLoad(url); }));
  // Every authorisation starts signed out at the service.
  if (auto target = fnd::URL::parse(urlString_)) {
    auto& cookies = net::HTTPCookieStorage::shared();
    for (const auto& cookie : cookies.cookies()) {
      std::string domain = cookie->domain();
      // A cookie domain may carry a leading dot, as in ".example.com"; it is removed so that the
      // comparison with the bare host "example.com" holds.
      if (!domain.empty() && domain[0] == '.') domain.erase(0, 1);
      if (domain == target->host()) cookies.deleteCookie(cookie);
    }
  }
  ui::ProgressHUD::show();
  page_.loadURL(urlString_);
  showPage();
  ui::ProgressHUD::dismiss();
}

void QVWeiboURLViewController::showPage() {
  // The labels and the button are made together in viewDidLoad, so this one test covers them all.
  if (!headingLabel_) return;
  headingLabel_->setText(page_.heading());
  detailLabel_->setText(page_.detail());
  approveButton_->setHidden(page_.state() != kits::WebAuthorizationPage::State::Authorize);
}

void QVWeiboURLViewController::approveButtonPressed() {
  // Approving can change the page's state, so the texts and the button's visibility are read again
  // afterwards.
  page_.approve();
  showPage();
}

void QVWeiboURLViewController::cancelButtonPressed(const fnd::ObjectRef&) {
  // After the callback has closed the screen, a late press must not report a cancel as well.
  if (closed_) return;
  if (auto delegate = delegate_.lock()) delegate->authorizeCanceled();
  close();
}

void QVWeiboURLViewController::close() {
  if (closed_) return;
  // Set before dismissing, so a repeated call returns at once.
  closed_ = true;
  auto nav = navigationController();
  // When the surrounding navigation controller was presented, it is dismissed as a whole;
  // otherwise the screen is dismissed if it was presented itself.
  if (nav && nav->presentingViewController()) {
    nav->dismissViewController(true);
  } else if (presentingViewController()) {
    dismissViewController(true);
  }
}
