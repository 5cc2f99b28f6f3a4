// The service's routes: the product API under "/api/" (both request families
// share its paths and its envelope), the token endpoint "/oauth/token",
// pictures under "/img/" and sounds under "/audio/".
//
// Every reply of the API is {"meta": {...}, "response": ...}. A bad request gets
// the same envelope with an error status and a message; a request that needs a
// signed-in user and carries no valid token gets 401 (the client signs out on it).
// The API's routes come from its areas, one file each (Service.h).
#include "tools/devserver/Service.h"

namespace devserver {

struct Api::Impl {
  Db& db;
  Options options;
  std::vector<std::unique_ptr<Area>> areas;
  std::map<std::pair<std::string, std::string>, Route> routes;

  Impl(Db& d, Options o) : db(d), options(std::move(o)) {
    for (auto make : {feedRoutes, postRoutes, messageRoutes, albumRoutes, giftRoutes, channelRoutes, peopleRoutes,
                      accountRoutes, searchRoutes, sharingRoutes, appServiceRoutes}) {
      areas.push_back(make(db, options));
      for (Route& route : areas.back()->routes()) {
        auto key = std::make_pair(std::string(route.method), route.path);
        if (routes.count(key)) throw std::logic_error("route added twice: " + route.path);
        routes.emplace(std::move(key), std::move(route));
      }
    }
  }

  static int64_t costOf(const Call& call) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - call.start).count();
  }

  std::optional<int64_t> viewerOf(const httplib::Request& req) {
    std::string token = tokenOf(req);
    if (token.empty() || token.size() > 200) return std::nullopt;
    std::lock_guard<std::recursive_mutex> hold(db.mutex());
    Stmt s = db.prepare("SELECT user_id FROM tokens WHERE digest=? AND kind='access'");
    s.bind(1, secretDigest("token", token));
    if (s.step()) return s.integer(0);
    return std::nullopt;
  }

  void dispatch(const httplib::Request& req, httplib::Response& res, const std::string& scheme) {
    Call call{req, res, scheme + "://" + (req.has_header("Host") ? req.get_header_value("Host") : options.bindHost),
              std::nullopt, std::chrono::steady_clock::now()};
    std::string path = req.path.substr(5);  // after "/api/"
    try {
      auto it = routes.find({req.method, path});
      if (it == routes.end()) {
        bool otherMethod =
            std::any_of(routes.begin(), routes.end(), [&](const auto& r) { return r.first.second == path; });
        raiseForRoute(otherMethod ? 405 : 404, otherMethod ? "不支持的请求方法" : "接口不存在");
      }
      call.viewer = viewerOf(req);
      // Handlers run one at a time on the database, except those that run a
      // program and take the lock themselves around their rows.
      std::unique_lock<std::recursive_mutex> hold(db.mutex(), std::defer_lock);
      if (!it->second.lockFree) hold.lock();
      Json response = it->second.handler(call);
      res.status = 200;
      res.set_content(envelope(200, "OK", std::move(response), costOf(call)).dump(), "application/json");
    } catch (const ApiError& e) {
      replyError(res, e.httpStatus, e.status, e.message, costOf(call));
    } catch (const std::exception& e) {
      std::fprintf(stderr, "devserver: %s %s failed: %s\n", req.method.c_str(), req.path.c_str(), e.what());
      replyError(res, 500, 500, "服务器出错了", costOf(call));
    }
  }

  void mountOAuth(httplib::Server& server);
  void mountMedia(httplib::Server& server);
};

// ---- Tokens ----

