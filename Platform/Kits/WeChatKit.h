// WeChatKit: stand-in of the WeChat kit and of the WeChat app behind it: the
// app's presence and interface support, the registration of the program's app
// id, and sign-in: an authorisation request (scope and state) sent to the app,
// whose answer comes back as a URL the program hands to handleOpenURL.
//
// The stand-in app answers every request it takes with the next scripted
// answer (by default success with the code "demo-weixin-code", which the
// test service's token endpoint exchanges for the test account): a URL
// "<app id>://oauth?code=...&state=...&errCode=..." returned to the program
// through KitReturnPath, from the app identifier kAppIdentifier, carrying the
// request's state unchanged. The kit reads only an answer to the request it
// sent last, for the app id it registered; any other URL is not its own.
//
// A message the app takes (sendMessageRequest) is answered the same way:
// "<app id>://sendmessage?request_id=...&errCode=..." (success by default).
//
// What the app takes (the authorisation's scope and state, a message's
// fields, thumbnail and picture) is written to the outbox (KitHandoff.h);
// when that write fails the send answers NO and the app answers nothing.
//
// No WeChat app exists on this platform, so it is reported missing unless the
// host program (its setting RUXI_WECHAT_INSTALLED) or a test says otherwise. Calls are recorded (recorder(), kit
// name "WeChatKit"); codes are never written to the log.
//
// Threading: the facts (installed, interface support) from any thread; the
// rest on the main thread.
#pragma once

#include <string>

#include "Platform/Foundation/Value.h"
#include "Platform/Kits/RecordingKit.h"

namespace kits {

struct WeChatAuthRequest {
  std::string scope;
  std::string state;
};

// The app's answer to an authorisation request.
struct WeChatAuthResponse {
  int errCode = 0;  // WeChatKit::kErr...
  std::string code;
  std::string state;
};

// A message shared to a WeChat conversation or to moments: a title, a
// description, a thumbnail and one media object (a music or web page by its
// address, a picture by its address or its bytes), or a text alone (textOnly).
struct WeChatMessageRequest {
  enum class MediaKind { None, Music, Image, WebPage };
  int scene = 0;  // WeChatKit::kScene...
  std::string title;
  std::string description;
  fnd::Bytes thumbData;
  MediaKind mediaKind = MediaKind::None;
  std::string mediaUrl;
  fnd::Bytes imageData;  // a picture object's bytes
  bool textOnly = false;
  std::string text;  // the message of a text-only request
};

class WeChatKitDelegate {
 public:
  virtual ~WeChatKitDelegate() = default;
  // A request the WeChat app sends to the program.
  virtual void onReq() {}
  virtual void onResp(const WeChatAuthResponse& response) {}
  // The app's answer to a message it took (kErr... codes).
  virtual void onMessageResp(int errCode) {}
};

class WeChatKit {
 public:
  static constexpr int kErrSuccess = 0;
  static constexpr int kErrCommon = -1;
  static constexpr int kErrUserCancel = -2;
  static constexpr int kErrSentFail = -3;
  static constexpr int kErrAuthDeny = -4;
  static constexpr int kErrUnsupport = -5;
  static constexpr int kSceneSession = 0;
  static constexpr int kSceneTimeline = 1;
  // The identifier of the WeChat app (the source of the URLs it opens).
  static constexpr const char* kAppIdentifier = "app.wechat.example";

  static bool isAppInstalled();
  static void setAppInstalled(bool installed);
  static bool isAppSupportApi();
  static void setAppSupportApi(bool supported);

  static bool registerApp(const std::string& appId);
  static std::string registeredAppId();
  // Hands the request to the WeChat app; NO when the app is missing or does not
  // support the interface, or no app id is registered.
  static bool sendAuthRequest(const WeChatAuthRequest& request);
  // Hands a link to the WeChat app for a conversation or moments; NO when the
  // app is missing or does not support the interface, or no app id is registered.
  static bool sendMessageRequest(const WeChatMessageRequest& request);
  // Reads the app's answer to the pending authorisation or message and tells
  // the delegate (none may be given); NO for a URL that is not such an answer.
  static bool handleOpenURL(const std::string& url, WeChatKitDelegate* delegate);

  // ---- The WeChat app (the host program, tests) ----
  struct Answer {
    int errCode = kErrSuccess;
    std::string code;
  };
  static void setNextAnswer(Answer answer);
  // The code the app answers the next message with (success by default).
  static void setNextMessageErrCode(int errCode);
  static Answer testAccountAnswer() { return {kErrSuccess, "demo-weixin-code"}; }

  static RecordingKit& recorder();
  // The last message handed to sendMessageRequest, whole (tests).
  static WeChatMessageRequest lastMessage();
  // Back to the first state.
  static void reset();
};

}  // namespace kits
