/*
 * Signs the person in to the microblog service, reads the profile and posts statuses. Sign-in goes
 * either through the microblog app, which answers in didReceiveWeiboResponse, or through a web
 * page, whose final address is taken apart in authorizeWebViewDidReceiveAuthorizeCode. Both routes
 * fill the same four values (user id, two tokens, expiry), save them to the keychain and then run
 * a stored block. The page and the screen it is shown from are held weakly, so the engine does not
 * keep either alive. Posting a status stands apart: it reloads the keychain values and leaves the
 * stored blocks alone.
 */
#include "Class/Controllers/Account/WeiboEngine.h"

#include "Class/Controllers/Account/QVWeiboURLViewController.h"
#include "Class/Controllers/Account/QVLoginManager.h"
#include "Class/Controllers/Account/QVSocialKeychain.h"
#include "Class/Controllers/Account/QVSocialRequests.h"
#include "Class/Controllers/Account/QVSocialSettings.h"
#include "Class/Controllers/RUXI-Common/JXNavigationController.h"
#include "Class/Controllers/RUXI-Common/UIAlertView+RUXI.h"
#include "Class/RUXI-network/NQ/NQFormDataRequest.h"
#include "Class/RUXI-network/NQ/NQHTTPRequest.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/Clock.h"
#include "Platform/Foundation/Format.h"
#include "Platform/Foundation/ResetHooks.h"
#include "Platform/Foundation/Strings.h"
#include "Platform/Foundation/URL.h"
#include "Platform/UI/Image.h"
#include "QVCore/VyCore/Core/LOG.h"
#include "QVCore/VyCore/Core/QVJSONWare.h"

namespace {

constexpr const char* kWeiboUserIDKey = "WeiBoUserID";
constexpr const char* kWeiboAccessTokenKey = "WeiBoAccessToken";
constexpr const char* kWeiboRefreshTokenKey = "WeiBoRefreshToken";
// Handled by this class itself, as the base class is given just the three keys above. Saving,
// reading and deleting must therefore each deal with the expiry as well.
constexpr const char* kWeiboExpireTimeKey = "WeiBoExpireTime";
constexpr const char* kWeiboLoginFailedText = "登录失败，请重试";

// Forwards the web page's reports to the engine.
class WeiboPageDelegate : public QVWeiboURLViewControllerDelegate {
 public:
  // The page argument is not needed, since the engine finds its page through sinaViewController_.
  void authorizeWebViewDidReceiveAuthorizeCode(QVWeiboURLViewController&, const std::string& url) override {
    WeiboEngine::getInstance()->authorizeWebViewDidReceiveAuthorizeCode(url);
  }
  void authorizeCanceled() override { WeiboEngine::getInstance()->authorizeCanceled(); }
};

}  // namespace

WeiboEngine::WeiboEngine() : QVSocialEngine({kWeiboUserIDKey, kWeiboAccessTokenKey, kWeiboRefreshTokenKey}) {}

std::shared_ptr<WeiboEngine> WeiboEngine::getInstance() {
  static const auto instance = std::make_shared<WeiboEngine>();
  return instance;
}

std::string WeiboEngine::urlSchemeString() const { return "WB_" + QVSocialSettings::weiboAppKey(); }

// ---- Keychain ----

void WeiboEngine::saveAuthorizeDataToKeychain() {
  saveTokensToKeychain();
  // The expiry is kept as text. expiryText here and expiryFromText in the reading method are a
  // pair, so a change of format has to be made in both.
  QVSocialKeychain::setPasswordForServiceAccount(QVSocialKeychain::expiryText(expireTime_), keychainServiceName(),
                                                 kWeiboExpireTimeKey);
}

void WeiboEngine::readAuthorizeDataFromKeychain() {
  readTokensFromKeychain();
  expireTime_ = QVSocialKeychain::expiryFromText(
      QVSocialKeychain::passwordForServiceAccount(keychainServiceName(), kWeiboExpireTimeKey));
}

void WeiboEngine::deleteAuthorizeDataInKeychain() {
  deleteTokensInKeychain();
  expireTime_ = 0;
  QVSocialKeychain::deletePasswordForServiceAccount(keychainServiceName(), kWeiboExpireTimeKey);
}

