// HttpTestServer: an in-process HTTP or HTTPS server on 127.0.0.1 (cpp-httplib)
// for ordinary handlers, with a set of standard routes every suite may use.
//
// The server binds port 0 and reports the port; it listens on its own thread,
// so the test's thread drives its run loop meanwhile. Add handlers through
// server() before start(). HTTPS uses the test certificates made at build time
// (TestCertificates.h): Tls::Server for 127.0.0.1/localhost, Tls::WrongName
// for a certificate naming another host.
//
// Standard routes (addStandardRoutes()):
//   /echo                  the request body back; X-Request-Method names the method
//   /headers               the request's header fields, one "Name: value" per line
//   /status/<code>         that status, body "status <code>"
//   /redirect/<n>          a chain of n redirects (?code=301|302|303|307, default 302) ending in 200 "done"
//   /redirect-to?url=U     one redirect to U (?code= as above)
//   /bytes/<n>             n bytes, byte i = i % 251 (Range requests answered with 206)
//   /gzip?size=<n>         a gzip-encoded body of n text bytes ("Content-Encoding: gzip");
//                          text replies are also gzip-compressed when the request accepts gzip
//   /chunked?parts=<n>     a chunked body of n parts "part<i>\n"
//   /set-cookie?a=1&b=2    a Set-Cookie field per query pair; /cookies echoes the Cookie field
//   /basic-auth/<user>/<password>   401 with a Basic challenge unless those credentials came
//   /dir/index.html        Digest-protected (RFC 2617 section 3.5: "Mufasa", "Circle Of Life",
//                          realm "testrealm@host.com" and the example nonce and opaque)
//   /slow?ms=<n>           the reply after n ms of real time on the server's thread
#pragma once

#include <httplib.h>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace testsupport {

class HttpTestServer {
 public:
  enum class Tls { None, Server, WrongName };

  struct LoggedRequest {
    std::string method;
    std::string path;
    httplib::Headers headers;
    std::string body;
  };

  explicit HttpTestServer(Tls tls = Tls::None);
  ~HttpTestServer();
  HttpTestServer(const HttpTestServer&) = delete;
  HttpTestServer& operator=(const HttpTestServer&) = delete;

  httplib::Server& server() { return *server_; }
  HttpTestServer& addStandardRoutes();
  // Binds port 0 and starts listening on the server's thread.
  void start();
  void stop();

  int port() const { return port_; }
  // "http(s)://127.0.0.1:<port><path>"
  std::string url(const std::string& path = "/") const;
  // "https://localhost:<port><path>" and the like, for host-name tests.
  std::string urlWithHost(const std::string& host, const std::string& path = "/") const;

  std::vector<LoggedRequest> requests() const;
  int requestCount() const;
  // The server logs a request once its reply is out, which can be a moment
  // after the client has finished: waits (at most realSeconds of real time) for
  // the log to hold atLeast requests, and returns the count then.
  int waitForRequestCount(int atLeast, double realSeconds = 10) const;

  // The Digest example's values.
  static constexpr const char* kDigestRealm = "testrealm@host.com";
  static constexpr const char* kDigestNonce = "dcd98b7102dd2f0e8b11d0f600bfb0c093";
  static constexpr const char* kDigestOpaque = "5ccc069c403ebaf9f0171e9517f40e41";
  static constexpr const char* kDigestUser = "Mufasa";
  static constexpr const char* kDigestPassword = "Circle Of Life";

 private:
  Tls tls_;
  std::unique_ptr<httplib::Server> server_;
  std::thread thread_;
  int port_ = 0;
  std::atomic<bool> running_{false};
  mutable std::mutex mutex_;
  mutable std::condition_variable logged_;
  std::vector<LoggedRequest> log_;
};

// gzip (RFC 1952) of the bytes, for handlers that serve compressed bodies.
std::string gzipForTest(const std::string& bytes);
// Lower-case hex MD5 of the text.
std::string md5HexForTest(const std::string& text);

}  // namespace testsupport
