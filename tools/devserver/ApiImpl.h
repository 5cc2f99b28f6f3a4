// The API's shared state and helpers, for the files that add its routes:
// one request (Call), the error a handler raises (ApiError), the item writers
// (person, post, comment, album...) and the page helpers.
#pragma once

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

// An error a handler raises; becomes the error envelope. The client shows the
// envelope's message only for a reply of HTTP status 200, so errors of a request
// the service understood travel as 200 with the code in "meta"; an unknown
// path or method keeps its HTTP status, and so does a missing sign-in (401),
// on which the client signs out.
struct ApiError {
  // The code for "meta", which need not be an HTTP status: a gift send the coins do not cover uses
  // 400007.
  int status;
  std::string message;
  int httpStatus;
};

// raise(404, ...) travels as HTTP 200 with 404 in "meta", while raise(401, ...) is 401 in both
// places. It never returns, so callers can go on as if the check had passed.
[[noreturn]] inline void raise(int status, std::string message) {
  throw ApiError{status, std::move(message), status == 401 ? 401 : 200};
}
// Keeps the status as the HTTP status too; dispatch uses it for unknown paths and methods.
[[noreturn]] inline void raiseForRoute(int status, std::string message) {
  throw ApiError{status, std::move(message), status};
}

// Wall-clock time, because the values are stored and compared across runs. Durations are measured
// with the steady clock instead.
inline int64_t nowMillis() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