bool WeiboEngine::isLoggedIn() {
  readAuthorizeDataFromKeychain();
  // An expiry of 0 stands for "none": logging out sets it, and a kit answer without a date is
  // stored as 0 too.
  return hasIdAndAccessToken() && expireTime_ > 0;
}

void WeiboEngine::logOut() {
  accountId_.reset();
  accessToken_.reset();
  expireTime_ = 0;
  deleteAuthorizeDataInKeychain();
}

bool WeiboEngine::handleOpenURL(const std::string& url) { return kits::WeiboKit::shared().handleOpenURL(url, this); }

// ---- Sign-in ----

std::string WeiboEngine::serializeURLParamsHttpMethod(const std::string& baseURL, const Params& params,
                                                      const std::string& httpMethod) {
  // A base that already has a query is extended: "a" with k=v becomes "a?k=v", while "a?x=1"
  // becomes "a?x=1&k=v".
  const std::string separator = baseURL.find('?') == std::string::npos ? "?" : "&";
  std::vector<std::string> pairs;
  for (const auto& [key, value] : params) {
    // Pictures and raw data have no text form for an address, so they are skipped for each method.
    // The method name decides just whether the skip is logged.
    if (value.isData() || value.objectAs<ui::Image>()) {
      if (httpMethod == "GET") LOG::debug("Login", "can not use GET to upload a file");
      continue;
    }
    const std::string text = value.isString() ? value.string() : value.description();
    // Every byte but the unreserved characters is escaped: the reserved
    // characters "!*'();:@&=+$,/?%#[]" and everything not allowed in a URL.
    pairs.push_back(key + "=" + fnd::percentEncode(text));
  }
  return fnd::format("%@%@%@", baseURL, separator, fnd::join(pairs, "&"));
}

void WeiboEngine::logInWithSuccessBlockFailureBlock(Block success, Block failure) {
  // Clears the former account first, so an abandoned or failed attempt does not leave its tokens
  // behind.
  logOut();
  setBlocks(std::move(success), std::move(failure));
  auto manager = QVLoginManager::getInstance();
  kits::WeiboKit& kit = kits::WeiboKit::shared();
  const std::string redirect = QVSocialSettings::weiboRedirectURI();
  // The app route needs all three conditions. The login manager's flag is lowered at the end of
  // this method, so it covers a single attempt: with the flag raised the first sign-in may use the
  // app, and the next one opens the page unless the flag is raised again.
  if (kit.isWeiboAppInstalled() && kit.isCanSSOInWeiboApp() && manager->presentLoginView()) {
    kit.sendRequest({redirect, "all"});
  } else {
    Params params{{"response_type", fnd::Value("code")},
                  {"scope", fnd::Value("all")},
                  {"client_id", fnd::Value(QVSocialSettings::weiboAppKey())},
                  {"packagename", fnd::Value(fnd::Bundle::main().bundleIdentifier())},
                  {"redirect_uri", fnd::Value(redirect)},
                  {"key_hash", fnd::Value(QVSocialSettings::weiboKeyHash())},
                  {"display", fnd::Value("mobile")}};
    std::string address =
        serializeURLParamsHttpMethod(QVSocialSettings::weiboOAuthOrigin() + kAuthorizePath, params, "GET");
    // Held weakly, so the screen may be gone by now; the locked pointer keeps it alive until the
    // page has been presented.
    auto presenter = currentViewController_.lock();
    if (!presenter) {
      // No screen to show the page from: the sign-in cannot go on.
      LOG::warn("Login", "no screen to present the microblog authorisation page from");
      runFailureBlock();
    } else {
      auto page = std::make_shared<QVWeiboURLViewController>(address);
      // The delegate has no state of its own, so one object is made at the first need and serves
      // later pages too.
      if (!pageDelegate_) pageDelegate_ = std::make_shared<WeiboPageDelegate>();
      page->setDelegate(pageDelegate_);
      // Remembered so that the page can be closed when the answer arrives. It is a weak reference,
      // which empties by itself once the page is gone.
      sinaViewController_ = page;
      auto nav = std::make_shared<JXNavigationController>(page);
      nav->setNavigationBarHidden(false, false);
      presenter->presentViewController(nav, true);
    }
  }
  // The next attempt uses the web page unless a caller allows the app again.
  manager->setPresentLoginView(false);
}

