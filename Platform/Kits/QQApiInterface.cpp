#include "Platform/Kits/QQApiInterface.h"

#include <cstdlib>
#include <mutex>

#include "Platform/Foundation/Crypto.h"
#include "Platform/Foundation/ResetHooks.h"
#include "Platform/Foundation/Strings.h"
#include "Platform/Kits/KitHandoff.h"
#include "Platform/Kits/KitReturnPath.h"
#include "Platform/Kits/KitURLs.h"
#include "Platform/Kits/TencentOAuth.h"

namespace kits {

namespace {

struct QQApiState {
  std::mutex mutex;
  int nextResult = QQApiInterface::kSendSucess;
  QQApiNewsObject last;
  // Id of the latest send still waiting for its answer, empty when none waits. There is one slot,
  // so a second successful send replaces the first id and the first answer is then refused.
  std::string pendingAnswerId;
};

QQApiState& qqApiState() {
  static QQApiState state;
  return state;
}

class QQApiRecorder : public RecordingKit {
 public:
  QQApiRecorder() : RecordingKit("QQApiInterface") {}
  using RecordingKit::record;
};

QQApiRecorder& qqApiRecorder() {
  static QQApiRecorder kit;
  return kit;
}

// The scripted result counts only when QQ is installed, and only a scripted success tries the
// hand-over. A scripted 4 with QQ installed is returned as 4, with nothing handed over and no
// answer URL.
int sendNews(const char* name, const char* scene, const QQApiNewsObject& news) {
  QQApiState& state = qqApiState();
  int result = 0;
  {
    std::lock_guard<std::mutex> lock(state.mutex);
    // Kept before the outcome is known, so lastNews also returns a message whose send failed.
    state.last = news;
    result = state.nextResult;
  }
  if (!TencentOAuth::iphoneQQInstalled()) {
    result = QQApiInterface::kQQNotInstalled;
  } else if (result == QQApiInterface::kSendSucess) {
    fnd::Dictionary handed{{"scene", scene}};
    addText(handed, "link", news.url);
    addText(handed, "title", news.title);
    addText(handed, "description", news.description);
    if (!handOver("qq", "share", std::move(handed), {{"image", news.previewImageData}}))
      result = QQApiInterface::kSendFailed;
  }
  qqApiRecorder().record(name, {{"url", news.url},
                                {"title", news.title},
                                {"description", news.description},
                                {"previewSize", static_cast<int64_t>(news.previewImageData.size())},
                                {"result", static_cast<int64_t>(result)}});
  const std::string appId = TencentOAuth::appIdInUse();
  if (result == QQApiInterface::kSendSucess && !appId.empty()) {
    // The id is stored before returnToProgram is called, so the answer finds it however soon it
    // arrives.
    std::string id = fnd::uuidString();
    {
      std::lock_guard<std::mutex> lock(state.mutex);
      state.pendingAnswerId = id;
    }
    returnToProgram("tencent" + appId + "://response_from_qq?" +
                        encodeQuery({{"source", "qq"}, {"request_id", id}, {"error", "0"}}),
                    TencentOAuth::kAppIdentifier);
  }
  return result;
}

}  // namespace

int QQApiInterface::sendReq(const QQApiNewsObject& news) { return sendNews("sendReq", "chat", news); }

int QQApiInterface::SendReqToQZone(const QQApiNewsObject& news) { return sendNews("SendReqToQZone", "qzone", news); }

bool QQApiInterface::handleOpenURL(const std::string& url, QQApiInterfaceDelegate* delegate) {
  QQApiState& state = qqApiState();
  const QueryPairs pairs = decodeQuery(url);
  const std::string appId = TencentOAuth::appIdInUse();
  bool ours = false;
  {
    std::lock_guard<std::mutex> lock(state.mutex);
    // The pending id must be non-empty as well as equal, or a URL with an empty request_id could
    // match while no send is waiting.
    ours = !appId.empty() && schemeOf(url) == fnd::toLower("tencent" + appId) &&
           url.find("://response_from_qq") != std::string::npos && !state.pendingAnswerId.empty() &&
           queryValue(pairs, "request_id") == state.pendingAnswerId;
    // Each answer counts once: the same URL opened again returns false.
    if (ours) state.pendingAnswerId.clear();
  }
  const int error = std::atoi(queryValue(pairs, "error").value_or("-1").c_str());
  qqApiRecorder().record("handleOpenURL", {{"handled", ours}});
  if (!ours) return false;
  // Called after the lock is released, so a delegate may send again from onResp; the sending
  // thread would otherwise lock the same std::mutex twice.
  if (delegate) delegate->onResp(error);
  return true;
}

void QQApiInterface::setNextResult(int result) {
  std::lock_guard<std::mutex> lock(qqApiState().mutex);
  qqApiState().nextResult = result;
}

RecordingKit& QQApiInterface::recorder() { return qqApiRecorder(); }

QQApiNewsObject QQApiInterface::lastNews() {
  std::lock_guard<std::mutex> lock(qqApiState().mutex);
  return qqApiState().last;
}

void QQApiInterface::reset() {
  {
    std::lock_guard<std::mutex> lock(qqApiState().mutex);
    qqApiState().nextResult = kSendSucess;
    qqApiState().last = QQApiNewsObject{};
    qqApiState().pendingAnswerId.clear();
  }
  qqApiRecorder().resetForTesting();
}

}  // namespace kits

RUXI_RESET_HOOK(QQApiInterface, 0) { kits::QQApiInterface::reset(); }
