// QQApiInterface: stand-in of the QQ kit's message calls and of the QQ app
// that takes them: a news message (a link with its title, description and
// preview picture) sent to a QQ chat or to QZone. The chat send's result is
// not read by the program; the QZone send answers a result code, scripted by
// the host program or a test (success, 0, by default):
//
//   0 success, 1 QQ missing or too old, 2..5 failures the user may report,
//   6 the app not registered, -1 another failure.
//
// A message the QQ app takes (result 0) is answered by the app coming back to
// the program: "tencent<app id>://response_from_qq?source=qq&request_id=...&error=0",
// the app id being the program's QQ sign-in registration
// (TencentOAuth::appIdInUse(); without one the app cannot answer).
// handleOpenURL reads that answer.
//
// Whether the QQ app is installed is TencentOAuth::iphoneQQInstalled(); without
// it every send answers 1. A message the app takes is written to the outbox
// (KitHandoff.h: scene "chat" or "qzone", link, title, description, the
// preview beside it); when that write fails the send answers -1 and the app
// answers nothing. Calls are recorded (kit name "QQApiInterface"); the preview
// goes in as its size.
//
// Threading: main thread.
#pragma once

#include <string>

#include "Platform/Foundation/Value.h"
#include "Platform/Kits/RecordingKit.h"

namespace kits {

struct QQApiNewsObject {
  std::string url;
  std::string title;
  std::string description;
  fnd::Bytes previewImageData;
};

class QQApiInterfaceDelegate {
 public:
  virtual ~QQApiInterfaceDelegate() = default;
  // The app's answer to a message it took (0 success).
  virtual void onResp(int error) {}
};

class QQApiInterface {
 public:
  static constexpr int kSendSucess = 0;
  static constexpr int kQQNotInstalled = 1;
  static constexpr int kAppNotRegisted = 6;
  static constexpr int kSendFailed = -1;

  // A QQ chat; the result code (scripted like QZone's).
  static int sendReq(const QQApiNewsObject& news);
  // QZone; the result code.
  static int SendReqToQZone(const QQApiNewsObject& news);
  // Reads the app's answer to the message it took last and tells the delegate
  // (none may be given); NO for any other URL.
  static bool handleOpenURL(const std::string& url, QQApiInterfaceDelegate* delegate);

  // ---- The QQ app (the host program, tests) ----
  static void setNextResult(int result);
  static RecordingKit& recorder();
  // The last message sent, whole (tests).
  static QQApiNewsObject lastNews();
  static void reset();
};

}  // namespace kits
