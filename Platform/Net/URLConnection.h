// URLConnection: one asynchronous load of a URLRequest over the HTTP stream,
// reported to a delegate on the run loop it is scheduled on (the main loop in
// the default mode unless told otherwise).
//
// Contract:
// - make() builds the connection without starting it; start() opens it. Until
//   then the delegate is held weakly (a delegate that keeps its unstarted
//   connection is no cycle). While it runs, the connection keeps itself and its
//   delegate alive; both are let go once it finishes, fails or is cancelled.
//   cancel() ends it without a callback.
// - Callbacks, in order: a server-trust challenge for each TLS handshake (asked
//   synchronously: the delegate answers before returning, see
//   URLAuthenticationChallenge.h), the response once its header is complete,
//   the body in pieces, then either didFinishLoading or didFailWithError. A
//   delegate may cancel from any callback; nothing follows then.
// - Redirects (301, 302, 303, 307, 308 with a Location) are followed, at most
//   kMaximumRedirects; a 303, and a 301 or 302 answering a POST, go on as a GET
//   without a body. The shared cookie store's cookies are sent and answers'
//   cookies stored, unless the request says otherwise. No content coding is
//   asked for; a body the server sent gzip- or deflate-coded anyway (the
//   request's own Accept-Encoding asked for it) arrives decoded, and one that
//   does not decode fails with kURLErrorCannotDecodeContentData.
// - The request's timeoutInterval is an idle time: with no event from the
//   transport for that long (on the process clock), the load fails with
//   kURLErrorTimedOut.
// - Failures are fnd::kURLErrorDomain errors (URLErrors.h); a server refused
//   by the trust check fails with kURLErrorServerCertificateUntrusted, a
//   cancelled challenge with kURLErrorUserCancelledAuthentication.
//
// Threading: make, start and cancel on the loop's thread.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Platform/Foundation/Error.h"
#include "Platform/Foundation/Object.h"
#include "Platform/Foundation/Value.h"
#include "Platform/Net/URLRequest.h"

namespace fnd {
class RunLoop;
class Timer;
}  // namespace fnd

namespace net {

class HTTPReadStream;
class URLAuthenticationChallenge;
class URLConnection;
class URLProtectionSpace;

class URLConnectionDelegate {
 public:
  virtual ~URLConnectionDelegate() = default;
  // NO (the default): challenges get the default handling without asking.
  virtual bool connectionCanAuthenticateAgainstProtectionSpace(URLConnection& connection,
                                                               const URLProtectionSpace& space) {
    return false;
  }
  virtual void connectionDidReceiveAuthenticationChallenge(URLConnection& connection,
                                                           URLAuthenticationChallenge& challenge) {}
  virtual void connectionDidReceiveResponse(URLConnection& connection, const HTTPURLResponseRef& response) {}
  virtual void connectionDidReceiveData(URLConnection& connection, const fnd::Bytes& data) {}
  virtual void connectionDidFinishLoading(URLConnection& connection) {}
  virtual void connectionDidFailWithError(URLConnection& connection, const fnd::ErrorRef& error) {}
};

class URLConnection : public fnd::Object {
 public:
  static constexpr int kMaximumRedirects = 16;

  static std::shared_ptr<URLConnection> make(URLRequest request, std::shared_ptr<URLConnectionDelegate> delegate);
  ~URLConnection() override;

  // Before start(): where the callbacks run (default: the main loop, default mode).
  void scheduleInRunLoop(fnd::RunLoop& loop, const std::string& mode);
  void start();
  void cancel();

  const URLRequest& originalRequest() const { return original_; }
  // The request being loaded (after redirects).
  const URLRequest& currentRequest() const { return current_; }
  bool isRunning() const { return state_ == State::Running; }

  std::string description() const override;
  std::string className() const override { return "NSURLConnection"; }

 private:
  enum class State { Idle, Running, Done };
  URLConnection() = default;

  void openCurrent();
  void onStreamEvent(int event);
  bool onServerTrust(const std::vector<fnd::Bytes>& chain, const std::string& host);
  // False when a redirect (or a failure) took over.
  bool deliverResponseIfComplete();
  bool followRedirect(int status, const std::string& location);
  void armTimer();
  void onTimeout();
  void finish();
  void fail(const fnd::ErrorRef& error);
  void failSoon(const fnd::ErrorRef& error);
  void closeStream();
  void end();

  URLRequest original_;
  URLRequest current_;
  std::weak_ptr<URLConnectionDelegate> unstartedDelegate_;
  std::shared_ptr<URLConnectionDelegate> delegate_;  // while running
  std::shared_ptr<URLConnection> self_;              // alive while running
  fnd::RunLoop* loop_ = nullptr;
  std::string mode_;
  State state_ = State::Idle;
  std::shared_ptr<HTTPReadStream> stream_;
  std::shared_ptr<fnd::Timer> timer_;
  bool responseDelivered_ = false;
  bool inTrustCallback_ = false;
  bool challengeCancelled_ = false;
  int redirects_ = 0;
  // The decoder of a coded body, from the response on.
  struct Inflater;
  std::shared_ptr<Inflater> inflater_;
};

using URLConnectionRef = std::shared_ptr<URLConnection>;

}  // namespace net
