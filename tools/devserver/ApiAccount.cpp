// Routes of the API: people and relations, tags and channels, the account and its sign-in sources, search, nearby people and places.
#include <httplib.h>

#include <cmath>

#include "tools/devserver/ApiImpl.h"

namespace devserver {

namespace {

constexpr double kPi = 3.14159265358979323846;

// Great-circle distance in metres.
double distanceMetres(double lat1, double lng1, double lat2, double lng2) {
  const double r = 6371008.8;
  double p1 = lat1 * kPi / 180, p2 = lat2 * kPi / 180;
  double dp = p2 - p1, dl = (lng2 - lng1) * kPi / 180;
  double h = std::sin(dp / 2) * std::sin(dp / 2) + std::cos(p1) * std::cos(p2) * std::sin(dl / 2) * std::sin(dl / 2);
  return 2 * r * std::asin(std::min(1.0, std::sqrt(h)));
}

bool insideChina(double lat, double lng) { return lng >= 72.004 && lng <= 137.8347 && lat >= 0.8293 && lat <= 55.8271; }

// Satellite positions (WGS-84) to the offset grid the maps of mainland China use
// (GCJ-02); positions outside it stay as they are.
std::pair<double, double> toMapGrid(double lat, double lng) {
  if (!insideChina(lat, lng)) return {lat, lng};
  const double a = 6378245.0, ee = 0.00669342162296594323;
  double x = lng - 105.0, y = lat - 35.0;
  double dLat = -100.0 + 2.0 * x + 3.0 * y + 0.2 * y * y + 0.1 * x * y + 0.2 * std::sqrt(std::fabs(x));
  dLat += (20.0 * std::sin(6.0 * x * kPi) + 20.0 * std::sin(2.0 * x * kPi)) * 2.0 / 3.0;
  dLat += (20.0 * std::sin(y * kPi) + 40.0 * std::sin(y / 3.0 * kPi)) * 2.0 / 3.0;
  dLat += (160.0 * std::sin(y / 12.0 * kPi) + 320 * std::sin(y * kPi / 30.0)) * 2.0 / 3.0;
  double dLng = 300.0 + x + 2.0 * y + 0.1 * x * x + 0.1 * x * y + 0.1 * std::sqrt(std::fabs(x));
  dLng += (20.0 * std::sin(6.0 * x * kPi) + 20.0 * std::sin(2.0 * x * kPi)) * 2.0 / 3.0;
  dLng += (20.0 * std::sin(x * kPi) + 40.0 * std::sin(x / 3.0 * kPi)) * 2.0 / 3.0;
  dLng += (150.0 * std::sin(x / 12.0 * kPi) + 300.0 * std::sin(x / 30.0 * kPi)) * 2.0 / 3.0;
  double radLat = lat / 180.0 * kPi;
  double magic = 1 - ee * std::sin(radLat) * std::sin(radLat);
  double sqrtMagic = std::sqrt(magic);
  dLat = (dLat * 180.0) / ((a * (1 - ee)) / (magic * sqrtMagic) * kPi);
  dLng = (dLng * 180.0) / (a / sqrtMagic * std::cos(radLat) * kPi);
  return {lat + dLat, lng + dLng};
}

// A number in degrees within its range, or nothing.
std::optional<double> degreesOf(const std::optional<std::string>& text, double limit) {
  if (!text || text->empty() || text->size() > 32) return std::nullopt;
  char* end = nullptr;
  double v = std::strtod(text->c_str(), &end);
  if (end != text->c_str() + text->size() || !std::isfinite(v) || std::fabs(v) > limit) return std::nullopt;
  return v;
}

bool isMobileNumber(const std::string& s) { return s.size() == 11 && s[0] == '1' && isIdText(s, 11); }

// What the client sends for a password: the MD5 of the typed text, 32 hex digits.
bool isPasswordDigest(const std::string& s) {
  return s.size() == 32 && std::all_of(s.begin(), s.end(), [](char c) {
           return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
         });
}

// Characters of UTF-8 text.
size_t characters(const std::string& s) {
  return static_cast<size_t>(std::count_if(s.begin(), s.end(), [](char c) { return (c & 0xC0) != 0x80; }));
}

// The grant words of the outside sign-ins, by the path word the client uses.
const char* grantOfSource(const std::string& source) {
  if (source == "sina") return "weibo";
  if (source == "weixin") return "weixin";
  if (source == "qqconnect") return "qqconnect";
  return nullptr;
}

}  // namespace

void Api::Impl::mountAccountRoutes() {
  // ---- Shared pieces ----

  auto userExists = [this](int64_t id) { return scalar("SELECT COUNT(*) FROM users WHERE id=?", id) > 0; };
  auto knownUser = [=, this](Call& c, const std::string& key) {
    int64_t id = c.requiredId(key);
    if (!userExists(id)) raise(404, "用户不存在");
    return id;
  };
  // The full person as the viewer sees it (the viewer's block mark included).
  auto fullPerson = [this](Call& c, int64_t id) {
    Json p = person(c, id, true);
    if (!p.isNull()) {
      p.set("blocking", c.viewer
                            ? scalar("SELECT COUNT(*) FROM blacklist WHERE user_id=? AND blocked=?", *c.viewer, id) > 0
                            : false);
    }
    return p;
  };
  auto watches = [this](Call& c, int64_t id) {
    return c.viewer && scalar("SELECT COUNT(*) FROM push_watches WHERE user_id=? AND followee=?", *c.viewer, id) > 0;
  };
  // A page of relation entries.
  auto relations = [=, this](Call& c, const std::vector<std::string>& keys,
                             std::function<void(Json&, int64_t)> extra = nullptr) {
    return Json::object({{"users", page(c, keys, [&](const std::string& k) {
                            int64_t id = std::stoll(k);
                            Json user = person(c, id);
                            if (user.isNull()) return Json();
                            Json entry = Json::object(
                                {{"id", k}, {"user", std::move(user)}, {"unread", false}, {"watched", watches(c, id)}});
                            if (extra) extra(entry, id);
                            return entry;
                          })}});
  };
  auto emptyList = [] { return Json::object({{"list", Json::array()}, {"hasMore", false}}); };

  // ---- People and relations ----

  route("GET", "v2/relation/follower", [=, this](Call& c) {
    int64_t user = knownUser(c, "user");
    return relations(c,
                     ids("SELECT follower FROM follows WHERE followee=? ORDER BY create_time DESC, follower", {user}));
  });
  route("GET", "v2/relation/following", [=, this](Call& c) {
    int64_t user = knownUser(c, "user");
    return relations(c,
                     ids("SELECT followee FROM follows WHERE follower=? ORDER BY create_time DESC, followee", {user}));
  });
  auto subject = [=](Call& c) {
    return c.param("user") && !c.param("user")->empty() ? knownUser(c, "user") : c.user();
  };
  route("GET", "v2/relation/following/watched", [=, this](Call& c) {
    int64_t user = subject(c);
    return relations(c, ids("SELECT w.followee FROM push_watches w JOIN follows f ON f.follower=w.user_id AND"
                            " f.followee=w.followee WHERE w.user_id=? ORDER BY f.create_time DESC, w.followee",
                            {user}));
  });
  route("GET", "v2/relation/friend", [=, this](Call& c) {
    c.user();
    int64_t user = subject(c);
    return relations(c, ids("SELECT a.followee FROM follows a JOIN follows b ON b.follower=a.followee AND"
                            " b.followee=a.follower WHERE a.follower=? ORDER BY a.create_time DESC, a.followee",
                            {user}));
  });
  route("GET", "v2/blacklist", [=, this](Call& c) {
    int64_t me = c.user();
    return relations(c, ids("SELECT blocked FROM blacklist WHERE user_id=? ORDER BY create_time DESC, blocked", {me}),
                     [](Json& entry, int64_t) { entry.set("blocking", true); });
  });
  route("GET", "v2/user/hotplayer", [=, this](Call& c) {
    return relations(c,
                     ids("SELECT u.id FROM users u WHERE u.name NOT LIKE '已注销用户%' ORDER BY (SELECT"
                         " COALESCE(SUM(p.played),0) FROM posts p WHERE p.user_id=u.id AND p.deleted=0) DESC, u.id"));
  });
  // People of the outside networks the viewer signs in with who joined too.
  auto joinedFriends = [this](Call& c, const char* grant) {
    std::vector<std::string> keys;
    if (!c.viewer) return keys;
    std::string sql =
        "SELECT DISTINCT s.user_id FROM socials s WHERE s.user_id<>?1 AND s.grant_type IN (SELECT grant_type FROM"
        " socials WHERE user_id=?1)";
    if (grant) sql += " AND s.grant_type='" + std::string(grant) + "'";
    sql += " AND s.user_id NOT IN (SELECT followee FROM follows WHERE follower=?1) ORDER BY s.user_id DESC";
    return ids(sql, {*c.viewer});
  };
  route("GET", "v2/recommend/internal", [=, this](Call& c) {
    std::vector<std::string> keys = joinedFriends(c, nullptr);
    return relations(c, keys, [&](Json& entry, int64_t id) {
      Stmt s = db.prepare(
          "SELECT grant_type FROM socials WHERE user_id=? AND grant_type IN (SELECT grant_type FROM"
          " socials WHERE user_id=?) LIMIT 1");
      s.bind(1, id).bind(2, *c.viewer);
      if (s.step()) entry.set("connectType", s.text(0));
    });
  });
  route("GET", "v2/recommend/internal/unread", [=, this](Call& c) {
    c.user();
    Json out = Json::object({{"mobile", emptyList()}});
    for (const char* grant : {"weibo", "qqconnect"}) {
      Json list = Json::array();
      for (const auto& k : joinedFriends(c, grant)) {
        list.push(Json::object({{"id", k},
                                {"user", person(c, std::stoll(k))},
                                {"unread", true},
                                {"connectType", grant},
                                {"messageIndex", Json::object({{"id", "join_" + k}, {"messageType", "join"}})}}));
      }
      out.set(grant, Json::object({{"list", std::move(list)}, {"hasMore", false}}));
    }
    return out;
  });

  route("GET", "v2/profile", [=, this](Call& c) {
    int64_t id = c.param("user") ? knownUser(c, "user") : c.user();
    Json user = fullPerson(c, id);
    if (user.isNull()) raise(404, "用户不存在");
    return Json::object({{"user", std::move(user)},
                         {"receivedGiftCount", scalar("SELECT COUNT(*) FROM gift_sends WHERE receiver=?", id)},
                         {"postCount", scalar("SELECT COUNT(*) FROM posts WHERE user_id=? AND deleted=0", id)},
                         {"watched", watches(c, id)},
                         {"favCount", scalar("SELECT COUNT(*) FROM likes l JOIN posts p ON p.id=l.post_id AND"
                                             " p.deleted=0 WHERE l.user_id=?",
                                             id)},
                         {"albumCount", scalar("SELECT COUNT(*) FROM albums WHERE user_id=?", id)}});
  });
  // An uploaded picture of the viewer's (or of nobody's) that can become a media key.
  auto uploadedImage = [this](Call& c, const std::string& id) {
    Stmt s = db.prepare("SELECT media FROM uploads WHERE id=? AND kind='image' AND (user_id IS NULL OR user_id=?)");
    s.bind(1, id).bind(2, c.viewer.value_or(0));
    if (!s.step()) raise(400, "上传的图片不存在");
    return s.text(0);
  };
  auto checkName = [this](const std::string& name, std::optional<int64_t> self) {
    if (name.empty() || characters(name) > 20) raise(400, "昵称需要 1 到 20 个字");
    if (name.find_first_of("\r\n\t") != std::string::npos) raise(400, "昵称不能包含换行");
    Stmt s = db.prepare("SELECT id FROM users WHERE name=? AND id<>?");
    s.bind(1, name).bind(2, self.value_or(0));
    if (s.step()) raise(409, "昵称已被使用");
  };
  route("POST", "v1/update", [=, this](Call& c) {
    int64_t me = c.user();
    if (auto name = c.param("name")) {
      checkName(*name, me);
      Stmt s = db.prepare("UPDATE users SET name=? WHERE id=?");
      s.bind(1, *name).bind(2, me).step();
    }
    if (auto signature = c.param("signature")) {
      if (characters(*signature) > 140) raise(400, "签名太长了");
      Stmt s = db.prepare("UPDATE users SET signature=? WHERE id=?");
      s.bind(1, *signature).bind(2, me).step();
    }
    for (const char* key : {"avatar", "background"}) {
      auto id = c.param(key);
      if (!id) continue;
      std::string media = uploadedImage(c, *id);
      Stmt s = db.prepare(std::string("UPDATE users SET ") + key + "=? WHERE id=?");
      s.bind(1, media).bind(2, me).step();
    }
    return fullPerson(c, me);
  });

  route("POST", "v1/relation", [=, this](Call& c) {
    int64_t me = c.user();
    std::vector<std::string> users = c.params("user");
    if (users.empty()) raise(400, "缺少参数 user");
    std::vector<int64_t> targets;
    for (const auto& text : users) {
      if (!isIdText(text)) raise(400, "参数 user 不正确");
      int64_t id = std::stoll(text);
      if (!userExists(id)) raise(404, "用户不存在");
      if (id == me) raise(400, "不能关注自己");
      if (scalar("SELECT COUNT(*) FROM blacklist WHERE user_id=? AND blocked=?", id, me) > 0) {
        raise(403, "对方已将你加入黑名单");
      }
      targets.push_back(id);
    }
    Stmt s = db.prepare("INSERT OR IGNORE INTO follows(follower, followee, create_time) VALUES(?,?,?)");
    for (int64_t id : targets) {
      s.reset();
      s.bind(1, me).bind(2, id).bind(3, nowMillis()).step();
    }
    return Json(std::to_string(targets.front()));
  });
  route("POST", "v1/relation/delete", [=, this](Call& c) {
    int64_t me = c.user();
    int64_t id = knownUser(c, "user");
    for (const char* sql : {"DELETE FROM follows WHERE follower=? AND followee=?",
                            "DELETE FROM push_watches WHERE user_id=? AND followee=?"}) {
      Stmt s = db.prepare(sql);
      s.bind(1, me).bind(2, id).step();
    }
    return Json(std::to_string(id));
  });
  route("POST", "v1/blacklist/add", [=, this](Call& c) {
    int64_t me = c.user();
    int64_t id = knownUser(c, "user");
    if (id == me) raise(400, "不能拉黑自己");
    Stmt s = db.prepare("INSERT OR IGNORE INTO blacklist(user_id, blocked, create_time) VALUES(?,?,?)");
    s.bind(1, me).bind(2, id).bind(3, nowMillis()).step();
    // A blocked person and the user no longer follow each other.
    Stmt f = db.prepare("DELETE FROM follows WHERE (follower=?1 AND followee=?2) OR (follower=?2 AND followee=?1)");
    f.bind(1, me).bind(2, id).step();
    Stmt w = db.prepare("DELETE FROM push_watches WHERE (user_id=?1 AND followee=?2) OR (user_id=?2 AND followee=?1)");
    w.bind(1, me).bind(2, id).step();
    return Json::object();
  });
  route("POST", "v1/blacklist/delete", [=, this](Call& c) {
    int64_t me = c.user();
    int64_t id = knownUser(c, "user");
    Stmt s = db.prepare("DELETE FROM blacklist WHERE user_id=? AND blocked=?");
    s.bind(1, me).bind(2, id).step();
    return Json::object();
  });
  route("POST", "v1/relation/friendPostPush/watch", [=, this](Call& c) {
    int64_t me = c.user();
    int64_t id = knownUser(c, "user");
    if (!follows(me, id)) raise(400, "关注后才能接收新作品提醒");
    Stmt s = db.prepare("INSERT OR IGNORE INTO push_watches(user_id, followee) VALUES(?,?)");
    s.bind(1, me).bind(2, id).step();
    return Json::object();
  });
  route("POST", "v1/relation/friendPostPush/unwatch", [=, this](Call& c) {
    int64_t me = c.user();
    int64_t id = knownUser(c, "user");
    Stmt s = db.prepare("DELETE FROM push_watches WHERE user_id=? AND followee=?");
    s.bind(1, me).bind(2, id).step();
    return Json::object();
  });
  auto report = [this](const char* kind, const char* table, const char* missing) {
    return [=, this](Call& c) {
      int64_t me = c.user();
      int64_t id = c.requiredId("id");
      std::string type = c.required("type");
      if (type.size() != 1 || type[0] < '1' || type[0] > '4') raise(400, "参数 type 不正确");
      std::string exists = std::string("SELECT COUNT(*) FROM ") + table + " WHERE id=?";
      if (std::string(table) != "users") exists += " AND deleted=0";
      if (scalar(exists, id) == 0) raise(404, missing);
      Stmt s = db.prepare("INSERT INTO reports(user_id, kind, target, reason, create_time) VALUES(?,?,?,?,?)");
      s.bind(1, me).bind(2, kind).bind(3, id).bind(4, static_cast<int64_t>(type[0] - '0')).bind(5, nowMillis()).step();
      return Json::object();
    };
  };
  route("POST", "v1/report/post", report("post", "posts", "作品不存在"));
  route("POST", "v1/report/comment", report("comment", "comments", "评论不存在"));
  route("POST", "v1/report/user", report("user", "users", "用户不存在"));
  route("POST", "v1/recommend/ignore", [=, this](Call& c) {
    int64_t me = c.user();
    int64_t id = knownUser(c, "user");
    Stmt s = db.prepare("INSERT OR IGNORE INTO recommend_ignores(user_id, ignored) VALUES(?,?)");
    s.bind(1, me).bind(2, id).step();
    return Json::object();
  });
  auto ownPost = [this](Call& c) {
    int64_t me = c.user();
    int64_t id = c.requiredId("post");
    if (!postExists(id)) raise(404, "作品不存在");
    if (scalar("SELECT user_id FROM posts WHERE id=?", id) != me) raise(403, "没有权限");
    return std::make_pair(me, id);
  };
  route("POST", "v2/profile/post/top", [=, this](Call& c) {
    auto [me, id] = ownPost(c);
    Stmt s = db.prepare("INSERT OR REPLACE INTO profile_tops(user_id, post_id) VALUES(?,?)");
    s.bind(1, me).bind(2, id).step();
    return Json::object();
  });
  route("POST", "v2/profile/post/untop", [=, this](Call& c) {
    auto [me, id] = ownPost(c);
    Stmt s = db.prepare("DELETE FROM profile_tops WHERE user_id=? AND post_id=?");
    s.bind(1, me).bind(2, id).step();
    return Json::object();
  });
  auto personRead = [=, this](bool unread) {
    return [=, this](Call& c) {
      int64_t me = c.user();
      int64_t id = knownUser(c, "user");
      Stmt s = db.prepare("INSERT OR REPLACE INTO person_reads(user_id, person, read_time, unread) VALUES(?,?,?,?)");
      s.bind(1, me).bind(2, id).bind(3, nowMillis()).bind(4, unread ? 1 : 0).step();
      int64_t latest = scalar("SELECT COALESCE(MAX(id),0) FROM posts WHERE user_id=? AND deleted=0", id);
      return Json::object({{"unreadCount", unread}, {"post", latest ? post(c, latest) : Json()}});
    };
  };
  route("POST", "v2/user/read", personRead(false));
  route("POST", "v2/user/unread", personRead(true));

  // ---- Tags and channels ----

  auto imageUrl = [](const Call& c, const std::string& key) { return c.origin + "/img/" + key + ".jpg"; };
  auto gotoTag = [](const std::string& name) { return Json::object({{"gotoPageName", 4}, {"param", name}}); };
  auto tagPostCount = [this](int64_t tag) {
    return scalar(
        "SELECT COUNT(*) FROM post_tags pt JOIN posts p ON p.id=pt.post_id AND p.deleted=0 WHERE"
        " pt.tag_id=?",
        tag);
  };
  auto subscribers = [this](int64_t tag) {
    return scalar("SELECT COUNT(*) FROM tag_subscriptions WHERE tag_id=?", tag);
  };
  auto latestTagPost = [this](int64_t tag) {
    return scalar(
        "SELECT COALESCE(MAX(p.id),0) FROM post_tags pt JOIN posts p ON p.id=pt.post_id AND p.deleted=0"
        " WHERE pt.tag_id=?",
        tag);
  };
  // A tag as the tag item reads it.
  auto tagInfo = [=, this](Call& c, int64_t id) {
    Stmt s = db.prepare("SELECT name, description, cover FROM tags WHERE id=?");
    s.bind(1, id);
    if (!s.step()) return Json();
    std::string name = s.text(0), cover = s.text(2);
    std::vector<std::string> hottest =
        ids("SELECT pt.tag_id FROM post_tags pt JOIN posts p ON p.id=pt.post_id AND"
            " p.deleted=0 GROUP BY pt.tag_id ORDER BY COUNT(*) DESC, pt.tag_id LIMIT 1");
    return Json::object({{"id", std::to_string(id)},
                         {"tag", name},
                         {"description", s.text(1)},
                         {"count", tagPostCount(id)},
                         {"url", imageUrl(c, cover)},
                         {"icon", imageOf(c, cover)},
                         {"cover", imageOf(c, cover)},
                         {"coverV51", imageOf(c, cover)},
                         {"hot", !hottest.empty() && hottest[0] == std::to_string(id)},
                         {"unreadCount", 0},
                         {"gotoPage", gotoTag(name)}});
  };
  auto unreadInTag = [this](int64_t user, int64_t tag) {
    Stmt s = db.prepare(
        "SELECT COUNT(*) FROM post_tags pt JOIN posts p ON p.id=pt.post_id AND p.deleted=0 JOIN"
        " tag_subscriptions ts ON ts.tag_id=pt.tag_id AND ts.user_id=? WHERE pt.tag_id=? AND"
        " p.create_time>ts.seen_time AND p.user_id<>?");
    s.bind(1, user).bind(2, tag).bind(3, user);
    return s.step() ? s.integer(0) : 0;
  };
  // An entry of a tag list: the name, its picture, its newest post and counters.
  auto tagEntry = [=, this](Call& c, int64_t id) {
    Stmt s = db.prepare("SELECT name, cover FROM tags WHERE id=?");
    s.bind(1, id);
    if (!s.step()) return Json();
    Json entry = Json::object({{"id", std::to_string(id)},
                               {"tag", s.text(0)},
                               {"image", imageOf(c, s.text(1))},
                               {"postCount", tagPostCount(id)},
                               {"subscribedCount", subscribers(id)},
                               {"unreadCount", c.viewer ? unreadInTag(*c.viewer, id) : 0}});
    if (int64_t latest = latestTagPost(id)) entry.set("post", post(c, latest));
    return entry;
  };
  auto tagsPage = [=, this](Call& c, const char* keyword, const std::vector<std::string>& keys) {
    return Json::object({{keyword, page(c, keys, [&](const std::string& k) { return tagInfo(c, std::stoll(k)); })}});
  };
  auto keywordOf = [](Call& c, const char* key) {
    std::string k = c.required(key);
    if (k.size() > 100) raise(400, "关键词太长了");
    return k;
  };
  auto matchingTags = [this](const std::string& keyword, bool prefix) {
    Stmt s = db.prepare(prefix ? "SELECT id FROM tags WHERE instr(name, ?1)=1 ORDER BY id"
                               : "SELECT id FROM tags WHERE instr(name, ?1)>0 OR instr(description, ?1)>0 ORDER BY"
                                 " instr(name, ?1)=0, id");
    s.bind(1, keyword);
    std::vector<std::string> out;
    while (s.step()) out.push_back(std::to_string(s.integer(0)));
    return out;
  };
  route("GET", "v2/tag/recommend", [=, this](Call& c) {
    return tagsPage(c, "recommends",
                    ids("SELECT t.id FROM tags t ORDER BY (SELECT COUNT(*) FROM tag_subscriptions s WHERE"
                        " s.tag_id=t.id) DESC, (SELECT COUNT(*) FROM post_tags pt WHERE pt.tag_id=t.id) DESC, t.id"));
  });
  route("GET", "v2/search/tag", [=](Call& c) {
    std::vector<std::string> keys = matchingTags(keywordOf(c, "keyword"), false);
    Json out = tagsPage(c, "tags", keys);
    out.set("totalHits", static_cast<int64_t>(keys.size()));
    return out;
  });
  route("GET", "v2/search/tag/suggest", [=](Call& c) {
    std::string keyword = keywordOf(c, "keyword");
    std::vector<std::string> keys = matchingTags(keyword, true);
    for (const auto& k : matchingTags(keyword, false)) {
      if (std::find(keys.begin(), keys.end(), k) == keys.end()) keys.push_back(k);
    }
    Json out = tagsPage(c, "tags", keys);
    out.set("totalHits", static_cast<int64_t>(keys.size()));
    return out;
  });
  route("GET", "v2/tag/recommend/general/find", [=, this](Call& c) {
    std::vector<std::string> keys =
        ids("SELECT t.id FROM tags t ORDER BY (SELECT COUNT(*) FROM post_tags pt WHERE pt.tag_id=t.id) DESC, t.id");
    // The next page starts where "index" says, or after the cursor.
    std::optional<std::string> start;
    if (auto index = c.param("index"); index && isIdText(*index, 6) && std::stoul(*index) < keys.size()) {
      start = keys[std::stoul(*index)];
    }
    Json list = page(
        c, keys, [&](const std::string& k) { return tagEntry(c, std::stoll(k)); }, start);
    size_t begin = 0;
    if (start) {
      begin = std::stoul(*c.param("index"));
    } else if (auto cursor = c.param("cursor"); cursor && !cursor->empty()) {
      auto it = std::find(keys.begin(), keys.end(), *cursor);
      begin = it == keys.end() ? keys.size() : static_cast<size_t>(it - keys.begin()) + 1;
    }
    int64_t next = static_cast<int64_t>(std::min(keys.size(), begin + static_cast<size_t>(c.count())));
    return Json::object({{"recommends", std::move(list)}, {"index", next}});
  });
  route("GET", "v2/tag/subscribe/new", [=, this](Call& c) {
    int64_t me = c.user();
    std::vector<std::string> keys =
        ids("SELECT tag_id FROM tag_subscriptions WHERE user_id=? ORDER BY top DESC, create_time DESC, tag_id", {me});
    return Json::object(
        {{"subscribeTags", page(c, keys, [&](const std::string& k) { return tagEntry(c, std::stoll(k)); })}});
  });
  // A channel entry: the tag, its counters and its newest posts.
  auto channelEntry = [=, this](Call& c, int64_t id) {
    Json tag = tagInfo(c, id);
    if (tag.isNull()) return Json();
    Json posts = Json::array();
    for (const auto& k : ids("SELECT p.id FROM post_tags pt JOIN posts p ON p.id=pt.post_id AND p.deleted=0 WHERE"
                             " pt.tag_id=? ORDER BY p.id DESC LIMIT 3",
                             {id})) {
      posts.push(post(c, std::stoll(k)));
    }
    Stmt s = db.prepare("SELECT name FROM tags WHERE id=?");
    s.bind(1, id).step();
    return Json::object({{"id", std::to_string(id)},
                         {"tag", std::move(tag)},
                         {"postCount", tagPostCount(id)},
                         {"unreadCount", c.viewer ? unreadInTag(*c.viewer, id) : 0},
                         {"posts", std::move(posts)},
                         {"gotoPage", gotoTag(s.text(0))}});
  };
  auto channelsPage = [=, this](Call& c, const char* keyword, const std::vector<std::string>& keys) {
    return Json::object(
        {{keyword, page(c, keys, [&](const std::string& k) { return channelEntry(c, std::stoll(k)); })}});
  };
  const std::string byActivity =
      "SELECT t.id FROM tags t ORDER BY (SELECT COUNT(*) FROM post_tags pt JOIN posts p ON p.id=pt.post_id AND"
      " p.deleted=0 JOIN likes l ON l.post_id=p.id WHERE pt.tag_id=t.id) DESC, t.id";
  route("GET", "v2/tag/hot1", [=, this](Call& c) { return channelsPage(c, "tags", ids(byActivity)); });
  route("GET", "v2/tag/hot/recommendTag", [=, this](Call& c) {
    std::vector<std::string> keys = ids(byActivity);
    if (c.viewer) {
      std::vector<std::string> mine = ids("SELECT tag_id FROM tag_subscriptions WHERE user_id=?", {*c.viewer});
      std::erase_if(keys, [&](const std::string& k) { return std::find(mine.begin(), mine.end(), k) != mine.end(); });
    }
    return channelsPage(c, "tags", keys);
  });
  route("GET", "v2/tag/info", [=, this](Call& c) {
    int64_t id = tagId(c);
    Json out = Json::object({{"stag", tagInfo(c, id)}});
    bool subscribed = false, top = false, track = false;
    if (c.viewer) {
      Stmt s = db.prepare("SELECT top FROM tag_subscriptions WHERE user_id=? AND tag_id=?");
      s.bind(1, *c.viewer).bind(2, id);
      if (s.step()) {
        subscribed = true;
        top = s.integer(0) != 0;
      }
      track = scalar("SELECT COUNT(*) FROM checkins WHERE tag_id=? AND user_id=? AND day=" +
                         std::to_string(nowMillis() / 86400000),
                     id, *c.viewer) > 0;
      // Opening the channel reads its new posts.
      Stmt seen = db.prepare("UPDATE tag_subscriptions SET seen_time=? WHERE user_id=? AND tag_id=?");
      seen.bind(1, nowMillis()).bind(2, *c.viewer).bind(3, id).step();
    }
    Json editors = Json::array();
    for (const auto& k : ids("SELECT user_id FROM tag_editors WHERE tag_id=? ORDER BY user_id", {id})) {
      editors.push(person(c, std::stoll(k)));
    }
    out.set("isTrack", track);
    out.set("subscribed", subscribed);
    out.set("top", top);
    out.set("postCount", tagPostCount(id));
    out.set("subscribeCount", subscribers(id));
    out.set("online_count",
            scalar("SELECT COUNT(*) FROM channel_listeners WHERE tag_id=? AND beat_time>?", id, nowMillis() - 300000));
    out.set("editor", std::move(editors));
    return out;
  });
  route("GET", "v2/tag/subscribeCount", [=, this](Call& c) {
    return Json::object({{"subscribeCount", subscribers(tagId(c))}});
  });
  // The tags of a form, all known ("tag" repeats).
  auto formTags = [this](Call& c, const char* key, bool required) {
    std::vector<int64_t> out;
    std::vector<std::string> names = c.params(key);
    if (required && names.empty()) raise(400, std::string("缺少参数 ") + key);
    for (const auto& name : names) {
      Stmt s = db.prepare("SELECT id FROM tags WHERE name=? OR CAST(id AS TEXT)=?");
      s.bind(1, name).bind(2, name);
      if (!s.step()) raise(404, "频道不存在");
      out.push_back(s.integer(0));
    }
    return out;
  };
  auto subscribe = [=, this](Call& c) {
    int64_t me = c.user();
    Stmt s = db.prepare(
        "INSERT OR IGNORE INTO tag_subscriptions(user_id, tag_id, top, create_time, seen_time) VALUES(?,?,0,?,?)");
    for (int64_t tag : formTags(c, "tag", true)) {
      s.reset();
      s.bind(1, me).bind(2, tag).bind(3, nowMillis()).bind(4, nowMillis()).step();
    }
    return Json::object();
  };
  route("POST", "v1/tag/subscribe", subscribe);
  route("POST", "v1/tag/subscribe/enhance", subscribe);
  route("POST", "v1/tag/unsubscribe", [=, this](Call& c) {
    int64_t me = c.user();
    Stmt s = db.prepare("DELETE FROM tag_subscriptions WHERE user_id=? AND tag_id=?");
    for (int64_t tag : formTags(c, "tag", true)) {
      s.reset();
      s.bind(1, me).bind(2, tag).step();
    }
    return Json::object();
  });
  auto pin = [=, this](bool top) {
    return [=, this](Call& c) {
      int64_t me = c.user();
      std::vector<int64_t> tags = formTags(c, "tag", true);
      Stmt s = db.prepare("UPDATE tag_subscriptions SET top=? WHERE user_id=? AND tag_id=?");
      for (int64_t tag : tags) {
        s.reset();
        s.bind(1, top ? 1 : 0).bind(2, me).bind(3, tag).step();
        if (db.changes() == 0) raise(400, "请先订阅该频道");
      }
      return Json::object();
    };
  };
  route("POST", "v1/tag/subscribe/top", pin(true));
  route("POST", "v1/tag/subscribe/untop", pin(false));

  route("GET", "v2/channel/hotlist", [=, this](Call& c) {
    int64_t tag = tagId(c);
    // Posts the editors put on the hot list first, then by likes; blocked ones never.
    std::vector<std::string> keys = ids(
        "SELECT p.id FROM post_tags pt JOIN posts p ON p.id=pt.post_id AND p.deleted=0 WHERE pt.tag_id=?1 AND p.id"
        " NOT IN (SELECT post_id FROM tag_post_marks WHERE tag_id=?1 AND mark='block') ORDER BY EXISTS(SELECT 1 FROM"
        " tag_post_marks m WHERE m.tag_id=?1 AND m.post_id=p.id AND m.mark='hot') DESC, (SELECT COUNT(*) FROM likes l"
        " WHERE l.post_id=p.id) DESC, p.id DESC",
        {tag});
    Stmt s = db.prepare("SELECT cover FROM tags WHERE id=?");
    s.bind(1, tag).step();
    return Json::object({{"posts", page(c, keys, [&](const std::string& k) { return post(c, std::stoll(k)); })},
                         {"image", imageUrl(c, s.text(0))}});
  });
  route("GET", "v2/channelol/list", [=, this](Call& c) {
    c.user();
    int64_t tag = tagId(c);
    std::vector<std::string> keys =
        ids("SELECT user_id FROM channel_listeners WHERE tag_id=? AND beat_time>? ORDER BY"
            " beat_time DESC, user_id",
            {tag, nowMillis() - 300000});
    Json online = page(c, keys, [&](const std::string& k) {
      int64_t user = std::stoll(k);
      Json entry = Json::object({{"id", k}, {"user", person(c, user)}});
      int64_t latest = scalar(
          "SELECT COALESCE(MAX(p.id),0) FROM posts p JOIN post_tags pt ON pt.post_id=p.id WHERE"
          " p.user_id=? AND pt.tag_id=? AND p.deleted=0",
          user, tag);
      if (latest) entry.set("post", post(c, latest));
      return entry;
    });
    return Json::object({{"online", std::move(online)}, {"online_count", static_cast<int64_t>(keys.size())}});
  });
  route("POST", "v2/channelol/beat", [this](Call& c) {
    std::string name = c.required("channelname");
    Stmt t = db.prepare("SELECT id FROM tags WHERE name=?");
    t.bind(1, name);
    if (!t.step()) raise(404, "频道不存在");
    // Someone not signed in listens without being listed.
    if (c.viewer) {
      Stmt s = db.prepare("INSERT OR REPLACE INTO channel_listeners(tag_id, user_id, beat_time) VALUES(?,?,?)");
      s.bind(1, t.integer(0)).bind(2, *c.viewer).bind(3, nowMillis()).step();
    }
    return Json::object();
  });
  route("POST", "v2/editor/apply", [this](Call& c) {
    int64_t me = c.user();
    int64_t tag = tagId(c);
    if (scalar("SELECT COUNT(*) FROM tag_editors WHERE tag_id=? AND user_id=?", tag, me) > 0)
      raise(400, "你已经是编辑了");
    Stmt s = db.prepare("INSERT OR IGNORE INTO editor_applications(tag_id, user_id, create_time) VALUES(?,?,?)");
    s.bind(1, tag).bind(2, me).bind(3, nowMillis()).step();
    return Json::object();
  });
  auto editorInfo = [this](Call& c) {
    int64_t me = c.user();
    Json list = Json::array();
    Stmt s = db.prepare(
        "SELECT t.id, t.name FROM tag_editors e JOIN tags t ON t.id=e.tag_id WHERE e.user_id=? ORDER"
        " BY t.id");
    s.bind(1, me);
    while (s.step()) {
      list.push(Json::object({{"id", std::to_string(s.integer(0))}, {"name", s.text(1)}, {"tag", s.text(1)}}));
    }
    return Json::object({{"tags", Json::object({{"list", std::move(list)}, {"hasMore", false}})}});
  };
  route("GET", "v2/editor/info_v2", editorInfo);
  route("GET", "v2/editor/info", editorInfo);
  // Moderation of a post inside a tag, by the tag's editors.
  auto moderate = [this](const char* mark, bool set) {
    return [=, this](Call& c) {
      int64_t me = c.user();
      int64_t tag = tagId(c);
      int64_t id = c.requiredId("post");
      if (!postExists(id)) raise(404, "作品不存在");
      if (scalar("SELECT COUNT(*) FROM tag_editors WHERE tag_id=? AND user_id=?", tag, me) == 0) raise(403, "没有权限");
      if (set && scalar("SELECT COUNT(*) FROM post_tags WHERE tag_id=? AND post_id=?", tag, id) == 0) {
        raise(404, "作品不在该频道");
      }
      if (set) {
        Stmt s = db.prepare(
            "INSERT OR REPLACE INTO tag_post_marks(tag_id, post_id, mark, user_id, summary, create_time)"
            " VALUES(?,?,?,?,?,?)");
        s.bind(1, tag)
            .bind(2, id)
            .bind(3, mark)
            .bind(4, me)
            .bind(5, c.param("summary").value_or(""))
            .bind(6, nowMillis());
        s.step();
      } else {
        Stmt s = db.prepare("DELETE FROM tag_post_marks WHERE tag_id=? AND post_id=? AND mark=?");
        s.bind(1, tag).bind(2, id).bind(3, mark).step();
      }
      if (std::string(mark) == "block") {
        Stmt s = db.prepare("DELETE FROM post_tags WHERE tag_id=? AND post_id=?");
        s.bind(1, tag).bind(2, id).step();
      }
      return Json::object();
    };
  };
  route("POST", "v2/tag/user/post/top", moderate("top", true));
  route("POST", "v2/tag/user/post/untop", moderate("top", false));
  route("POST", "v2/tag/user/post/hot", moderate("hot", true));
  route("POST", "v2/tag/user/post/unhot", moderate("hot", false));
  route("POST", "v2/tag/user/post/block", moderate("block", true));
  route("POST", "v1/post/tag/update", [=, this](Call& c) {
    auto [me, id] = ownPost(c);
    (void)me;
    std::vector<int64_t> added = formTags(c, "addedTag", false), removed = formTags(c, "deletedTag", false);
    Stmt add = db.prepare("INSERT OR IGNORE INTO post_tags(post_id, tag_id) VALUES(?,?)");
    for (int64_t tag : added) {
      add.reset();
      add.bind(1, id).bind(2, tag).step();
    }
    Stmt del = db.prepare("DELETE FROM post_tags WHERE post_id=? AND tag_id=?");
    for (int64_t tag : removed) {
      del.reset();
      del.bind(1, id).bind(2, tag).step();
    }
    return Json::object();
  });
  route("GET", "v2/ad/timeline", [=](Call&) {
    // The demo runs no advertising.
    return Json::object({{"timelineAds", emptyList()}, {"timelineShowClose", true}});
  });
  route("POST", "v2/ad/timeline/close", [](Call&) { return Json::object(); });

  // Categories of people to follow: one per channel, its most active authors.
  auto recommendGroups = [=, this](Call& c) {
    int64_t me = c.viewer.value_or(0);
    Json groups = Json::array();
    Stmt t = db.prepare("SELECT id, name, description, cover FROM tags ORDER BY id");
    while (t.step()) {
      int64_t tag = t.integer(0);
      Json users = Json::array();
      for (const auto& k : ids("SELECT p.user_id FROM posts p JOIN post_tags pt ON pt.post_id=p.id WHERE pt.tag_id=?1"
                               " AND p.deleted=0 AND p.user_id<>?2 AND p.user_id NOT IN (SELECT followee FROM follows"
                               " WHERE follower=?2) AND p.user_id NOT IN (SELECT ignored FROM recommend_ignores WHERE"
                               " user_id=?2) GROUP BY p.user_id ORDER BY COUNT(*) DESC, p.user_id LIMIT 6",
                               {tag, me})) {
        users.push(Json::object({{"id", k}, {"user", person(c, std::stoll(k))}, {"unread", false}}));
      }
      Json tags = Json::array();
      tags.push(t.text(1));
      groups.push(Json::object({{"id", std::to_string(tag)},
                                {"tag", t.text(1)},
                                {"title", t.text(1)},
                                {"description", t.text(2)},
                                {"users", std::move(users)},
                                {"tags", std::move(tags)},
                                {"coverImage", imageOf(c, t.text(3))},
                                {"selectedImage", imageOf(c, t.text(3))},
                                {"defaultImage", imageOf(c, t.text(3))}}));
    }
    return Json::object({{"list", std::move(groups)}, {"hasMore", false}});
  };
  route("GET", "v2/recommend/user/reg", [=](Call& c) {
    c.user();
    return Json::object({{"recommends", recommendGroups(c)}});
  });
  route("GET", "v2/recommend/user/reg51", [=](Call& c) {
    c.user();
    return Json::object({{"recommends", recommendGroups(c)}});
  });
  route("GET", "v2/tag/recommend/register", [=](Call& c) {
    c.user();
    return Json::object({{"recommends", recommendGroups(c)}});
  });
  route("GET", "v2/tag/recommend/general/banners", [=, this](Call& c) {
    Json banners = Json::array();
    for (const auto& k : ids(byActivity + " LIMIT 3")) {
      Stmt s = db.prepare("SELECT name, cover FROM tags WHERE id=?");
      s.bind(1, std::stoll(k)).step();
      banners.push(
          Json::object({{"id", "banner_" + k}, {"image", imageOf(c, s.text(1))}, {"gotoPage", gotoTag(s.text(0))}}));
    }
    return Json::object({{"banners", Json::object({{"list", std::move(banners)}, {"hasMore", false}})}});
  });
  static const char* const kSubChannels[] = {"最新", "最热", "好友"};
  auto menuChannel = [=, this](Call& c, int64_t id) {
    Stmt s = db.prepare("SELECT name, cover FROM tags WHERE id=?");
    s.bind(1, id);
    if (!s.step()) return Json();
    return Json::object({{"id", std::to_string(id)},
                         {"name", s.text(0)},
                         {"icon", c.origin + "/img/" + s.text(1) + "/90x90.jpg"},
                         {"gotoPage", gotoTag(s.text(0))}});
  };
  auto subChannels = [](int64_t id) {
    Json list = Json::array();
    for (size_t i = 0; i < std::size(kSubChannels); ++i) {
      list.push(Json::object({{"id", std::to_string(id) + "_" + std::to_string(i + 1)}, {"name", kSubChannels[i]}}));
    }
    return list;
  };
  route("GET", "v2/channel/top2", [=, this](Call& c) {
    Json groups = Json::array();
    auto group = [&](const char* name, const std::vector<std::string>& keys) {
      Json channels = Json::array(), names = Json::array();
      for (const auto& k : keys) {
        channels.push(
            Json::object({{"channel", menuChannel(c, std::stoll(k))}, {"subChannels", subChannels(std::stoll(k))}}));
        Stmt s = db.prepare("SELECT name FROM tags WHERE id=?");
        s.bind(1, std::stoll(k)).step();
        names.push(s.text(0));
      }
      groups.push(Json::object({{"name", name}, {"channels", std::move(channels)}, {"tags", std::move(names)}}));
    };
    group("热门频道", ids(byActivity + " LIMIT 4"));
    group("全部频道", ids("SELECT id FROM tags ORDER BY id"));
    return Json::object({{"channels", Json::object({{"list", std::move(groups)}, {"hasMore", false}})}});
  });
  route("GET", "v2/channel", [=](Call& c) {
    int64_t id = c.requiredId("channel");
    Json channel = menuChannel(c, id);
    if (channel.isNull()) raise(404, "频道不存在");
    return Json::object({{"channel", std::move(channel)},
                         {"subChannels", Json::object({{"list", subChannels(id)}, {"hasMore", false}})}});
  });

  // ---- Search ----

  auto matchingPeople = [this](const std::string& keyword) {
    Stmt s = db.prepare(
        "SELECT id FROM users WHERE instr(lower(name), lower(?1))>0 AND name NOT LIKE '已注销用户%'"
        " ORDER BY instr(lower(name), lower(?1)), id");
    s.bind(1, keyword);
    std::vector<std::string> out;
    while (s.step()) out.push_back(std::to_string(s.integer(0)));
    return out;
  };
  route("GET", "v2/search", [=, this](Call& c) {
    c.user();
    std::string keyword = keywordOf(c, "keyword");
    Json users = page(c, matchingPeople(keyword), [&](const std::string& k) {
      return Json::object({{"id", k}, {"user", person(c, std::stoll(k))}});
    });
    Stmt a = db.prepare("SELECT id FROM albums WHERE instr(title, ?1)>0 OR instr(summary, ?1)>0 ORDER BY id");
    a.bind(1, keyword);
    std::vector<std::string> albums;
    while (a.step()) albums.push_back(std::to_string(a.integer(0)));
    return Json::object(
        {{"tags",
          page(c, matchingTags(keyword, false), [&](const std::string& k) { return tagInfo(c, std::stoll(k)); })},
         {"users", std::move(users)},
         {"albums", page(c, albums, [&](const std::string& k) { return album(c, std::stoll(k), false); })}});
  });
  route("GET", "v2/search/suggest/text", [=, this](Call& c) {
    std::string keyword = keywordOf(c, "keyword");
    std::vector<std::string> texts;
    auto add = [&](const std::string& text) {
      if (std::find(texts.begin(), texts.end(), text) == texts.end()) texts.push_back(text);
    };
    for (const auto& k : matchingTags(keyword, false)) {
      Stmt s = db.prepare("SELECT name FROM tags WHERE id=?");
      s.bind(1, std::stoll(k)).step();
      add(s.text(0));
    }
    for (const auto& k : matchingPeople(keyword)) {
      Stmt s = db.prepare("SELECT name FROM users WHERE id=?");
      s.bind(1, std::stoll(k)).step();
      add(s.text(0));
    }
    Stmt p = db.prepare(
        "SELECT DISTINCT caption FROM posts WHERE deleted=0 AND instr(caption, ?)>0 ORDER BY caption LIMIT 20");
    p.bind(1, keyword);
    while (p.step()) add(p.text(0));
    return Json::object({{"texts", page(c, texts, [](const std::string& t) { return Json::object({{"text", t}}); })}});
  });
  route("GET", "v2/search/tamsel", [=](Call& c) {
    std::vector<std::string> keys = matchingPeople(keywordOf(c, "key"));
    Json out = relations(c, keys);
    out.set("totalHits", static_cast<int64_t>(keys.size()));
    return out;
  });
  auto tick = [this](Call& c, int64_t id, const std::string& type, std::optional<std::string> outsideName) {
    Stmt s = db.prepare("SELECT name, avatar, verified FROM users WHERE id=?");
    s.bind(1, id);
    if (!s.step()) return Json();
    return Json::object({{"id", std::to_string(id)},
                         {"name", outsideName.value_or(s.text(0))},
                         {"nickname", s.text(0)},
                         {"avatar", c.origin + "/img/" + s.text(1) + "/70x70.jpg"},
                         {"verified", s.integer(2) != 0},
                         {"type", type}});
  };
  // Friends on an outside network: the people of this service bound to it, for a user bound to it too.
  auto outsideFriends = [=, this](const char* grant, const char* networkName) {
    return [=, this](Call& c) {
      int64_t me = c.user();
      if (scalar(std::string("SELECT COUNT(*) FROM socials WHERE user_id=? AND grant_type='") + grant + "'", me) == 0) {
        raise(400, std::string("请先绑定") + networkName);
      }
      std::string key = c.param("key").value_or("");
      Stmt s = db.prepare(
          "SELECT s.user_id, s.open_id FROM socials s JOIN users u ON u.id=s.user_id WHERE"
          " s.grant_type=?1 AND s.user_id<>?2 AND (?3='' OR instr(u.name, ?3)>0 OR instr(s.open_id,"
          " ?3)>0) ORDER BY s.user_id");
      s.bind(1, grant).bind(2, me).bind(3, key);
      std::vector<std::string> keys;
      std::map<std::string, std::string> names;
      while (s.step()) {
        keys.push_back(std::to_string(s.integer(0)));
        names[keys.back()] = s.text(1);
      }
      return Json::object(
          {{"eusers", page(c, keys, [&](const std::string& k) { return tick(c, std::stoll(k), grant, names[k]); })}});
    };
  };
  route("GET", "v2/search/sina", outsideFriends("weibo", "微博"));
  route("GET", "v2/search/qqconnect", outsideFriends("qqconnect", "QQ"));
  route("GET", "v2/search/at", [=, this](Call& c) {
    int64_t me = c.user();
    std::string key = c.param("key").value_or("");
    if (key.size() > 100) raise(400, "关键词太长了");
    // Whom the user can mention: the people followed first, then followers.
    Stmt s = db.prepare(
        "SELECT u.id FROM users u WHERE u.id IN (SELECT followee FROM follows WHERE follower=?1 UNION"
        " SELECT follower FROM follows WHERE followee=?1) AND (?2='' OR instr(lower(u.name),"
        " lower(?2))>0) ORDER BY u.id NOT IN (SELECT followee FROM follows WHERE follower=?1), u.id");
    s.bind(1, me).bind(2, key);
    std::vector<std::string> keys;
    while (s.step()) keys.push_back(std::to_string(s.integer(0)));
    return Json::object({{"users", page(c, keys, [&](const std::string& k) {
                            return tick(c, std::stoll(k), "tamsel", std::nullopt);
                          })}});
  });

  // ---- Nearby people and places ----

  auto position = [](Call& c, const char* latKey, const char* lngKey) {
    auto lat = degreesOf(c.param(latKey), 90), lng = degreesOf(c.param(lngKey), 180);
    if (!lat || !lng) raise(400, "位置不正确");
    return std::make_pair(*lat, *lng);
  };
  route("GET", "v2/user/nearby", [=, this](Call& c) {
    auto [lat, lng] = position(c, "latitude", "longitude");
    // People who recorded a position and did not turn invisible, nearest first.
    Stmt s = db.prepare(
        "SELECT p.user_id, p.latitude, p.longitude FROM positions p WHERE p.user_id<>? AND"
        " p.user_id NOT IN (SELECT user_id FROM config WHERE key='nearby_invisible' AND value='true')");
    s.bind(1, c.viewer.value_or(0));
    std::vector<std::pair<double, int64_t>> found;
    while (s.step()) found.emplace_back(distanceMetres(lat, lng, s.real(1), s.real(2)), s.integer(0));
    std::sort(found.begin(), found.end());
    std::vector<std::string> keys;
    std::map<int64_t, double> distances;
    for (const auto& [d, id] : found) {
      keys.push_back(std::to_string(id));
      distances[id] = d;
    }
    return relations(c, keys, [&](Json& entry, int64_t id) {
      entry.set("distance", static_cast<int64_t>(std::llround(distances[id])));
    });
  });
  route("POST", "v1/user/nearby/recordme", [=, this](Call& c) {
    int64_t me = c.user();
    auto [lat, lng] = position(c, "latitude", "longitude");
    Stmt s = db.prepare("INSERT OR REPLACE INTO positions(user_id, latitude, longitude, update_time) VALUES(?,?,?,?)");
    s.bind(1, me).bind(2, lat).bind(3, lng).bind(4, nowMillis()).step();
    return Json::object();
  });
  route("GET", "v1/guide", [](Call& c) {
    c.user();
    return Json::object();
  });
  route("GET", "v1/poi/constants", [=](Call& c) {
    c.user();
    auto [lat, lng] = position(c, "lat", "lng");
    Json search = Json::array();
    search.push(c.origin + "/api/poi/v1/search");
    return Json::object({{"search", std::move(search)},
                         {"create", c.origin + "/api/poi/v1/create"},
                         {"convert", c.origin + "/api/poi/v1/coord/convert"},
                         {"domestic", insideChina(lat, lng)},
                         {"icon", c.origin + "/img/t1/45x45.jpg"}});
  });
  auto placeJson = [](int64_t id, const std::string& name, const std::string& address, double lat, double lng,
                      double distance) {
    return Json::object({{"id", std::to_string(id)},
                         {"name", name},
                         {"address", address},
                         {"latitude", lat},
                         {"longitude", lng},
                         {"distance", static_cast<int64_t>(std::llround(distance))}});
  };
  route("POST", "poi/v1/search", [=, this](Call& c) {
    auto [lat, lng] = position(c, "lat", "lng");
    std::string q = c.param("q").value_or("");
    if (q.size() > 100) raise(400, "关键词太长了");
    // Places within 5 km, nearest first, whose name or address holds the text.
    Stmt s = db.prepare(
        "SELECT id, name, address, latitude, longitude FROM places WHERE ?1='' OR instr(name, ?1)>0 OR"
        " instr(address, ?1)>0");
    s.bind(1, q);
    std::vector<std::pair<double, Json>> found;
    while (s.step()) {
      double d = distanceMetres(lat, lng, s.real(3), s.real(4));
      if (d <= 5000) found.emplace_back(d, placeJson(s.integer(0), s.text(1), s.text(2), s.real(3), s.real(4), d));
    }
    std::stable_sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    Json venues = Json::array();
    for (size_t i = 0; i < found.size() && i < 50; ++i) venues.push(std::move(found[i].second));
    return Json::object({{"venues", std::move(venues)}});
  });
  route("GET", "poi/v1/coord/convert", [=](Call& c) {
    auto [lat, lng] = position(c, "lat", "lng");
    auto [outLat, outLng] = toMapGrid(lat, lng);
    return Json::object({{"lat", outLat}, {"lng", outLng}});
  });
  route("POST", "poi/v1/create", [=, this](Call& c) {
    int64_t me = c.user();
    auto [lat, lng] = position(c, "lat", "lng");
    std::string name = c.required("name");
    if (characters(name) > 40 || name.find_first_of("\r\n") != std::string::npos) raise(400, "地点名称不正确");
    Stmt s =
        db.prepare("INSERT INTO places(name, address, latitude, longitude, user_id, create_time) VALUES(?,?,?,?,?,?)");
    s.bind(1, name).bind(2, "").bind(3, lat).bind(4, lng).bind(5, me).bind(6, nowMillis()).step();
    Json venues = Json::array();
    venues.push(placeJson(db.lastInsertId(), name, "", lat, lng, 0));
    return Json::object({{"venues", std::move(venues)}});
  });

  // ---- The account ----

  route("GET", "v1/user", [=, this](Call& c) {
    int64_t me = c.user();
    return Json::object(
        {{"user", fullPerson(c, me)},
         {"postCount", scalar("SELECT COUNT(*) FROM posts WHERE user_id=? AND deleted=0", me)},
         {"favCount", scalar("SELECT COUNT(*) FROM likes l JOIN posts p ON p.id=l.post_id AND p.deleted=0 WHERE"
                             " l.user_id=?",
                             me)},
         {"templateCount", 0},
         {"receivedGiftCount", scalar("SELECT COUNT(*) FROM gift_sends WHERE receiver=?", me)},
         {"balance", scalar("SELECT COALESCE(MAX(balance),0) FROM coins WHERE user_id=?", me)},
         {"followerMessageCount", 0},
         {"albumFavorCount", scalar("SELECT COUNT(*) FROM album_favors WHERE user_id=?", me)},
         {"albumCount", scalar("SELECT COUNT(*) FROM albums WHERE user_id=?", me)},
         {"suggestMessageCount", 0},
         {"bind", bindStates(me)}});
  });

  // Verification codes: six digits, kept as a digest for ten minutes, five tries;
  // the service writes them to its log instead of sending a text message.
  auto mobileOf = [](Call& c) {
    std::string mobile = c.required("mobile");
    if (!isMobileNumber(mobile)) raise(400, "手机号不正确");
    return mobile;
  };
  auto sendCode = [this](const std::string& mobile, const char* purpose) {
    Stmt last = db.prepare("SELECT created FROM verify_codes WHERE mobile=? AND purpose=?");
    last.bind(1, mobile).bind(2, purpose);
    if (last.step() && nowMillis() - last.integer(0) < 60000) raise(429, "验证码已发送，请稍后再试");
    std::string hex = randomHex(4);
    std::string code = std::to_string(std::stoul(hex, nullptr, 16) % 1000000);
    code.insert(0, 6 - code.size(), '0');
    Stmt s = db.prepare(
        "INSERT OR REPLACE INTO verify_codes(mobile, purpose, digest, created, tries, verified)"
        " VALUES(?,?,?,?,0,0)");
    s.bind(1, mobile).bind(2, purpose).bind(3, secretDigest(mobile, code)).bind(4, nowMillis()).step();
    std::fprintf(stderr, "ruxi-devserver: verification code for %s: %s\n", mobile.c_str(), code.c_str());
    return Json::object();
  };
  // Checks a code; a good one is marked verified (a registration may follow).
  auto checkCode = [this](const std::string& mobile, const char* purpose, const std::string& code) {
    Stmt s = db.prepare("SELECT digest, created, tries FROM verify_codes WHERE mobile=? AND purpose=?");
    s.bind(1, mobile).bind(2, purpose);
    if (!s.step() || nowMillis() - s.integer(1) > 600000 || s.integer(2) >= 5) return false;
    bool good = code.size() == 6 && secretDigest(mobile, code) == s.text(0);
    Stmt u = db.prepare(good ? "UPDATE verify_codes SET verified=1 WHERE mobile=? AND purpose=?"
                             : "UPDATE verify_codes SET tries=tries+1 WHERE mobile=? AND purpose=?");
    u.bind(1, mobile).bind(2, purpose).step();
    return good;
  };
  auto codeVerified = [this](const std::string& mobile, const char* purpose) {
    Stmt s = db.prepare("SELECT verified, created FROM verify_codes WHERE mobile=? AND purpose=?");
    s.bind(1, mobile).bind(2, purpose);
    return s.step() && s.integer(0) == 1 && nowMillis() - s.integer(1) <= 600000;
  };
  auto dropCode = [this](const std::string& mobile, const char* purpose) {
    Stmt s = db.prepare("DELETE FROM verify_codes WHERE mobile=? AND purpose=?");
    s.bind(1, mobile).bind(2, purpose).step();
  };
  auto setPassword = [this](int64_t user, const std::string& digest) {
    if (!isPasswordDigest(digest)) raise(400, "参数 password 不正确");
    std::string salt = randomHex(12);
    Stmt s = db.prepare("UPDATE users SET salt=?, password=? WHERE id=?");
    std::string lower = digest;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](char ch) { return static_cast<char>(std::tolower(ch)); });
    s.bind(1, salt).bind(2, secretDigest(salt, lower)).bind(3, user).step();
  };
  route("GET", "v1/mobile/status", [=, this](Call& c) {
    std::string mobile = mobileOf(c);
    Stmt s = db.prepare("SELECT password FROM users WHERE mobile=?");
    s.bind(1, mobile);
    if (!s.step()) return Json("NotBinded");
    return Json(s.isNull(0) ? "Binded" : "Registered");
  });
  route("POST", "v1/mobile/verify", [=](Call& c) { return sendCode(mobileOf(c), "verify"); });
  route("POST", "v1/password/mobile/code", [=, this](Call& c) {
    std::string mobile = mobileOf(c);
    Stmt s = db.prepare("SELECT 1 FROM users WHERE mobile=?");
    s.bind(1, mobile);
    if (!s.step()) raise(404, "手机号未注册");
    return sendCode(mobile, "reset");
  });
  route("POST", "v1/mobile/verify/code", [=](Call& c) {
    std::string code = c.required("code");
    return Json(checkCode(mobileOf(c), "verify", code));
  });
  route("POST", "v1/password/mobile/reset", [=, this](Call& c) {
    std::string code = c.required("code");
    std::string mobile = mobileOf(c);
    std::string password = c.required("password");
    if (!isPasswordDigest(password)) raise(400, "参数 password 不正确");
    if (!checkCode(mobile, "reset", code)) return Json(false);
    Stmt s = db.prepare("SELECT id FROM users WHERE mobile=?");
    s.bind(1, mobile);
    if (!s.step()) raise(404, "手机号未注册");
    setPassword(s.integer(0), password);
    dropCode(mobile, "reset");
    return Json(true);
  });
  route("POST", "v1/password/mobile", [=, this](Call& c) {
    int64_t me = c.user();
    std::string password = c.required("password");
    Stmt s = db.prepare("SELECT mobile FROM users WHERE id=?");
    s.bind(1, me);
    if (!s.step() || s.isNull(0)) raise(400, "请先绑定手机号");
    setPassword(me, password);
    return Json::object();
  });

  // A default picture for people who registered without one.
  auto defaultPicture = [this]() {
    const std::string key = "default_avatar";
    if (!mediaFile(key)) {
      std::filesystem::path file = options.dataDir / "media" / "img" / (key + ".jpg");
      std::filesystem::create_directories(file.parent_path());
      Picture p{160, 160, std::vector<uint8_t>(160 * 160 * 3)};
      for (int y = 0; y < 160; ++y) {
        for (int x = 0; x < 160; ++x) {
          double dx = x - 80, dy = y - 64, body = std::hypot(x - 80.0, y - 170.0);
          bool figure = dx * dx + dy * dy < 30 * 30 || body < 70;
          uint8_t* px = p.rgb.data() + (static_cast<size_t>(y) * 160 + x) * 3;
          px[0] = px[1] = px[2] = figure ? 250 : 200;
        }
      }
      if (!writeJpeg(p, file)) raise(500, "头像保存失败");
      Stmt m = db.prepare("INSERT OR REPLACE INTO media(key, path, mime, length) VALUES(?,?,'image/jpeg',0)");
      m.bind(1, key).bind(2, "media/img/" + key + ".jpg").step();
    }
    return key;
  };
  // A new person; answers the id.
  auto createUser = [=, this](Call& c, const std::string& name, const char* source) {
    checkName(name, std::nullopt);
    std::string signature = c.param("signature").value_or("");
    if (characters(signature) > 140) raise(400, "签名太长了");
    std::string avatar = c.param("avatar") ? uploadedImage(c, *c.param("avatar")) : defaultPicture();
    int64_t id = std::max<int64_t>(1001, scalar("SELECT COALESCE(MAX(id),0)+1 FROM users WHERE id>=?", 0));
    Stmt s = db.prepare(
        "INSERT INTO users(id, name, signature, avatar, background, verified, register_time, source)"
        " VALUES(?,?,?,?,?,0,?,?)");
    s.bind(1, id).bind(2, name).bind(3, signature).bind(4, avatar).bind(5, defaultPicture()).bind(6, nowMillis());
    s.bind(7, source).step();
    return id;
  };
  auto issueToken = [this](int64_t user) {
    std::string access = randomHex(20);
    Stmt s = db.prepare("INSERT INTO tokens(digest, user_id, kind, created) VALUES(?,?,'access',?)");
    s.bind(1, secretDigest("token", access)).bind(2, user).bind(3, nowMillis()).step();
    return Json(access);
  };
  route("POST", "v1/register/mobile", [=, this](Call& c) {
    std::string mobile = mobileOf(c);
    std::string password = c.required("password");
    if (!isPasswordDigest(password)) raise(400, "参数 password 不正确");
    auto code = c.param("mobileVerifyCode");
    if (!(code && !code->empty() ? checkCode(mobile, "verify", *code) : codeVerified(mobile, "verify"))) {
      raise(400, "验证码不正确");
    }
    Stmt taken = db.prepare("SELECT 1 FROM users WHERE mobile=?");
    taken.bind(1, mobile);
    if (taken.step()) raise(409, "手机号已注册");
    std::string name = c.param("name").value_or("");
    // Without a chosen name: one made from the number, kept apart from the names taken.
    if (name.empty()) {
      const std::string base = "用户" + mobile.substr(7);
      name = base;
      for (int n = 2;; ++n) {
        Stmt used = db.prepare("SELECT 1 FROM users WHERE name=?");
        used.bind(1, name);
        if (!used.step()) break;
        name = base + std::to_string(n);
      }
    }
    int64_t id = createUser(c, name, "mobile");
    Stmt s = db.prepare("UPDATE users SET mobile=? WHERE id=?");
    s.bind(1, mobile).bind(2, id).step();
    setPassword(id, password);
    dropCode(mobile, "verify");
    return issueToken(id);
  });
  // The outside account a request names: its open id (or one made from its token).
  auto outsideAccount = [](Call& c, const char* grant, const char* idKey) {
    std::string token = c.required("accesstoken");
    if (token.size() > 512) raise(400, "参数 accesstoken 不正确");
    std::string openId = c.param(idKey).value_or("");
    if (openId.size() > 128) raise(400, std::string("参数 ") + idKey + " 不正确");
    if (openId.empty()) openId = std::string(grant) + "-" + secretDigest(grant, token).substr(0, 16);
    return std::make_pair(token, openId);
  };
  for (const char* source : {"sina", "weixin", "qqconnect"}) {
    const char* grant = grantOfSource(source);
    route("POST", (std::string("v1/register/") + source).c_str(), [=, this](Call& c) {
      auto [token, openId] = outsideAccount(c, grant, "openid");
      std::string name = c.required("name");
      Stmt s = db.prepare("SELECT 1 FROM socials WHERE grant_type=? AND (open_id=? OR token=?)");
      s.bind(1, grant).bind(2, openId).bind(3, secretDigest(grant, token));
      if (s.step()) raise(409, "该帐号已注册");
      int64_t id = createUser(c, name, grant);
      Stmt add = db.prepare("INSERT INTO socials(grant_type, open_id, token, user_id) VALUES(?,?,?,?)");
      add.bind(1, grant).bind(2, openId).bind(3, secretDigest(grant, token)).bind(4, id).step();
      Stmt seen = db.prepare("INSERT OR IGNORE INTO bind_history(grant_type, open_id) VALUES(?,?)");
      seen.bind(1, grant).bind(2, openId).step();
      return issueToken(id);
    });
    route("POST", (std::string("v1/bind/") + source).c_str(), [=, this](Call& c) {
      int64_t me = c.user();
      auto [token, openId] = outsideAccount(c, grant, std::string(source) == "sina" ? "uid" : "openid");
      Stmt owner = db.prepare("SELECT user_id FROM socials WHERE grant_type=? AND (open_id=? OR token=?)");
      owner.bind(1, grant).bind(2, openId).bind(3, secretDigest(grant, token));
      if (owner.step() && owner.integer(0) != me) raise(409, "该帐号已绑定其他用户");
      Stmt history = db.prepare("SELECT 1 FROM bind_history WHERE grant_type=? AND open_id=?");
      history.bind(1, grant).bind(2, openId);
      bool never = !history.step();
      Stmt drop = db.prepare("DELETE FROM socials WHERE grant_type=? AND user_id=?");
      drop.bind(1, grant).bind(2, me).step();
      Stmt add = db.prepare("INSERT INTO socials(grant_type, open_id, token, user_id) VALUES(?,?,?,?)");
      add.bind(1, grant).bind(2, openId).bind(3, secretDigest(grant, token)).bind(4, me).step();
      Stmt seen = db.prepare("INSERT OR IGNORE INTO bind_history(grant_type, open_id) VALUES(?,?)");
      seen.bind(1, grant).bind(2, openId).step();
      return Json::object({{"neverBinded", never}});
    });
  }
  // Whether the user keeps a way to sign in without the source being removed.
  auto keepsASignIn = [this](int64_t me, const std::string& without) {
    Stmt s = db.prepare("SELECT mobile IS NOT NULL AND password IS NOT NULL FROM users WHERE id=?");
    s.bind(1, me);
    bool phone = s.step() && s.integer(0) != 0 && without != "mobile";
    Stmt o = db.prepare("SELECT COUNT(*) FROM socials WHERE user_id=? AND grant_type<>?");
    o.bind(1, me).bind(2, without);
    return phone || (o.step() && o.integer(0) > 0);
  };
  for (const char* source : {"sina", "weixin", "qqconnect"}) {
    const char* grant = grantOfSource(source);
    route("POST", (std::string("v1/bind/") + source + "/delete").c_str(), [=, this](Call& c) {
      int64_t me = c.user();
      if (scalar(std::string("SELECT COUNT(*) FROM socials WHERE grant_type='") + grant + "' AND user_id=?", me) == 0) {
        raise(400, "尚未绑定该帐号");
      }
      if (!keepsASignIn(me, grant)) raise(400, "至少保留一种登录方式");
      Stmt s = db.prepare("DELETE FROM socials WHERE grant_type=? AND user_id=?");
      s.bind(1, grant).bind(2, me).step();
      return Json::object();
    });
  }
  route("POST", "v1/bind/mobile", [=, this](Call& c) {
    int64_t me = c.user();
    std::string code = c.required("code");
    std::string mobile = mobileOf(c);
    Stmt owner = db.prepare("SELECT id FROM users WHERE mobile=?");
    owner.bind(1, mobile);
    if (owner.step() && owner.integer(0) != me) raise(409, "该手机号已绑定其他用户");
    if (!checkCode(mobile, "verify", code)) raise(400, "验证码不正确");
    Stmt s = db.prepare("UPDATE users SET mobile=? WHERE id=?");
    s.bind(1, mobile).bind(2, me).step();
    dropCode(mobile, "verify");
    return Json::object();
  });
  route("POST", "v1/bind/mobile/delete", [=, this](Call& c) {
    int64_t me = c.user();
    Stmt s = db.prepare("SELECT mobile FROM users WHERE id=?");
    s.bind(1, me);
    if (!s.step() || s.isNull(0)) raise(400, "尚未绑定手机号");
    if (!keepsASignIn(me, "mobile")) raise(400, "至少保留一种登录方式");
    Stmt u = db.prepare("UPDATE users SET mobile=NULL, salt=NULL, password=NULL WHERE id=?");
    u.bind(1, me).step();
    return Json::object();
  });
  route("GET", "v1/logout", [this](Call& c) {
    // The session's token stops working; nothing else changes.
    std::string token = tokenOf(c.req);
    if (!token.empty() && token.size() <= 200) {
      Stmt s = db.prepare("DELETE FROM tokens WHERE digest=? AND kind='access'");
      s.bind(1, secretDigest("token", token)).step();
    }
    return Json::object();
  });
  route("GET", "v1/delete", [this](Call& c) {
    int64_t me = c.user();
    // The person stays as a name-less shell, so what others wrote to them still reads;
    // everything of theirs goes, and nothing can sign in as them again.
    for (const char* sql :
         {"UPDATE posts SET deleted=1 WHERE user_id=?1", "UPDATE comments SET deleted=1 WHERE user_id=?1",
          "DELETE FROM follows WHERE follower=?1 OR followee=?1", "DELETE FROM likes WHERE user_id=?1",
          "DELETE FROM album_favors WHERE user_id=?1", "DELETE FROM tokens WHERE user_id=?1",
          "DELETE FROM socials WHERE user_id=?1", "DELETE FROM positions WHERE user_id=?1",
          "DELETE FROM tag_subscriptions WHERE user_id=?1",
          "DELETE FROM push_watches WHERE user_id=?1"
          " OR followee=?1",
          "DELETE FROM blacklist WHERE user_id=?1 OR blocked=?1", "DELETE FROM channel_listeners WHERE user_id=?1",
          "DELETE FROM tag_editors WHERE user_id=?1",
          "UPDATE users SET name='已注销用户' || id, signature='', mobile=NULL, salt=NULL,"
          " password=NULL, verified=0, verify_info=NULL WHERE id=?1"}) {
      Stmt s = db.prepare(sql);
      s.bind(1, me).step();
    }
    return Json::object();
  });
}

}  // namespace devserver
