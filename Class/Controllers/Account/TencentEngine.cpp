/*
 * Signs a user in through Tencent's OAuth object, keeps the access token, open id and expiry in
 * memory and in the keychain, and uses them to fetch a profile, post and follow on the open
 * platform. A sign-in stores the caller's blocks and returns; one of the tencentDid callbacks
 * later decides which block runs. The HTTP calls are built by platformRequest, started by
 * tencentStart and held in requests_ until they end. The credentials are shared state:
 * platformRequest sends whatever is in memory, so setUp, isLoggedIn or a finished sign-in must
 * have filled them first.
 */
#include "Class/Controllers/Account/TencentEngine.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

#include "Class/Controllers/Account/QVSocialKeychain.h"
#include "Class/Controllers/Account/QVSocialRequests.h"
#include "Class/Controllers/Account/QVSocialSettings.h"
#include "Class/Controllers/RUXI-Common/UIAlertView+RUXI.h"
#include "Class/RUXI-Common/Items/ItemReads.h"
#include "Class/RUXI-Common/Items/QVConstantItem.h"
#include "Class/RUXI-Common/Statistics/FWStat.h"
#include "Class/RUXI-network/NQ/NQFormDataRequest.h"
#include "Class/RUXI-network/WebServicesCore/Ru_Reachability_rx.h"
#include "Class/RUXI-network/WebServicesCore/WSQVUserSettings.h"
#include "Platform/Foundation/Clock.h"
#include "Platform/Foundation/Format.h"
#include "Platform/Foundation/Guard.h"
#include "Platform/Foundation/ResetHooks.h"
#include "Platform/Foundation/URL.h"
#include "QVCore/VyCore/Core/Categories/NSString+Tools.h"
#include "QVCore/VyCore/Core/LOG.h"
#include "QVCore/VyCore/Core/QVJSONWare.h"

namespace {

// These three names are the keychain accounts under which saving, reading and deleting meet.
// Changing one would leave existing entries unread and undeleted, so a stored sign-in would be
// lost.
constexpr const char* kTencentAccessTokenKey = "TencentAccessToken";
constexpr const char* kTencentExpireTimeKey = "TencentExpireTime";
constexpr const char* kTencentOpenIDKey = "TencentOpenID";
constexpr int64_t kTencentErrorLogType = 5;

// A missing value counts as having no content, so callers can test an optional reply field in one
// step.
bool tencentHasContent(const std::optional<std::string>& s) { return s && !NSStringTools::isEmptyString(*s); }

// A reply without text becomes an empty string, so logging and the mark search in the image post
// need no separate null case.
std::string tencentReplyText(const std::shared_ptr<NQHTTPRequest>& request) {
  return request->responseString().value_or("");
}

}  // namespace

// The list is built on the first call and kept for the life of the program, so the returned
// reference stays valid. Each sign-in asks for the whole list.
const std::vector<std::string>& TencentEngine::permissions() {
  static const std::vector<std::string> list = {"get_user_info",
                                                "get_simple_userinfo",
                                                "add_album",
                                                "add_idol",
                                                "add_one_blog",
                                                "add_pic_t",
                                                "add_share",
                                                "add_topic",
                                                "check_page_fans",
                                                "del_idol",
                                                "del_t",
                                                "get_fanslist",
                                                "get_idollist",
                                                "get_info",
                                                "get_other_info",
                                                "get_repost_list",
                                                "list_album",
                                                "upload_pic",
                                                "get_vip_info",
                                                "get_vip_rich_info",
                                                "get_intimate_friends_weibo",
                                                "match_nick_tips_weibo"};
  return list;
}

// The engine is created and set up once, on first use. setUp is a separate step because it calls
// shared_from_this, which works only after make_shared has given the object an owner; a
// constructor could not do it.
std::shared_ptr<TencentEngine> TencentEngine::getInstance() {
  static const auto instance = [] {
    auto engine = std::make_shared<TencentEngine>();
    engine->setUp();
    return engine;
  }();
  return instance;
}

// The order matters: the OAuth object needs appKey_, and the keychain read hands the stored
// credentials to the OAuth object, which must therefore exist already.
void TencentEngine::setUp() {
  appKey_ = QVSocialSettings::qqAppId();
  tencentOAuth_ = kits::TencentOAuth::make(appKey_, std::static_pointer_cast<TencentEngine>(shared_from_this()));
  readAuthorizeDataFromKeychain();
  // The flag starts true when the QQ app is not installed. Sign-in callbacks change it later, and
  // its current value goes into each authorize call.
  qqSSOFailed_ = !kits::TencentOAuth::iphoneQQInstalled();
}

