// The service's routes: the product API under "/api/" (both request families
// share its paths and its envelope), the token endpoint "/oauth/token",
// pictures under "/img/" and sounds under "/audio/"; the static-file host's
// background loops under "/lib/audio/".
//
// Every reply of the API is {"meta": {...}, "response": ...}. A bad request gets
// the same envelope with an error status and a message; a request that needs a
// signed-in user and carries no valid token gets 401 (the client signs out on it).
// The API's routes come from its areas, one file each (Service.h).
#include "tools/devserver/Service.h"

#include <cctype>
#include <cstring>

namespace devserver {

struct Api::Impl {
  Db& db;
  Options options;
  std::vector<std::unique_ptr<Area>> areas;
  std::map<std::pair<std::string, std::string>, Route> routes;
  PictureCache pictures;

  Impl(Db& d, Options o)
      : db(d), options(std::move(o)), pictures(options.dataDir / "cache", options.pictureCacheBytes) {
    makeDefaultAvatar(db, options);
    std::string error;
    if (!writeBackgroundLoops(loopsDir(), &error)) std::fprintf(stderr, "ruxi-devserver: %s\n", error.c_str());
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

  void dispatch(const httplib::Request& req, httplib::Response& res, const std::string& scheme) {
    // An API reply goes whole: the library would cut a byte range out of it and keep
    // the 200 set here (a partial reply that says it is whole). Ranges are for media.
    // The request is the library's own object, lent to the handler as const.
    const_cast<httplib::Request&>(req).ranges.clear();
    Call call{req, res, scheme + "://" + (req.has_header("Host") ? req.get_header_value("Host") : options.bindHost),
              std::nullopt, std::chrono::steady_clock::now()};
    std::string path = req.path.substr(5);  // after "/api/"
    try {
      // The Host names where the reply's picture and sound addresses point: a name or an address, and a port.
      if (req.has_header("Host")) {
        const std::string host = req.get_header_value("Host");
        bool named = !host.empty() && std::all_of(host.begin(), host.end(), [](char ch) {
          return std::isalnum(static_cast<unsigned char>(ch)) || std::strchr(".-_:[]", ch) != nullptr;
        });
        if (!named) raise(400, "Host 不正确");
      }
      auto it = routes.find({req.method, path});
      if (it == routes.end()) {
        bool otherMethod =
            std::any_of(routes.begin(), routes.end(), [&](const auto& r) { return r.first.second == path; });
        raiseForRoute(otherMethod ? 405 : 404, otherMethod ? "不支持的请求方法" : "接口不存在");
      }
      // Texts are UTF-8: a value cut inside a character or a stray escape is refused, never stored.
      for (const auto& [key, value] : req.params) {
        if (!isUtf8Text(key) || !isUtf8Text(value)) raise(400, "参数不是 UTF-8 文本");
      }
      for (const auto& [key, part] : req.files) {
        if (!isUtf8Text(key) || (part.filename.empty() && !isUtf8Text(part.content))) {
          raise(400, "参数不是 UTF-8 文本");
        }
      }
      // A handler reads one snapshot, or its writes are one transaction (all of
      // them or, when it fails, none); those that store files or run programs
      // make their own transactions around their rows.
      Access access = it->second.access;
      if (access == Access::ByMethod) access = req.method == "GET" ? Access::Read : Access::Write;
      std::optional<Transaction> transaction;
      if (access != Access::Own) {
        transaction.emplace(db, access == Access::Read ? Transaction::Kind::Read : Transaction::Kind::Write);
      }
      call.viewer = userOfAccessToken(db, tokenOf(req));
      Json response = it->second.handler(call);
      if (transaction) transaction->commit();
      res.status = 200;
      // The reply's text moves into the body (set_content would copy it).
      res.body = envelope(200, "OK", std::move(response), costOf(call)).dump();
      res.headers.erase("Content-Type");
      res.set_header("Content-Type", "application/json");
    } catch (const ApiError& e) {
      replyError(res, e.httpStatus, e.status, e.message, costOf(call));
    } catch (const std::exception& e) {
      std::fprintf(stderr, "devserver: %s %s failed: %s\n", req.method.c_str(), req.path.c_str(), e.what());
      replyError(res, 500, 500, "服务器出错了", costOf(call));
    }
  }

  void mountMedia(httplib::Server& server);
  std::filesystem::path loopsDir() const { return options.dataDir / "media" / "loops"; }
};

// ---- Pictures and sounds ----

void Api::Impl::mountMedia(httplib::Server& server) {
  server.Get(
      R"(/img/([A-Za-z0-9_-]+)/(\d{1,4})x(\d{1,4})\.jpg)", [this](const httplib::Request& req, httplib::Response& res) {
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
        std::string name = key + "_" + std::to_string(w) + "x" + std::to_string(h) + ".jpg";
        auto make = [&](const std::filesystem::path& target) { return writeScaledJpeg(source->path, target, w, h); };
        // Twice when the picture went from the cache between being found and being read.
        for (int attempt = 0; attempt < 2; ++attempt) {
          std::optional<std::filesystem::path> cached = pictures.get(name, make);
          if (!cached) return replyError(res, 415, 415, "图片无法读取");
          res = httplib::Response();
          serveFile(req, res, MediaFile{*cached, "image/jpeg"});
          if (res.status != 404) return;
        }
      });
  auto original = [this](const httplib::Request& req, httplib::Response& res) {
    std::string key = req.matches[1];
    std::optional<MediaFile> file = findMedia(db, options.dataDir, key);
    if (!file) return replyError(res, 404, 404, "文件不存在");
    serveFile(req, res, *file);
  };
  server.Get(R"(/img/([A-Za-z0-9_-]+)\.jpg)", original);
  server.Get(R"(/audio/([A-Za-z0-9_-]+)\.mp3)", original);
  // The background loops, named in lower case.
  server.Get(R"(/lib/audio/([a-z0-9_-]+)\.caf)", [this](const httplib::Request& req, httplib::Response& res) {
    serveFile(req, res, MediaFile{loopsDir() / (std::string(req.matches[1]) + ".caf"), "audio/x-caf"});
  });
}

Api::Api(Db& db, Options options) : impl_(std::make_unique<Impl>(db, std::move(options))) {}
Api::~Api() = default;

// Reads a request's body for the API: multipart parts into the request's
// files as the library does, any other body whole; a form body (at most
// kMaxFormBodyBytes) into its parameters. The library's own reading parses
// form bodies only up to 8 KB, less than a private message of 1000 UTF-16
// units takes once percent-encoded (up to 12 bytes a unit). Answers false, with
// the error reply set, when the body cannot be read or is too large.
static bool readApiBody(const httplib::Request& req, httplib::Response& res, const httplib::ContentReader& read) {
  // The request is the library's own object, lent to the handler as const.
  auto& request = const_cast<httplib::Request&>(req);
  bool ok = false;
  if (req.is_multipart_form_data()) {
    httplib::MultipartFormDataMap::iterator current;
    size_t parts = 0;
    ok = read(
        [&](const httplib::MultipartFormData& part) {
          if (parts++ == kMaxMultipartParts) return false;
          current = request.files.emplace(part.name, part);
          return true;
        },
        [&](const char* data, size_t n) {
          current->second.content.append(data, n);
          return true;
        });
  } else {
    ok = read([&](const char* data, size_t n) {
      request.body.append(data, n);
      return true;
    });
  }
  if (!ok) {
    const int status = res.status >= 400 ? res.status : 400;
    replyError(res, status, status, status == 413 ? "请求太大" : "请求无法处理");
    return false;
  }
  if (req.get_header_value("Content-Type").rfind("application/x-www-form-urlencoded", 0) == 0) {
    if (request.body.size() > kMaxFormBodyBytes) {
      replyError(res, 413, 413, "请求太大");
      return false;
    }
    httplib::detail::parse_query_text(request.body, request.params);
  }
  return true;
}

void Api::mount(httplib::Server& server, bool tls) {
  std::string scheme = tls ? "https" : "http";
  Impl* impl = impl_.get();
  auto api = [impl, scheme](const httplib::Request& req, httplib::Response& res) { impl->dispatch(req, res, scheme); };
  // Requests with a body are read by the API itself (readApiBody); those without one come as they are.
  auto apiWithBody = [impl, scheme](const httplib::Request& req, httplib::Response& res,
                                    const httplib::ContentReader& read) {
    if (readApiBody(req, res, read)) impl->dispatch(req, res, scheme);
  };
  server.Get(R"(/api/.*)", api);
  server.Post(R"(/api/.*)", api);
  server.Put(R"(/api/.*)", api);
  server.Delete(R"(/api/.*)", api);
  server.Post(R"(/api/.*)", apiWithBody);
  server.Put(R"(/api/.*)", apiWithBody);
  server.Delete(R"(/api/.*)", apiWithBody);
  mountOAuth(server, impl->db, impl->options);
  mountWeiboAuthorizePage(server);
  mountWebPages(server);
  mountWeChatApi(server);
  mountPostPages(server, impl->db, impl->options);
  mountMusicCatalogue(server, impl->db);
  impl->mountMedia(server);
  server.set_payload_max_length(64u << 20);
  // Failures the library answers itself (no route, an unreadable body) get the envelope too.
  // Every error reply goes whole: the library cuts a reply its error handler answered to the
  // request's byte range (a 400 that says it is whole with a Content-Range), and the handler
  // sees every reply from 400 up, so this is where the range is dropped for them all. The
  // request is the library's own object, lent to the handler as const.
  server.set_error_handler([](const httplib::Request& req, httplib::Response& res) {
    const_cast<httplib::Request&>(req).ranges.clear();
    if (!res.body.empty()) return;
    const char* msg = res.status == 404 ? "接口不存在" : (res.status == 413 ? "请求太大" : "请求无法处理");
    replyError(res, res.status, res.status, msg);
  });
  server.set_exception_handler([](const httplib::Request& req, httplib::Response& res, std::exception_ptr) {
    const_cast<httplib::Request&>(req).ranges.clear();
    replyError(res, 500, 500, "服务器出错了");
  });
}

}  // namespace devserver
