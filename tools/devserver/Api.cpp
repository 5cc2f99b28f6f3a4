// The routes: the product API under "/api/" (both request families share its
// paths and its envelope), the token endpoint "/oauth/token", pictures under
// "/img/" and sounds under "/audio/".
//
// Every reply of the API is {"meta": {...}, "response": ...}. A bad request gets
// the same envelope with an error status and a message, with the HTTP status
// of the same number; a request that needs a signed-in user and carries no
// valid token gets 401 (the client signs out on it).
#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <random>
#include <set>

#include "tools/devserver/DevServer.h"

namespace devserver {

namespace {

// An error a handler raises; becomes the error envelope. The client shows the
// envelope's message only for a reply of HTTP status 200, so errors of a request
// the service understood travel as 200 with the code in "meta"; an unknown
// path or method keeps its HTTP status, and so does a missing sign-in (401),
// on which the client signs out.
struct ApiError {
  int status;
  std::string message;
  int httpStatus;
};

[[noreturn]] void raise(int status, std::string message) {
  throw ApiError{status, std::move(message), status == 401 ? 401 : 200};
}
[[noreturn]] void raiseForRoute(int status, std::string message) {
  throw ApiError{status, std::move(message), status};
}

int64_t nowMillis() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

bool isIdText(const std::string& s, size_t maxLength = 18) {
  if (s.empty() || s.size() > maxLength) return false;
  return std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

struct Api::Impl {
  Db& db;
  Options options;
  std::atomic<uint64_t> requestNumber{0};

  Impl(Db& d, Options o) : db(d), options(std::move(o)) {}

  // ---- One request ----

  struct Call {
    const httplib::Request& req;
    httplib::Response& res;
    std::string origin;  // "http://127.0.0.1:8317", from the request's Host
    std::optional<int64_t> viewer;
    std::chrono::steady_clock::time_point start;

    std::optional<std::string> param(const std::string& key) const {
      if (req.has_param(key.c_str())) return req.get_param_value(key.c_str());
      auto it = req.files.find(key);
      if (it != req.files.end() && it->second.filename.empty()) return it->second.content;
      return std::nullopt;
    }
    std::vector<std::string> params(const std::string& key) const {
      std::vector<std::string> out;
      size_t n = req.get_param_value_count(key.c_str());
      for (size_t i = 0; i < n; ++i) out.push_back(req.get_param_value(key.c_str(), i));
      if (out.empty()) {
        auto range = req.files.equal_range(key);
        for (auto it = range.first; it != range.second; ++it) {
          if (it->second.filename.empty()) out.push_back(it->second.content);
        }
      }
      return out;
    }
    std::string required(const std::string& key) const {
      auto v = param(key);
      if (!v || v->empty()) raise(400, "缺少参数 " + key);
      return *v;
    }
    int64_t requiredId(const std::string& key) const {
      std::string v = required(key);
      if (!isIdText(v)) raise(400, "参数 " + key + " 不正确");
      return std::stoll(v);
    }
    int64_t user() const {
      if (!viewer) raise(401, "需要登录");
      return *viewer;
    }
    int count(int fallback = 20) const {
      auto v = param("count");
      if (!v || !isIdText(*v, 4)) return fallback;
      return std::clamp(std::stoi(*v), 1, 200);
    }
  };

  using Handler = std::function<Json(Call&)>;
  std::map<std::pair<std::string, std::string>, Handler> routes;

  std::set<std::string> unlockedPaths;

  void route(const char* method, const char* path, Handler h) { routes[{method, path}] = std::move(h); }

  Json meta(const Call& call, int status, const std::string& message) {
    auto cost = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - call.start);
    char request[32];
    std::snprintf(request, sizeof request, "dev-%06llu", static_cast<unsigned long long>(++requestNumber));
    return Json::object({{"status", status},
                         {"msg", message},
                         {"request", request},
                         {"cost", static_cast<int64_t>(cost.count())},
                         {"host", "devserver"}});
  }

  void answer(Call& call, int status, const std::string& message, Json response, int httpStatus = 200) {
    Json body = Json::object({{"meta", meta(call, status, message)}, {"response", std::move(response)}});
    if (status == 401) {
      body.set("error", "invalid_token");
      body.set("error_description", message);
    }
    call.res.status = httpStatus;
    call.res.set_content(body.dump(), "application/json");
  }

  std::optional<int64_t> viewerOf(const httplib::Request& req) {
    std::string token;
    std::string cookies = req.get_header_value("Cookie");
    for (size_t pos = 0; pos < cookies.size();) {
      size_t end = cookies.find(';', pos);
      if (end == std::string::npos) end = cookies.size();
      std::string part = cookies.substr(pos, end - pos);
      part.erase(0, part.find_first_not_of(' '));
      if (part.rfind("p=", 0) == 0) token = part.substr(2);
      pos = end + 1;
    }
    if (token.size() >= 2 && token.front() == '"' && token.back() == '"') token = token.substr(1, token.size() - 2);
    if (token.empty() && req.has_param("p")) token = req.get_param_value("p");
    if (token.empty() && req.has_param("access_token")) token = req.get_param_value("access_token");
    std::string auth = req.get_header_value("Authorization");
    if (token.empty() && auth.rfind("Bearer ", 0) == 0) token = auth.substr(7);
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
        bool otherMethod = std::any_of(routes.begin(), routes.end(), [&](const auto& r) { return r.first.second == path; });
        raiseForRoute(otherMethod ? 405 : 404, otherMethod ? "不支持的请求方法" : "接口不存在");
      }
      call.viewer = viewerOf(req);
      // Handlers run one at a time on the database, except those that run a
      // program and take the lock themselves around their rows.
      std::unique_lock<std::recursive_mutex> hold(db.mutex(), std::defer_lock);
      if (!unlockedPaths.count(path)) hold.lock();
      Json response = it->second(call);
      answer(call, 200, "OK", std::move(response));
    } catch (const ApiError& e) {
      answer(call, e.status, e.message, Json::object(), e.httpStatus);
    } catch (const std::exception& e) {
      std::fprintf(stderr, "devserver: %s %s failed: %s\n", req.method.c_str(), req.path.c_str(), e.what());
      answer(call, 500, "服务器出错了", Json::object(), 500);
    }
  }

  // ---- Items ----

  Json imageOf(const Call& call, const std::string& key) {
    return Json::object({{"urlPattern", call.origin + "/img/{key}/{w}x{h}.jpg"}, {"key", key}});
  }

  Json audioOf(const Call& call, const std::string& key, int64_t seconds) {
    return Json::object({{"url", call.origin + "/audio/" + key + ".mp3"}, {"length", seconds}});
  }

  bool follows(int64_t follower, int64_t followee) {
    Stmt s = db.prepare("SELECT 1 FROM follows WHERE follower=? AND followee=?");
    s.bind(1, follower).bind(2, followee);
    return s.step();
  }

  int64_t scalar(const std::string& sql, int64_t a, std::optional<int64_t> b = std::nullopt) {
    Stmt s = db.prepare(sql);
    s.bind(1, a);
    if (b) s.bind(2, *b);
    return s.step() ? s.integer(0) : 0;
  }

  // A person; the full form carries profile fields and counters.
  Json person(const Call& call, int64_t id, bool full = false) {
    Stmt s = db.prepare(
        "SELECT name, signature, avatar, background, verified, verify_info, register_time, source, mobile FROM users"
        " WHERE id=?");
    s.bind(1, id);
    if (!s.step()) return Json();
    Json p = Json::object({{"id", std::to_string(id)},
                           {"name", s.text(0)},
                           {"avatar", imageOf(call, s.text(2))},
                           {"verified", s.integer(4) != 0},
                           {"followed", call.viewer ? follows(*call.viewer, id) : false},
                           {"followedMe", call.viewer ? follows(id, *call.viewer) : false}});
    if (!full) return p;
    p.set("signature", s.text(1));
    p.set("verifyInfo", s.isNull(5) ? Json() : Json(s.text(5)));
    p.set("blocked", false);
    p.set("blocking", false);
    p.set("resourceUser", false);
    p.set("config", Json::object({{"private_message_setting", 2}}));
    p.set("background", imageOf(call, s.text(3)));
    p.set("followerCount", scalar("SELECT COUNT(*) FROM follows WHERE followee=?", id));
    p.set("followingCount", scalar("SELECT COUNT(*) FROM follows WHERE follower=?", id));
    p.set("receivedGiftCount", scalar("SELECT COUNT(*) FROM gift_sends WHERE receiver=?", id));
    p.set("albumCount", scalar("SELECT COUNT(*) FROM albums WHERE user_id=?", id));
    p.set("registerTime", s.integer(6));
    p.set("registerSource", s.text(7));
    p.set("totalPlayedCount", scalar("SELECT COALESCE(SUM(played),0) FROM posts WHERE user_id=? AND deleted=0", id));
    p.set("postCount", scalar("SELECT COUNT(*) FROM posts WHERE user_id=? AND deleted=0", id));
    if (call.viewer && *call.viewer == id && !s.isNull(8)) {
      p.set("extra", Json::object({{"mobile", Json::object({{"mobile", s.text(8)}})}}));
    }
    return p;
  }