// ---- Keychain ----

void TencentEngine::saveAuthorizeDataToKeychain() {
  const std::string service = serviceName();
  QVSocialKeychain::setPasswordForServiceAccount(accessToken_, service, kTencentAccessTokenKey);
  // The expiry is kept as text, since the entries hold strings; expiryFromText turns it back when
  // it is read.
  QVSocialKeychain::setPasswordForServiceAccount(QVSocialKeychain::expiryText(expireTime_), service,
                                                 kTencentExpireTimeKey);
  QVSocialKeychain::setPasswordForServiceAccount(openId_, service, kTencentOpenIDKey);
}

// Replaces the in-memory credentials with the stored ones, even where an entry is missing, so
// unsaved values in the fields are overwritten.
void TencentEngine::readAuthorizeDataFromKeychain() {
  const std::string service = serviceName();
  accessToken_ = QVSocialKeychain::passwordForServiceAccount(service, kTencentAccessTokenKey);
  expireTime_ =
      QVSocialKeychain::expiryFromText(QVSocialKeychain::passwordForServiceAccount(service, kTencentExpireTimeKey));
  openId_ = QVSocialKeychain::passwordForServiceAccount(service, kTencentOpenIDKey);
  // The OAuth object judges session validity from its own copies, so the three values just read
  // are passed on to it.
  if (tencentOAuth_) {
    tencentOAuth_->setAccessToken(accessToken_);
    tencentOAuth_->setExpirationDate(expireTime_);
    tencentOAuth_->setOpenId(openId_);
  }
}

// Clears the fields and the keychain together. If only the fields were cleared, the next
// readAuthorizeDataFromKeychain would bring the old sign-in back.
void TencentEngine::deleteAuthorizeDataInKeychain() {
  accessToken_.reset();
  openId_.reset();
  expireTime_ = 0;
  const std::string service = serviceName();
  for (const char* account : {kTencentAccessTokenKey, kTencentExpireTimeKey, kTencentOpenIDKey}) {
    QVSocialKeychain::deletePasswordForServiceAccount(service, account);
  }
}

// This is more than a query: it reloads the credentials from the keychain into the fields and the
// OAuth object, so the answer reflects what is stored and not what was last in memory.
bool TencentEngine::isLoggedIn() {
  readAuthorizeDataFromKeychain();
  return tencentOAuth_ && tencentOAuth_->isSessionValid();
}

// ---- Sign-in ----

void TencentEngine::logInWithSuccessBlockFailureBlock(Block success, Block failure) {
  // Without a network the user sees an alert and the method ends: neither block is stored or
  // called, and the existing credentials are left as they were.
  if (!Ru_Reachability_rx::isReachable()) {
    UIAlertViewRUXI::postAlertWithMessage("网络连接超时\n请稍后重试");
    return;
  }
  // The old credentials go before the new attempt, so a cancelled or failed sign-in leaves the
  // user signed out instead of falling back to the former account.
  deleteAuthorizeDataInKeychain();
  // The blocks must be in place before authorize, because the callbacks find them only through
  // these members.
  successBlock_ = std::move(success);
  failureBlock_ = std::move(failure);
  tencentOAuth_->authorize(permissions(), qqSSOFailed_);
}

// Being called is not enough for success: only a token with text is saved and reported. Without
// one, the attempt is recorded and the failure block runs.
void TencentEngine::tencentDidLogin() {
  const auto& token = tencentOAuth_->accessToken();
  if (QVSocialRequests::hasText(token)) {
    openId_ = tencentOAuth_->openId();
    accessToken_ = token;
    // A missing expiration date is stored as 0, the same value the field has after the credentials
    // are deleted.
    expireTime_ = tencentOAuth_->expirationDate().value_or(0);
    saveAuthorizeDataToKeychain();
    // The block is moved out and the member cleared before the call. The block may therefore start
    // another sign-in, and the blocks that stores are not wiped afterwards.
    if (Block block = std::move(successBlock_)) {
      successBlock_ = nullptr;
      block();
    }
    return;
  }
  // Only reached without a token: the record carries no secret.
  FWStat::getInstance()->addStatObjectForType(
      fnd::Value(fnd::format("(TencentSSO error tencent token %@ ", token ? fnd::Value(*token) : fnd::Value())),
      kTencentErrorLogType);
  if (Block block = std::move(failureBlock_)) {
    failureBlock_ = nullptr;
    block();
  }
}