// Digits alone, with no sign or space. The default limit of 18 digits keeps std::stoll from
// overflowing, since the largest int64_t has 19.
inline bool isIdText(const std::string& s, size_t maxLength = 18) {
  if (s.empty() || s.size() > maxLength) return false;
  return std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The session token a request carries (cookie "p", then the query or form, then the header).
inline std::string tokenOf(const httplib::Request& req) {
  std::string token;
  std::string cookies = req.get_header_value("Cookie");
  // Walks the cookies between semicolons: "a=1; p=xyz" gives the parts "a=1" and "p=xyz". If
  // several are named p, the last one counts.
  for (size_t pos = 0; pos < cookies.size();) {
    size_t end = cookies.find(';', pos);
    if (end == std::string::npos) end = cookies.size();
    std::string part = cookies.substr(pos, end - pos);
    // For a blank part the search gives npos, and erasing that many characters just empties it.
    part.erase(0, part.find_first_not_of(' '));
    if (part.rfind("p=", 0) == 0) token = part.substr(2);
    pos = end + 1;
  }
  // Takes off the quotes a cookie value may be wrapped in. The length check keeps a lone quote
  // from being taken for both the opening and the closing one.
  if (token.size() >= 2 && token.front() == '"' && token.back() == '"') token = token.substr(1, token.size() - 2);
  // Each further source is tried only while the token is still empty, so a cookie wins over a
  // parameter and a parameter over the header.
  if (token.empty() && req.has_param("p")) token = req.get_param_value("p");
  if (token.empty() && req.has_param("access_token")) token = req.get_param_value("access_token");
  std::string auth = req.get_header_value("Authorization");
  if (token.empty() && auth.rfind("Bearer ", 0) == 0) token = auth.substr(7);
  return token;
}

struct Api::Impl {
  // Held by reference, so the database must outlive this object.
  Db& db;
  Options options;
  // Atomic because error replies are numbered after the database lock has been released, possibly
  // on several server threads at once.
  std::atomic<uint64_t> requestNumber{0};

  Impl(Db& d, Options o) : db(d), options(std::move(o)) {}

  // ---- One request ----

  struct Call {
    const httplib::Request& req;
    httplib::Response& res;
    std::string origin;  // "http://127.0.0.1:8317", from the request's Host
    // Filled by dispatch before the handler runs; empty for a visitor without a known token, which
    // is an error only in handlers that call user().
    std::optional<int64_t> viewer;
    std::chrono::steady_clock::time_point start;

    // Looks in the query and form first, then among the multipart fields. A part with a file name
    // is an upload and is not returned as text. A parameter present but empty gives an empty
    // string, not nullopt, so callers test for both.
    std::optional<std::string> param(const std::string& key) const {
      if (req.has_param(key.c_str())) return req.get_param_value(key.c_str());
      auto it = req.files.find(key);
      if (it != req.files.end() && it->second.filename.empty()) return it->second.content;
      return std::nullopt;
    }
    // Multipart fields are read only when the query and form have no such key; the two sources are
    // never mixed.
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
    // The digit and length check must come before std::stoll, which would otherwise throw and turn
    // a bad parameter into a 500.
    int64_t requiredId(const std::string& key) const {
      std::string v = required(key);
      if (!isIdText(v)) raise(400, "参数 " + key + " 不正确");
      return std::stoll(v);
    }
    int64_t user() const {
      if (!viewer) raise(401, "需要登录");
      return *viewer;
    }
    // Never an error: "0" becomes 1 and "500" becomes 200, while "abc" and the five-digit "99999"
    // give the fallback.
    int count(int fallback = 20) const {
      auto v = param("count");
      if (!v || !isIdText(*v, 4)) return fallback;
      return std::clamp(std::stoi(*v), 1, 200);
    }
  };

  using Handler = std::function<Json(Call&)>;
  // Keyed by method and then path without "/api/", matched exactly. dispatch reads the map without
  // a lock, so routes must be in place before requests arrive.
  std::map<std::pair<std::string, std::string>, Handler> routes;

  // Paths whose handlers run without the lock held by dispatch and must take it around their own
  // rows. The method is not part of the entry, so it holds for each method of the path.
  std::set<std::string> unlockedPaths;

  // A second registration of the same method and path replaces the first without notice.
  void route(const char* method, const char* path, Handler h) { routes[{method, path}] = std::move(h); }

  Json meta(const Call& call, int status, const std::string& message) {
    auto cost = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - call.start);
    // Room for "dev-", the 20 digits of the largest 64-bit number and the closing NUL.
    char request[32];
    std::snprintf(request, sizeof request, "dev-%06llu", static_cast<unsigned long long>(++requestNumber));
    return Json::object({{"status", status},
                         {"msg", message},
                         {"request", request},
                         {"cost", static_cast<int64_t>(cost.count())},
                         {"host", "devserver"}});
  }

  // Every reply of dispatch, good or bad, is written here, so the envelope has one shape. status
  // goes into "meta", httpStatus on the wire.
  void answer(Call& call, int status, const std::string& message, Json response, int httpStatus = 200) {
    Json body = Json::object({{"meta", meta(call, status, message)}, {"response", std::move(response)}});
    // A missing sign-in also gets the OAuth-style fields at the top level, beside the envelope.
    if (status == 401) {
      body.set("error", "invalid_token");
      body.set("error_description", message);
    }
    call.res.status = httpStatus;
    call.res.set_content(body.dump(), "application/json");
  }

  std::optional<int64_t> viewerOf(const httplib::Request& req) {
    std::string token = tokenOf(req);
    // An overlong token counts as none, before any hashing or query.
    if (token.empty() || token.size() > 200) return std::nullopt;
    // Takes the lock itself, as dispatch calls this before taking its own.
    std::lock_guard<std::recursive_mutex> hold(db.mutex());
    // The table holds digests, so the token is hashed the same way before the lookup. Tokens of
    // another kind than access do not identify a viewer.
    Stmt s = db.prepare("SELECT user_id FROM tokens WHERE digest=? AND kind='access'");
    s.bind(1, secretDigest("token", token));
    if (s.step()) return s.integer(0);
    return std::nullopt;
  }

  void dispatch(const httplib::Request& req, httplib::Response& res, const std::string& scheme) {
    Call call{req, res, scheme + "://" + (req.has_header("Host") ? req.get_header_value("Host") : options.bindHost),
              std::nullopt, std::chrono::steady_clock::now()};
    // "/api/v2/gift/list" becomes "v2/gift/list". This stands outside the try block, so the caller
    // must pass only paths that begin with "/api/"; a path shorter than five characters would
    // throw past the handlers below.
    std::string path = req.path.substr(5);  // after "/api/"
    try {
      auto it = routes.find({req.method, path});
      if (it == routes.end()) {
        // A path known under another method is answered with 405, an unknown one with 404.
        bool otherMethod =
            std::any_of(routes.begin(), routes.end(), [&](const auto& r) { return r.first.second == path; });
        raiseForRoute(otherMethod ? 405 : 404, otherMethod ? "不支持的请求方法" : "接口不存在");
      }
      call.viewer = viewerOf(req);
      // Handlers run one at a time on the database, except those that run a
      // program and take the lock themselves around their rows.
      std::unique_lock<std::recursive_mutex> hold(db.mutex(), std::defer_lock);
      // The mutex is recursive, so a handler running under this lock can still call helpers such
      // as mediaFile that lock again. An exception releases it on the way to the catch blocks.
      if (!unlockedPaths.count(path)) hold.lock();
      Json response = it->second(call);
      answer(call, 200, "OK", std::move(response));
    } catch (const ApiError& e) {
      // ApiError does not derive from std::exception, so it needs its own catch; without it the
      // error would escape both.
      answer(call, e.status, e.message, Json::object(), e.httpStatus);
    } catch (const std::exception& e) {
      // The cause goes to stderr alone, while the client gets a general message with a real HTTP
      // 500.
      std::fprintf(stderr, "devserver: %s %s failed: %s\n", req.method.c_str(), req.path.c_str(), e.what());
      answer(call, 500, "服务器出错了", Json::object(), 500);
    }
  }

  // ---- Items ----

  Json imageOf(const Call& call, const std::string& key) {
    // The braces are sent as they stand, for the client to fill in key and size. The origin comes
    // from the request's Host, so the address is one this client already reaches.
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

  // Gives the first column of the first row, or 0 without a row, so a missing row looks like a
  // stored zero. Leave b out when the SQL has a single placeholder.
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
    // An unknown id gives a null Json, which callers can test with isNull.
    if (!s.step()) return Json();
    Json p = Json::object({{"id", std::to_string(id)},
                           {"name", s.text(0)},
                           {"avatar", imageOf(call, s.text(2))},
                           {"verified", s.integer(4) != 0},
                           {"followed", call.viewer ? follows(*call.viewer, id) : false},
                           {"followedMe", call.viewer ? follows(id, *call.viewer) : false}});
    // The short form ends here. What follows runs a separate query for each counter, which adds up
    // in long lists.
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
    // SUM over no rows is NULL in SQL; COALESCE makes it 0 for a person without posts.
    p.set("totalPlayedCount", scalar("SELECT COALESCE(SUM(played),0) FROM posts WHERE user_id=? AND deleted=0", id));
    p.set("postCount", scalar("SELECT COUNT(*) FROM posts WHERE user_id=? AND deleted=0", id));
    // The phone number is shown to its owner alone, and only when one is set.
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
    // A deleted post gives null just like an unknown one, and page then drops the entry.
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
    // A post without a latitude has no place, and the field is then left out.
    if (!s.isNull(8)) {
      p.set("poi", Json::object({{"name", s.text(10)},
                                 {"address", "杭州市西湖区"},
                                 {"latitude", s.real(8)},
                                 {"longitude", s.real(9)},
                                 {"distance", 0}}));
    }
    Json favors = Json::array();
    // At most the five latest likers, in the short form; likesCount above still counts them all.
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
    // The type decides which field exists: "audio" with address and length, or "comment" with the
    // text.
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
                                                            " album_id=?",
                                                            *call.viewer, id) > 0
                                                   : false},
                           {"likesCount", scalar("SELECT COUNT(*) FROM album_favors WHERE album_id=?", id)},
                           {"postCount", scalar("SELECT COUNT(*) FROM album_posts ap JOIN posts p ON p.id=ap.post_id"
                                                " AND p.deleted=0 WHERE ap.album_id=?",
                                                id)},
                           {"playedCount", scalar("SELECT COALESCE(SUM(p.played),0) FROM album_posts ap JOIN posts p"
                                                  " ON p.id=ap.post_id WHERE ap.album_id=?",
                                                  id)}});
    if (withPosts) {
      Json posts = Json::array();
      // A preview of the first four posts in album order. Deleted ones are filtered out in the
      // query, before the limit, so they do not use up a slot.
      for (const auto& k : ids("SELECT ap.post_id FROM album_posts ap JOIN posts p ON p.id=ap.post_id AND p.deleted=0"
                               " WHERE ap.album_id=? ORDER BY ap.position LIMIT 4",
                               {id})) {
        posts.push(post(call, std::stoll(k)));
      }
      a.set("posts", std::move(posts));
    }
    return a;
  }

  Json gift(const Call& call, int64_t id) {
    Stmt s = db.prepare("SELECT name, price, image FROM gifts WHERE id=?");
    s.bind(1, id);
    // A null result for an unknown id lets page leave the gift out of a list.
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
    // A picture is stored in the text column behind a prefix: "image:abc" becomes an image message
    // with the key "abc", 6 being the prefix's length.
    if (text.rfind("image:", 0) == 0) {
      return Json::object({{"id", std::to_string(id)},
                           {"type", "image"},
                           {"sender", person(call, s.integer(0))},
                           {"createTime", s.integer(3)},
                           {"image", imageOf(call, text.substr(6))}});
    }
    // A gift sent along is added to the text by name, so the client sees an ordinary text message.
    // If the gift has no row any more, the text stays as it is.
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
    // startAt wins over the cursor and begins at the key itself, not after it. When unknown it
    // falls back to the top of the list, whereas an unknown cursor goes to the end.
    if (startAt) {
      auto it = std::find(keys.begin(), keys.end(), *startAt);
      begin = it == keys.end() ? 0 : static_cast<size_t>(it - keys.begin());
    } else if (cursor && !cursor->empty()) {
      auto it = std::find(keys.begin(), keys.end(), *cursor);
      begin = it == keys.end() ? keys.size() : static_cast<size_t>(it - keys.begin()) + 1;
    }
    // With five keys, the second as cursor and a count of 2, begin is 2 and end is 4: the third
    // and fourth keys are sent, hasMore is true and the fourth becomes the next cursor.
    size_t end = std::min(keys.size(), begin + static_cast<size_t>(call.count()));
    Json list = Json::array();
    for (size_t i = begin; i < end; ++i) {
      Json entry = make(keys[i]);
      // Entries that have vanished are skipped without being replaced, so a page can be shorter
      // than count, or even empty, while hasMore is true.
      if (!entry.isNull()) list.push(std::move(entry));
    }
    Json out = Json::object({{"list", std::move(list)}, {"hasMore", end < keys.size()}});
    // Taken from the keys, not from the written entries, so paging moves on even when the last
    // entry was skipped. Null when the range is empty.
    out.set("nextCursorId", end > begin ? Json(keys[end - 1]) : Json());
    return out;
  }

  // Ids come back as text because page compares them with the cursor, which is text as well. The
  // binds must follow the order of the placeholders.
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
    // Passes the null on, so that page skips the post instead of sending an entry around nothing.
    if (p.isNull()) return Json();
    return Json::object({{"type", "Post"},
                         {"createTime", scalar("SELECT create_time FROM posts WHERE id=?", id)},
                         {"unread", false},
                         {"top", false},
                         {"post", std::move(p)}});
  }

  // keyword is the name of the field that holds the page, for replies that call it something other
  // than "feeds".
  Json feedsOf(const Call& call, const std::vector<std::string>& keys, const char* keyword = "feeds") {
    Json out = Json::object({{keyword, page(call, keys, [&](const std::string& k) { return postEntry(call, k); })}});
    out.set("timestamp", nowMillis());
    return out;
  }

  int64_t tagId(const Call& call) {
    std::string name = call.required("tag");
    // The parameter may be a tag's name or its id. It is bound as text both times, hence the cast
    // of the id column.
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
    // The type is judged by the content's first bytes, not by what the client declares. Kind
    // "image" must be an image and every other kind must not be one, so a picture sent as sound is
    // refused.
    bool image = mime->rfind("image/", 0) == 0;
    if (kind == "image" ? !image : image) raise(400, "文件类型不正确");
    std::filesystem::path dir = options.dataDir / "uploads";
    std::filesystem::create_directories(dir);
    // A random name keeps the client's file name out of the path and uploads from overwriting one
    // another.
    std::string name = kind + "_" + randomHex(8);
    std::filesystem::path target = dir / name;
    std::ofstream out(target, std::ios::binary);
    out.write(part.content.data(), static_cast<std::streamsize>(part.content.size()));
    // A stream that could not be opened is in the failed state too, so this check also covers a
    // failed open.
    if (!out) raise(500, "文件保存失败");
    return target;
  }

  // The result refers into the request and is valid only as long as that request.
  const httplib::MultipartFormData& filePart(const Call& call, const std::string& key) {
    auto it = call.req.files.find(key);
    if (it == call.req.files.end() || it->second.content.empty()) raise(400, "缺少文件 " + key);
    return it->second;
  }

  std::string upload(Call& call, const std::string& kind) {
    std::string mime;
    // kind is also the name of the form field. The file is written before the rows, so a failed
    // save leaves no row pointing at nothing.
    std::filesystem::path stored = storeUpload(filePart(call, kind), kind, &mime);
    std::string id = stored.filename().string();
    Stmt m = db.prepare("INSERT INTO media(key, path, mime, length) VALUES(?,?,?,?)");
    // The path is stored relative to the data directory, which mediaFile puts in front again. One
    // id serves as file name, media key and upload id.
    m.bind(1, id).bind(2, "uploads/" + id).bind(3, mime).bind(4, 0).step();
    Stmt u = db.prepare("INSERT INTO uploads(id, kind, media, user_id, create_time) VALUES(?,?,?,?,?)");
    u.bind(1, id).bind(2, kind).bind(3, id);
    if (call.viewer)
      u.bind(4, *call.viewer);
    else
      u.bindNull(4);
    u.bind(5, nowMillis()).step();
    return id;
  }

  std::optional<MediaFile> mediaFile(const std::string& key) {
    // Locks for itself, so it can be called with or without the lock of dispatch.
    std::lock_guard<std::recursive_mutex> hold(db.mutex());
    Stmt s = db.prepare("SELECT path, mime FROM media WHERE key=?");
    s.bind(1, key);
    if (!s.step()) return std::nullopt;
    // The row alone decides; whether the file is still on disk is not checked here.
    return MediaFile{options.dataDir / s.text(0), s.text(1)};
  }

  // Length of a sound file in whole seconds (ffprobe), 0 when unknown.
  int64_t soundSeconds(const std::string& key) {
    std::optional<MediaFile> file = mediaFile(key);
    std::string out;
    // ffprobe is told to print the bare duration, so its output can be parsed as one number.
    if (!file || !runProgram({"ffprobe", "-v", "error", "-show_entries", "format=duration", "-of", "csv=p=0",
                              file->path.string()},
                             &out)) {
      return 0;
    }
    try {
      // Rounded, but at least 1, as 0 means unknown: 4.6 gives 5 and 0.3 gives 1. Output that is
      // no number makes std::stod throw, which the catch below turns into 0.
      return std::max<int64_t>(1, std::llround(std::stod(out)));
    } catch (const std::logic_error&) {
      return 0;
    }
  }

  // Routes, one group per file: posts, timelines, comments, messages, albums,
  // gifts and settings here; people, relations, tags, channels, the account,
  // search and places (ApiAccount.cpp); the remaining services (ApiExtras.cpp).
  // The four sign-in sources of a person: "binded" with the bound name, or "unbind".
  Json bindStates(int64_t me) {
    Stmt s = db.prepare("SELECT mobile FROM users WHERE id=?");
    s.bind(1, me);
    // An unknown person and one without a number both give the empty string, reported as "unbind"
    // below.
    std::string mobile = s.step() && !s.isNull(0) ? s.text(0) : "";
    // Looks up one social source; the bound name reported is the open_id stored for it.
    auto social = [&](const char* grant) {
      Stmt b = db.prepare("SELECT open_id FROM socials WHERE grant_type=? AND user_id=?");
      b.bind(1, grant).bind(2, me);
      return b.step() ? Json::object({{"status", "binded"}, {"name", b.text(0)}})
                      : Json::object({{"status", "unbind"}});
    };
    return Json::object({{"weibo", social("weibo")},
                         {"weixin", social("weixin")},
                         {"qqconnect", social("qqconnect")},
                         {"mobile", mobile.empty() ? Json::object({{"status", "unbind"}})
                                                   : Json::object({{"status", "binded"}, {"name", mobile}})}});
  }

  void mountRoutes();
  void mountAccountRoutes();
  void mountExtraRoutes();
  void mountOAuth(httplib::Server& server, const std::string& scheme);
  void mountMedia(httplib::Server& server);
};

}  // namespace devserver