  bool postExists(int64_t id) { return scalar("SELECT COUNT(*) FROM posts WHERE id=? AND deleted=0", id) > 0; }

  Json post(const Call& call, int64_t id) {
    Stmt s = db.prepare(
        "SELECT user_id, caption, image, audio, audio_length, create_time, played, viewed, latitude, longitude, poi"
        " FROM posts WHERE id=? AND deleted=0");
    s.bind(1, id);
    if (!s.step()) return Json();
    std::string idText = std::to_string(id);
    Json p = Json::object({{"id", idText},
                           {"statistics", "st_" + idText},
                           {"caption", s.text(1)},
                           {"captionEx", s.text(1)},
                           {"author", person(call, s.integer(0), true)},
                           {"createTime", s.integer(5)},
                           {"image", imageOf(call, s.text(2))},
                           {"imageLarge", call.origin + "/img/" + s.text(2) + ".jpg"},
                           {"audio", audioOf(call, s.text(3), s.integer(4))},
                           {"favored", call.viewer ? scalar("SELECT COUNT(*) FROM likes WHERE user_id=? AND post_id=?",
                                                            *call.viewer, id) > 0
                                                   : false},
                           {"likesCount", scalar("SELECT COUNT(*) FROM likes WHERE post_id=?", id)},
                           {"commentsCount", scalar("SELECT COUNT(*) FROM comments WHERE post_id=? AND deleted=0", id)},
                           {"playedCount", s.integer(6)},
                           {"viewedCount", s.integer(7)},
                           {"distance", 0},
                           {"at", Json::array()},
                           {"externalAt", Json::array()}});
    Json tags = Json::array();
    Stmt t = db.prepare("SELECT t.id, t.name FROM post_tags pt JOIN tags t ON t.id=pt.tag_id WHERE pt.post_id=?");
    t.bind(1, id);
    while (t.step()) tags.push(Json::object({{"id", std::to_string(t.integer(0))}, {"tag", t.text(1)}}));
    p.set("tags", std::move(tags));
    if (!s.isNull(8)) {
      p.set("poi", Json::object({{"name", s.text(10)},
                                 {"address", "杭州市西湖区"},
                                 {"latitude", s.real(8)},
                                 {"longitude", s.real(9)},
                                 {"distance", 0}}));
    }
    Json favors = Json::array();
    Stmt f = db.prepare("SELECT user_id FROM likes WHERE post_id=? ORDER BY create_time DESC LIMIT 5");
    f.bind(1, id);
    while (f.step()) favors.push(Json::object({{"user", person(call, f.integer(0))}, {"unread", false}}));
    p.set("favors", std::move(favors));
    return p;
  }

  Json comment(const Call& call, int64_t id) {
    Stmt s = db.prepare(
        "SELECT user_id, type, text, audio, audio_length, create_time FROM comments WHERE id=? AND deleted=0");
    s.bind(1, id);
    if (!s.step()) return Json();
    Json c = Json::object({{"id", std::to_string(id)},
                           {"type", s.text(1)},
                           {"author", person(call, s.integer(0))},
                           {"commentTime", s.integer(5)},
                           {"at", Json::array()}});
    if (s.text(1) == "audio") {
      c.set("audio", audioOf(call, s.text(3), s.integer(4)));
    } else {
      c.set("comment", s.text(2));
    }
    return c;
  }

  Json album(const Call& call, int64_t id, bool withPosts) {
    Stmt s = db.prepare("SELECT user_id, title, summary, cover, create_time FROM albums WHERE id=?");
    s.bind(1, id);
    if (!s.step()) return Json();
    Json a = Json::object({{"id", std::to_string(id)},
                           {"statistics", "sa_" + std::to_string(id)},
                           {"delete", false},
                           {"cover", imageOf(call, s.text(3))},
                           {"title", s.text(1)},
                           {"summary", s.text(2)},
                           {"author", person(call, s.integer(0), true)},
                           {"createTime", s.integer(4)},
                           {"favored", call.viewer ? scalar("SELECT COUNT(*) FROM album_favors WHERE user_id=? AND"
                                                            " album_id=?", *call.viewer, id) > 0
                                                   : false},
                           {"likesCount", scalar("SELECT COUNT(*) FROM album_favors WHERE album_id=?", id)},
                           {"postCount", scalar("SELECT COUNT(*) FROM album_posts ap JOIN posts p ON p.id=ap.post_id"
                                                " AND p.deleted=0 WHERE ap.album_id=?", id)},
                           {"playedCount", scalar("SELECT COALESCE(SUM(p.played),0) FROM album_posts ap JOIN posts p"
                                                  " ON p.id=ap.post_id WHERE ap.album_id=?", id)}});
    if (withPosts) {
      Json posts = Json::array();
      for (const auto& k : ids("SELECT ap.post_id FROM album_posts ap JOIN posts p ON p.id=ap.post_id AND p.deleted=0"
                               " WHERE ap.album_id=? ORDER BY ap.position LIMIT 4", {id})) {
        posts.push(post(call, std::stoll(k)));
      }
      a.set("posts", std::move(posts));
    }
    return a;
  }

  Json gift(const Call& call, int64_t id) {
    Stmt s = db.prepare("SELECT name, price, image FROM gifts WHERE id=?");
    s.bind(1, id);
    if (!s.step()) return Json();
    return Json::object({{"id", std::to_string(id)},
                         {"name", s.text(0)},
                         {"description", "送给喜欢的声音"},
                         {"price", s.integer(1)},
                         {"image", imageOf(call, s.text(2))}});
  }

  Json privateMessage(const Call& call, int64_t id) {
    Stmt s = db.prepare("SELECT sender, text, gift_id, create_time FROM messages WHERE id=?");
    s.bind(1, id);
    if (!s.step()) return Json();
    std::string text = s.text(1);
    if (text.rfind("image:", 0) == 0) {
      return Json::object({{"id", std::to_string(id)},
                           {"type", "image"},
                           {"sender", person(call, s.integer(0))},
                           {"createTime", s.integer(3)},
                           {"image", imageOf(call, text.substr(6))}});
    }
    if (!s.isNull(2)) {
      Stmt g = db.prepare("SELECT name FROM gifts WHERE id=?");
      g.bind(1, s.integer(2));
      if (g.step()) text += "（送你一个" + g.text(0) + "）";
    }
    return Json::object({{"id", std::to_string(id)},
                         {"type", "text"},
                         {"msg", text},
                         {"sender", person(call, s.integer(0))},
                         {"createTime", s.integer(3)}});
  }

  // ---- Pages ----

  // A page of an ordered list of keys: after the cursor (the last key of the
  // previous page), at most count entries. A cursor that is not in the list
  // gives an empty last page.
  Json page(const Call& call, const std::vector<std::string>& keys, const std::function<Json(const std::string&)>& make,
            std::optional<std::string> startAt = std::nullopt) {
    size_t begin = 0;
    auto cursor = call.param("cursor");
    if (startAt) {
      auto it = std::find(keys.begin(), keys.end(), *startAt);
      begin = it == keys.end() ? 0 : static_cast<size_t>(it - keys.begin());
    } else if (cursor && !cursor->empty()) {
      auto it = std::find(keys.begin(), keys.end(), *cursor);
      begin = it == keys.end() ? keys.size() : static_cast<size_t>(it - keys.begin()) + 1;
    }
    size_t end = std::min(keys.size(), begin + static_cast<size_t>(call.count()));
    Json list = Json::array();
    for (size_t i = begin; i < end; ++i) {
      Json entry = make(keys[i]);
      if (!entry.isNull()) list.push(std::move(entry));
    }
    Json out = Json::object({{"list", std::move(list)}, {"hasMore", end < keys.size()}});
    out.set("nextCursorId", end > begin ? Json(keys[end - 1]) : Json());
    return out;
  }

  std::vector<std::string> ids(const std::string& sql, std::vector<int64_t> binds = {}) {
    Stmt s = db.prepare(sql);
    for (size_t i = 0; i < binds.size(); ++i) s.bind(static_cast<int>(i + 1), binds[i]);
    std::vector<std::string> out;
    while (s.step()) out.push_back(std::to_string(s.integer(0)));
    return out;
  }

