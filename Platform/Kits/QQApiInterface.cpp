#include "Platform/Kits/QQApiInterface.h"

#include <mutex>

#include "Platform/Foundation/ResetHooks.h"

namespace kits {

namespace {

struct QQApiState {
  std::mutex mutex;
  int nextResult = QQApiInterface::kSendSucess;
  QQApiNewsObject last;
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

int sendNews(const char* name, const QQApiNewsObject& news) {
  QQApiState& state = qqApiState();
  int result = 0;
  {
    std::lock_guard<std::mutex> lock(state.mutex);
    state.last = news;
    result = state.nextResult;
  }
  qqApiRecorder().record(name, {{"url", news.url},
                                {"title", news.title},
                                {"description", news.description},
                                {"previewSize", static_cast<int64_t>(news.previewImageData.size())},
                                {"result", static_cast<int64_t>(result)}});
  return result;
}

}  // namespace

int QQApiInterface::sendReq(const QQApiNewsObject& news) { return sendNews("sendReq", news); }

int QQApiInterface::SendReqToQZone(const QQApiNewsObject& news) { return sendNews("SendReqToQZone", news); }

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
  }
  qqApiRecorder().resetForTesting();
}

}  // namespace kits

RUXI_RESET_HOOK(QQApiInterface, 0) { kits::QQApiInterface::reset(); }
