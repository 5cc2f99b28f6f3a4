/*
 * Runs a cpp-httplib server, plain or over TLS, on a background thread and keeps a log of the
 * requests it answered. The constructor picks the server type and installs the logger, start()
 * binds a port and spawns the listening thread, and stop(), which the destructor also calls, ends
 * that thread and joins it. The library's threads append to the log under one mutex; the test's
 * thread copies or counts it under the same mutex, or sleeps on the condition variable until
 * enough entries are there. The standard routes work from the request and constants alone, so they
 * need no lock.
 */
#include "tests/support/HttpTestServer.h"

#include <openssl/evp.h>
#include <zlib.h>

#include <chrono>
#include <map>

#include "tests/support/TestCertificates.h"

namespace testsupport {

namespace {

// name="value" or name=value pairs of a Digest Authorization field.
std::map<std::string, std::string> digestParams(const std::string& field) {
  std::map<std::string, std::string> out;
  // The first space ends the scheme word. A field without one, such as the empty string for a
  // missing header, gives an empty map.
  size_t i = field.find(' ');
  if (i == std::string::npos) return out;
  while (i < field.size()) {
    while (i < field.size() && (field[i] == ' ' || field[i] == ',')) ++i;
    size_t eq = field.find('=', i);
    if (eq == std::string::npos) break;
    std::string name = field.substr(i, eq - i);
    i = eq + 1;
    std::string value;
    if (i < field.size() && field[i] == '"') {
      ++i;
      while (i < field.size() && field[i] != '"') {
        // The backslash is dropped and the character after it is taken as it is, so an escaped
        // quote does not end the value.
        if (field[i] == '\\' && i + 1 < field.size()) ++i;
        value += field[i++];
      }
      // Steps over the closing quote. If the quote is missing, i ends up past the size and the
      // outer loop stops.
      ++i;
    } else {
      // An unquoted value, such as nc=00000001, runs to the next comma or to the end of the field.
      size_t end = field.find(',', i);
      value = field.substr(i, end == std::string::npos ? std::string::npos : end - i);
      i = end == std::string::npos ? field.size() : end;
    }
    out[name] = value;
  }
  return out;
}

std::string base64(const std::string& in) {
  // Four characters for each started group of three bytes, plus the NUL that EVP_EncodeBlock
  // writes: 5 bytes need 4 * 2 + 1 = 9. The returned count leaves the NUL out, so the resize below
  // cuts it off.
  std::string out(4 * ((in.size() + 2) / 3) + 1, '\0');
  int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                          reinterpret_cast<const unsigned char*>(in.data()), static_cast<int>(in.size()));
  out.resize(static_cast<size_t>(n));
  return out;
}

}  // namespace

std::string gzipForTest(const std::string& bytes) {
  z_stream z{};
  // The window bits 31 are 15 for a 32 KB window plus 16, which asks zlib for a gzip wrapper
  // instead of its own.
  deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 31, 8, Z_DEFAULT_STRATEGY);
  // deflateBound is an upper limit for the compressed size, so a single deflate() with Z_FINISH
  // completes the stream and no output loop is needed.
  std::string out(deflateBound(&z, bytes.size()) + 64, '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
  z.avail_in = static_cast<uInt>(bytes.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  deflate(&z, Z_FINISH);
  out.resize(z.total_out);
  deflateEnd(&z);
  return out;
}

std::string md5HexForTest(const std::string& text) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int n = 0;
  EVP_Digest(text.data(), text.size(), digest, &n, EVP_md5(), nullptr);
  static const char* hex = "0123456789abcdef";
  std::string out;
  // High half of the byte first, so 0x4f becomes "4f"; the 16 bytes of an MD5 give 32 characters.
  for (unsigned i = 0; i < n; ++i) {
    out += hex[digest[i] >> 4];
    out += hex[digest[i] & 15];
  }
  return out;
}

HttpTestServer::HttpTestServer(Tls tls) : tls_(tls) {
  if (tls == Tls::None) {
    server_ = std::make_unique<httplib::Server>();
  } else {
    std::string name = tls == Tls::Server ? "server" : "wrong";
    server_ = std::make_unique<httplib::SSLServer>(testCertificatePath(name + ".pem").c_str(),
                                                   testCertificatePath(name + ".key").c_str());
  }
  // Idle kept-alive connections end soon, so stopping never waits long.
  server_->set_keep_alive_timeout(1);
  // The logger is called on the library's threads, hence the lock around the log that the test's
  // thread reads.
  server_->set_logger([this](const httplib::Request& req, const httplib::Response&) {
    std::lock_guard<std::mutex> lock(mutex_);
    log_.push_back(LoggedRequest{req.method, req.path, req.headers, req.body});
    logged_.notify_all();
  });
}