  Json postEntry(const Call& call, const std::string& key) {
    int64_t id = std::stoll(key);
    Json p = post(call, id);
    if (p.isNull()) return Json();
    return Json::object({{"type", "Post"},
                         {"createTime", scalar("SELECT create_time FROM posts WHERE id=?", id)},
                         {"unread", false},
                         {"top", false},
                         {"post", std::move(p)}});
  }

  Json feedsOf(const Call& call, const std::vector<std::string>& keys, const char* keyword = "feeds") {
    Json out = Json::object({{keyword, page(call, keys, [&](const std::string& k) { return postEntry(call, k); })}});
    out.set("timestamp", nowMillis());
    return out;
  }

  int64_t tagId(const Call& call) {
    std::string name = call.required("tag");
    Stmt s = db.prepare("SELECT id FROM tags WHERE name=? OR CAST(id AS TEXT)=?");
    s.bind(1, name).bind(2, name);
    if (!s.step()) raise(404, "频道不存在");
    return s.integer(0);
  }

  Json usersOf(const Call& call, const std::vector<std::string>& keys) {
    return Json::object({{"users", page(call, keys, [&](const std::string& k) {
                            return Json::object({{"id", k}, {"user", person(call, std::stoll(k))}, {"unread", false}});
                          })}});
  }

  // ---- Files ----

  std::filesystem::path storeUpload(const httplib::MultipartFormData& part, const std::string& kind,
                                    std::string* mime) {
    if (part.content.empty()) raise(400, "文件为空");
    *mime = sniffMime(part.content.substr(0, 16));
    bool image = mime->rfind("image/", 0) == 0;
    if (kind == "image" ? !image : image) raise(400, "文件类型不正确");
    std::filesystem::path dir = options.dataDir / "uploads";
    std::filesystem::create_directories(dir);
    std::string name = kind + "_" + randomHex(8);
    std::filesystem::path target = dir / name;
    std::ofstream out(target, std::ios::binary);
    out.write(part.content.data(), static_cast<std::streamsize>(part.content.size()));
    if (!out) raise(500, "文件保存失败");
    return target;
  }

  const httplib::MultipartFormData& filePart(const Call& call, const std::string& key) {
    auto it = call.req.files.find(key);
    if (it == call.req.files.end() || it->second.content.empty()) raise(400, "缺少文件 " + key);
    return it->second;
  }

  std::string upload(Call& call, const std::string& kind) {
    std::string mime;
    std::filesystem::path stored = storeUpload(filePart(call, kind), kind, &mime);
    std::string id = stored.filename().string();
    Stmt m = db.prepare("INSERT INTO media(key, path, mime, length) VALUES(?,?,?,?)");
    m.bind(1, id).bind(2, "uploads/" + id).bind(3, mime).bind(4, 0).step();
    Stmt u = db.prepare("INSERT INTO uploads(id, kind, media, user_id, create_time) VALUES(?,?,?,?,?)");
    u.bind(1, id).bind(2, kind).bind(3, id);
    if (call.viewer) u.bind(4, *call.viewer); else u.bindNull(4);
    u.bind(5, nowMillis()).step();
    return id;
  }

  std::optional<MediaFile> mediaFile(const std::string& key) {
    std::lock_guard<std::recursive_mutex> hold(db.mutex());
    Stmt s = db.prepare("SELECT path, mime FROM media WHERE key=?");
    s.bind(1, key);
    if (!s.step()) return std::nullopt;
    return MediaFile{options.dataDir / s.text(0), s.text(1)};
  }

  // Length of a sound file in whole seconds (ffprobe), 0 when unknown.
  int64_t soundSeconds(const std::string& key) {
    std::optional<MediaFile> file = mediaFile(key);
    std::string out;
    if (!file || !runProgram({"ffprobe", "-v", "error", "-show_entries", "format=duration", "-of", "csv=p=0",
                              file->path.string()},
                             &out)) {
      return 0;
    }
    try {
      return std::max<int64_t>(1, std::llround(std::stod(out)));
    } catch (const std::logic_error&) {
      return 0;
    }
  }

  void mountRoutes();
  void mountOAuth(httplib::Server& server, const std::string& scheme);
  void mountMedia(httplib::Server& server);
};

// ---- The API's routes ----

