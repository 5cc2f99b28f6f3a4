/*
 * Runs a WeChat sign-in in two steps and reads the profile of the person signed in. The WeChat app
 * first returns a code, which counts only if it carries the text in pendingState_; the code is
 * then traded over HTTP for tokens, and that reply counts only if its number still equals
 * exchange_. A new sign-in changes both, so late answers to an earlier attempt fall away. Tokens
 * are written to the keychain before the success block runs, and the blocks and token fields live
 * in the shared base class.
 */
#include "Class/Controllers/Account/WeChatEngine.h"

#include "Class/Controllers/Account/QVSocialRequests.h"
#include "Class/Controllers/Account/QVSocialSettings.h"
#include "Class/Controllers/RUXI-Common/UIAlertView+RUXI.h"
#include "Class/RUXI-Common/Items/ItemReads.h"
#include "Class/RUXI-network/NQ/NQHTTPRequest.h"
#include "Platform/Foundation/Crypto.h"
#include "Platform/Foundation/Format.h"
#include "Platform/Foundation/ResetHooks.h"
#include "Platform/Foundation/URL.h"
#include "QVCore/VyCore/Core/LOG.h"
#include "QVCore/VyCore/Core/QVJSONWare.h"

namespace {

constexpr const char* kWeChatOpenIDKey = "WeChatOpenID";
constexpr const char* kWeChatAccessTokenKey = "WeChatAccessToken";
constexpr const char* kWeChatRefreshTokenKey = "WeChatRefreshToken";

}  // namespace

WeChatEngine::WeChatEngine() : QVSocialEngine({kWeChatOpenIDKey, kWeChatAccessTokenKey, kWeChatRefreshTokenKey}) {}

std::shared_ptr<WeChatEngine> WeChatEngine::getInstance() {
  static const auto instance = std::make_shared<WeChatEngine>();
  return instance;
}

std::string WeChatEngine::urlSchemeString() const { return "WX_" + QVSocialSettings::weChatAppId(); }

// ---- Keychain ----

void WeChatEngine::saveAuthorizeDataToKeychain() { saveTokensToKeychain(); }

void WeChatEngine::readAuthorizeDataFromKeychain() { readTokensFromKeychain(); }

void WeChatEngine::deleteAuthorizeDataInKeychain() { deleteTokensInKeychain(); }

bool WeChatEngine::isLoggedIn() {
  readAuthorizeDataFromKeychain();
  return hasIdAndAccessToken() && QVSocialRequests::hasText(refreshToken_);
}

void WeChatEngine::logOut() {
  accountId_.reset();
  accessToken_.reset();
  deleteAuthorizeDataInKeychain();
}

bool WeChatEngine::handleOpenURL(const std::string& url) { return kits::WeChatKit::handleOpenURL(url, this); }

// ---- Sign-in ----

void WeChatEngine::logInWithSuccessBlockFailureBlock(Block success, Block failure) {
  // The old tokens go before anything is asked, so a failed attempt leaves the person signed out,
  // not on the earlier account.
  logOut();
  setBlocks(std::move(success), std::move(failure));
  pendingState_.clear();
  // Makes a token exchange still under way stale: if number 3 is running, exchange_ becomes 4 and
  // the reply to 3 is dropped.
  ++exchange_;
  if (kits::WeChatKit::isAppInstalled() && kits::WeChatKit::isAppSupportApi()) {
    // A state of its own for each request: an answer that does not carry it is
    // not the answer to this request.
    fnd::Bytes random = fnd::randomBytes(8);
    // Packs the eight random bytes into one number, first byte highest. Eight bytes fill the 64
    // bits exactly, so nothing is shifted out; bytes ending in 1, 2 after six zeros give 1 * 256 +
    // 2 = 258.
    uint64_t number = 0;
    for (uint8_t b : random) number = number << 8 | b;
    pendingState_ = fnd::format("%@%llu", kStatePrefix, static_cast<unsigned long long>(number));
    // The state is stored before sending because onResp compares against it. If the kit refuses to
    // send, it is cleared again, so a stray answer cannot match, and the failure block runs below.
    if (kits::WeChatKit::sendAuthRequest({kScope, pendingState_})) return;
    pendingState_.clear();
  }
  runFailureBlock();
}

void WeChatEngine::onResp(const kits::WeChatAuthResponse& response) {
  if (pendingState_.empty()) {
    // No request waits for an answer: not ours to act on.
    LOG::warn("Login", "a WeChat answer without a waiting request was ignored");
    return;
  }
  // Compared before the clearing below, which would lose the expected value. Clearing makes the
  // state good for one answer: a repeat of the same answer finds it empty and is ignored.
  const bool ours = response.state == pendingState_;
  pendingState_.clear();
  if (!ours) {
    LOG::warn("Login", "a WeChat answer without the state of the pending request was ignored");
    runFailureBlock();
    return;
  }
  if (response.errCode != kits::WeChatKit::kErrSuccess || response.code.empty()) {
    runFailureBlock();
    return;
  }
  getAccessTokenWithCode(response.code);
}