// The flag follows the cancelled argument whether or not a block is waiting, and so affects the
// next authorize. With no failure block set, nothing is recorded either.
void TencentEngine::tencentDidNotLogin(bool cancelled) {
  qqSSOFailed_ = cancelled;
  if (!failureBlock_) return;
  FWStat::getInstance()->addStatObjectForType(fnd::Value("(TencentSSO error userCancle"), kTencentErrorLogType);
  // Calling a local copy keeps the running callable alive if it starts a new sign-in, which would
  // replace failureBlock_ under it.
  Block block = failureBlock_;
  block();
}

void TencentEngine::tencentDidNotNetWork() {
  // Set before the early return, so the next authorize receives true even when nobody waits for
  // this result.
  qqSSOFailed_ = true;
  if (!failureBlock_) return;
  Block block = failureBlock_;
  block();
}

// ---- Requests to the open platform ----

std::shared_ptr<NQHTTPRequest> TencentEngine::platformRequest(
    const std::string& path, const std::vector<std::pair<std::string, std::string>>& extra) {
  // An address that does not parse gives null, which each caller must handle before using the
  // request.
  auto url = fnd::URL::parse(QVSocialSettings::qqAPIBase() + path);
  if (!url) return nullptr;
  auto request = NQFormDataRequest::requestWithURL(*url);
  request->addPostValueForKey(fnd::Value("json"), "format");
  // The credentials are taken from memory without reading the keychain, and a missing one is sent
  // as an empty string. Refusing such a request is left to the platform.
  request->addPostValueForKey(fnd::Value(accessToken_.value_or("")), "access_token");
  request->addPostValueForKey(fnd::Value(openId_.value_or("")), "openid");
  request->addPostValueForKey(fnd::Value(appKey_), "oauth_consumer_key");
  request->addPostValueForKey(fnd::Value(deviceIPAdress()), "clientip");
  // Call-specific fields, such as "content" for a post or "fopenids" for a follow, come after the
  // common ones.
  for (const auto& [key, value] : extra) request->addPostValueForKey(fnd::Value(value), key);
  QVSocialRequests::prepareRequest(*request);
  return request;
}

namespace {

// Runs the request on the platform, kept by the engine until it ends; the
// handlers run once, on the main thread.
void tencentStart(std::vector<std::shared_ptr<NQHTTPRequest>>& held, const std::shared_ptr<NQHTTPRequest>& request,
                  std::function<void(const std::shared_ptr<NQHTTPRequest>&)> finished, std::function<void()> failed) {
  // The request owns its two blocks, so a strong capture of the request inside them would form a
  // cycle and keep it alive for good. The entry in held is the owning reference meanwhile.
  std::weak_ptr<NQHTTPRequest> weak = request;
  held.push_back(request);
  // The blocks keep a plain pointer to the engine's list, so the list must outlive every request
  // started here.
  auto* heldList = &held;
  request->setCompletionBlock([weak, finished, heldList] {
    auto r = weak.lock();
    if (!r) return;
    // The request leaves the list before the handler runs, while r keeps it alive for the handler.
    // The handler can then start a follow-up request that is added to the same list.
    std::erase(*heldList, r);
    if (finished) finished(r);
  });
  request->setFailedBlock([weak, failed, heldList] {
    auto r = weak.lock();
    if (!r) return;
    std::erase(*heldList, r);
    if (failed) failed();
  });
  request->startAsynchronous();
}

}  // namespace

// Tries the fuller profile first. An unbuildable request, a failed one, a nonzero "ret", missing
// "data" or an empty nick all lead to startSimpleUserInfo, so the caller's failure block runs only
// if that second attempt fails too.
void TencentEngine::getUserInfoWithSuccessBlockFailureBlock(ProfileBlock success, Block failure) {
  auto request = platformRequest(kUserInfoPath, {});
  if (!request) {
    startSimpleUserInfo(std::move(success), std::move(failure));
    return;
  }
  tencentStart(
      requests_, request,
      fnd::guard(this,
                 [success, failure](TencentEngine& self, const std::shared_ptr<NQHTTPRequest>& r) {
                   auto body = r->responseData();
                   // An absent body is parsed as empty bytes, and a reply that is no dictionary
                   // leaves d null, which the check below sends to the fallback.
                   fnd::Value reply = QVJSONWare::objectFromJSONData(body ? *body : fnd::Bytes());
                   LOG::debug("Login", "QQWeibo Userinfo: %@", tencentReplyText(r));
                   const fnd::Dictionary* d = reply.dictPtr();
                   const fnd::Dictionary* data = d ? items::dictForKey(*d, "data") : nullptr;
                   if (d && items::int64ForKey(*d, "ret") == 0 && data) {
                     fnd::Dictionary profile;
                     auto nick = items::stringForKey(*data, "nick");
                     profile.set("name", nick ? fnd::Value(*nick) : fnd::Value());
                     auto introduction = items::stringForKey(*data, "introduction");
                     profile.set("description", introduction ? fnd::Value(*introduction) : fnd::Value());
                     auto head = items::stringForKey(*data, "head");
                     // The size is appended to the address as a path part: a head of "H" becomes
                     // "H/100". Without a head the key is left out.
                     if (tencentHasContent(head)) profile.set("avatar_large", fnd::Value(fnd::format("%@/100", *head)));
                     // A profile without a usable name is dropped here, although its other fields
                     // were read, and the fallback gets its turn.
                     if (tencentHasContent(nick)) {
                       if (success) success(fnd::Value(std::move(profile)));
                       return;
                     }
                   }
                   self.startSimpleUserInfo(success, failure);
                 }),
      fnd::guard(this, [success, failure](TencentEngine& self) { self.startSimpleUserInfo(success, failure); }));
}