void Api::Impl::mountRoutes() {
  // Timelines of posts.
  auto followedPosts = [this](Call& c) {
    int64_t me = c.user();
    return ids("SELECT id FROM posts WHERE deleted=0 AND (user_id=? OR user_id IN (SELECT followee FROM follows"
               " WHERE follower=?)) ORDER BY id DESC",
               {me, me});
  };
  route("GET", "v2/timeline", [=, this](Call& c) { return feedsOf(c, followedPosts(c)); });
  route("GET", "v2/timeline/post", [=, this](Call& c) { return feedsOf(c, followedPosts(c)); });
  route("GET", "v2/timeline/recommend", [this](Call& c) {
    return feedsOf(c, ids("SELECT p.id FROM posts p WHERE p.deleted=0 ORDER BY (p.played + 40 * (SELECT COUNT(*) FROM"
                          " likes l WHERE l.post_id=p.id)) DESC, p.id DESC"));
  });
  route("GET", "v2/timeline/topfaved", [this](Call& c) {
    return feedsOf(c, ids("SELECT p.id FROM posts p WHERE p.deleted=0 ORDER BY (SELECT COUNT(*) FROM likes l WHERE"
                          " l.post_id=p.id) DESC, p.id DESC"));
  });
  route("GET", "v2/timeline/recommend/random", [this](Call& c) {
    std::vector<std::string> keys = ids("SELECT id FROM posts WHERE deleted=0 ORDER BY id");
    // A different mix on each request, as a random wall is.
    std::shuffle(keys.begin(), keys.end(), std::mt19937(static_cast<unsigned>(nowMillis())));
    keys.resize(std::min(keys.size(), static_cast<size_t>(c.count())));
    return feedsOf(c, keys);
  });
  route("GET", "v2/timeline/activity", [this](Call& c) {
    int64_t me = c.user();
    // What the people I follow liked, newest first: one entry per like.
    Stmt s = db.prepare(
        "SELECT l.user_id, l.post_id, l.create_time FROM likes l JOIN posts p ON p.id=l.post_id AND p.deleted=0"
        " WHERE l.user_id IN (SELECT followee FROM follows WHERE follower=?) ORDER BY l.create_time DESC,"
        " l.user_id, l.post_id");
    s.bind(1, me);
    std::vector<std::string> keys;
    while (s.step()) keys.push_back(std::to_string(s.integer(0)) + "_" + std::to_string(s.integer(1)));
    Json feeds = page(c, keys, [&](const std::string& k) {
      int64_t user = std::stoll(k.substr(0, k.find('_')));
      int64_t postId = std::stoll(k.substr(k.find('_') + 1));
      Json likes = Json::array();
      likes.push(post(c, postId));
      return Json::object({{"type", "Likes"},
                           {"createTime", scalar("SELECT create_time FROM likes WHERE user_id=? AND post_id=?", user, postId)},
                           {"author", person(c, user)},
                           {"likesCount", 1},
                           {"likes", std::move(likes)}});
    });
    return Json::object({{"feeds", std::move(feeds)}, {"timestamp", nowMillis()}});
  });
  route("GET", "v2/favor/post", [this](Call& c) {
    return feedsOf(c, ids("SELECT l.post_id FROM likes l JOIN posts p ON p.id=l.post_id AND p.deleted=0 WHERE"
                          " l.user_id=? ORDER BY l.create_time DESC, l.post_id DESC",
                          {c.user()}));
  });
  auto profilePosts = [this](Call& c) {
    int64_t user = c.requiredId("user");
    if (scalar("SELECT COUNT(*) FROM users WHERE id=?", user) == 0) raise(404, "用户不存在");
    bool ascending = c.param("asc").value_or("") == "true";
    return ids(std::string("SELECT id FROM posts WHERE deleted=0 AND user_id=? ORDER BY id ") +
                   (ascending ? "ASC" : "DESC"),
               {user});
  };
  route("GET", "v2/timeline/profile", [=, this](Call& c) { return feedsOf(c, profilePosts(c)); });
  route("GET", "v2/timeline/profile/post", [=, this](Call& c) {
    std::vector<std::string> keys = profilePosts(c);
    auto cursor = c.param("cursor");
    // "_<post>" starts the first page at that (pinned) post.
    if (cursor && cursor->size() > 1 && (*cursor)[0] == '_') {
      Json out = Json::object({{"feeds", page(c, keys, [&](const std::string& k) { return postEntry(c, k); },
                                              cursor->substr(1))}});
      out.set("timestamp", nowMillis());
      return out;
    }
    return feedsOf(c, keys);
  });
  route("GET", "v2/timeline/profile/postandlike", [this](Call& c) {
    int64_t user = c.requiredId("user");
    return feedsOf(c, ids("SELECT id FROM (SELECT id, create_time AS t FROM posts WHERE user_id=?1 AND deleted=0"
                          " UNION SELECT l.post_id, l.create_time FROM likes l JOIN posts p ON p.id=l.post_id AND"
                          " p.deleted=0 WHERE l.user_id=?1) GROUP BY id ORDER BY MAX(t) DESC, id DESC",
                          {user}));
  });
  route("GET", "v2/timeline/profile/fav", [this](Call& c) {
    return feedsOf(c, ids("SELECT l.post_id FROM likes l JOIN posts p ON p.id=l.post_id AND p.deleted=0 WHERE"
                          " l.user_id=? ORDER BY l.create_time DESC, l.post_id DESC",
                          {c.requiredId("user")}));
  });
  route("GET", "v2/timeline/profile/post/top", [this](Call& c) {
    c.requiredId("user");
    // Nobody of the demo pins a post.
    return Json::object({{"feeds", Json::object({{"list", Json::array()}, {"hasMore", false}})}});
  });
  route("GET", "v2/timeline/tag/friend", [this](Call& c) {
    int64_t me = c.user();
    int64_t tag = tagId(c);
    return feedsOf(c, ids("SELECT p.id FROM posts p JOIN post_tags pt ON pt.post_id=p.id WHERE pt.tag_id=? AND"
                          " p.deleted=0 AND p.user_id IN (SELECT followee FROM follows WHERE follower=?) ORDER BY p.id DESC",
                          {tag, me}));
  });
  auto tagPosts = [this](Call& c) {
    return ids("SELECT p.id FROM posts p JOIN post_tags pt ON pt.post_id=p.id WHERE pt.tag_id=? AND p.deleted=0"
               " ORDER BY p.id DESC",
               {tagId(c)});
  };
  route("GET", "v2/tag/channlplay", [=, this](Call& c) { return feedsOf(c, tagPosts(c)); });
  route("GET", "v2/timeline/tag/new_new", [=, this](Call& c) { return feedsOf(c, tagPosts(c), "discoveries"); });
  auto hotTagPosts = [this](Call& c) {
    return ids("SELECT p.id FROM posts p JOIN post_tags pt ON pt.post_id=p.id WHERE pt.tag_id=? AND p.deleted=0"
               " ORDER BY (SELECT COUNT(*) FROM likes l WHERE l.post_id=p.id) DESC, p.id DESC",
               {tagId(c)});
  };
  route("GET", "v2/timeline/tag/hot", [=, this](Call& c) { return feedsOf(c, hotTagPosts(c), "discoveries"); });
  route("GET", "v2/timeline/tag/hot_new", [=, this](Call& c) { return feedsOf(c, hotTagPosts(c), "discoveries"); });
  route("GET", "v2/timeline/nearby", [this](Call& c) {
    return feedsOf(c, ids("SELECT id FROM posts WHERE deleted=0 AND latitude IS NOT NULL ORDER BY id DESC"));
  });
  route("GET", "v2/timeline/channel", [this](Call& c) {
    return feedsOf(c, ids("SELECT p.id FROM posts p WHERE p.deleted=0 ORDER BY (SELECT COUNT(*) FROM likes l WHERE"
                          " l.post_id=p.id) DESC, p.id DESC"),
                   "discoveries");
  });
  route("GET", "v2/timeline/rss", [this](Call& c) {
    c.user();
    return Json::object({{"rssFeeds", Json::object({{"list", Json::array()}, {"hasMore", false}})}});
  });
  route("GET", "v2/feedcard", [](Call&) {
    return Json::object({{"feedCards", Json::object({{"list", Json::array()}, {"hasMore", false}})}});
  });
  route("GET", "v1/timeline/needed", [](Call& c) {
    c.user();
    return Json::object({{"needed", false}});
  });

  // A post, its comments and what people do with it.
  route("GET", "v2/post", [this](Call& c) {
    int64_t id = c.requiredId("post");
    Json p = post(c, id);
    if (p.isNull()) raise(404, "作品不存在");
    return Json::object({{"post", std::move(p)},
                         {"giftCount", scalar("SELECT COUNT(*) FROM gift_sends WHERE post_id=?", id)}});
  });
  route("POST", "v1/favor", [this](Call& c) {
    int64_t me = c.user();
    int64_t id = c.requiredId("post");
    if (!postExists(id)) raise(404, "作品不存在");
    Stmt s = db.prepare("INSERT OR IGNORE INTO likes(user_id, post_id, create_time) VALUES(?,?,?)");
    s.bind(1, me).bind(2, id).bind(3, nowMillis()).step();
    return Json(std::to_string(id));
  });
  route("POST", "v1/favor/delete", [this](Call& c) {
    int64_t me = c.user();
    int64_t id = c.requiredId("post");
    Stmt s = db.prepare("DELETE FROM likes WHERE user_id=? AND post_id=?");
    s.bind(1, me).bind(2, id).step();
    return Json(std::to_string(id));
  });
  route("POST", "v1/post/delete", [this](Call& c) {
    int64_t me = c.user();
    int64_t id = c.requiredId("post");
    if (!postExists(id)) raise(404, "作品不存在");
    if (scalar("SELECT user_id FROM posts WHERE id=?", id) != me) raise(403, "没有权限");
    Stmt s = db.prepare("UPDATE posts SET deleted=1 WHERE id=?");
    s.bind(1, id).step();
    return Json(std::to_string(id));
  });
  route("GET", "v2/comments", [this](Call& c) {
    int64_t id = c.requiredId("post");
    if (!postExists(id)) raise(404, "作品不存在");
    std::vector<std::string> keys =
        ids("SELECT id FROM comments WHERE post_id=? AND deleted=0 ORDER BY create_time DESC, id DESC", {id});
    return Json::object({{"cmts", page(c, keys, [&](const std::string& k) { return comment(c, std::stoll(k)); })}});
  });
  route("POST", "v1/comments", [this](Call& c) {
    int64_t me = c.user();
    int64_t id = c.requiredId("post");
    if (!postExists(id)) raise(404, "作品不存在");
    std::string type = c.param("type").value_or("text");
    Stmt s = db.prepare(
        "INSERT INTO comments(post_id, user_id, type, text, audio, audio_length, create_time) VALUES(?,?,?,?,?,?,?)");
    s.bind(1, id).bind(2, me).bind(7, nowMillis());
    if (type == "audio") {
      std::string key = upload(c, "audio");
      s.bind(3, "audio").bindNull(4).bind(5, key).bind(6, soundSeconds(key));
    } else if (type == "text") {
      std::string text = c.required("content");
      if (text.size() > 2000) raise(400, "评论太长了");
      s.bind(3, "text").bind(4, text).bindNull(5).bind(6, 0);
    } else {
      raise(400, "参数 type 不正确");
    }
    s.step();
    return comment(c, db.lastInsertId());
  });
  route("POST", "v1/comments/delete", [this](Call& c) {
    int64_t me = c.user();
    int64_t id = c.requiredId("commentId");
    Stmt s = db.prepare(
        "SELECT c.user_id, p.user_id FROM comments c JOIN posts p ON p.id=c.post_id WHERE c.id=? AND c.deleted=0");
    s.bind(1, id);
    if (!s.step()) raise(404, "评论不存在");
    if (s.integer(0) != me && s.integer(1) != me) raise(403, "没有权限");
    Stmt d = db.prepare("UPDATE comments SET deleted=1 WHERE id=?");
    d.bind(1, id).step();
    return Json(std::to_string(id));
  });
  auto unreadCount = [](Call& c) {
    c.user();
    c.required("posts");
    return Json(0);
  };
  route("POST", "v1/post/read", unreadCount);
  route("POST", "v1/post/unread", unreadCount);
  route("POST", "v1/post/count", [this](Call& c) {
    int64_t id = c.requiredId("post");
    if (!postExists(id)) raise(404, "作品不存在");
    Stmt s = db.prepare("UPDATE posts SET played=played+1 WHERE id=?");
    s.bind(1, id).step();
    return Json(scalar("SELECT played FROM posts WHERE id=?", id));
  });
  route("POST", "v1/post/footprint", [this](Call& c) {
    int64_t me = c.user();
    Stmt s = db.prepare("INSERT OR REPLACE INTO footprints(user_id, post_id, create_time) VALUES(?,?,?)");
    std::vector<std::string> posts = c.params("posts");
    if (posts.empty()) raise(400, "缺少参数 posts");
    for (const auto& list : posts) {
      // One id, or several joined by commas.
      for (size_t pos = 0; pos <= list.size();) {
        size_t end = std::min(list.find(',', pos), list.size());
        std::string id = list.substr(pos, end - pos);
        if (isIdText(id)) {
          s.reset();
          s.bind(1, me).bind(2, std::stoll(id)).bind(3, nowMillis()).step();
        }
        pos = end + 1;
      }
    }
    return Json::object();
  });
  route("GET", "v2/post/footprint", [this](Call& c) {
    return usersOf(c, ids("SELECT user_id FROM footprints WHERE post_id=? ORDER BY create_time DESC, user_id",
                          {c.requiredId("post")}));
  });
  route("GET", "v2/favor/list", [this](Call& c) {
    return usersOf(c, ids("SELECT user_id FROM likes WHERE post_id=? ORDER BY create_time DESC, user_id",
                          {c.requiredId("post")}));
  });

  // Uploads and publishing (both request families).
  route("POST", "v1/upload/image", [this](Call& c) { return Json(upload(c, "image")); });
  route("POST", "v1/upload/audio", [this](Call& c) {
    c.user();
    return Json(upload(c, "audio"));
  });
  route("POST", "v1/upload/haudio", [this](Call& c) {
    c.user();
    return Json(upload(c, "audio"));
  });
  route("POST", "v1/post", [this](Call& c) {
    int64_t me = c.user();
    std::string image = c.required("image");
    std::string audio = c.required("audio");
    auto uploaded = [&](const std::string& id, const char* kind) {
      Stmt s = db.prepare("SELECT 1 FROM uploads WHERE id=? AND kind=?");
      s.bind(1, id).bind(2, kind);
      if (!s.step()) raise(400, std::string("上传的") + (std::string(kind) == "image" ? "图片" : "声音") + "不存在");
    };
    uploaded(image, "image");
    uploaded(audio, "audio");
    std::string caption = c.param("attachMessage").value_or(c.param("caption").value_or(""));
    if (caption.size() > 4000) raise(400, "描述太长了");
    int64_t created = nowMillis();
    Stmt s = db.prepare(
        "INSERT INTO posts(user_id, caption, image, audio, audio_length, create_time, latitude, longitude, poi)"
        " VALUES(?,?,?,?,?,?,?,?,?)");
    s.bind(1, me).bind(2, caption).bind(3, image).bind(4, audio).bind(5, soundSeconds(audio)).bind(6, created);
    auto lat = c.param("latitude"), lon = c.param("longitude");
    try {
      if (lat && lon) {
        s.bind(7, std::stod(*lat)).bind(8, std::stod(*lon));
        s.bind(9, c.param("poiName").value_or("附近"));
      } else {
        s.bindNull(7).bindNull(8).bindNull(9);
      }
    } catch (const std::logic_error&) {
      raise(400, "位置不正确");
    }
    s.step();
    int64_t id = db.lastInsertId();
    Stmt t = db.prepare("INSERT OR IGNORE INTO post_tags(post_id, tag_id) SELECT ?, id FROM tags WHERE name=?");
    for (const auto& tag : c.params("tag")) {
      t.reset();
      t.bind(1, id).bind(2, tag).step();
    }
    return post(c, id);
  });
  route("POST", "v1/audio/filter", [this](Call& c) {
    c.user();
    std::string type = c.required("audioType");
    if (!isIdText(type, 3)) raise(400, "参数 audioType 不正确");
    std::string source;
    {
      std::lock_guard<std::recursive_mutex> hold(db.mutex());
      source = upload(c, "audio");
    }
    std::optional<MediaFile> in = mediaFile(source);
    // The kinds the service knows: 1 as recorded, 2 a higher voice, 3 an echo, 4 a slower voice.
    static const std::map<int, std::string> kFilters = {
        {1, "anull"}, {2, "asetrate=44100*1.25,aresample=44100"}, {3, "aecho=0.8:0.7:60:0.4"}, {4, "atempo=0.85"}};
    auto filter = kFilters.find(std::stoi(type));
    if (filter == kFilters.end()) raise(400, "不支持的声音效果");
    std::string id = "audio_" + randomHex(8);
    std::filesystem::path out = options.dataDir / "uploads" / id;
    bool ok = runProgram({"ffmpeg", "-nostdin", "-loglevel", "error", "-y", "-i", in->path.string(), "-af",
                          filter->second, "-ac", "1", "-ar", "44100", "-codec:a", "libmp3lame", "-b:a", "64k", "-f",
                          "mp3", out.string()});
    if (!ok) {
      return Json::object({{"success", false}});
    }
    int64_t seconds = 0;
    {
      std::string probe;
      if (runProgram({"ffprobe", "-v", "error", "-show_entries", "format=duration", "-of", "csv=p=0", out.string()},
                     &probe)) {
        seconds = std::max<int64_t>(1, std::llround(std::strtod(probe.c_str(), nullptr)));
      }
    }
    std::lock_guard<std::recursive_mutex> hold(db.mutex());
    Stmt m = db.prepare("INSERT INTO media(key, path, mime, length) VALUES(?,?,'audio/mpeg',0)");
    m.bind(1, id).bind(2, "uploads/" + id).step();
    Stmt u = db.prepare("INSERT INTO uploads(id, kind, media, user_id, create_time) VALUES(?,'audio',?,?,?)");
    u.bind(1, id).bind(2, id).bind(3, *c.viewer).bind(4, nowMillis()).step();
    return Json::object({{"success", true},
                         {"audioId", id},
                         {"audioUrl", c.origin + "/audio/" + id + ".mp3"},
                         {"audioLength", seconds * 1000}});
  });
  unlockedPaths.insert("v1/audio/filter");
  route("GET", "v2/post/music/selected", [](Call&) {
    return Json::object({{"musics", Json::object({{"list", Json::array()}, {"hasMore", false}})}});
  });
  route("GET", "v2/act/watermarkad", [](Call&) {
    return Json::object({{"watermarks", Json::object({{"list", Json::array()}, {"hasMore", false}})},
                         {"soundFilters", Json::object({{"list", Json::array()}, {"hasMore", false}})},
                         {"distance", 0},
                         {"ttl", 0}});
  });
  route("GET", "v2/weather", [](Call&) {
    return Json::object({{"tpls", Json::object({{"list", Json::array()}, {"hasMore", false}})},
                         {"city", "杭州"},
                         {"distance", 0},
                         {"ttl", 0}});
  });

  // Notices: likes, comments and gifts on my posts, newest first.
  auto notices = [this](Call& c, bool giftsOnly) {
    int64_t me = c.user();
    std::string sql =
        "SELECT key, t FROM (SELECT 'g' || g.id AS key, g.create_time AS t FROM gift_sends g WHERE g.receiver=?1";
    if (!giftsOnly) {
      sql += " UNION ALL SELECT 'c' || c.id, c.create_time FROM comments c JOIN posts p ON p.id=c.post_id WHERE"
             " p.user_id=?1 AND c.user_id<>?1 AND c.deleted=0 UNION ALL SELECT 'l' || l.user_id || '_' || l.post_id,"
             " l.create_time FROM likes l JOIN posts p ON p.id=l.post_id WHERE p.user_id=?1 AND l.user_id<>?1";
    }
    sql += ") WHERE key NOT IN (SELECT notice FROM hidden_notices WHERE user_id=?1) ORDER BY t DESC, key";
    Stmt s = db.prepare(sql);
    s.bind(1, me);
    std::vector<std::string> keys;
    while (s.step()) keys.push_back(s.text(0));
    Json msgs = page(c, keys, [&](const std::string& k) -> Json {
      std::string rest = k.substr(1);
      if (k[0] == 'g') {
        Stmt g = db.prepare("SELECT gift_id, sender, post_id, create_time FROM gift_sends WHERE id=?");
        g.bind(1, std::stoll(rest));
        if (!g.step()) return Json();
        return Json::object({{"id", k}, {"type", "giftReceive"}, {"sender", person(c, g.integer(1))},
                             {"createTime", g.integer(3)}, {"unread", false}, {"count", 1},
                             {"gift", gift(c, g.integer(0))}, {"post", post(c, g.integer(2))}});
      }
      if (k[0] == 'c') {
        Stmt m = db.prepare("SELECT user_id, post_id, type, text, audio, audio_length, create_time FROM comments WHERE id=?");
        m.bind(1, std::stoll(rest));
        if (!m.step()) return Json();
        Json n = Json::object({{"id", k}, {"type", m.text(2) == "audio" ? "audiocomment" : "textcomment"},
                               {"sender", person(c, m.integer(0))}, {"createTime", m.integer(6)}, {"unread", false},
                               {"post", post(c, m.integer(1))}});
        if (m.text(2) == "audio") n.set("audio", audioOf(c, m.text(4), m.integer(5)));
        else n.set("comment", m.text(3));
        return n;
      }
      int64_t liker = std::stoll(rest.substr(0, rest.find('_')));
      int64_t postId = std::stoll(rest.substr(rest.find('_') + 1));
      return Json::object({{"id", k}, {"type", "like"}, {"sender", person(c, liker)},
                           {"createTime", scalar("SELECT create_time FROM likes WHERE user_id=? AND post_id=?", liker, postId)},
                           {"unread", false}, {"post", post(c, postId)}});
    });
    return Json::object({{"msgs", std::move(msgs)}});
  };
  route("GET", "v2/message", [=](Call& c) { return notices(c, false); });
  route("GET", "v2/message/gift", [=](Call& c) { return notices(c, true); });
  route("POST", "v1/message/read", [](Call& c) {
    c.user();
    c.required("messageType");
    c.required("messageIds");
    return Json::object();
  });
  route("POST", "v1/message/delete", [this](Call& c) {
    int64_t me = c.user();
    std::string id = c.required("messageId");
    if (id.size() > 40) raise(400, "参数 messageId 不正确");
    Stmt s = db.prepare("INSERT OR IGNORE INTO hidden_notices(user_id, notice) VALUES(?,?)");
    s.bind(1, me).bind(2, id).step();
    return Json::object();
  });

  // Private messages.
  route("GET", "v2/inbox/sessions", [this](Call& c) {
    int64_t me = c.user();
    std::vector<std::string> keys = ids(
        "SELECT peer FROM (SELECT CASE WHEN sender=?1 THEN receiver ELSE sender END AS peer, MAX(create_time) AS t"
        " FROM messages WHERE sender=?1 OR receiver=?1 GROUP BY peer) ORDER BY t DESC, peer",
        {me});
    Json sessions = page(c, keys, [&](const std::string& k) {
      int64_t peer = std::stoll(k);
      int64_t latest = scalar("SELECT id FROM messages WHERE (sender=?1 AND receiver=?2) OR (sender=?2 AND receiver=?1)"
                              " ORDER BY create_time DESC, id DESC LIMIT 1", me, peer);
      return Json::object({{"id", k},
                           {"user", person(c, peer)},
                           {"updateTime", scalar("SELECT create_time FROM messages WHERE id=?", latest)},
                           {"unreadCount", scalar("SELECT COUNT(*) FROM messages WHERE sender=? AND receiver=? AND"
                                                  " unread=1", peer, me)},
                           {"latestMessage", privateMessage(c, latest)}});
    });
    return Json::object({{"sessions", std::move(sessions)}});
  });
  route("GET", "v2/inbox/session/messages", [this](Call& c) {
    int64_t me = c.user();
    int64_t peer = c.requiredId("user");
    std::vector<std::string> keys = ids(
        "SELECT id FROM messages WHERE (sender=?1 AND receiver=?2) OR (sender=?2 AND receiver=?1)"
        " ORDER BY create_time DESC, id DESC",
        {me, peer});
    Stmt read = db.prepare("UPDATE messages SET unread=0 WHERE sender=? AND receiver=?");
    read.bind(1, peer).bind(2, me).step();
    return Json::object({{"pmsgs", page(c, keys, [&](const std::string& k) { return privateMessage(c, std::stoll(k)); })}});
  });
  auto sendPrivate = [this](Call& c, const std::string& text) {
    int64_t me = c.user();
    int64_t peer = c.requiredId("user");
    if (peer == me || scalar("SELECT COUNT(*) FROM users WHERE id=?", peer) == 0) raise(404, "用户不存在");
    Stmt s = db.prepare("INSERT INTO messages(sender, receiver, text, create_time, unread) VALUES(?,?,?,?,1)");
    s.bind(1, me).bind(2, peer).bind(3, text).bind(4, nowMillis()).step();
    return privateMessage(c, db.lastInsertId());
  };
  route("POST", "v1/inbox/session/message", [=](Call& c) {
    std::string text = c.required("message");
    if (text.size() > 2000) raise(400, "消息太长了");
    return sendPrivate(c, text);
  });
  route("POST", "v1/inbox/session/image", [=, this](Call& c) {
    c.user();
    c.requiredId("user");
    return sendPrivate(c, "image:" + upload(c, "image"));
  });
  route("POST", "v1/inbox/session/message/delete", [this](Call& c) {
    int64_t me = c.user();
    Stmt s = db.prepare("DELETE FROM messages WHERE id=? AND (sender=?2 OR receiver=?2)");
    s.bind(1, c.requiredId("message")).bind(2, me).step();
    if (db.changes() == 0) raise(404, "消息不存在");
    return Json::object();
  });
  route("POST", "v1/inbox/session/delete", [this](Call& c) {
    int64_t me = c.user();
    int64_t peer = c.requiredId("user");
    Stmt s = db.prepare("DELETE FROM messages WHERE (sender=?1 AND receiver=?2) OR (sender=?2 AND receiver=?1)");
    s.bind(1, me).bind(2, peer).step();
    return Json::object();
  });

  // Albums.
  auto albumsOf = [this](Call& c, const std::vector<std::string>& keys) {
    return Json::object({{"albums", page(c, keys, [&](const std::string& k) { return album(c, std::stoll(k), true); })}});
  };
  route("GET", "v2/timeline/profile/album", [=, this](Call& c) {
    int64_t user = c.param("user") ? c.requiredId("user") : c.user();
    return albumsOf(c, ids("SELECT id FROM albums WHERE user_id=? ORDER BY create_time DESC, id DESC", {user}));
  });
  route("GET", "v2/album/favor/list", [=, this](Call& c) {
    int64_t user = c.param("user") ? c.requiredId("user") : c.user();
    return albumsOf(c, ids("SELECT album_id FROM album_favors WHERE user_id=? ORDER BY create_time DESC, album_id DESC",
                           {user}));
  });
  route("GET", "v2/album/recommend/list", [=, this](Call& c) {
    c.required("type");
    return albumsOf(c, ids("SELECT a.id FROM albums a ORDER BY (SELECT COUNT(*) FROM album_posts ap WHERE"
                           " ap.album_id=a.id) DESC, a.id"));
  });
  auto albumId = [this](Call& c) {
    int64_t id = c.requiredId("album");
    if (scalar("SELECT COUNT(*) FROM albums WHERE id=?", id) == 0) raise(404, "专辑不存在");
    return id;
  };
  route("GET", "v2/album/get/info", [=, this](Call& c) {
    int64_t id = albumId(c);
    Json a = album(c, id, true);
    Json likers = Json::array();
    for (const auto& k : ids("SELECT user_id FROM album_favors WHERE album_id=? ORDER BY create_time DESC LIMIT 10", {id})) {
      likers.push(Json::object({{"user", person(c, std::stoll(k))}}));
    }
    a.set("list", std::move(likers));
    return Json::object({{"album", std::move(a)}});
  });
  route("GET", "v2/album/get/posts", [=, this](Call& c) {
    int64_t id = albumId(c);
    std::vector<std::string> keys = ids("SELECT ap.post_id FROM album_posts ap JOIN posts p ON p.id=ap.post_id AND"
                                        " p.deleted=0 WHERE ap.album_id=? ORDER BY ap.position, ap.post_id", {id});
    return Json::object({{"posts", page(c, keys, [&](const std::string& k) { return post(c, std::stoll(k)); })}});
  });
  route("GET", "v2/album/faved", [=, this](Call& c) {
    return usersOf(c, ids("SELECT user_id FROM album_favors WHERE album_id=? ORDER BY create_time DESC, user_id",
                          {albumId(c)}));
  });
  route("POST", "v2/album", [this](Call& c) {
    int64_t me = c.user();
    std::string title = c.required("title");
    if (title.size() > 200) raise(400, "标题太长了");
    Stmt s = db.prepare("INSERT INTO albums(user_id, title, summary, cover, create_time) VALUES(?,?,?,'',?)");
    s.bind(1, me).bind(2, title).bind(3, c.param("summary").value_or("")).bind(4, nowMillis()).step();
    return Json::object({{"album", album(c, db.lastInsertId(), true)}});
  });
  auto ownAlbum = [=, this](Call& c) {
    int64_t id = albumId(c);
    if (scalar("SELECT user_id FROM albums WHERE id=?", id) != c.user()) raise(403, "没有权限");
    return id;
  };
  route("POST", "v2/album/update/meta", [=, this](Call& c) {
    int64_t id = ownAlbum(c);
    Stmt s = db.prepare("UPDATE albums SET title=?, summary=COALESCE(?, summary) WHERE id=?");
    s.bind(1, c.required("title"));
    if (auto summary = c.param("summary")) s.bind(2, *summary); else s.bindNull(2);
    s.bind(3, id).step();
    return Json::object({{"album", album(c, id, true)}});
  });
  auto albumPost = [=, this](Call& c, bool add) {
    int64_t id = ownAlbum(c);
    int64_t postId = c.requiredId("post");
    if (add && !postExists(postId)) raise(404, "作品不存在");
    Stmt s = db.prepare(add ? "INSERT OR IGNORE INTO album_posts(album_id, post_id, position) VALUES(?1,?2,"
                              " (SELECT COALESCE(MAX(position),0)+1 FROM album_posts WHERE album_id=?1))"
                            : "DELETE FROM album_posts WHERE album_id=?1 AND post_id=?2");
    s.bind(1, id).bind(2, postId).step();
    return Json::object({{"album", album(c, id, true)}});
  };
  route("POST", "v2/album/update/add", [=](Call& c) { return albumPost(c, true); });
  route("POST", "v2/album/update/remove", [=](Call& c) { return albumPost(c, false); });
  route("POST", "v1/album/delete", [=, this](Call& c) {
    int64_t id = ownAlbum(c);
    for (const char* sql : {"DELETE FROM album_posts WHERE album_id=?", "DELETE FROM album_favors WHERE album_id=?",
                            "DELETE FROM albums WHERE id=?"}) {
      Stmt s = db.prepare(sql);
      s.bind(1, id).step();
    }
    return Json::object();
  });
  route("POST", "v1/album/favor", [=, this](Call& c) {
    int64_t me = c.user();
    Stmt s = db.prepare("INSERT OR IGNORE INTO album_favors(user_id, album_id, create_time) VALUES(?,?,?)");
    s.bind(1, me).bind(2, albumId(c)).bind(3, nowMillis()).step();
    return Json::object();
  });
  route("POST", "v1/album/favor/delete", [=, this](Call& c) {
    int64_t me = c.user();
    Stmt s = db.prepare("DELETE FROM album_favors WHERE user_id=? AND album_id=?");
    s.bind(1, me).bind(2, albumId(c)).step();
    return Json::object();
  });

  // Gifts and coins.
  route("GET", "v2/gift/list", [this](Call& c) {
    if (!c.param("post") && !c.param("user")) raise(400, "缺少参数 post");
    std::vector<std::string> keys = ids("SELECT id FROM gifts ORDER BY price, id");
    Json out = Json::object({{"gifts", page(c, keys, [&](const std::string& k) { return gift(c, std::stoll(k)); })}});
    if (c.viewer) out.set("balance", scalar("SELECT COALESCE(MAX(balance),0) FROM coins WHERE user_id=?", *c.viewer));
    return out;
  });
  route("POST", "v2/gift/send", [this](Call& c) {
    int64_t me = c.user();
    int64_t giftId = c.requiredId("gift");
    std::string countText = c.required("count");
    if (!isIdText(countText, 4) || std::stoi(countText) < 1) raise(400, "参数 count 不正确");
    int64_t count = std::stoll(countText);
    int64_t price = scalar("SELECT price FROM gifts WHERE id=?", giftId);
    if (price <= 0) raise(404, "礼物不存在");
    std::optional<int64_t> postId;
    int64_t receiver = 0;
    if (c.param("user")) {
      receiver = c.requiredId("user");
      if (scalar("SELECT COUNT(*) FROM users WHERE id=?", receiver) == 0) raise(404, "用户不存在");
    } else {
      postId = c.requiredId("post");
      if (!postExists(*postId)) raise(404, "作品不存在");
      receiver = scalar("SELECT user_id FROM posts WHERE id=?", *postId);
    }
    int64_t balance = scalar("SELECT COALESCE(MAX(balance),0) FROM coins WHERE user_id=?", me);
    if (balance < price * count) raise(402, "余额不足");
    Stmt pay = db.prepare("UPDATE coins SET balance=balance-? WHERE user_id=?");
    pay.bind(1, price * count).bind(2, me).step();
    Stmt send = db.prepare("INSERT INTO gift_sends(gift_id, sender, receiver, post_id, create_time) VALUES(?,?,?,?,?)");
    for (int64_t i = 0; i < count; ++i) {
      send.reset();
      send.bind(1, giftId).bind(2, me).bind(3, receiver);
      if (postId) send.bind(4, *postId); else send.bindNull(4);
      send.bind(5, nowMillis()).step();
    }
    return Json::object({{"balance", balance - price * count}});
  });
  route("GET", "v2/iap/items", [](Call&) {
    Json items = Json::array();
    const std::pair<int, int> offers[] = {{60, 6}, {300, 30}, {980, 98}};
    for (const auto& [coins, yuan] : offers) {
      items.push(Json::object({{"name", "coins." + std::to_string(coins)},
                               {"description", std::to_string(coins) + " 金币"},
                               {"ruxiMoney", coins},
                               {"realMoney", yuan}}));
    }
    return Json::object({{"chargeItems", Json::object({{"list", std::move(items)}, {"hasMore", false}})}});
  });
  route("POST", "v2/iap/charge", [this](Call& c) {
    int64_t me = c.user();
    std::string receipt = c.required("receipt");
    // Purchases of the platform's test store: a receipt "demo:<product>" of a product on offer is good.
    const std::map<std::string, int> products = {{"demo:coins.60", 60}, {"demo:coins.300", 300}, {"demo:coins.980", 980}};
    auto it = products.find(receipt);
    if (it == products.end()) return Json::object({{"result", false}});
    Stmt s = db.prepare("INSERT INTO coins(user_id, balance) VALUES(?1, ?2) ON CONFLICT(user_id) DO UPDATE SET"
                        " balance=balance+?2");
    s.bind(1, me).bind(2, it->second).step();
    return Json::object({{"result", true}, {"balance", scalar("SELECT balance FROM coins WHERE user_id=?", me)}});
  });

  // Channel check-ins.
  auto trackOf = [this](Call& c, int64_t tag, int64_t user) {
    int64_t today = nowMillis() / 86400000;
    Stmt s = db.prepare("SELECT day FROM checkins WHERE tag_id=? AND user_id=? ORDER BY day DESC");
    s.bind(1, tag).bind(2, user);
    int64_t tracks = 0, streak = 0, expected = -1;
    bool counting = true;
    while (s.step()) {
      int64_t day = s.integer(0);
      ++tracks;
      if (counting && (expected < 0 ? day >= today - 1 : day == expected)) {
        ++streak;
        expected = day - 1;
      } else {
        counting = false;
      }
    }
    return Json::object({{"user", person(c, user)},
                         {"tracks", tracks},
                         {"continue", streak},
                         {"allow", 1},
                         {"score", tracks * 10}});
  };
  route("POST", "v2/track", [=, this](Call& c) {
    int64_t me = c.user();
    int64_t tag = tagId(c);
    int64_t today = nowMillis() / 86400000;
    Stmt s = db.prepare("INSERT OR IGNORE INTO checkins(tag_id, user_id, day, create_time, score) VALUES(?,?,?,?,10)");
    s.bind(1, tag).bind(2, me).bind(3, today).bind(4, nowMillis()).step();
    bool added = db.changes() > 0;
    return Json::object({{"type", added ? "success" : "tracked"},
                         {"scoreAdd", added ? 10 : 0},
                         {"rankAdd", 0},
                         {"nextTrackTime", "明天"}});
  });
  route("GET", "v2/track/score", [=, this](Call& c) { return trackOf(c, tagId(c), c.user()); });
  route("GET", "v2/track/rank", [=, this](Call& c) {
    int64_t tag = tagId(c);
    std::vector<std::string> keys =
        ids("SELECT user_id FROM checkins WHERE tag_id=? GROUP BY user_id ORDER BY COUNT(*) DESC, user_id", {tag});
    return Json::object({{"ranks", page(c, keys, [&](const std::string& k) { return trackOf(c, tag, std::stoll(k)); })}});
  });
  route("GET", "v2/track/info", [this](Call& c) {
    Json tags = Json::array();
    Stmt s = db.prepare("SELECT id, name FROM tags ORDER BY id");
    while (s.step()) tags.push(Json::object({{"id", std::to_string(s.integer(0))}, {"tag", s.text(1)}}));
    return Json::object({{"tags", std::move(tags)}});
  });

  // App service.
  route("GET", "v1/timestamp", [this](Call& c) {
    int64_t me = c.user();
    return Json::object({{"LastFollowing", scalar("SELECT COALESCE(MAX(create_time),0) FROM follows WHERE follower=?", me)}});
  });
  route("GET", "v1/extra/constants", [](Call&) {
    return Json::object({{"least_version", "1.0.0"},
                         {"latest_version", "1.0.0"},
                         {"update_content", ""},
                         {"mobile_verify_code_limit", 60},
                         {"upload_gather_log", 0},
                         {"audio_filter_forbidden", false},
                         {"search_default_hint", "搜索用户或频道"},
                         {"timeout_bandwidth", 20},
                         {"client_read_timeout", 30},
                         {"tab_index", 0},
                         {"ios_cache_offline", true}});
  });
  static const char* const configKeys[] = {"push_comment", "push_at", "push_gift", "push_like", "push_follower",
                                           "push_private_message", "push_tag", "push_album_post_add", "push_event",
                                           "private_message_setting", "auto_sync_on_fav", "nearby_invisible",
                                           "push_photo_draft", "deny_friend_post_push"};
  route("GET", "v1/config", [this](Call& c) {
    int64_t me = c.user();
    Json out = Json::object();
    for (const char* key : configKeys) {
      Stmt s = db.prepare("SELECT value FROM config WHERE user_id=? AND key=?");
      s.bind(1, me).bind(2, key);
      std::string value = s.step() ? s.text(0) : (std::string(key) == "private_message_setting" ? "2" : "true");
      if (std::string(key) == "private_message_setting") {
        out.set(key, isIdText(value, 2) ? std::stoll(value) : 2);
      } else {
        out.set(key, value == "true");
      }
    }
    return out;
  });
  route("POST", "v1/config", [this](Call& c) {
    int64_t me = c.user();
    std::string key = c.required("key");
    std::string value = c.required("value");
    if (std::none_of(std::begin(configKeys), std::end(configKeys), [&](const char* k) { return key == k; })) {
      raise(400, "参数 key 不正确");
    }
    bool number = key == "private_message_setting";
    if (number ? !isIdText(value, 2) : (value != "true" && value != "false")) raise(400, "参数 value 不正确");
    Stmt s = db.prepare("INSERT OR REPLACE INTO config(user_id, key, value) VALUES(?,?,?)");
    s.bind(1, me).bind(2, key).bind(3, value).step();
    return Json::object();
  });
  route("GET", "v1/countEx", [this](Call& c) {
    int64_t me = c.user();
    return Json::object({{"follower", 0},
                         {"gift", 0},
                         {"message", 0},
                         {"pm", scalar("SELECT COUNT(*) FROM messages WHERE receiver=? AND unread=1", me)},
                         {"suggest", 0},
                         {"timeline", 0},
                         {"activitytimeline", 0}});
  });
  auto accepted = [](Call&) { return Json::object(); };
  route("GET", "v1/extra/push/bind", accepted);
  route("GET", "v1/extra/push/unbind", [](Call& c) {
    c.user();
    return Json::object();
  });
  route("POST", "v1/update/app", [](Call& c) {
    c.required("from");
    c.required("to");
    return Json::object();
  });
  route("POST", "v1/extra/gather", [](Call& c) {
    c.user();
    c.required("gather");
    return Json::object();
  });
  route("GET", "v2/ad/start", accepted);
  route("GET", "v2/ad/leftmenu", [](Call&) {
    return Json::object({{"ads", Json::object({{"list", Json::array()}, {"hasMore", false}})}, {"ttl", 60}});
  });
  route("POST", "v2/ad/leftmenu/close", accepted);
  route("POST", "v1/extra/ticket", [](Call& c) {
    c.user();
    return Json::object({{"ticket", randomHex(16)}});
  });
  route("GET", "v1/template", [](Call&) {
    return Json::object({{"share.sina.caption", "%@ 的声音：%@ %@"},
                         {"share.wechat.caption", "%@ 的声音：%@"},
                         {"share.qq.caption", "%@ 的声音：%@"},
                         {"invite.mobile", "来听听我的声音 %@"}});
  });
  route("POST", "v1/third/stats/log", accepted);
  route("GET", "v1/extra/rssonly", [](Call&) { return Json(0); });
  route("GET", "v2/bind", [this](Call& c) {
    int64_t me = c.user();
    Stmt s = db.prepare("SELECT mobile FROM users WHERE id=?");
    s.bind(1, me);
    std::string mobile = s.step() ? s.text(0) : "";
    auto social = [&](const char* grant) {
      Stmt b = db.prepare("SELECT open_id FROM socials WHERE grant_type=? AND user_id=?");
      b.bind(1, grant).bind(2, me);
      return b.step() ? Json::object({{"status", "binded"}, {"name", b.text(0)}}) : Json::object({{"status", "unbind"}});
    };
    return Json::object({{"weibo", social("weibo")},
                         {"weixin", social("weixin")},
                         {"qqconnect", social("qqconnect")},
                         {"mobile", mobile.empty() ? Json::object({{"status", "unbind"}})
                                                   : Json::object({{"status", "binded"}, {"name", mobile}})}});
  });
}

