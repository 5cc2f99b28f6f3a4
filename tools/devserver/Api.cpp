// The routes: the product API under "/api/" (both request families share its
// paths and its envelope), the token endpoint "/oauth/token", pictures under
// "/img/" and sounds under "/audio/".
//
// Every reply of the API is {"meta": {...}, "response": ...}. A bad request gets
// the same envelope with an error status and a message, with the HTTP status
// of the same number; a request that needs a signed-in user and carries no
// valid token gets 401 (the client signs out on it).
#include "tools/devserver/ApiImpl.h"

#include <httplib.h>

namespace devserver {

// ---- The API's routes ----

void Api::Impl::mountRoutes() {
  // Timelines of posts.
  auto followedPosts = [this](Call& c) {
    int64_t me = c.user();
    return ids(
        "SELECT id FROM posts WHERE deleted=0 AND (user_id=? OR user_id IN (SELECT followee FROM follows"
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
      return Json::object(
          {{"type", "Likes"},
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
    return ids(
        std::string("SELECT id FROM posts WHERE deleted=0 AND user_id=? ORDER BY id ") + (ascending ? "ASC" : "DESC"),
        {user});
  };
  route("GET", "v2/timeline/profile", [=, this](Call& c) { return feedsOf(c, profilePosts(c)); });
  route("GET", "v2/timeline/profile/post", [=, this](Call& c) {
    std::vector<std::string> keys = profilePosts(c);
    auto cursor = c.param("cursor");
    // "_<post>" starts the first page at that (pinned) post.
    if (cursor && cursor->size() > 1 && (*cursor)[0] == '_') {
      Json out = Json::object(
          {{"feeds", page(
                         c, keys, [&](const std::string& k) { return postEntry(c, k); }, cursor->substr(1))}});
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
    return feedsOf(
        c, ids("SELECT p.id FROM posts p JOIN post_tags pt ON pt.post_id=p.id WHERE pt.tag_id=? AND"
               " p.deleted=0 AND p.user_id IN (SELECT followee FROM follows WHERE follower=?) ORDER BY p.id DESC",
               {tag, me}));
  });
  auto tagPosts = [this](Call& c) {
    return ids(
        "SELECT p.id FROM posts p JOIN post_tags pt ON pt.post_id=p.id WHERE pt.tag_id=? AND p.deleted=0"
        " ORDER BY p.id DESC",
        {tagId(c)});
  };
  route("GET", "v2/tag/channlplay", [=, this](Call& c) { return feedsOf(c, tagPosts(c)); });
  route("GET", "v2/timeline/tag/new_new", [=, this](Call& c) { return feedsOf(c, tagPosts(c), "discoveries"); });
  auto hotTagPosts = [this](Call& c) {
    return ids(
        "SELECT p.id FROM posts p JOIN post_tags pt ON pt.post_id=p.id WHERE pt.tag_id=? AND p.deleted=0"
        " ORDER BY (SELECT COUNT(*) FROM likes l WHERE l.post_id=p.id) DESC, p.id DESC",
        {tagId(c)});
  };
  route("GET", "v2/timeline/tag/hot", [=, this](Call& c) { return feedsOf(c, hotTagPosts(c), "discoveries"); });
  route("GET", "v2/timeline/tag/hot_new", [=, this](Call& c) { return feedsOf(c, hotTagPosts(c), "discoveries"); });
  route("GET", "v2/timeline/nearby", [this](Call& c) {
    return feedsOf(c, ids("SELECT id FROM posts WHERE deleted=0 AND latitude IS NOT NULL ORDER BY id DESC"));
  });
  route("GET", "v2/timeline/channel", [this](Call& c) {
    return feedsOf(c,
                   ids("SELECT p.id FROM posts p WHERE p.deleted=0 ORDER BY (SELECT COUNT(*) FROM likes l WHERE"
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
    return Json::object(
        {{"post", std::move(p)}, {"giftCount", scalar("SELECT COUNT(*) FROM gift_sends WHERE post_id=?", id)}});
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
    return usersOf(
        c, ids("SELECT user_id FROM likes WHERE post_id=? ORDER BY create_time DESC, user_id", {c.requiredId("post")}));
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
    bool ok = runProgram({"ffmpeg",     "-nostdin",     "-loglevel", "error", "-y",  "-i",        in->path.string(),
                          "-af",        filter->second, "-ac",       "1",     "-ar", "44100",     "-codec:a",
                          "libmp3lame", "-b:a",         "64k",       "-f",    "mp3", out.string()});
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
      sql +=
          " UNION ALL SELECT 'c' || c.id, c.create_time FROM comments c JOIN posts p ON p.id=c.post_id WHERE"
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
        return Json::object({{"id", k},
                             {"type", "giftReceive"},
                             {"sender", person(c, g.integer(1))},
                             {"createTime", g.integer(3)},
                             {"unread", false},
                             {"count", 1},
                             {"gift", gift(c, g.integer(0))},
                             {"post", post(c, g.integer(2))}});
      }
      if (k[0] == 'c') {
        Stmt m = db.prepare(
            "SELECT user_id, post_id, type, text, audio, audio_length, create_time FROM comments WHERE id=?");
        m.bind(1, std::stoll(rest));
        if (!m.step()) return Json();
        Json n = Json::object({{"id", k},
                               {"type", m.text(2) == "audio" ? "audiocomment" : "textcomment"},
                               {"sender", person(c, m.integer(0))},
                               {"createTime", m.integer(6)},
                               {"unread", false},
                               {"post", post(c, m.integer(1))}});
        if (m.text(2) == "audio")
          n.set("audio", audioOf(c, m.text(4), m.integer(5)));
        else
          n.set("comment", m.text(3));
        return n;
      }
      int64_t liker = std::stoll(rest.substr(0, rest.find('_')));
      int64_t postId = std::stoll(rest.substr(rest.find('_') + 1));
      return Json::object(
          {{"id", k},
           {"type", "like"},
           {"sender", person(c, liker)},
           {"createTime", scalar("SELECT create_time FROM likes WHERE user_id=? AND post_id=?", liker, postId)},
           {"unread", false},
           {"post", post(c, postId)}});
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
    std::vector<std::string> keys =
        ids("SELECT peer FROM (SELECT CASE WHEN sender=?1 THEN receiver ELSE sender END AS peer, MAX(create_time) AS t"
            " FROM messages WHERE sender=?1 OR receiver=?1 GROUP BY peer) ORDER BY t DESC, peer",
            {me});
    Json sessions = page(c, keys, [&](const std::string& k) {
      int64_t peer = std::stoll(k);
      int64_t latest = scalar(
          "SELECT id FROM messages WHERE (sender=?1 AND receiver=?2) OR (sender=?2 AND receiver=?1)"
          " ORDER BY create_time DESC, id DESC LIMIT 1",
          me, peer);
      return Json::object({{"id", k},
                           {"user", person(c, peer)},
                           {"updateTime", scalar("SELECT create_time FROM messages WHERE id=?", latest)},
                           {"unreadCount", scalar("SELECT COUNT(*) FROM messages WHERE sender=? AND receiver=? AND"
                                                  " unread=1",
                                                  peer, me)},
                           {"latestMessage", privateMessage(c, latest)}});
    });
    return Json::object({{"sessions", std::move(sessions)}});
  });
  route("GET", "v2/inbox/session/messages", [this](Call& c) {
    int64_t me = c.user();
    int64_t peer = c.requiredId("user");
    std::vector<std::string> keys =
        ids("SELECT id FROM messages WHERE (sender=?1 AND receiver=?2) OR (sender=?2 AND receiver=?1)"
            " ORDER BY create_time DESC, id DESC",
            {me, peer});
    Stmt read = db.prepare("UPDATE messages SET unread=0 WHERE sender=? AND receiver=?");
    read.bind(1, peer).bind(2, me).step();
    return Json::object(
        {{"pmsgs", page(c, keys, [&](const std::string& k) { return privateMessage(c, std::stoll(k)); })}});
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
    return Json::object(
        {{"albums", page(c, keys, [&](const std::string& k) { return album(c, std::stoll(k), true); })}});
  };
  route("GET", "v2/timeline/profile/album", [=, this](Call& c) {
    int64_t user = c.param("user") ? c.requiredId("user") : c.user();
    return albumsOf(c, ids("SELECT id FROM albums WHERE user_id=? ORDER BY create_time DESC, id DESC", {user}));
  });
  route("GET", "v2/album/favor/list", [=, this](Call& c) {
    int64_t user = c.param("user") ? c.requiredId("user") : c.user();
    return albumsOf(
        c, ids("SELECT album_id FROM album_favors WHERE user_id=? ORDER BY create_time DESC, album_id DESC", {user}));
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
    for (const auto& k :
         ids("SELECT user_id FROM album_favors WHERE album_id=? ORDER BY create_time DESC LIMIT 10", {id})) {
      likers.push(Json::object({{"user", person(c, std::stoll(k))}}));
    }
    a.set("list", std::move(likers));
    return Json::object({{"album", std::move(a)}});
  });
  route("GET", "v2/album/get/posts", [=, this](Call& c) {
    int64_t id = albumId(c);
    std::vector<std::string> keys =
        ids("SELECT ap.post_id FROM album_posts ap JOIN posts p ON p.id=ap.post_id AND"
            " p.deleted=0 WHERE ap.album_id=? ORDER BY ap.position, ap.post_id",
            {id});
    return Json::object({{"posts", page(c, keys, [&](const std::string& k) { return post(c, std::stoll(k)); })}});
  });
  route("GET", "v2/album/faved", [=, this](Call& c) {
    return usersOf(
        c, ids("SELECT user_id FROM album_favors WHERE album_id=? ORDER BY create_time DESC, user_id", {albumId(c)}));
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
    if (auto summary = c.param("summary"))
      s.bind(2, *summary);
    else
      s.bindNull(2);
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
      if (postId)
        send.bind(4, *postId);
      else
        send.bindNull(4);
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
    const std::map<std::string, int> products = {
        {"demo:coins.60", 60}, {"demo:coins.300", 300}, {"demo:coins.980", 980}};
    auto it = products.find(receipt);
    if (it == products.end()) return Json::object({{"result", false}});
    Stmt s = db.prepare(
        "INSERT INTO coins(user_id, balance) VALUES(?1, ?2) ON CONFLICT(user_id) DO UPDATE SET"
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
    return Json::object(
        {{"user", person(c, user)}, {"tracks", tracks}, {"continue", streak}, {"allow", 1}, {"score", tracks * 10}});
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
    return Json::object(
        {{"ranks", page(c, keys, [&](const std::string& k) { return trackOf(c, tag, std::stoll(k)); })}});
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
    return Json::object(
        {{"LastFollowing", scalar("SELECT COALESCE(MAX(create_time),0) FROM follows WHERE follower=?", me)}});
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
  static const char* const configKeys[] = {"push_comment",     "push_at",
                                           "push_gift",        "push_like",
                                           "push_follower",    "push_private_message",
                                           "push_tag",         "push_album_post_add",
                                           "push_event",       "private_message_setting",
                                           "auto_sync_on_fav", "nearby_invisible",
                                           "push_photo_draft", "deny_friend_post_push"};
  route("GET", "v1/config", [this](Call& c) {
    int64_t me = c.user();
    Json out = Json::object();
    for (const char* key : configKeys) {
      Stmt s = db.prepare("SELECT value FROM config WHERE user_id=? AND key=?");
      s.bind(1, me).bind(2, key);
      // Unset switches read as the client's own defaults: private messages
      // setting 2, shown in nearby lists (nearby_invisible off), friends' post
      // pushes wanted (deny_friend_post_push off), every other switch on.
      std::string name = key;
      std::string fallback = name == "private_message_setting"                               ? "2"
                             : name == "nearby_invisible" || name == "deny_friend_post_push" ? "false"
                                                                                             : "true";
      std::string value = s.step() ? s.text(0) : fallback;
      if (name == "private_message_setting") {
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
  route("GET", "v2/bind", [this](Call& c) { return bindStates(c.user()); });
}

// ---- Tokens ----

void Api::Impl::mountOAuth(httplib::Server& server, const std::string& scheme) {
  auto handler = [this, scheme](const httplib::Request& req, httplib::Response& res) {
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
    (void)scheme;
  };
  server.Get("/oauth/token", handler);
  server.Post("/oauth/token", handler);
}

// ---- Pictures and sounds ----

void Api::Impl::mountMedia(httplib::Server& server) {
  server.Get(
      R"(/img/([A-Za-z0-9_-]+)/(\d{1,4})x(\d{1,4})\.jpg)", [this](const httplib::Request& req, httplib::Response& res) {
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
        std::filesystem::path cached =
            options.dataDir / "cache" / (key + "_" + std::to_string(w) + "x" + std::to_string(h) + ".jpg");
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

Api::Api(Db& db, Options options) : impl_(std::make_unique<Impl>(db, std::move(options))) {
  impl_->mountRoutes();
  impl_->mountAccountRoutes();
  impl_->mountExtraRoutes();
}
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