void Api::Impl::mountOAuth(httplib::Server& server) {
  auto handler = [this](const httplib::Request& req, httplib::Response& res) {
    auto fail = [&](int status, const char* error, const std::string& description) {
      res.status = status;
      res.set_content(Json::object({{"error", error}, {"error_description", description}}).dump(), "application/json");
    };
    auto param = [&](const char* key) { return req.has_param(key) ? req.get_param_value(key) : std::string(); };
    try {
      if (param("client_id") != options.clientId || param("client_secret") != options.clientSecret) {
        return fail(400, "invalid_client", "unknown client");
      }
      std::string grant = param("grant_type");
      std::lock_guard<std::recursive_mutex> hold(db.mutex());
      std::optional<int64_t> user;
      if (grant == "mobile") {
        std::string mobile = param("mobile"), password = param("password");
        if (mobile.empty() || password.empty()) return fail(400, "invalid_request", "mobile and password needed");
        Stmt s = db.prepare("SELECT id, salt, password FROM users WHERE mobile=?");
        s.bind(1, mobile);
        if (!s.step() || s.isNull(2) || secretDigest(s.text(1), password) != s.text(2)) {
          return fail(400, "invalid_grant", "帐号或密码错误");
        }
        user = s.integer(0);
      } else if (grant == "refresh_token") {
        Stmt s = db.prepare("SELECT user_id FROM tokens WHERE digest=? AND kind='refresh'");
        s.bind(1, secretDigest("token", param("refreshtoken")));
        if (!s.step()) return fail(400, "invalid_grant", "refresh token unknown");
        user = s.integer(0);
      } else if (grant == "weibo" || grant == "qqconnect" || grant == "weixin") {
        std::string token = param("access_token");
        if (token.empty()) return fail(400, "invalid_request", "access_token needed");
        // The outside service's test accounts: a known token signs in its person; any
        // other token is a person who has not registered here yet (401).
        Stmt s = db.prepare("SELECT user_id FROM socials WHERE grant_type=? AND token=?");
        s.bind(1, grant).bind(2, secretDigest(grant, token));
        if (!s.step()) return fail(401, "unauthorized", "not registered");
        user = s.integer(0);
      } else if (grant == "client_credentials") {
        // A token of the client alone, for registration.
      } else if (grant.empty()) {
        return fail(400, "invalid_request", "grant_type needed");
      } else {
        return fail(400, "unsupported_grant_type", grant);
      }
      std::string access = randomHex(20), refresh = randomHex(20);
      Stmt add = db.prepare("INSERT INTO tokens(digest, user_id, kind, created) VALUES(?,?,?,?)");
      add.bind(1, secretDigest("token", access));
      if (user)
        add.bind(2, *user);
      else
        add.bindNull(2);
      add.bind(3, user ? "access" : "client").bind(4, nowMillis()).step();
      if (user) {
        add.reset();
        add.bind(1, secretDigest("token", refresh)).bind(2, *user).bind(3, "refresh").bind(4, nowMillis()).step();
      }
      Json out = Json::object(
          {{"access_token", access}, {"token_type", "bearer"}, {"expires_in", 7776000}, {"scope", "read,write"}});
      if (user) {
        out.set("refresh_token", refresh);
        out.set("id", std::to_string(*user));
      }
      res.set_content(out.dump(), "application/json");
    } catch (const std::exception& e) {
      std::fprintf(stderr, "devserver: token request failed: %s\n", e.what());
      fail(500, "server_error", "server error");
    }
  };
  server.Get("/oauth/token", handler);
  server.Post("/oauth/token", handler);
}

// ---- Pictures and sounds ----

void Api::Impl::mountMedia(httplib::Server& server) {
  server.Get(R"(/img/([A-Za-z0-9_-]+)/(\d{1,4})x(\d{1,4})\.jpg)",
             [this](const httplib::Request& req, httplib::Response& res) {
               std::string key = req.matches[1];
               int w = std::stoi(req.matches[2]), h = std::stoi(req.matches[3]);
               std::optional<MediaFile> source = findMedia(db, options.dataDir, key);
               if (!source || w < 1 || h < 1) return replyError(res, 404, 404, "图片不存在");
               // Sizes past the largest the service keeps come out at that size, shape kept.
               const int kLargest = 1280;
               if (w > kLargest || h > kLargest) {
                 double f = static_cast<double>(kLargest) / std::max(w, h);
                 w = std::max(1, static_cast<int>(w * f));
                 h = std::max(1, static_cast<int>(h * f));
               }
               std::filesystem::path cached =
                   options.dataDir / "cache" / (key + "_" + std::to_string(w) + "x" + std::to_string(h) + ".jpg");
               std::error_code ec;
               if (!std::filesystem::exists(cached, ec)) {
                 std::filesystem::create_directories(cached.parent_path(), ec);
                 if (!writeScaledJpeg(source->path, cached, w, h)) return replyError(res, 415, 415, "图片无法读取");
               }
               serveFile(req, res, MediaFile{cached, "image/jpeg"});
             });
  auto original = [this](const httplib::Request& req, httplib::Response& res) {
    std::string key = req.matches[1];
    std::optional<MediaFile> file = findMedia(db, options.dataDir, key);
    if (!file) return replyError(res, 404, 404, "文件不存在");
    serveFile(req, res, *file);
  };
  server.Get(R"(/img/([A-Za-z0-9_-]+)\.jpg)", original);
  server.Get(R"(/audio/([A-Za-z0-9_-]+)\.mp3)", original);
}

Api::Api(Db& db, Options options) : impl_(std::make_unique<Impl>(db, std::move(options))) {}
Api::~Api() = default;

void Api::mount(httplib::Server& server, bool tls) {
  std::string scheme = tls ? "https" : "http";
  Impl* impl = impl_.get();
  auto api = [impl, scheme](const httplib::Request& req, httplib::Response& res) { impl->dispatch(req, res, scheme); };
  server.Get(R"(/api/.*)", api);
  server.Post(R"(/api/.*)", api);
  server.Put(R"(/api/.*)", api);
  server.Delete(R"(/api/.*)", api);
  impl->mountOAuth(server);
  impl->mountMedia(server);
}

}  // namespace devserver