// ---- Tokens ----

void Api::Impl::mountOAuth(httplib::Server& server, const std::string& scheme) {
  auto handler = [this, scheme](const httplib::Request& req, httplib::Response& res) {
    auto fail = [&](int status, const char* error, const std::string& description) {
      res.status = status;
      res.set_content(Json::object({{"error", error}, {"error_description", description}}).dump(),
                      "application/json");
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
      if (user) add.bind(2, *user); else add.bindNull(2);
      add.bind(3, user ? "access" : "client").bind(4, nowMillis()).step();
      if (user) {
        add.reset();
        add.bind(1, secretDigest("token", refresh)).bind(2, *user).bind(3, "refresh").bind(4, nowMillis()).step();
      }
      Json out = Json::object({{"access_token", access},
                               {"token_type", "bearer"},
                               {"expires_in", 7776000},
                               {"scope", "read,write"}});
      if (user) {
        out.set("refresh_token", refresh);
        out.set("id", std::to_string(*user));
      }
      res.set_content(out.dump(), "application/json");
    } catch (const std::exception& e) {
      std::fprintf(stderr, "devserver: token request failed: %s\n", e.what());
      fail(500, "server_error", "server error");
    }
    (void)scheme;
  };
  server.Get("/oauth/token", handler);
  server.Post("/oauth/token", handler);
}

