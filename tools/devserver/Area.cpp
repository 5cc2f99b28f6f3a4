// What the API's areas share: the request's reads, the item writers, the page
// helpers and the queries several areas ask.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <limits>
#include <optional>

#include "tools/devserver/Queries.h"
#include "tools/devserver/Service.h"

namespace devserver {

// Turns requests into typed values or errors, and database rows into the JSON objects that the
// replies carry. Call reads and checks the parameters; the Area methods query by id and return a
// null Json when the row is missing. The list helpers take keys as text, call a writer for each
// key on the page and drop the null results, so an entry deleted meanwhile disappears without
// failing the reply. Two styles of paging exist: page cuts a full key list in memory, while
// rankedPage asks the database for entries past a place. The later part stores uploads as a file
// plus two rows, and runs ffprobe and ffmpeg on sound files.
std::string tokenOf(const httplib::Request& req) {
  std::string token;
  std::string cookies = req.get_header_value("Cookie");
  // Splits the header at semicolons and drops the spaces before each part. With a=1; p="xyz" the
  // second part becomes p="xyz" and the token is "xyz" with its quotes. There is no early exit, so
  // of several p cookies the last one counts.
  for (size_t pos = 0; pos < cookies.size();) {
    size_t end = cookies.find(';', pos);
    if (end == std::string::npos) end = cookies.size();
    std::string part = cookies.substr(pos, end - pos);
    part.erase(0, part.find_first_not_of(' '));
    if (part.rfind("p=", 0) == 0) token = part.substr(2);
    pos = end + 1;
  }
  // The size check keeps a lone quote from being taken as both the opening and the closing one. A
  // value of two quotes becomes empty and lets the next sources have their turn.
  if (token.size() >= 2 && token.front() == '"' && token.back() == '"') token = token.substr(1, token.size() - 2);
  // The sources are asked in order, each only while the token is still empty: cookie, p,
  // access_token, then the Bearer header, whose seven-character prefix is cut off.
  if (token.empty() && req.has_param("p")) token = req.get_param_value("p");
  if (token.empty() && req.has_param("access_token")) token = req.get_param_value("access_token");
  std::string auth = req.get_header_value("Authorization");
  if (token.empty() && auth.rfind("Bearer ", 0) == 0) token = auth.substr(7);
  return token;
}

// ---- One request ----

std::optional<std::string> Call::param(const std::string& key) const {
  if (req.has_param(key.c_str())) return req.get_param_value(key.c_str());
  auto it = req.files.find(key);
  if (it != req.files.end() && it->second.filename.empty()) return it->second.content;
  return std::nullopt;
}

std::vector<std::string> Call::params(const std::string& key) const {
  std::vector<std::string> out;
  size_t n = req.get_param_value_count(key.c_str());
  for (size_t i = 0; i < n; ++i) out.push_back(req.get_param_value(key.c_str(), i));
  // Multipart fields are read only when the ordinary parameters hold no such key, so values from
  // the two places are never mixed in one result.
  if (out.empty()) {
    auto range = req.files.equal_range(key);
    for (auto it = range.first; it != range.second; ++it) {
      if (it->second.filename.empty()) out.push_back(it->second.content);
    }
  }
  return out;
}

// Treats an empty value like a missing one. The dereference after the check relies on raise not
// returning.
std::string Call::required(const std::string& key) const {
  auto v = param(key);
  if (!v || v->empty()) raise(400, "缺少参数 " + key);
  return *v;
}

// The text is checked before std::stoll sees it, so malformed input is answered with 400 instead
// of a conversion exception.
int64_t Call::requiredId(const std::string& key) const {
  std::string v = required(key);
  if (!isIdText(v)) raise(400, "参数 " + key + " 不正确");
  return std::stoll(v);
}

// Requires a signed-in viewer. Methods that serve anonymous requests too test viewer themselves
// instead of calling this.
int64_t Call::user() const {
  if (!viewer) raise(401, "需要登录");
  return *viewer;
}

// Lenient, unlike requiredId: a missing or malformed count gives the fallback, which is not
// clamped itself. A given count is held to 1 to 200, so 500 gives 200, and a page never has a size
// of zero from the request.
int Call::count(int fallback) const {
  auto v = param("count");
  if (!v || !isIdText(*v, 4)) return fallback;
  return std::clamp(std::stoi(*v), 1, 200);
}

// ---- Queries ----

int64_t Area::scalar(const std::string& sql, int64_t a, std::optional<int64_t> b) {
  Stmt s = db.prepare(sql);
  s.bind(1, a);
  if (b) s.bind(2, *b);
  return s.step() ? s.integer(0) : 0;
}

// Reads the first column as an integer and hands it on as text, the key form that page and the
// entry writers take. The binds fill the placeholders from 1 in their order.
std::vector<std::string> Area::ids(const std::string& sql, std::vector<int64_t> binds) {
  Stmt s = db.prepare(sql);
  for (size_t i = 0; i < binds.size(); ++i) s.bind(static_cast<int>(i + 1), binds[i]);
  std::vector<std::string> out;
  while (s.step()) out.push_back(std::to_string(s.integer(0)));
  return out;
}

bool Area::follows(int64_t follower, int64_t followee) {
  Stmt s = db.prepare("SELECT 1 FROM follows WHERE follower=? AND followee=?");
  s.bind(1, follower).bind(2, followee);
  return s.step();
}

// A deleted post keeps its row with a mark, so it counts as missing here although authorOf still
// finds its author.
bool Area::postExists(int64_t id) { return scalar("SELECT COUNT(*) FROM posts WHERE id=? AND deleted=0", id) > 0; }

bool Area::userExists(int64_t id) { return scalar("SELECT COUNT(*) FROM users WHERE id=?", id) > 0; }

bool Area::albumExists(int64_t id) { return scalar("SELECT COUNT(*) FROM albums WHERE id=?", id) > 0; }

int64_t Area::balanceOf(int64_t user) {
  // MAX without GROUP BY gives one row even for a user without coins; COALESCE turns its NULL into
  // 0.
  return scalar("SELECT COALESCE(MAX(balance),0) FROM coins WHERE user_id=?", user);
}

// Gives 0 for an unknown post. Ids are positive, so 0 equals no user.
int64_t Area::authorOf(int64_t post) { return scalar("SELECT user_id FROM posts WHERE id=?", post); }

// One direction only: whether user has put other on the blacklist. Swap the arguments to ask the
// reverse.
bool Area::blocks(int64_t user, int64_t other) {
  return scalar("SELECT COUNT(*) FROM blacklist WHERE user_id=? AND blocked=?", user, other) > 0;
}

// The time of the like, or 0 when the user does not like the post.
int64_t Area::likeTime(int64_t user, int64_t post) {
  return scalar("SELECT create_time FROM likes WHERE user_id=? AND post_id=?", user, post);
}

int64_t Area::postCountOf(int64_t user) {
  return scalar("SELECT COUNT(*) FROM posts WHERE user_id=? AND deleted=0", user);
}

// The join leaves out likes of deleted posts, so the number can be lower than the count of the
// user's rows in likes.
int64_t Area::likedPostCountOf(int64_t user) {
  return scalar("SELECT COUNT(*) FROM likes l JOIN posts p ON p.id=l.post_id AND p.deleted=0 WHERE l.user_id=?", user);
}

int64_t Area::receivedGiftCountOf(int64_t user) { return scalar(sql::kReceivedGifts, user); }

int64_t Area::albumCountOf(int64_t user) { return scalar("SELECT COUNT(*) FROM albums WHERE user_id=?", user); }

int64_t Area::knownUser(Call& c, const std::string& key) {
  int64_t id = c.requiredId(key);
  if (!userExists(id)) raise(404, "用户不存在");
  return id;
}

// The order of the checks decides the answer: 401 without a viewer, 400 for a bad id, 404 for a
// missing or deleted post and 403 for somebody else's. Without the existence check before
// authorOf, a missing post would have author 0 and be answered with 403.
std::pair<int64_t, int64_t> Area::ownPost(Call& c) {
  int64_t me = c.user();
  int64_t id = c.requiredId("post");
  if (!postExists(id)) raise(404, "作品不存在");
  if (authorOf(id) != me) raise(403, "没有权限");
  return std::make_pair(me, id);
}

// Takes a tag's name or its id written in digits. The id is compared as text, so "7" finds tag 7
// but "07" does not. An unknown tag ends the request with 404, so the result is the id of an
// existing row.
int64_t Area::tagNamed(const std::string& nameOrId) {
  Stmt s = db.prepare("SELECT id FROM tags WHERE name=? OR CAST(id AS TEXT)=?");
  s.bind(1, nameOrId).bind(2, nameOrId);
  if (!s.step()) raise(404, "频道不存在");
  return s.integer(0);
}

int64_t Area::tagId(const Call& call) { return tagNamed(call.required("tag")); }

// Optional tags that are absent give an empty list, but a tag that is given has to exist, as
// tagNamed raises 404 for the first unknown one. The order and any repeats of the request are
// kept.
std::vector<int64_t> Area::formTags(Call& c, const char* key, bool required) {
  std::vector<int64_t> out;
  std::vector<std::string> names = c.params(key);
  if (required && names.empty()) raise(400, std::string("缺少参数 ") + key);
  for (const auto& name : names) out.push_back(tagNamed(name));
  return out;
}

// ---- Items ----

Json Area::imageOf(const Call& call, const std::string& key) {
  // The braces are literal: the pattern goes out with its placeholders unfilled and the key beside
  // it, for the receiver to put in the size it wants.
  return Json::object({{"urlPattern", call.origin + "/img/{key}/{w}x{h}.jpg"}, {"key", key}});
}

Json Area::audioOf(const Call& call, const std::string& key, int64_t seconds) {
  return Json::object({{"url", call.origin + "/audio/" + key + ".mp3"}, {"length", seconds}});
}

// Uses the page's memory of people when PeopleOfPage has set one, and otherwise queries each time.
// A missing person is remembered too, as a null Json, and is not asked for again.
Json Area::person(const Call& call, int64_t id, bool full) {
  if (call.people) {
    // The short and full forms of a person need separate entries: id 7 is kept under 14 in short
    // form and under 15 in full form.
    int64_t key = id * 2 + (full ? 1 : 0);
    // Written by reference: a page names the same people many times (authors, likers).
    if (auto known = call.people->find(key); known != call.people->end()) return known->second;
    Json p = Json::shared(personRow(call, id, full));
    call.people->emplace(key, p);
    return p;
  }
  return personRow(call, id, full);
}

// Both statements must give the columns in the same order up to 10, since the code below reads
// them by position whichever was prepared. Columns 11 to 16 belong to the full form alone and are
// read only after the early return for the short one.
Json Area::personRow(const Call& call, int64_t id, bool full) {
  // One statement: the row, the viewer's two relations and, for the full form, the counters.
  static const std::string kShort =
      "SELECT name, signature, avatar, background, verified, verify_info, register_time, source, mobile,"
      " EXISTS(SELECT 1 FROM follows WHERE follower=?2 AND followee=u.id),"
      " EXISTS(SELECT 1 FROM follows WHERE follower=u.id AND followee=?2)"
      " FROM users u WHERE id=?1";
  Stmt s = db.prepare(full ? std::string(sql::kPersonFull) : kShort);
  s.bind(1, id);
  // Nobody signed in follows nobody (ids are positive).
  s.bind(2, call.viewer ? *call.viewer : int64_t{-1});
  if (!s.step()) return Json();
  Json p = Json::object({{"id", std::to_string(id)},
                         {"name", s.text(0)},
                         {"avatar", imageOf(call, s.text(2))},
                         {"verified", s.integer(4) != 0},
                         {"followed", s.integer(9) != 0},
                         {"followedMe", s.integer(10) != 0}});
  if (!full) return p;
  p.set("signature", s.text(1));
  p.set("verifyInfo", s.isNull(5) ? Json() : Json(s.text(5)));
  p.set("blocked", false);
  // A starting value: fullPerson replaces it with the viewer's real relation.
  p.set("blocking", false);
  p.set("resourceUser", false);
  p.set("config", Json::object({{"private_message_setting", 2}}));
  p.set("background", imageOf(call, s.text(3)));
  p.set("followerCount", s.integer(11));
  p.set("followingCount", s.integer(12));
  p.set("receivedGiftCount", s.integer(13));
  p.set("albumCount", s.integer(14));
  p.set("registerTime", s.integer(6));
  p.set("registerSource", s.text(7));
  p.set("totalPlayedCount", s.integer(15));
  p.set("postCount", s.integer(16));
  // The mobile number is given only to the person it belongs to; any other viewer gets a reply
  // without extra.
  if (call.viewer && *call.viewer == id && !s.isNull(8)) {
    p.set("extra", Json::object({{"mobile", Json::object({{"mobile", s.text(8)}})}}));
  }
  return p;
}

// Adds the one relation that personRow leaves out, at the cost of another query. It is meant for a
// single person; the writers of posts and lists call person directly.
Json Area::fullPerson(Call& c, int64_t id) {
  Json p = person(c, id, true);
  // An unknown id stays a null Json, so the caller can still see that the person is missing.
  if (!p.isNull()) {
    p.set("blocking", c.viewer ? blocks(*c.viewer, id) : false);
  }
  return p;
}

// Columns are read by position, so the column order of sql::kPost and the indexes here have to
// change together. The author is written in full form, the likers further down in short form, and
// both go through person so that a page can reuse them.
Json Area::post(const Call& call, int64_t id) {
  // One statement: the row with its counters and whether the viewer likes it.
  Stmt s = db.prepare(sql::kPost);
  s.bind(1, id);
  // Ids are positive, so -1 stands for nobody and an anonymous viewer likes nothing.
  s.bind(2, call.viewer ? *call.viewer : int64_t{-1});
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
                         {"favored", s.integer(11) != 0},
                         {"likesCount", s.integer(12)},
                         {"commentsCount", s.integer(13)},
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
  // Title, song and place are left out of the object when their column is NULL, rather than sent
  // as null.
  if (!s.isNull(15)) p.set("title", s.text(15));
  // A post playing a song of the music service names it; the client asks the music service for its stream.
  if (!s.isNull(16)) p.set("xiamiSongId", s.integer(16));
  if (!s.isNull(8)) {
    p.set("poi", Json::object({{"name", s.text(10)},
                               {"address", "杭州市西湖区"},
                               {"latitude", s.real(8)},
                               {"longitude", s.real(9)},
                               {"distance", 0}}));
  }
  Json favors = Json::array();
  // The latest five likers, newest first, as the row's comma-separated ids.
  const std::string likers = s.isNull(14) ? std::string() : s.text(14);
  // Walks the list without splitting it first. For "12,7,3" the pieces are cut at 0 to 2, 3 to 4
  // and 5 to 6; then at becomes 7, past the length of 6, and the loop ends. An empty list does not
  // enter the loop.
  for (size_t at = 0; at < likers.size();) {
    size_t comma = likers.find(',', at);
    if (comma == std::string::npos) comma = likers.size();
    favors.push(Json::object({{"user", person(call, std::stoll(likers.substr(at, comma - at)))}, {"unread", false}}));
    at = comma + 1;
  }
  p.set("favors", std::move(favors));
  return p;
}

// A deleted comment is treated like a missing one and gives a null Json. The content goes under
// one of two names depending on the type: audio with its length, or comment with the text.
Json Area::comment(const Call& call, int64_t id) {
  Stmt s =
      db.prepare("SELECT user_id, type, text, audio, audio_length, create_time FROM comments WHERE id=? AND deleted=0");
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

// The counters are separate queries, so an album costs several statements, and withPosts adds up
// to four whole posts. Lists that need only the heading should leave withPosts off.
Json Area::album(const Call& call, int64_t id, bool withPosts) {
  Stmt s = db.prepare("SELECT user_id, title, summary, cover, create_time FROM albums WHERE id=?");
  s.bind(1, id);
  if (!s.step()) return Json();
  Json a =
      Json::object({{"id", std::to_string(id)},
                    {"statistics", "sa_" + std::to_string(id)},
                    {"delete", false},
                    // An album without a picture of its own has the default cover: none.
                    {"cover", s.text(3).empty() ? Json() : imageOf(call, s.text(3))},
                    {"title", s.text(1)},
                    {"summary", s.text(2)},
                    {"author", person(call, s.integer(0), true)},
                    {"createTime", s.integer(4)},
                    {"favored", call.viewer ? scalar("SELECT COUNT(*) FROM album_favors WHERE user_id=? AND album_id=?",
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
    // Deleted posts are filtered out before the limit applies, so they do not use up one of the
    // four places.
    for (const auto& k : ids("SELECT ap.post_id FROM album_posts ap JOIN posts p ON p.id=ap.post_id AND p.deleted=0"
                             " WHERE ap.album_id=? ORDER BY ap.position LIMIT 4",
                             {id})) {
      posts.push(post(call, std::stoll(k)));
    }
    a.set("posts", std::move(posts));
  }
  return a;
}

Json Area::gift(const Call& call, int64_t id) {
  Stmt s = db.prepare("SELECT name, price, image FROM gifts WHERE id=?");
  s.bind(1, id);
  if (!s.step()) return Json();
  return Json::object({{"id", std::to_string(id)},
                       {"name", s.text(0)},
                       {"description", "送给喜欢的声音"},
                       {"price", s.integer(1)},
                       {"image", imageOf(call, s.text(2))}});
}

// An image message is returned first, without looking at text or gift. For other kinds a gift's
// name is added to the end of the text, so a gift needs no type of its own in the reply; if the
// gift's row is gone the text stays as written.
Json Area::privateMessage(const Call& call, int64_t id) {
  Stmt s = db.prepare("SELECT sender, text, gift_id, create_time, kind, image FROM messages WHERE id=?");
  s.bind(1, id);
  if (!s.step()) return Json();
  std::string text = s.text(1);
  if (s.text(4) == "image") {
    return Json::object({{"id", std::to_string(id)},
                         {"type", "image"},
                         {"sender", person(call, s.integer(0))},
                         {"createTime", s.integer(3)},
                         {"image", imageOf(call, s.text(5))}});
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

std::optional<Area::TagRow> Area::tagRow(int64_t id) {
  Stmt s = db.prepare("SELECT name, description, cover FROM tags WHERE id=?");
  s.bind(1, id);
  if (!s.step()) return std::nullopt;
  return TagRow{s.text(0), s.text(1), s.text(2)};
}

// The references below point into row, which has to live until the object is built. One picture
// serves as url, icon and both covers.
Json Area::tagInfo(Call& c, int64_t id) {
  std::optional<TagRow> row = tagRow(id);
  if (!row) return Json();
  const std::string& name = row->name;
  const std::string& cover = row->cover;
  // The tag with the most undeleted posts, the smaller id winning a tie. When no tag has a post
  // the list is empty, hence the check before hottest[0] further down.
  std::vector<std::string> hottest =
      ids("SELECT pt.tag_id FROM post_tags pt JOIN posts p ON p.id=pt.post_id AND"
          " p.deleted=0 GROUP BY pt.tag_id ORDER BY COUNT(*) DESC, pt.tag_id LIMIT 1");
  return Json::object({{"id", std::to_string(id)},
                       {"tag", name},
                       {"description", row->description},
                       {"count", tagPostCount(id)},
                       {"url", imageUrl(c, cover)},
                       {"icon", imageOf(c, cover)},
                       {"cover", imageOf(c, cover)},
                       {"coverV51", imageOf(c, cover)},
                       {"hot", !hottest.empty() && hottest[0] == std::to_string(id)},
                       {"unreadCount", 0},
                       {"gotoPage", gotoTag(name)}});
}

int64_t Area::tagPostCount(int64_t tag) {
  return scalar("SELECT COUNT(*) FROM post_tags pt JOIN posts p ON p.id=pt.post_id AND p.deleted=0 WHERE pt.tag_id=?",
                tag);
}

int64_t Area::tagSubscribers(int64_t tag) {
  return scalar("SELECT COUNT(*) FROM tag_subscriptions WHERE tag_id=?", tag);
}

// instr compares plainly, so a % or _ in the keyword has no special meaning as it would with LIKE.
// Without prefix, the description is searched too, and the sort key instr(name)=0 is 0 for a match
// in the name and 1 for one in the description only, which puts the name matches first.
std::vector<std::string> Area::matchingTags(const std::string& keyword, bool prefix) {
  Stmt s = db.prepare(prefix ? "SELECT id FROM tags WHERE instr(name, ?1)=1 ORDER BY id"
                             : "SELECT id FROM tags WHERE instr(name, ?1)>0 OR instr(description, ?1)>0 ORDER BY"
                               " instr(name, ?1)=0, id");
  s.bind(1, keyword);
  std::vector<std::string> out;
  while (s.step()) out.push_back(std::to_string(s.integer(0)));
  return out;
}

std::string Area::keywordOf(Call& c, const char* key) {
  std::string k = c.required(key);
  // size() counts bytes, so the limit of 100 is reached after 33 characters of three bytes each in
  // UTF-8.
  if (k.size() > 100) raise(400, "关键词太长了");
  return k;
}

// The viewer is tested first, so an anonymous request gets false without a query and *c.viewer is
// not read when empty.
bool Area::watches(Call& c, int64_t id) {
  return c.viewer && scalar("SELECT COUNT(*) FROM push_watches WHERE user_id=? AND followee=?", *c.viewer, id) > 0;
}

// ---- Pages ----

namespace {

// Remembers the people written while one page is built (the outermost page of a call).
class PeopleOfPage {
 public:
  // Takes part only when no memory is set yet, so a page built inside another one shares the outer
  // memory. The pointer is set through a const Call, and the Call has to outlive this object.
  explicit PeopleOfPage(const Call& call) : call_(call), own_(call.people == nullptr) {
    if (own_) call_.people = &people_;
  }
  // Only the object that set the pointer clears it. An inner page clearing it would end the
  // sharing early, and without clearing the Call would keep a pointer to a destroyed map.
  ~PeopleOfPage() {
    if (own_) call_.people = nullptr;
  }
  // A copy would carry own_ while the Call still points at the first object's map, and would clear
  // the pointer too soon.
  PeopleOfPage(const PeopleOfPage&) = delete;
  PeopleOfPage& operator=(const PeopleOfPage&) = delete;

 private:
  const Call& call_;
  bool own_;
  std::unordered_map<int64_t, Json> people_;
};

}  // namespace

// Keys must be distinct, because a cursor is found by its first occurrence. For keys 9,8,7,6,5
// with cursor 8 and count 2, begin is 2 and end is 4: the page holds 7 and 6, hasMore is true and
// the next cursor is 6.
Json Area::page(const Call& call, const std::vector<std::string>& keys,
                const std::function<Json(const std::string&)>& make, std::optional<std::string> startAt) {
  size_t begin = 0;
  auto cursor = call.param("cursor");
  // startAt wins over the cursor and includes its own entry, while a cursor starts after its
  // entry. The fallbacks differ as well: an unknown startAt shows the list from the top, whereas a
  // cursor whose key is gone gives an empty last page instead of repeating the first.
  if (startAt) {
    auto it = std::find(keys.begin(), keys.end(), *startAt);
    begin = it == keys.end() ? 0 : static_cast<size_t>(it - keys.begin());
  } else if (cursor && !cursor->empty()) {
    auto it = std::find(keys.begin(), keys.end(), *cursor);
    begin = it == keys.end() ? keys.size() : static_cast<size_t>(it - keys.begin()) + 1;
  }
  size_t end = std::min(keys.size(), begin + static_cast<size_t>(call.count()));
  PeopleOfPage people(call);
  Json list = Json::array();
  for (size_t i = begin; i < end; ++i) {
    Json entry = make(keys[i]);
    if (!entry.isNull()) list.push(std::move(entry));
  }
  Json out = Json::object({{"list", std::move(list)}, {"hasMore", end < keys.size()}});
  // Taken from the keys and not from the written list, so paging moves on even if make returned
  // null for the last entries or for the whole page.
  out.set("nextCursorId", end > begin ? Json(keys[end - 1]) : Json());
  return out;
}

namespace {

// A ranked cursor: "<snapshot>.<rank>.<tie>".
struct RankedCursor {
  int64_t snapshot = 0, rank = 0, tie = 0;
};

// Gives nullopt for anything but three numbers, and rankedPage then tries the text as a plain key.
// "1700.-3.42" reads as snapshot 1700, rank -3 and tie 42; "42" has no dot and is refused.
std::optional<RankedCursor> readRankedCursor(const std::string& text) {
  RankedCursor out;
  int64_t* fields[] = {&out.snapshot, &out.rank, &out.tie};
  size_t pos = 0;
  for (int i = 0; i < 3; ++i) {
    size_t end = i < 2 ? text.find('.', pos) : text.size();
    if (end == std::string::npos) return std::nullopt;
    std::string part = text.substr(pos, end - pos);
    // The sign is taken off only for the digit check; std::stoll below gets the whole part, so a
    // negative rank survives.
    bool negative = !part.empty() && part[0] == '-';
    if (!isIdText(negative ? part.substr(1) : part)) return std::nullopt;
    *fields[i] = std::stoll(part);
    pos = end + 1;
  }
  return out;
}

}  // namespace

// The first page takes the current time and the later ones get that same value back from the
// cursor. A ranking computed against this moment therefore does not shift between pages, provided
// the caller uses it in its query and passes it on to rankedPage.
int64_t Area::pagingSnapshot(const Call& call) {
  auto cursor = call.param("cursor");
  if (cursor) {
    if (auto read = readRankedCursor(*cursor)) return read->snapshot;
  }
  return nowMillis();
}

namespace {

// The two ends of the rank and tie range. They serve as places before the first entry: the largest
// pair for a descending list, the smallest for an ascending one.
constexpr int64_t kLargest = std::numeric_limits<int64_t>::max();
constexpr int64_t kSmallest = std::numeric_limits<int64_t>::min();

}  // namespace

// Prepares nothing yet: the returned list holds two functions that each prepare their own
// statement when called. They own copies of the SQL and the binds but capture this, so the list
// must not outlive the Area. The caller's binds are numbered from 1 and have to stay below 96, as
// 96 to 99 are taken here for the key, limit, rank and tie.
Area::RankedList Area::rankedQuery(std::string sql, std::vector<int64_t> binds, bool ascending) {
  auto bindOwn = [binds](Stmt& s) {
    for (size_t i = 0; i < binds.size(); ++i) s.bind(static_cast<int>(i + 1), binds[i]);
  };
  std::string page = sql::rankedPage(sql, ascending);
  std::string find = sql::rankedFind(sql);
  RankedList list;
  list.ascending = ascending;
  list.after = [this, page, bindOwn](const Place& after, int64_t limit) {
    Stmt s = db.prepare(page);
    bindOwn(s);
    s.bind(97, limit).bind(98, after.rank).bind(99, after.tie);
    std::vector<Ranked> out;
    while (s.step()) out.push_back(Ranked{s.text(0), s.integer(1), s.integer(2)});
    return out;
  };
  list.find = [this, find, bindOwn, ascending](const std::string& key) -> std::optional<Place> {
    // Keys are numbers as written by the database, or other text: digits
    // written otherwise ("007") name no entry.
    const bool number = isIdText(key);
    if (number && std::to_string(std::stoll(key)) != key) return std::nullopt;
    Stmt s = db.prepare(find);
    bindOwn(s);
    // The same slots as in after, opened as wide as they go: a limit of -1, which SQLite takes as
    // no limit, and a place before the first entry in either direction.
    s.bind(97, static_cast<int64_t>(-1));
    s.bind(98, ascending ? kSmallest : kLargest).bind(99, ascending ? kSmallest : kLargest);
    // A numeric key is bound as an integer and any other as text, because SQLite does not regard
    // the integer 7 and the text "7" as equal unless a column's affinity converts one of them.
    if (number)
      s.bind(96, static_cast<int64_t>(std::stoll(key)));
    else
      s.bind(96, key);
    if (!s.step()) return std::nullopt;
    return Place{s.integer(0), s.integer(1)};
  };
  return list;
}

// Pages by place instead of position, so entries added or removed between two requests do not
// shift the rest. The list has to order its entries by rank and then tie, and after has to return
// those strictly past the given place.
Json Area::rankedPage(const Call& call, int64_t snapshot, const RankedList& list,
                      const std::function<Json(const std::string&)>& make, std::optional<std::string> startAt) {
  const bool ascending = list.ascending;
  Place after{ascending ? kSmallest : kLargest, ascending ? kSmallest : kLargest};
  bool none = false;
  auto cursor = call.param("cursor");
  if (startAt) {
    // Just before the entry of that key: the page starts at it.
    if (auto place = list.find(*startAt)) {
      after = *place;
      // Moves one step back against the order, so that the entry itself lies past the place. For
      // an entry with rank 50 and tie 7, an ascending list continues after (50,6) and a descending
      // one after (50,8). When the tie is already at its limit, the step goes to the neighbouring
      // rank and the opposite end of the ties. An unknown key leaves the place before the first
      // entry.
      if (ascending && after.tie > kSmallest)
        --after.tie;
      else if (ascending)
        after = {after.rank - 1, kLargest};
      else if (after.tie < kLargest)
        ++after.tie;
      else
        after = {after.rank + 1, kSmallest};
    }
  } else if (cursor && !cursor->empty()) {
    if (auto place = readRankedCursor(*cursor)) {
      // The first entry past the last one given, in the order.
      after = Place{place->rank, place->tie};
    } else if (auto place = list.find(*cursor)) {
      // A cursor of the key alone (an older reply's): after that entry.
      after = *place;
    } else {
      // ... none when it is gone.
      none = true;
    }
  }
  const int64_t count = call.count();
  // One entry more than the page tells whether more follow.
  std::vector<Ranked> entries = none ? std::vector<Ranked>() : list.after(after, count + 1);
  // With a count of 20, 21 entries are asked for: 21 rows mean that more follow and the last is
  // dropped, while 20 or fewer mean the end.
  const bool more = static_cast<int64_t>(entries.size()) > count;
  if (more) entries.resize(static_cast<size_t>(count));
  PeopleOfPage people(call);
  Json list_ = Json::array();
  for (const Ranked& entry : entries) {
    Json made = make(entry.key);
    if (!made.isNull()) list_.push(std::move(made));
  }
  Json out = Json::object({{"list", std::move(list_)}, {"hasMore", more}});
  // The cursor comes from the last entry fetched, even if make gave null for it, so hidden entries
  // do not stop the paging. It holds the place and not the key, and so still works when that entry
  // is removed before the next request.
  if (!entries.empty()) {
    const Ranked& last = entries.back();
    out.set("nextCursorId",
            std::to_string(snapshot) + "." + std::to_string(last.rank) + "." + std::to_string(last.tie));
  } else {
    out.set("nextCursorId", Json());
  }
  return out;
}

// The keyword is the name under which the page appears in the reply. The timestamp is the time of
// this reply and not the snapshot, which stays the same over the pages.
Json Area::rankedFeedsOf(const Call& call, int64_t snapshot, const RankedList& list, const char* keyword) {
  Json out = Json::object(
      {{keyword, rankedPage(call, snapshot, list, [&](const std::string& k) { return postEntry(call, k); })}});
  out.set("timestamp", nowMillis());
  return out;
}

// Expects a key in digits, as std::stoll throws otherwise. A post that cannot be written gives
// null, which makes the page helpers leave the entry out.
Json Area::postEntry(const Call& call, const std::string& key) {
  int64_t id = std::stoll(key);
  Json p = post(call, id);
  if (p.isNull()) return Json();
  // The entry's id sorts as text in the order the posts were made (the
  // client's refresh sound compares a first page's id with the last one).
  char entryId[24];
  // Padding to twelve digits makes text order follow number order: 9 and 10 become f000000000009
  // and f000000000010, while "f10" would sort before "f9". The buffer also holds a full 64-bit
  // number: f, at most 20 characters and the closing zero.
  std::snprintf(entryId, sizeof entryId, "f%012lld", static_cast<long long>(id));
  Json entry = Json::object({{"id", std::string(entryId)},
                             {"type", "Post"},
                             {"createTime", scalar("SELECT create_time FROM posts WHERE id=?", id)},
                             {"unread", false},
                             {"post", std::move(p)}});
  if (std::string words = editorWords(call, id); !words.empty()) entry.set("summary", words);
  return entry;
}

// Reads the request's tag parameter by itself, so the same post can carry different words in
// different channels. An unknown tag matches no mark and gives an empty text instead of the 404 of
// tagNamed.
std::string Area::editorWords(const Call& call, int64_t post) {
  // The words of the latest recommendation with words, in the channel asked for when one is.
  Stmt s = db.prepare(
      "SELECT m.summary FROM tag_post_marks m WHERE m.post_id=?1 AND m.mark='hot' AND m.summary<>'' AND (?2 IS NULL"
      " OR m.tag_id IN (SELECT id FROM tags WHERE name=?2 OR CAST(id AS TEXT)=?2)) ORDER BY m.create_time DESC"
      " LIMIT 1");
  s.bind(1, post);
  // A NULL in ?2 switches the channel condition off, so without a tag the marks of all channels
  // are considered.
  if (auto tag = call.param("tag"))
    s.bind(2, *tag);
  else
    s.bindNull(2);
  return s.step() ? s.text(0) : std::string();
}

// The counterpart of rankedFeedsOf for a ready list of keys; the entries and the shape of the
// reply are the same.
Json Area::feedsOf(const Call& call, const std::vector<std::string>& keys, const char* keyword) {
  Json out = Json::object({{keyword, page(call, keys, [&](const std::string& k) { return postEntry(call, k); })}});
  out.set("timestamp", nowMillis());
  return out;
}

// Keeps an entry whose person is missing, with a null user, since the entry object itself is not
// null. relations drops such entries.
Json Area::usersOf(const Call& call, const std::vector<std::string>& keys) {
  return Json::object({{"users", page(call, keys, [&](const std::string& k) {
                          return Json::object({{"id", k}, {"user", person(call, std::stoll(k))}, {"unread", false}});
                        })}});
}

// The optional extra adds fields to an entry once it is complete and gets the person's id with it.
// It is not called for people who no longer exist. Each entry costs a query for watched.
Json Area::relations(Call& c, const std::vector<std::string>& keys, std::function<void(Json&, int64_t)> extra) {
  return Json::object({{"users", page(c, keys, [&](const std::string& k) {
                          int64_t id = std::stoll(k);
                          Json user = person(c, id);
                          if (user.isNull()) return Json();
                          Json entry = Json::object(
                              {{"id", k}, {"user", std::move(user)}, {"unread", false}, {"watched", watches(c, id)}});
                          if (extra) extra(entry, id);
                          return entry;
                        })}});
}

Json Area::relationsOf(Call& c, const std::vector<std::string>& keys, const char* connectType) {
  return Json::object({{"users", page(c, keys, [&](const std::string& k) {
                          Json e = Json::object({{"id", k}, {"user", person(c, std::stoll(k))}, {"unread", false}});
                          // A null connectType leaves the field out altogether.
                          if (connectType) e.set("connectType", connectType);
                          return e;
                        })}});
}

// ---- People ----

void Area::checkName(const std::string& name, std::optional<int64_t> self) {
  if (name.empty() || characters(name) > 20) raise(400, "昵称需要 1 到 20 个字");
  if (name.find_first_of("\r\n\t") != std::string::npos) raise(400, "昵称不能包含换行");
  Stmt s = db.prepare("SELECT id FROM users WHERE name=? AND id<>?");
  s.bind(1, name).bind(2, self.value_or(0));
  if (s.step()) raise(409, "昵称已被使用");
}

// Accepts an upload of the viewer or one recorded without a user, which is how a photo sent before
// registration is stored. The upload is then marked as used, which keeps expireUploads from
// deleting a picture that is now referred to.
std::string Area::uploadedImage(Call& c, const std::string& id) {
  Stmt s = db.prepare("SELECT media FROM uploads WHERE id=? AND kind='image' AND (user_id IS NULL OR user_id=?)");
  s.bind(1, id).bind(2, c.viewer.value_or(0));
  if (!s.step()) raise(400, "上传的图片不存在");
  std::string media = s.text(0);
  useUpload(id);
  return media;
}

// The kind is stored in the report, table is where the target is looked up, and missing is the
// message of the 404. A table name cannot be bound and goes into the SQL text, so it has to be a
// constant of the code and not come from a request.
Json Area::report(Call& c, const char* kind, const char* table, const char* missing) {
  int64_t me = c.user();
  int64_t id = c.requiredId("id");
  // The reasons of every report: 1 to 4.
  std::string type = c.required("type");
  // The length check comes first, so type[0] exists and "12" is refused. The character then gives
  // the number: '3' - '0' is 3.
  if (type.size() != 1 || type[0] < '1' || type[0] > '4') raise(400, "参数 type 不正确");
  std::string exists = std::string("SELECT COUNT(*) FROM ") + table + " WHERE id=?";
  // Posts and comments are kept when deleted, marked.
  if (std::string(table) == "posts" || std::string(table) == "comments") exists += " AND deleted=0";
  if (scalar(exists, id) == 0) raise(404, missing);
  Stmt s = db.prepare("INSERT INTO reports(user_id, kind, target, reason, create_time) VALUES(?,?,?,?,?)");
  s.bind(1, me).bind(2, kind).bind(3, id).bind(4, static_cast<int64_t>(type[0] - '0')).bind(5, nowMillis()).step();
  return Json::object();
}

// ---- Files ----

Area::StoredFile::~StoredFile() {
  std::error_code ec;
  if (!kept_ && !path.empty()) std::filesystem::remove(path, ec);
}

// Only writes the file; recordUpload has to add the rows and the caller has to call keep, or the
// file goes when the returned object does.
Area::StoredFile Area::storeUpload(const Call& call, const std::string& kind) {
  auto it = call.req.files.find(kind);
  if (it == call.req.files.end() || it->second.content.empty()) raise(400, "缺少文件 " + kind);
  const std::string& content = it->second.content;
  // The type comes from the first bytes of the content and not from what the request declares. An
  // image kind must turn out to be an image, and any other kind must not.
  std::string mime = sniffMime(content.substr(0, 16));
  bool image = mime.rfind("image/", 0) == 0;
  if (kind == "image" ? !image : image) raise(400, "文件类型不正确");
  std::filesystem::path dir = options.dataDir / "uploads";
  std::filesystem::create_directories(dir);
  std::string id = kind + "_" + randomHex(8);
  // Created before the file is opened, so a failed write removes the partial file. The stream is
  // declared later and hence destroyed first, which closes the file before it is removed.
  StoredFile stored(id, kind, mime, dir / id);
  std::ofstream out(stored.path, std::ios::binary);
  out.write(content.data(), static_cast<std::streamsize>(content.size()));
  if (!out) raise(500, "文件保存失败");
  return stored;
}

// Writes two rows that belong together, so the caller should hold a transaction. The media path is
// relative to the data directory, which findMedia and expireUploads put in front, and the upload's
// id also serves as the media key.
void Area::recordUpload(const Call& call, const StoredFile& file, bool used) {
  Stmt m = db.prepare("INSERT INTO media(key, path, mime, length) VALUES(?,?,?,?)");
  m.bind(1, file.id).bind(2, "uploads/" + file.id).bind(3, file.mime).bind(4, 0).step();
  Stmt u = db.prepare("INSERT INTO uploads(id, kind, media, user_id, create_time, used) VALUES(?,?,?,?,?,?)");
  u.bind(1, file.id).bind(2, file.kind).bind(3, file.id);
  if (call.viewer)
    u.bind(4, *call.viewer);
  else
    u.bindNull(4);
  u.bind(5, nowMillis()).bind(6, used ? 1 : 0).step();
}

// The order matters: the file is written before the write transaction begins, so the database is
// not held during it, and keep follows the commit, so a failure at any earlier point removes the
// file. expireUploads opens a transaction of its own and therefore runs after the commit.
std::string Area::upload(Call& call, const std::string& kind) {
  // A photo comes from a person signed in, or from the client registering one (its own token).
  if (!call.viewer && !isClientToken(db, tokenOf(call.req))) raise(401, "需要登录");
  StoredFile stored = storeUpload(call, kind);
  Transaction transaction(db, Transaction::Kind::Write);
  recordUpload(call, stored);
  transaction.commit();
  stored.keep();
  expireUploads();
  return stored.id;
}

void Area::useUpload(const std::string& id) {
  Stmt s = db.prepare("UPDATE uploads SET used=1 WHERE id=?");
  s.bind(1, id).step();
}

// Forgets uploads that nothing has used within kUnusedUploadMillis. It runs after each upload, so
// no timer is needed.
void Area::expireUploads() {
  std::vector<std::filesystem::path> gone;
  {
    Transaction transaction(db, Transaction::Kind::Write);
    // The left join also finds uploads whose media row is missing; their upload row is deleted and
    // there is no file to remove.
    Stmt s = db.prepare(
        "SELECT u.id, m.path FROM uploads u LEFT JOIN media m ON m.key=u.media WHERE u.used=0 AND u.create_time<?");
    s.bind(1, nowMillis() - kUnusedUploadMillis);
    // The ids are collected first, so that no rows are deleted from the tables while the select is
    // still reading them.
    std::vector<std::string> expired;
    while (s.step()) {
      expired.push_back(s.text(0));
      if (!s.isNull(1)) gone.push_back(options.dataDir / s.text(1));
    }
    Stmt forgetMedia = db.prepare("DELETE FROM media WHERE key=(SELECT media FROM uploads WHERE id=?)");
    Stmt forgetUpload = db.prepare("DELETE FROM uploads WHERE id=?");
    for (const std::string& id : expired) {
      forgetMedia.reset();
      // The media row goes first, because its key is looked up in the upload's row. Deleting that
      // row earlier would leave the media row behind.
      forgetMedia.bind(1, id).step();
      forgetUpload.reset();
      forgetUpload.bind(1, id).step();
    }
    transaction.commit();
  }
  // The files go once their rows are gone.
  std::error_code ec;
  // The error code is ignored, so a file that is already gone or cannot be removed does not fail
  // the upload that started the cleanup.
  for (const auto& file : gone) std::filesystem::remove(file, ec);
}

// Returns where the file should be according to its row and does not check that it exists on disk.
std::optional<MediaFile> findMedia(Db& db, const std::filesystem::path& dataDir, const std::string& key) {
  Stmt s = db.prepare("SELECT path, mime FROM media WHERE key=?");
  s.bind(1, key);
  if (!s.step()) return std::nullopt;
  return MediaFile{dataDir / s.text(0), s.text(1)};
}

std::optional<MediaFile> Area::mediaFile(const std::string& key) { return findMedia(db, options.dataDir, key); }

// A media program run on the media queue; a full queue is answered as the
// service being busy.
bool Area::mediaProgram(const std::vector<std::string>& argv, std::string* output) {
  std::optional<bool> ran = runMediaProgram(argv, output);
  if (!ran) raise(503, "服务器忙，请稍后再试");
  return *ran;
}

// Asks ffprobe for the codec of the first audio stream, so neither the file's name nor its
// container decides. Only the start of the output is compared because a line end follows the name.
bool Area::isMp3(const std::filesystem::path& file) {
  std::string out;
  if (!mediaProgram({"ffprobe", "-v", "error", "-select_streams", "a:0", "-show_entries", "stream=codec_name", "-of",
                     "csv=p=0", file.string()},
                    &out)) {
    return false;
  }
  return out.rfind("mp3", 0) == 0;
}

// ---- Sound files ----

namespace {

// The frames a CAF's packet table declares: the sound itself, and the
// encoder's priming frames before it (AAC), which a decoder gives out too.
struct CafFrames {
  double rate = 0;
  int64_t valid = 0;
  int64_t priming = 0;
};

uint64_t bigEndian(const char* bytes, int n) {
  uint64_t v = 0;
  // Without the cast, a byte from 0x80 up would be negative where char is signed and would fill
  // the upper bits with ones. The bytes 01 02 give 1 * 256 + 2 = 258. At most eight bytes fit.
  for (int i = 0; i < n; ++i) v = (v << 8) | static_cast<unsigned char>(bytes[i]);
  return v;
}

// Walks the chunks after the eight-byte file header, each with a four-byte type and an eight-byte
// size, and reads only the start of desc and pakt. Any other format, or a CAF without a usable
// packet table, gives nullopt, and the callers then work without these numbers.
std::optional<CafFrames> cafFrames(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  char head[12];
  if (!in.read(head, 8) || std::string(head, 4) != "caff") return std::nullopt;
  CafFrames frames;
  bool table = false;
  while (in.read(head, 12)) {
    const std::string type(head, 4);
    const auto size = static_cast<int64_t>(bigEndian(head + 4, 8));
    if (size < 0) break;  // the audio data running to the file's end
    char body[24];
    // Worked out before the body is read, since reading moves the position. The seek at the end of
    // the loop thus lands on the next chunk whether the body was read in part or not at all.
    const std::streamoff next = static_cast<std::streamoff>(in.tellg()) + size;
    if (type == "desc" && size >= 8 && in.read(body, 8)) {
      const uint64_t bits = bigEndian(body, 8);
      // The rate is stored as the bit pattern of a 64-bit float, so the bytes are put in order as
      // an integer first and then copied, not converted.
      std::memcpy(&frames.rate, &bits, sizeof frames.rate);
    } else if (type == "pakt" && size >= 24 && in.read(body, 24)) {
      // The table starts with the number of packets in eight bytes, which is skipped, followed by
      // the valid frames in eight and the priming frames in four.
      frames.valid = static_cast<int64_t>(bigEndian(body + 8, 8));
      frames.priming = static_cast<int32_t>(bigEndian(body + 16, 4));
      table = true;
    }
    in.seekg(next);
  }
  // Writing the test as !(rate > 0) also refuses NaN, which rate <= 0 would let through. A
  // positive rate matters because soundSeconds divides by it.
  if (!table || !(frames.rate > 0) || frames.valid <= 0 || frames.priming < 0) return std::nullopt;
  return frames;
}

}  // namespace

// The filter must not be empty, as it is passed to -af and may be placed after a comma. The output
// is mono at 44100 Hz and 64 kbit/s, an existing destination is overwritten, and the format is
// named outright, so the destination's extension does not matter.
bool Area::encodeMp3(const std::filesystem::path& source, const std::filesystem::path& destination,
                     const std::string& filter) {
  // Only the sound a CAF declares: the encoder's priming and padding frames go.
  std::string chain = filter;
  // end_sample is the first sample left out, so it is the priming plus the valid frames: 2112 and
  // 88200 keep samples 2112 to 90311. The cut comes first in the chain, so the filter works on the
  // sound alone.
  if (auto frames = cafFrames(source))
    chain = "atrim=start_sample=" + std::to_string(frames->priming) +
            ":end_sample=" + std::to_string(frames->priming + frames->valid) + "," + filter;
  return mediaProgram({"ffmpeg", "-nostdin",      "-loglevel", "error",    "-y",
                       "-i",     source.string(), "-af",       chain,      "-ac",
                       "1",      "-ar",           "44100",     "-codec:a", "libmp3lame",
                       "-b:a",   "64k",           "-f",        "mp3",      destination.string()});
}

// Whole seconds, at least 1 for a sound that could be measured, which leaves 0 to mean that the
// length is unknown. A CAF with 110250 valid frames at 44100 Hz lasts 2.5 seconds and gives 3; its
// priming frames are not counted.
int64_t Area::soundSeconds(const std::filesystem::path& file) {
  if (auto frames = cafFrames(file))
    return std::max<int64_t>(1, std::llround(static_cast<double>(frames->valid) / frames->rate));
  std::string out;
  if (!mediaProgram({"ffprobe", "-v", "error", "-show_entries", "format=duration", "-of", "csv=p=0", file.string()},
                    &out)) {
    return 0;
  }
  // std::stod throws invalid_argument for text that is no number and out_of_range for one too
  // large; both derive from logic_error, so one handler covers them.
  try {
    return std::max<int64_t>(1, std::llround(std::stod(out)));
  } catch (const std::logic_error&) {
    return 0;
  }
}

}  // namespace devserver