void WeChatEngine::getAccessTokenWithCode(const std::string& code) {
  // The values are encoded one by one, so a "&" or "+" inside the code or the secret cannot split
  // or change the query.
  const std::string address = fnd::format(
      "%@?appid=%@&secret=%@&code=%@&grant_type=%@", QVSocialSettings::weChatAPIOrigin() + kAccessTokenPath,
      fnd::percentEncode(QVSocialSettings::weChatAppId()), fnd::percentEncode(QVSocialSettings::weChatAppSecret()),
      fnd::percentEncode(code), "authorization_code");
  // Both callbacks carry this number by value, and exchangeDidFinish compares it with the newest
  // one.
  const uint64_t exchange = ++exchange_;
  auto url = fnd::URL::parse(address);
  if (!url) {
    // An address that cannot be parsed ends like a failed request, with the toast and the failure
    // block.
    exchangeDidFinish(exchange, std::nullopt);
    return;
  }
  // The HTTP client reads the endpoint on its network thread; the reply comes
  // back to the main queue.
  auto request = NQHTTPRequest::requestWithURL(*url);
  QVSocialRequests::prepareRequest(*request);
  request->setTimeOutSeconds(kExchangeTimeout);
  // The request holds its completion block, so a strong reference inside that block would keep the
  // request alive in a cycle.
  std::weak_ptr<NQHTTPRequest> weakRequest = request;
  request->setCompletionBlock([weakRequest, exchange] {
    auto finished = weakRequest.lock();
    std::optional<fnd::Bytes> data;
    // A status other than 200 leaves data empty and is handled as if no reply had come.
    if (finished && finished->responseStatusCode() == 200) {
      if (auto body = finished->responseData()) data = *body;
    }
    WeChatEngine::getInstance()->exchangeDidFinish(exchange, data);
  });
  request->setFailedBlock([exchange] { WeChatEngine::getInstance()->exchangeDidFinish(exchange, std::nullopt); });
  exchangeRequest_ = request;
  request->startAsynchronous();
}

void WeChatEngine::exchangeDidFinish(uint64_t exchange, const std::optional<fnd::Bytes>& data) {
  // A stale reply must stop here, before the toast, the tokens and the blocks, which by now belong
  // to a newer attempt.
  if (exchange != exchange_) return;
  exchangeRequest_.reset();
  // Nothing came back, or nothing WeChat answers: the sign-in cannot go on, and the person is told so as the
  // other sign-ins tell a network failure (the callers' failure steps show nothing of their own).
  auto unreadable = [this] {
    UIAlertViewRUXI::postAlertWithMessage(kExchangeFailedText);
    runFailureBlock();
  };
  if (!data) return unreadable();
  fnd::Value reply = QVJSONWare::objectFromJSONData(*data);
  const fnd::Dictionary* d = reply.dictPtr();
  if (!d) return unreadable();
  // The presence of the key decides, whatever its value. This is a readable refusal by WeChat, so
  // it skips the network toast.
  if (d->contains("errcode")) {
    runFailureBlock();
    return;
  }
  auto token = items::stringForKey(*d, "access_token");
  auto openID = items::stringForKey(*d, "openid");
  // Checked before any field is set, so a reply lacking either value leaves the fields as they
  // were.
  if (!QVSocialRequests::hasText(token) || !QVSocialRequests::hasText(openID)) return unreadable();
  accessToken_ = token;
  accountId_ = openID;
  refreshToken_ = items::stringForKey(*d, "refresh_token");
  // Saved before reporting, because a success block may call isLoggedIn, which reloads the fields
  // from the keychain.
  saveAuthorizeDataToKeychain();
  runSuccessBlock();
}

// ---- Profile ----

void WeChatEngine::getUserInfoWithSuccessBlockFailureBlock(Block success, Block failure) {
  setBlocks(std::move(success), std::move(failure));
  // Also guards the two dereferences below, which need both values to be present.
  if (!hasIdAndAccessToken()) return;
  readUserInfo(fnd::format("%@?access_token=%@&openid=%@", QVSocialSettings::weChatAPIOrigin() + kUserInfoPath,
                           fnd::percentEncode(*accessToken_), fnd::percentEncode(*accountId_)),
               kUserInfoPath);
}

void WeChatEngine::resetForTesting() {
  // Cancelled before it is released; the raised number below also voids a reply that is already on
  // its way.
  if (exchangeRequest_) exchangeRequest_->clearDelegatesAndCancel();
  exchangeRequest_.reset();
  forgetBlocksAndTokens();
  pendingState_.clear();
  ++exchange_;
}

RUXI_RESET_HOOK(WeChatEngine, 10) { WeChatEngine::getInstance()->resetForTesting(); }