// The last attempt at a profile: nothing follows it, so each failure here goes straight to the
// caller.
void TencentEngine::startSimpleUserInfo(ProfileBlock success, Block failure) {
  auto request = platformRequest(kSimpleUserInfoPath, {});
  if (!request) {
    if (failure) failure();
    return;
  }
  tencentStart(
      requests_, request,
      [success, failure](const std::shared_ptr<NQHTTPRequest>& r) {
        auto body = r->responseData();
        fnd::Value reply = QVJSONWare::objectFromJSONData(body ? *body : fnd::Bytes());
        LOG::debug("Login", "QQWeibo Userinfo: %@", tencentReplyText(r));
        const fnd::Dictionary* d = reply.dictPtr();
        // A reply that is no profile at all is a failure, as a refused one.
        if (!d || items::int64ForKey(*d, "ret") != 0) {
          if (failure) failure();
          return;
        }
        fnd::Dictionary profile;
        auto name = items::stringForKey(*d, "nickname");
        profile.set("name", name ? fnd::Value(*name) : fnd::Value());
        auto msg = items::stringForKey(*d, "msg");
        // This reply's "msg" text fills the description, so the profile has the same keys as the
        // one built from the fuller reply.
        profile.set("description", msg ? fnd::Value(*msg) : fnd::Value());
        auto large = items::stringForKey(*d, "figureurl_qq_2");
        auto small = items::stringForKey(*d, "figureurl_qq_1");
        // "figureurl_qq_2" wins over "figureurl_qq_1". With neither, "avatar_large" stays unset,
        // as in the fuller profile without a head.
        if (tencentHasContent(large)) {
          profile.set("avatar_large", fnd::Value(*large));
        } else if (tencentHasContent(small)) {
          profile.set("avatar_large", fnd::Value(*small));
        }
        if (success) success(fnd::Value(std::move(profile)));
      },
      [failure] {
        if (failure) failure();
      });
}

// ---- Posting and following ----

void TencentEngine::postWeiboImageSuccessBlockFailureBlock(const std::string& text, const ui::ImageRef& image,
                                                           Block success, PostFailureBlock failure) {
  // platformRequest returns the base type, but attaching a file needs the form request. A null
  // request stays null through the cast, so one check covers both cases.
  auto request = std::dynamic_pointer_cast<NQFormDataRequest>(platformRequest(kAddPicPath, {{"content", text}}));
  if (!request) {
    if (failure) failure(false);
    return;
  }
  // The image is optional; without it the post carries only the text and the common fields.
  if (image) {
    std::vector<uint8_t> jpeg = image->jpegData(1.0);
    request->addDataWithFileNameAndContentTypeForKey(fnd::Bytes(jpeg.begin(), jpeg.end()), "file", "image/jpeg", "pic");
  }
  tencentStart(
      requests_, request,
      [success, failure](const std::shared_ptr<NQHTTPRequest>& r) {
        const std::string reply = tencentReplyText(r);
        auto has = [&](std::initializer_list<const char*> marks) {
          for (const char* m : marks) {
            if (reply.find(m) != std::string::npos) return true;
          }
          return false;
        };
        // The reply is searched as text, not parsed, so one test covers JSON with or without a
        // space after the colon as well as XML.
        if (has({"\"ret\":0", "\"ret\": 0", "<ret>0</ret>"})) {
          if (success) success();
        } else if (has({"\"ret\":2", "\"ret\": 2", "<ret>2"})) {
          if (failure) failure(false);
        } else if (failure) {
          // The flag is true only for a reply that matched neither list above and has no negative
          // "ret": 5 gives failure(true), -1 gives failure(false). A reply without any "ret", such
          // as an empty one, also gives true.
          failure(!has({"\"ret\":-", "\"ret\": -", "<ret>-"}));
        }
      },
      [failure] {
        if (failure) failure(false);
      });
}

