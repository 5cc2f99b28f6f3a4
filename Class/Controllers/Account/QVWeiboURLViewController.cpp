#include "Class/Controllers/Account/QVWeiboURLViewController.h"

#include "Class/RUXI-network/WebServicesCore/WSServiceSettings.h"
#include "Platform/Foundation/URL.h"
#include "Platform/Net/CookieStorage.h"
#include "Platform/Net/HTTPCookie.h"
#include "Platform/UI/NavigationController.h"
#include "Platform/UI/ProgressHUD.h"

namespace {

// The query value of a key in an address ("" when missing or not decodable).
std::string weiboPageQueryValue(const std::string& url, const std::string& key) {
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

QVWeiboURLViewController::QVWeiboURLViewController(std::string urlString)
    : JXEmbedURLViewController(urlString), redirectURI_(weiboPageQueryValue(urlString, "redirect_uri")) {}

void QVWeiboURLViewController::viewDidLoad() {
  // Every sign-in starts signed out at the service: its cookies go before the
  // page is first asked for. Our own session's cookie stays, should the page
  // share a host with our API (the local service serves both): losing it
  // would sign the person out of our service halfway through a binding.
  if (auto target = fnd::URL::parse(urlString())) {
    auto& cookies = net::HTTPCookieStorage::shared();
    for (const auto& cookie : cookies.cookies()) {
      std::string domain = cookie->domain();
      if (!domain.empty() && domain[0] == '.') domain.erase(0, 1);
      if (domain == target->host() && !isWSSessionCookie(*cookie)) cookies.deleteCookie(cookie);
    }
  }
  JXEmbedURLViewController::viewDidLoad();
}

bool QVWeiboURLViewController::webViewShouldStartLoadWithRequestNavigationType(web::WebView&,
                                                                               const net::URLRequest& request,
                                                                               web::WebViewNavigationType) {
  const std::string& url = request.url();
  // The sign-in's answer: exactly the redirect address, with its query or none.
  const bool callback = !redirectURI_.empty() && url.compare(0, redirectURI_.size(), redirectURI_) == 0 &&
                        (url.size() == redirectURI_.size() || url[redirectURI_.size()] == '?' ||
                         url[redirectURI_.size()] == '&' || url[redirectURI_.size()] == '#');
  if (!callback) return true;
  auto keep = std::static_pointer_cast<QVWeiboURLViewController>(shared_from_this());
  if (auto delegate = delegate_.lock()) delegate->authorizeWebViewDidReceiveAuthorizeCode(*this, url);
  close();
  return false;
}

void QVWeiboURLViewController::webViewDidFinishLoad(web::WebView&) { ui::ProgressHUD::dismiss(); }

void QVWeiboURLViewController::cancelButtonPressed(const fnd::ObjectRef&) {
  if (closed_) return;
  auto keep = std::static_pointer_cast<QVWeiboURLViewController>(shared_from_this());
  if (auto delegate = delegate_.lock()) delegate->authorizeCanceled();
  close();
}

void QVWeiboURLViewController::close() {
  if (closed_) return;
  closed_ = true;
  auto nav = navigationController();
  if (nav && nav->presentingViewController()) {
    nav->dismissViewController(true);
  } else if (presentingViewController()) {
    dismissViewController(true);
  }
}