// ---- Pictures and sounds ----

void Api::Impl::mountMedia(httplib::Server& server) {
  server.Get(R"(/img/([A-Za-z0-9_-]+)/(\d{1,4})x(\d{1,4})\.jpg)", [this](const httplib::Request& req,
                                                                           httplib::Response& res) {
    std::string key = req.matches[1];
    int w = std::stoi(req.matches[2]), h = std::stoi(req.matches[3]);
    std::optional<MediaFile> source = mediaFile(key);
    if (!source || w < 1 || h < 1) {
      res.status = 404;
      res.set_content("{\"meta\":{\"status\":404,\"msg\":\"图片不存在\"},\"response\":{}}", "application/json");
      return;
    }
    // Sizes past the largest the service keeps come out at that size, shape kept.
    const int kLargest = 1280;
    if (w > kLargest || h > kLargest) {
      double f = static_cast<double>(kLargest) / std::max(w, h);
      w = std::max(1, static_cast<int>(w * f));
      h = std::max(1, static_cast<int>(h * f));
    }
    std::filesystem::path cached = options.dataDir / "cache" / (key + "_" + std::to_string(w) + "x" + std::to_string(h) + ".jpg");
    std::error_code ec;
    if (!std::filesystem::exists(cached, ec)) {
      std::filesystem::create_directories(cached.parent_path(), ec);
      if (!writeScaledJpeg(source->path, cached, w, h)) {
        res.status = 415;
        res.set_content("{\"meta\":{\"status\":415,\"msg\":\"图片无法读取\"},\"response\":{}}", "application/json");
        return;
      }
    }
    serveFile(req, res, MediaFile{cached, "image/jpeg"});
  });
  auto original = [this](const httplib::Request& req, httplib::Response& res) {
    std::string key = req.matches[1];
    std::optional<MediaFile> file = mediaFile(key);
    if (!file) {
      res.status = 404;
      res.set_content("{\"meta\":{\"status\":404,\"msg\":\"文件不存在\"},\"response\":{}}", "application/json");
      return;
    }
    serveFile(req, res, *file);
  };
  server.Get(R"(/img/([A-Za-z0-9_-]+)\.jpg)", original);
  server.Get(R"(/audio/([A-Za-z0-9_-]+)\.mp3)", original);
}

Api::Api(Db& db, Options options) : impl_(std::make_unique<Impl>(db, std::move(options))) { impl_->mountRoutes(); }
Api::~Api() = default;

void Api::mount(httplib::Server& server, bool tls) {
  std::string scheme = tls ? "https" : "http";
  Impl* impl = impl_.get();
  auto api = [impl, scheme](const httplib::Request& req, httplib::Response& res) { impl->dispatch(req, res, scheme); };
  server.Get(R"(/api/.*)", api);
  server.Post(R"(/api/.*)", api);
  server.Put(R"(/api/.*)", api);
  server.Delete(R"(/api/.*)", api);
  impl->mountOAuth(server, scheme);
  impl->mountMedia(server);
}

}  // namespace devserver