void WeiboEngine::didReceiveWeiboResponse(const kits::WeiboAuthorizeResponse& response) {
  // The values are taken over and saved whatever the status says; the check below then decides by
  // the values, not by the status, whether the sign-in worked.
  accessToken_ = response.accessToken;
  accountId_ = response.userID;
  refreshToken_ = response.refreshToken;
  // A missing date becomes 0, which the check below treats as a failed sign-in.
  expireTime_ = response.expirationDate.value_or(0);
  saveAuthorizeDataToKeychain();
  if (hasIdAndAccessToken() && expireTime_ != 0 && QVSocialRequests::hasText(refreshToken_) && successBlock_) {
    runSuccessBlock();
    return;
  }
  if (failureBlock_) {
    // These two statuses show a toast before the failure block; with other statuses the block runs
    // without one.
    if (response.statusCode == kits::WeiboKit::kStatusAuthDeny ||
        response.statusCode == kits::WeiboKit::kStatusSentFail) {
      UIAlertViewRUXI::postAlertWithMessageAnimatedDuration(kWeiboLoginFailedText, true, 2.5);
    }
    runFailureBlock();
  }
}

void WeiboEngine::authorizeWebViewDidReceiveAuthorizeCode(const std::string& url) {
  const std::string redirect = QVSocialSettings::weiboRedirectURI();
  // The pairs after the redirect address and its "?".
  std::string query = url.size() > redirect.size() + 1 && fnd::hasPrefix(url, redirect)
                          ? url.substr(redirect.size() + 1)
                          : std::string();
  // Without this cut a fragment would stick to the last value: "uid=5#top" would yield "5#top" as
  // the user id.
  if (auto hash = query.find('#'); hash != std::string::npos) query.resize(hash);
  fnd::Dictionary values;
  for (const std::string& piece : fnd::split(query, "&")) {
    size_t eq = piece.find('=');
    // A piece without "=" is passed over. Further "=" signs stay in the value, so "k=a=b" gives
    // "a=b". A pair that cannot be decoded is left out as well.
    if (eq == std::string::npos) continue;
    auto key = fnd::percentDecode(piece.substr(0, eq));
    auto value = fnd::percentDecode(piece.substr(eq + 1));
    if (key && value) values.set(*key, fnd::Value(*value));
  }
  // Turns an empty value into a missing one, so "uid=" counts as no user id and the check below
  // has to test just for presence.
  auto text = [&](const char* key) -> OptString {
    const fnd::Value& v = values.get(key);
    return v.isString() && !v.string().empty() ? OptString(v.string()) : std::nullopt;
  };
  accessToken_ = text("access_token");
  refreshToken_ = text("refresh_token");
  accountId_ = text("uid");
  // The page sends a lifetime, while expireTime_ holds a moment: a lifetime of 3600 received at
  // 1000 is stored as 4600.
  expireTime_ = fnd::now() + std::atof(values.get("expires_in").string().c_str());
  saveAuthorizeDataToKeychain();
  if (accessToken_ && accountId_ && refreshToken_ && expireTime_ != 0) {
    // The page is closed before the block runs, so a block that presents a screen of its own does
    // not meet the page still showing.
    dismissSinaViewController();
    runSuccessBlock();
  } else if (failureBlock_) {
    dismissSinaViewController();
    runFailureBlock();
  }
}

void WeiboEngine::authorizeCanceled() { runFailureBlock(); }

void WeiboEngine::dismissSinaViewController() {
  auto page = sinaViewController_.lock();
  if (!page) return;
  // Forgotten before the dismissal, so a second call, such as one from the profile read, finds no
  // page and does nothing.
  sinaViewController_.reset();
  // Only while it is still presented (the page may have closed itself).
  auto nav = page->navigationController();
  if (nav && nav->presentingViewController()) nav->dismissViewController(true);
}

// ---- Profile ----