HttpTestServer::~HttpTestServer() { stop(); }

void HttpTestServer::start() {
  // Binding before the thread exists means port_ is set, and url() usable, by the time start()
  // returns.
  port_ = server_->bind_to_any_port("127.0.0.1");
  running_ = true;
  thread_ = std::thread([this] { server_->listen_after_bind(); });
  // stop() only reaches a server that is listening.
  while (!server_->is_running()) std::this_thread::yield();
}

void HttpTestServer::stop() {
  // Only the first stop() after a start() gets past this, so an explicit stop() followed by the
  // destructor's does the work once, and a server that was never started is left alone.
  if (!running_.exchange(false)) return;
  server_->stop();
  if (thread_.joinable()) thread_.join();
}

std::string HttpTestServer::url(const std::string& path) const { return urlWithHost("127.0.0.1", path); }

std::string HttpTestServer::urlWithHost(const std::string& host, const std::string& path) const {
  return std::string(tls_ == Tls::None ? "http" : "https") + "://" + host + ":" + std::to_string(port_) + path;
}

std::vector<HttpTestServer::LoggedRequest> HttpTestServer::requests() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return log_;
}

int HttpTestServer::requestCount() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return static_cast<int>(log_.size());
}

int HttpTestServer::waitForRequestCount(int atLeast, double realSeconds) const {
  std::unique_lock<std::mutex> lock(mutex_);
  // The condition is tested before sleeping, so requests already logged count at once. After a
  // timeout the count returned is below atLeast.
  logged_.wait_for(lock, std::chrono::duration<double>(realSeconds),
                   [&] { return static_cast<int>(log_.size()) >= atLeast; });
  return static_cast<int>(log_.size());
}

