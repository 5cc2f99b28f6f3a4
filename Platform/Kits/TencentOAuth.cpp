/*
 * Runs a scripted QQ sign-in and topic post. authorize gives its session a new request id and
 * sends the scripted answer by one of two ways: a URL that comes back through HandleOpenURL when
 * QQ is installed, or a main-queue block standing for the web page. Both ways end in deliver,
 * which updates the session and tells the delegate. The script, the installed flag and the list of
 * sessions are shared by the whole process without a lock, so calls belong on one thread.
 */
#include "Platform/Kits/TencentOAuth.h"

#include <mutex>

#include "Platform/Foundation/Clock.h"
#include "Platform/Foundation/Crypto.h"
#include "Platform/Foundation/Dispatch.h"
#include "Platform/Foundation/Format.h"
#include "Platform/Foundation/ResetHooks.h"
#include "Platform/Kits/KitHandoff.h"
#include "Platform/Kits/KitReturnPath.h"
#include "Platform/Kits/KitURLs.h"

namespace kits {

namespace {

struct TencentKitState {
  bool installed = false;
  bool topicAccepted = true;
  TencentAnswer next = TencentOAuth::testAccountAnswer();
  // Sessions in order of creation, held weakly so that listing one does not keep it alive.
  // HandleOpenURL searches it for the session that asked.
  std::vector<std::weak_ptr<TencentOAuth>> live;
};

TencentKitState& tencentState() {
  static TencentKitState state;
  return state;
}

class TencentRecorder : public RecordingKit {
 public:
  TencentRecorder() : RecordingKit("TencentOAuth") {}
  using RecordingKit::record;
};

TencentRecorder& tencentRecorder() {
  static TencentRecorder kit;
  return kit;
}

const char* tencentKindWord(TencentAnswer::Kind kind) {
  switch (kind) {
    case TencentAnswer::Kind::Login: return "login";
    case TencentAnswer::Kind::NotLogin: return "notlogin";
    case TencentAnswer::Kind::NoNetwork: return "nonetwork";
  }
  return "";
}

}  // namespace

TencentOAuth::TencentOAuth(std::string appId, std::weak_ptr<TencentSessionDelegate> delegate)
    : appId_(std::move(appId)), delegate_(std::move(delegate)) {}

TencentOAuth::~TencentOAuth() = default;

std::shared_ptr<TencentOAuth> TencentOAuth::make(const std::string& appId,
                                                 std::weak_ptr<TencentSessionDelegate> delegate) {
  // authorize relies on weak_from_this, which needs the session to be owned by a shared_ptr, as it
  // is from here on.
  std::shared_ptr<TencentOAuth> oauth(new TencentOAuth(appId, std::move(delegate)));
  auto& live = tencentState().live;
  // Dropping expired entries here keeps the list from growing with every session ever made.
  std::erase_if(live, [](const std::weak_ptr<TencentOAuth>& w) { return w.expired(); });
  live.push_back(oauth);
  tencentRecorder().record("initWithAppId", {{"appId", appId}}, {"appId"});
  return oauth;
}

TencentAnswer TencentOAuth::testAccountAnswer() {
  return {TencentAnswer::Kind::Login, true, "demo-qq-token", "demo-qq-openid", 7776000};
}

// The expiry must lie strictly after now. A sign-in at time 1000 with expiresIn 7776000 expires at
// 7777000 and is already invalid at that second.
bool TencentOAuth::isSessionValid() const {
  return accessToken_ && !accessToken_->empty() && openId_ && !openId_->empty() && expirationDate_ &&
         *expirationDate_ > fnd::now();
}

bool TencentOAuth::authorize(const std::vector<std::string>& permissions, bool inSafari) {
  tencentRecorder().record("authorize",
                           {{"permissions", static_cast<int64_t>(permissions.size())}, {"inSafari", inSafari}});
  // As with a failed hand-over below, false means that no new request id was made and no answer
  // will follow from this call.
  if (permissions.empty()) return false;
  // Copied now, so a setNextAnswer made before the answer arrives changes only later requests.
  TencentAnswer answer = tencentState().next;
  if (!inSafari && tencentState().installed) {
    fnd::Array asked(permissions.begin(), permissions.end());
    if (!handOver("qq", "sign-in", {{"permissions", fnd::Value(std::move(asked))}})) return false;
    // Set before returnToProgram, because HandleOpenURL matches the returning URL against it. It
    // replaces the id of any request still waiting, whose answer is then refused.
    pendingRequestId_ = fnd::uuidString();
    QueryPairs pairs{{"request_id", pendingRequestId_},
                     {"kind", tencentKindWord(answer.kind)},
                     {"cancelled", answer.cancelled ? "1" : "0"}};
    if (answer.kind == TencentAnswer::Kind::Login) {
      pairs.insert(pairs.end(), {{"access_token", answer.accessToken},
                                 {"openid", answer.openId},
                                 {"expires_in", fnd::format("%.0f", answer.expiresIn)}});
    }
    returnToProgram("tencent" + appId_ + "://qzapp/auth?" + encodeQuery(pairs), kAppIdentifier);
    return true;
  }
  // The web page answers inside the program.
  pendingRequestId_ = fnd::uuidString();
  std::weak_ptr<TencentOAuth> weak = weak_from_this();
  std::string id = pendingRequestId_;
  fnd::dispatchMain([weak, id, answer] {
    auto self = weak.lock();
    // The id test drops an answer whose request a later authorize has replaced. Two web requests
    // made before either block runs give one delegate call, for the second.
    if (self && self->pendingRequestId_ == id) self->deliver(answer);
  });
  return true;
}

void TencentOAuth::deliver(const TencentAnswer& answer) {
  // Cleared before the delegate is told, so a delegate that calls authorize again from its
  // callback keeps the new id.
  pendingRequestId_.clear();
  auto delegate = delegate_.lock();
  switch (answer.kind) {
    case TencentAnswer::Kind::Login:
      // Stored before the callback, so tencentDidLogin already sees the new session. The other
      // outcomes leave the values of an earlier login as they were.
      accessToken_ = answer.accessToken;
      openId_ = answer.openId;
      expirationDate_ = fnd::now() + answer.expiresIn;
      if (delegate) delegate->tencentDidLogin();
      break;
    case TencentAnswer::Kind::NotLogin:
      if (delegate) delegate->tencentDidNotLogin(answer.cancelled);
      break;
    case TencentAnswer::Kind::NoNetwork:
      if (delegate) delegate->tencentDidNotNetWork();
      break;
  }
}

// Searches from the newest end: with sessions made in the order 1, 2 and both alive it gives the
// app id of 2, and that of 1 once 2 is destroyed. An empty result keeps QQApiInterface from
// sending an answer URL.
std::string TencentOAuth::appIdInUse() {
  const auto& live = tencentState().live;
  for (auto it = live.rbegin(); it != live.rend(); ++it)
    if (auto oauth = it->lock()) return oauth->appId_;
  return std::string();
}

bool TencentOAuth::HandleOpenURL(const std::string& url) {
  const std::string scheme = schemeOf(url);
  QueryPairs pairs = decodeQuery(url);
  auto id = queryValue(pairs, "request_id");
  std::shared_ptr<TencentOAuth> target;
  for (const auto& weak : tencentState().live) {
    auto oauth = weak.lock();
    // Both the scheme and the request id must match, and a session with no request waiting is
    // passed over.
    if (oauth && "tencent" + oauth->appId_ == scheme && id && !oauth->pendingRequestId_.empty() &&
        oauth->pendingRequestId_ == *id) {
      target = oauth;
    }
  }
  tencentRecorder().record("HandleOpenURL", {{"handled", static_cast<bool>(target)}});
  if (!target) return false;
  TencentAnswer answer;
  auto kind = queryValue(pairs, "kind").value_or("");
  // A missing or unknown kind counts as not signed in, and below a missing cancelled value counts
  // as cancelled, since only "0" clears it.
  answer.kind = kind == "login"       ? TencentAnswer::Kind::Login
                : kind == "nonetwork" ? TencentAnswer::Kind::NoNetwork
                                      : TencentAnswer::Kind::NotLogin;
  answer.cancelled = queryValue(pairs, "cancelled") != "0";
  answer.accessToken = queryValue(pairs, "access_token").value_or("");
  answer.openId = queryValue(pairs, "openid").value_or("");
  answer.expiresIn = std::atof(queryValue(pairs, "expires_in").value_or("0").c_str());
  target->deliver(answer);
  return true;
}

bool TencentOAuth::addTopicWithParams(const TCAddTopicDic& params) {
  bool accepted = tencentState().topicAccepted;
  if (accepted) {
    fnd::Dictionary handed{{"scene", "topic"}};
    addText(handed, "richtype", params.richtype);
    addText(handed, "richval", params.richval);
    addText(handed, "text", params.con);
    // The scripted acceptance is not enough, since the hand-over must succeed too. The final
    // outcome is settled before the call is recorded.
    accepted = handOver("qq", "share", std::move(handed));
  }
  tencentRecorder().record(
      "addTopicWithParams",
      {{"richtype", params.richtype}, {"richval", params.richval}, {"con", params.con}, {"accepted", accepted}});
  if (accepted) {
    // Captures the delegate and not the session, so the response arrives even if the session is
    // destroyed first. A refused topic gets no response, only the false result.
    std::weak_ptr<TencentSessionDelegate> delegate = delegate_;
    fnd::dispatchMain([delegate] {
      if (auto d = delegate.lock()) d->addTopicResponse({{"ret", fnd::Value(0)}, {"msg", fnd::Value("ok")}});
    });
  }
  return accepted;
}

bool TencentOAuth::iphoneQQInstalled() { return tencentState().installed; }
void TencentOAuth::setIphoneQQInstalled(bool installed) { tencentState().installed = installed; }
void TencentOAuth::setNextAnswer(TencentAnswer answer) { tencentState().next = std::move(answer); }
TencentAnswer TencentOAuth::nextAnswer() { return tencentState().next; }
void TencentOAuth::setTopicAccepted(bool accepted) { tencentState().topicAccepted = accepted; }
RecordingKit& TencentOAuth::recorder() { return tencentRecorder(); }

void TencentOAuth::reset() {
  TencentKitState& state = tencentState();
  state.installed = false;
  state.topicAccepted = true;
  state.next = testAccountAnswer();
  // Living sessions stay listed and keep their tokens and pending ids, so an answer already on its
  // way can still be delivered after a reset.
  std::erase_if(state.live, [](const std::weak_ptr<TencentOAuth>& w) { return w.expired(); });
  tencentRecorder().resetForTesting();
}

}  // namespace kits

RUXI_RESET_HOOK(TencentOAuth, 0) { kits::TencentOAuth::reset(); }
