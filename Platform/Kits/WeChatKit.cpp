/*
 * Plays both ends of an exchange with the WeChat app. A send records the call, checks that the app
 * can take it, writes the handoff, and only then makes a new request id and returns an answer URL
 * built from the scripted result. handleOpenURL later matches that id, clears it and tells the
 * delegate. Sign-in and message keep separate pending ids in one shared state, so one of each can
 * wait at once, while a newer request of the same kind replaces the older. registerApp must come
 * first, since both sends refuse an empty app id.
 */
#include "Platform/Foundation/ResetHooks.h"
#include "Platform/Kits/WeChatKit.h"

#include <atomic>
#include <mutex>

#include "Platform/Foundation/Crypto.h"
#include "Platform/Foundation/ResetHooks.h"
#include "Platform/Foundation/Strings.h"
#include "Platform/Kits/KitHandoff.h"
#include "Platform/Kits/KitReturnPath.h"
#include "Platform/Kits/KitURLs.h"

namespace kits {

namespace {

// These two sit outside WeChatKitState and are atomic because they may be used from any thread;
// the state itself has no lock.
std::atomic<bool> appInstalled{false};
std::atomic<bool> appSupportApi{true};

// A default-constructed value is the first state, and reset() relies on that by assigning a new
// one. A field added here needs its starting value here as well.
struct WeChatKitState {
  std::string appId;
  WeChatKit::Answer next = WeChatKit::testAccountAnswer();
  std::string pendingRequestId;
  // The message the app answers next, by its request id.
  std::string pendingMessageId;
  int nextMessageErrCode = WeChatKit::kErrSuccess;
  WeChatMessageRequest lastMessage;
};

WeChatKitState& weChatState() {
  static WeChatKitState state;
  return state;
}

// The using-declaration makes record public, so the static methods of WeChatKit, which does not
// derive from RecordingKit, can call it.
class WeChatRecorder : public RecordingKit {
 public:
  WeChatRecorder() : RecordingKit("WeChatKit") {}
  using RecordingKit::record;
};

WeChatRecorder& weChatRecorder() {
  static WeChatRecorder kit;
  return kit;
}

}  // namespace

bool WeChatKit::isAppInstalled() { return appInstalled.load(); }

void WeChatKit::setAppInstalled(bool installed) { appInstalled.store(installed); }

// Support counts only while the app is installed, so the sends test both facts with this one call.
bool WeChatKit::isAppSupportApi() { return appInstalled.load() && appSupportApi.load(); }

void WeChatKit::setAppSupportApi(bool supported) { appSupportApi.store(supported); }

bool WeChatKit::registerApp(const std::string& appId) {
  weChatState().appId = appId;
  weChatRecorder().record("registerApp", {{"appId", appId}}, {"appId"});
  return !appId.empty();
}

std::string WeChatKit::registeredAppId() { return weChatState().appId; }

bool WeChatKit::sendAuthRequest(const WeChatAuthRequest& request) {
  weChatRecorder().record("sendAuthRequest", {{"scope", request.scope}, {"state", request.state}});
  WeChatKitState& state = weChatState();
  if (!isAppSupportApi() || state.appId.empty()) return false;
  fnd::Dictionary handed;
  addText(handed, "scope", request.scope);
  addText(handed, "state", request.state);
  if (!handOver("wechat", "sign-in", std::move(handed))) return false;
  // Set only once the handoff has succeeded: a send that fails earlier leaves a previous pending
  // request answerable.
  state.pendingRequestId = fnd::uuidString();
  QueryPairs pairs{{"request_id", state.pendingRequestId},
                   {"errCode", std::to_string(state.next.errCode)},
                   {"state", request.state}};
  // A code travels only with success; for other results handleOpenURL finds none and gives the
  // delegate an empty string.
  if (state.next.errCode == kErrSuccess) pairs.emplace_back("code", state.next.code);
  returnToProgram(state.appId + "://oauth?" + encodeQuery(pairs), kAppIdentifier);
  return true;
}

bool WeChatKit::sendMessageRequest(const WeChatMessageRequest& request) {
  // Indexed by the MediaKind value, so the order must follow the enum: Image is 2 and picks
  // "image".
  static const char* const kKinds[] = {"none", "music", "image", "webpage"};
  weChatRecorder().record("sendMessageRequest", {{"scene", request.scene},
                                                 {"title", request.title},
                                                 {"description", request.description},
                                                 {"thumbSize", static_cast<int64_t>(request.thumbData.size())},
                                                 {"mediaKind", kKinds[static_cast<int>(request.mediaKind)]},
                                                 {"mediaUrl", request.mediaUrl},
                                                 {"imageSize", static_cast<int64_t>(request.imageData.size())},
                                                 {"textOnly", request.textOnly},
                                                 {"text", request.text}});
  WeChatKitState& state = weChatState();
  // Kept before the checks, so lastMessage() also shows a message that was refused.
  state.lastMessage = request;
  if (!isAppSupportApi() || state.appId.empty()) return false;
  // Any scene other than kSceneTimeline (1) is handed over as "session".
  fnd::Dictionary handed{{"scene", request.scene == kSceneTimeline ? "timeline" : "session"}};
  addText(handed, "title", request.title);
  addText(handed, "description", request.description);
  if (request.mediaKind != WeChatMessageRequest::MediaKind::None)
    handed.set("media", kKinds[static_cast<int>(request.mediaKind)]);
  addText(handed, "link", request.mediaUrl);
  if (request.textOnly) handed.set("text", request.text);
  if (!handOver("wechat", "share", std::move(handed), {{"thumbnail", request.thumbData}, {"image", request.imageData}}))
    return false;
  // The app takes the message, then comes back to the program with its answer.
  state.pendingMessageId = fnd::uuidString();
  returnToProgram(
      state.appId + "://sendmessage?" +
          encodeQuery({{"request_id", state.pendingMessageId}, {"errCode", std::to_string(state.nextMessageErrCode)}}),
      kAppIdentifier);
  return true;
}

WeChatMessageRequest WeChatKit::lastMessage() { return weChatState().lastMessage; }

bool WeChatKit::handleOpenURL(const std::string& url, WeChatKitDelegate* delegate) {
  WeChatKitState& state = weChatState();
  QueryPairs pairs = decodeQuery(url);
  const bool ourScheme = !state.appId.empty() && schemeOf(url) == fnd::toLower(state.appId);
  if (ourScheme && !state.pendingMessageId.empty() && queryValue(pairs, "request_id") == state.pendingMessageId) {
    // Cleared before the delegate is called: the same URL handed in again no longer matches, and a
    // message sent from within the callback keeps its own new id.
    state.pendingMessageId.clear();
    // An answer without errCode reads as -1, which is kErrCommon.
    const int errCode = std::atoi(queryValue(pairs, "errCode").value_or("-1").c_str());
    weChatRecorder().record("handleOpenURL", {{"handled", true}, {"message", true}, {"errCode", errCode}});
    if (delegate) delegate->onMessageResp(errCode);
    return true;
  }
  // Also reached when the message id did not match. The test for a non-empty pending id keeps a
  // URL with an empty request_id from matching while no sign-in is waiting.
  bool ours = !state.appId.empty() && schemeOf(url) == fnd::toLower(state.appId) && !state.pendingRequestId.empty() &&
              queryValue(pairs, "request_id") == state.pendingRequestId;
  weChatRecorder().record("handleOpenURL", {{"handled", ours}});
  if (!ours) return false;
  state.pendingRequestId.clear();
  WeChatAuthResponse response;
  response.errCode = std::atoi(queryValue(pairs, "errCode").value_or("-1").c_str());
  response.code = queryValue(pairs, "code").value_or("");
  response.state = queryValue(pairs, "state").value_or("");
  if (delegate) delegate->onResp(response);
  return true;
}

void WeChatKit::setNextAnswer(Answer answer) { weChatState().next = std::move(answer); }

void WeChatKit::setNextMessageErrCode(int errCode) { weChatState().nextMessageErrCode = errCode; }

RecordingKit& WeChatKit::recorder() { return weChatRecorder(); }

void WeChatKit::reset() {
  appInstalled.store(false);
  appSupportApi.store(true);
  // This drops the registered app id too, so registerApp has to be called again before the next
  // send.
  weChatState() = WeChatKitState{};
  weChatRecorder().resetForTesting();
}

}  // namespace kits

RUXI_RESET_HOOK(WeChatKit, 0) { kits::WeChatKit::reset(); }