void WeiboEngine::getUserInfoWithSuccessBlockFailureBlock(Block success, Block failure) {
  setBlocks(std::move(success), std::move(failure));
  // Guards the dereferences of the user id and the token below.
  if (!hasIdAndAccessToken()) return;
  readUserInfo(fnd::format("%@?source=%@&uid=%@&access_token=%@", QVSocialSettings::weiboAPIOrigin() + kUserInfoPath,
                           fnd::percentEncode(QVSocialSettings::weiboAppKey()), fnd::percentEncode(*accountId_),
                           fnd::percentEncode(*accessToken_)),
               kUserInfoPath);
}

// The page (when one shows) closes before either outcome of a profile read.
void WeiboEngine::userInfoReadWillReport() { dismissSinaViewController(); }

// ---- Status ----

void WeiboEngine::sendWeiboWithTextImageNameImageUrl(const std::string& text, const OptString& imageName,
                                                     const OptString& imageUrl) {
  // Takes the token from the keychain, so a status can be posted in a run of the program in which
  // no sign-in took place.
  readAuthorizeDataFromKeychain();
  std::shared_ptr<NQFormDataRequest> request;
  // The picture name wins when both a name and an address are given. The two cases use different
  // endpoints: this one uploads the picture's bytes, the other sends just its address.
  if (imageName) {
    auto url = fnd::URL::parse(QVSocialSettings::weiboUploadOrigin() + kUploadPath);
    ui::ImageRef image = ui::Image::imageNamed(*imageName);
    // An unknown picture name or an address that cannot be parsed ends the call before a request
    // is made, and the caller is not told.
    if (!url || !image) return;
    request = NQFormDataRequest::requestWithURL(*url);
    request->addPostValueForKey(fnd::Value(QVSocialSettings::weiboAppKey()), "source");
    request->addPostValueForKey(fnd::Value(text), "status");
    std::vector<uint8_t> png = image->pngData();
    request->addDataWithFileNameAndContentTypeForKey(fnd::Bytes(png.begin(), png.end()), *imageName, "image/jpeg",
                                                     "pic");
    request->addPostValueForKey(fnd::Value("0"), "lat");
    request->addPostValueForKey(fnd::Value("0"), "long");
    request->addPostValueForKey(fnd::Value(accessToken_.value_or("")), "access_token");
  } else if (imageUrl) {
    auto url = fnd::URL::parse(QVSocialSettings::weiboAPIOrigin() + kUploadURLTextPath);
    if (!url) return;
    request = NQFormDataRequest::requestWithURL(*url);
    request->addPostValueForKey(fnd::Value(QVSocialSettings::weiboAppKey()), "source");
    request->addPostValueForKey(fnd::Value(text), "status");
    request->addPostValueForKey(fnd::Value(*imageUrl), "url");
    request->addPostValueForKey(fnd::Value("0"), "lat");
    request->addPostValueForKey(fnd::Value("0"), "long");
    request->addPostValueForKey(fnd::Value(accessToken_.value_or("")), "access_token");
  } else {
    return;
  }
  QVSocialRequests::prepareRequest(*request);
  // Neither the reply nor a failure is used; the stored blocks belong to
  // sign-in and the profile.
  std::weak_ptr<NQHTTPRequest> weakRequest = request;
  // The request holds this callback, hence the weak reference. The comparison protects a newer
  // post: if A is replaced by B and then finishes, statusRequest_ is B and stays in place.
  auto forget = [weakRequest] {
    auto engine = WeiboEngine::getInstance();
    if (weakRequest.lock() == engine->statusRequest_) engine->statusRequest_.reset();
  };
  request->setCompletionBlock(forget);
  request->setFailedBlock(forget);
  // Kept so that a reset can cancel the post. A second post replaces the reference without
  // cancelling the first request.
  statusRequest_ = request;
  request->startAsynchronous();
}

void WeiboEngine::resetForTesting() {
  // Cancelled while the reference still exists; once it is dropped, the engine has no way to reach
  // the request.
  if (statusRequest_) statusRequest_->clearDelegatesAndCancel();
  statusRequest_.reset();
  forgetBlocksAndTokens();
  currentViewController_.reset();
  sinaViewController_.reset();
  // Cleared here because the expiry belongs to this class and not to the base class, whose method
  // above forgets the blocks and tokens.
  expireTime_ = 0;
}

RUXI_RESET_HOOK(WeiboEngine, 10) { WeiboEngine::getInstance()->resetForTesting(); }