void TencentEngine::postShuoshuoImageUrlSuccessBlockFailureBlock(const std::string& text, const std::string& imageUrl,
                                                                 Block success, PostFailureBlock failure) {
  kits::TCAddTopicDic params{"1", imageUrl, text};
  // This goes through the OAuth object and not platformRequest. Its return value is the whole
  // result, so the chosen block runs before this method returns.
  if (tencentOAuth_->addTopicWithParams(params)) {
    if (success) success();
  } else if (failure) {
    failure(false);
  }
}

void TencentEngine::followAccountWithOpenIdSuccessBlockFailureBlock(const std::string& openId, Block success,
                                                                    Block failure) {
  auto request = platformRequest(kAddIdolPath, {{"fopenids", openId}});
  if (!request) {
    if (failure) failure();
    return;
  }
  // Success here means that the request completed; the reply body is not read.
  tencentStart(
      requests_, request,
      [success](const std::shared_ptr<NQHTTPRequest>&) {
        if (success) success();
      },
      [failure] {
        if (failure) failure();
      });
}

// ---- The product's own account ----

void TencentEngine::tencentAccountDidRegister() {
  auto constants = WSQVUserSettings::getInstance()->constantItem();
  // Without loaded constants there is no follow; the server-supplied item has to ask for it.
  if (constants && constants->qqFollowOnRegister()) followRUXIOnTencent();
}

void TencentEngine::tencentAccountDidBind() {
  auto constants = WSQVUserSettings::getInstance()->constantItem();
  if (constants && constants->qqFollowOnBind()) followRUXIOnTencent();
}

void TencentEngine::followRUXIOnTencent() {
  // Both blocks are empty, so the outcome of the follow cannot influence the registration or
  // binding that triggered it.
  followAccountWithOpenIdSuccessBlockFailureBlock(
      QVSocialSettings::qqOwnAccountOpenId(), [] {}, [] {});
}

// ---- Device address ----

std::string TencentEngine::deviceIPAdress() {
  struct Entry {
    std::string name;
    std::string text;
    uint32_t number = 0;
  };
  std::vector<Entry> table;
  ifaddrs* list = nullptr;
  if (::getifaddrs(&list) != 0) {
    std::fprintf(stderr, "ioctl error\n");
    return {};
  }
  std::string previous;
  for (ifaddrs* a = list; a; a = a->ifa_next) {
    // getifaddrs may list an interface with no address, so the null check must come before the
    // family is read.
    if (!a->ifa_addr || a->ifa_addr->sa_family != AF_INET || !a->ifa_name) continue;
    std::string name = a->ifa_name;
    if (size_t colon = name.find(':'); colon != std::string::npos) name.resize(colon);
    // Alias names are cut at the colon, so "eth0" followed by "eth0:1" counts once, with the first
    // address. Only neighbours are compared, and the name is remembered before the up check, so
    // later entries of an interface that is down are skipped too.
    if (name == previous) continue;
    previous = name;
    if (!(a->ifa_flags & IFF_UP) || table.size() >= kMaxAddresses) continue;
    const auto* in = reinterpret_cast<const sockaddr_in*>(a->ifa_addr);
    char text[INET_ADDRSTRLEN] = {};
    if (!::inet_ntop(AF_INET, &in->sin_addr, text, sizeof text)) continue;
    table.push_back({name, text, ntohl(in->sin_addr.s_addr)});
  }
  ::freeifaddrs(list);
  // The choice is by position in the system's list: with loopback first and a network interface
  // second, the latter's address is returned. With fewer than two entries the result is empty.
  return table.size() > 1 ? table[1].text : std::string();
}

// The singleton object itself survives, so this repeats the setUp steps on it, apart from the
// keychain read. Running requests are cancelled before the list that holds them is emptied.
void TencentEngine::resetForTesting() {
  for (const auto& r : requests_) r->clearDelegatesAndCancel();
  requests_.clear();
  successBlock_ = nullptr;
  failureBlock_ = nullptr;
  // The values are read from the keychain again at the next use.
  accessToken_.reset();
  openId_.reset();
  expireTime_ = 0;
  appKey_ = QVSocialSettings::qqAppId();
  tencentOAuth_ = kits::TencentOAuth::make(appKey_, std::static_pointer_cast<TencentEngine>(shared_from_this()));
  qqSSOFailed_ = !kits::TencentOAuth::iphoneQQInstalled();
}

RUXI_RESET_HOOK(TencentEngine, 20) { TencentEngine::getInstance()->resetForTesting(); }