HttpTestServer& HttpTestServer::addStandardRoutes() {
  auto& s = *server_;
  auto echo = [](const httplib::Request& req, httplib::Response& res) {
    res.set_header("X-Request-Method", req.method);
    res.set_content(req.body, "application/octet-stream");
  };
  s.Get("/echo", echo);
  s.Post("/echo", echo);
  s.Put("/echo", echo);
  s.Delete("/echo", echo);
  s.Patch("/echo", echo);

  s.Get("/headers", [](const httplib::Request& req, httplib::Response& res) {
    std::string body;
    for (const auto& [n, v] : req.headers) body += n + ": " + v + "\n";
    res.set_content(body, "text/plain");
  });

  auto status = [](const httplib::Request& req, httplib::Response& res) {
    int code = std::stoi(req.matches[1]);
    res.status = code;
    res.set_content("status " + std::to_string(code), "text/plain");
  };
  s.Get(R"(/status/(\d+))", status);
  s.Post(R"(/status/(\d+))", status);

  auto redirect = [](const httplib::Request& req, httplib::Response& res) {
    int n = std::stoi(req.matches[1]);
    // The code travels along in each Location, so the whole chain uses the same status:
    // /redirect/2?code=307 leads to /redirect/1?code=307, then to /redirect/0?code=307, which
    // answers "done".
    std::string code = req.has_param("code") ? req.get_param_value("code") : "302";
    if (n <= 0) {
      // Shows the test whether the client kept POST or changed to GET on the way.
      res.set_header("X-Final-Method", req.method);
      res.set_content("done", "text/plain");
      return;
    }
    res.status = std::stoi(code);
    res.set_header("Location", "/redirect/" + std::to_string(n - 1) + "?code=" + code);
    res.set_content("redirect", "text/plain");
  };
  s.Get(R"(/redirect/(\d+))", redirect);
  s.Post(R"(/redirect/(\d+))", redirect);

  auto redirectTo = [](const httplib::Request& req, httplib::Response& res) {
    std::string code = req.has_param("code") ? req.get_param_value("code") : "302";
    res.status = std::stoi(code);
    res.set_header("Location", req.get_param_value("url"));
    res.set_content("redirect", "text/plain");
  };
  s.Get("/redirect-to", redirectTo);
  s.Post("/redirect-to", redirectTo);

  s.Get(R"(/bytes/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
    size_t n = std::stoul(req.matches[1]);
    std::string body(n, '\0');
    // The period of 251 does not line up with power-of-two block sizes, so a misplaced block
    // shows: byte 256 is 5, not 0.
    for (size_t i = 0; i < n; ++i) body[i] = static_cast<char>(i % 251);
    res.set_content(body, "application/octet-stream");
  });

  s.Get("/gzip", [](const httplib::Request& req, httplib::Response& res) {
    size_t n = req.has_param("size") ? std::stoul(req.get_param_value("size")) : 1000;
    std::string text;
    while (text.size() < n) text += "The quick brown fox jumps over the lazy dog. ";
    // The loop adds whole sentences of 45 characters and may overshoot: for 1000 it stops at 1035,
    // and this cuts the text to exactly n.
    text.resize(n);
    res.set_header("Content-Encoding", "gzip");
    // Not a text type, so the server library does not compress it a second time.
    res.set_content(gzipForTest(text), "application/octet-stream");
  });

  s.Get("/chunked", [](const httplib::Request& req, httplib::Response& res) {
    int parts = req.has_param("parts") ? std::stoi(req.get_param_value("parts")) : 3;
    // One call of the provider writes all the parts and then ends the body with done(), so the
    // offset has no use.
    res.set_chunked_content_provider("text/plain", [parts](size_t offset, httplib::DataSink& sink) {
      (void)offset;
      for (int i = 0; i < parts; ++i) {
        std::string piece = "part" + std::to_string(i) + "\n";
        sink.write(piece.data(), piece.size());
      }
      sink.done();
      return true;
    });
  });

  s.Get("/set-cookie", [](const httplib::Request& req, httplib::Response& res) {
    // The headers are a multimap, so each query pair gets a Set-Cookie field of its own instead of
    // replacing the one before.
    for (const auto& [n, v] : req.params) res.headers.emplace("Set-Cookie", n + "=" + v + "; Path=/");
    res.set_content("cookies set", "text/plain");
  });
  s.Get("/cookies", [](const httplib::Request& req, httplib::Response& res) {
    res.set_content(req.get_header_value("Cookie"), "text/plain");
  });

  s.Get(R"(/basic-auth/([^/]+)/([^/]+))", [](const httplib::Request& req, httplib::Response& res) {
    // The credentials to expect come from the path itself, and the whole field must match exactly,
    // the word "Basic" included.
    std::string expected = "Basic " + base64(std::string(req.matches[1]) + ":" + std::string(req.matches[2]));
    if (req.get_header_value("Authorization") == expected) {
      res.set_content("authenticated", "text/plain");
      return;
    }
    res.status = 401;
    res.set_header("WWW-Authenticate", "Basic realm=\"Test Realm\"");
    res.set_content("unauthorized", "text/plain");
  });

  s.Get("/dir/index.html", [](const httplib::Request& req, httplib::Response& res) {
    auto p = digestParams(req.get_header_value("Authorization"));
    // Looking up a parameter the client left out yields an empty string, which fails the
    // comparison and leads to the 401 below.
    if (!p.empty() && p["username"] == kDigestUser && p["realm"] == kDigestRealm && p["nonce"] == kDigestNonce) {
      std::string ha1 = md5HexForTest(std::string(kDigestUser) + ":" + kDigestRealm + ":" + kDigestPassword);
      std::string ha2 = md5HexForTest(req.method + ":" + p["uri"]);
      // With qop the client's nc and cnonce go into the hash; without it the shorter form of user
      // hash, nonce and request hash applies.
      std::string expected =
          p.count("qop")
              ? md5HexForTest(ha1 + ":" + p["nonce"] + ":" + p["nc"] + ":" + p["cnonce"] + ":" + p["qop"] + ":" + ha2)
              : md5HexForTest(ha1 + ":" + p["nonce"] + ":" + ha2);
      // The uri must also be the target really requested, so a correct digest made for another
      // path is refused.
      if (p["response"] == expected && p["uri"] == req.target) {
        res.set_content("digest ok", "text/plain");
        return;
      }
    }
    res.status = 401;
    res.set_header("WWW-Authenticate", std::string("Digest realm=\"") + kDigestRealm +
                                           "\", qop=\"auth,auth-int\", nonce=\"" + kDigestNonce + "\", opaque=\"" +
                                           kDigestOpaque + "\"");
    res.set_content("unauthorized", "text/plain");
  });

  s.Get("/slow", [](const httplib::Request& req, httplib::Response& res) {
    int ms = req.has_param("ms") ? std::stoi(req.get_param_value("ms")) : 100;
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    res.set_content("slow", "text/plain");
  });
  return *this;
}

}  // namespace testsupport
