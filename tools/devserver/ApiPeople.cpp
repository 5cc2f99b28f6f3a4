// The API's people: followers and followings, the blacklist, a profile and its
// edits, follows and blocks, new-post pushes, reports, recommendations and the
// people to follow at registration.
#include "tools/devserver/Service.h"

namespace devserver {

// Answers the API's requests about people by running short SQL statements through the shared db
// handle and shaping the rows into JSON. routes() binds each method and path to a handler; most
// lists are built by ids(), which gives the ordered keys, and relations(), which turns them into
// the reply. Follows, blocks, push watches and read marks live in tables, not in the object, so
// handlers affect each other through rows alone. A push watch depends on a follow: it needs one to
// be made, and it is removed when the follow is deleted or either person blocks the other.
class PeopleArea final : public Area {
 public:
  using Area::Area;
  std::vector<Route> routes() override;

 private:
  // The person a request names by "user", else the viewer.
  int64_t subject(Call& c);
  // People of the outside networks the viewer signs in with who joined too (grant: one network).
  std::vector<std::string> joinedFriends(Call& c, const char* grant);
  Json joined(Call& c);
  Json joinedAndUnread(Call& c);
  // The people the viewer follows who also watch for pushes.
  Json watched(Call& c);
  // People who follow each other with the person.
  Json friends(Call& c);
  // People the viewer does not follow yet, the most followed first.
  Json toFollow(Call& c);
  Json profile(Call& c);
  Json updateProfile(Call& c);
  Json follow(Call& c);
  Json block(Call& c);
  Json personRead(Call& c, bool unread);
  // The person no longer gets pushes of the other's new posts.
  void unwatch(int64_t user, int64_t followee);
  // Categories of people to follow: one per channel, its most active authors.
  Json recommendGroups(Call& c);
};

std::vector<Route> PeopleArea::routes() {
  // Shared by three routes. The id from c.user() is not used here, since recommendGroups() takes
  // the viewer from the call itself.
  auto recommended = [this](Call& c) {
    c.user();
    return Json::object({{"recommends", recommendGroups(c)}});
  };
  // Builds the handler for pinning or unpinning a post on the profile. Both statements take the
  // user first and the post second, so one bind line serves either; top is captured by value
  // because the handler runs long after this call has returned.
  auto profileTop = [this](bool top) {
    return [this, top](Call& c) {
      auto [me, id] = ownPost(c);
      Stmt s = db.prepare(top ? "INSERT OR REPLACE INTO profile_tops(user_id, post_id) VALUES(?,?)"
                              : "DELETE FROM profile_tops WHERE user_id=? AND post_id=?");
      s.bind(1, me).bind(2, id).step();
      return Json::object();
    };
  };
  // Builds a handler for a statement with exactly two placeholders, the viewer first and the
  // person named by "user" second. The pointer to the SQL is kept, not the text, so pass a string
  // literal or something else that lives as long as the routes.
  auto pairWrite = [this](const char* sql) {
    return [this, sql](Call& c) {
      int64_t me = c.user();
      int64_t id = knownUser(c, "user");
      Stmt s = db.prepare(sql);
      s.bind(1, me).bind(2, id).step();
      return Json::object();
    };
  };
  return {
      {"GET", "v2/relation/follower",
       [this](Call& c) {
         int64_t user = knownUser(c, "user");
         // The second sort key settles the order of follows made in the same millisecond, so the
         // list comes out the same on each request.
         return relations(
             c, ids("SELECT follower FROM follows WHERE followee=? ORDER BY create_time DESC, follower", {user}));
       }},
      {"GET", "v2/relation/following",
       [this](Call& c) {
         int64_t user = knownUser(c, "user");
         return relations(
             c, ids("SELECT followee FROM follows WHERE follower=? ORDER BY create_time DESC, followee", {user}));
       }},
      {"GET", "v2/relation/following/watched", [this](Call& c) { return watched(c); }},
      {"GET", "v2/relation/friend", [this](Call& c) { return friends(c); }},
      {"GET", "v2/blacklist",
       [this](Call& c) {
         int64_t me = c.user();
         // The callback marks every entry as blocked without a query, since each id in this list
         // comes from the viewer's own blacklist rows.
         return relations(c,
                          ids("SELECT blocked FROM blacklist WHERE user_id=? ORDER BY create_time DESC, blocked", {me}),
                          [](Json& entry, int64_t) { entry.set("blocking", true); });
       }},
      {"GET", "v2/user/hotplayer",
       [this](Call& c) {
         // Ranks people by the total plays of their undeleted posts and leaves out names that
         // start with the closed-account prefix. COALESCE gives a person without posts 0 instead
         // of NULL, so they tie with people whose posts were never played and the id decides.
         return relations(c, ids("SELECT u.id FROM users u WHERE u.name NOT LIKE '已注销用户%' ORDER BY (SELECT"
                                 " COALESCE(SUM(p.played),0) FROM posts p WHERE p.user_id=u.id AND p.deleted=0) DESC,"
                                 " u.id"));
       }},
      {"GET", "v2/recommend/internal", [this](Call& c) { return joined(c); }},
      {"GET", "v2/recommend/internal/unread", [this](Call& c) { return joinedAndUnread(c); }},
      {"GET", "v2/profile", [this](Call& c) { return profile(c); }},
      {"POST", "v1/update", [this](Call& c) { return updateProfile(c); }},
      {"POST", "v1/relation", [this](Call& c) { return follow(c); }},
      {"POST", "v1/relation/delete",
       [this](Call& c) {
         int64_t me = c.user();
         int64_t id = knownUser(c, "user");
         Stmt s = db.prepare("DELETE FROM follows WHERE follower=? AND followee=?");
         s.bind(1, me).bind(2, id).step();
         // The watch has to go with the follow. watched() joins on follows and would hide a
         // leftover row, but that row would count again as soon as the viewer followed the person
         // anew.
         unwatch(me, id);
         return Json(std::to_string(id));
       }},
      {"POST", "v1/blacklist/add", [this](Call& c) { return block(c); }},
      {"POST", "v1/blacklist/delete", pairWrite("DELETE FROM blacklist WHERE user_id=? AND blocked=?")},
      {"POST", "v1/relation/friendPostPush/watch",
       [this](Call& c) {
         int64_t me = c.user();
         int64_t id = knownUser(c, "user");
         // Keeps the rule that a watch starts from an existing follow; a repeated request then
         // changes nothing, as the insert ignores a row already there.
         if (!follows(me, id)) raise(400, "关注后才能接收新作品提醒");
         Stmt s = db.prepare("INSERT OR IGNORE INTO push_watches(user_id, followee) VALUES(?,?)");
         s.bind(1, me).bind(2, id).step();
         return Json::object();
       }},
      {"POST", "v1/relation/friendPostPush/unwatch",
       [this](Call& c) {
         int64_t me = c.user();
         unwatch(me, knownUser(c, "user"));
         return Json::object();
       }},
      {"POST", "v1/report/post", [this](Call& c) { return report(c, "post", "posts", "作品不存在"); }},
      {"POST", "v1/report/comment", [this](Call& c) { return report(c, "comment", "comments", "评论不存在"); }},
      {"POST", "v1/report/user", [this](Call& c) { return report(c, "user", "users", "用户不存在"); }},
      {"POST", "v1/recommend/ignore",
       pairWrite("INSERT OR IGNORE INTO recommend_ignores(user_id, ignored) VALUES(?,?)")},
      {"POST", "v2/profile/post/top", profileTop(true)},
      {"POST", "v2/profile/post/untop", profileTop(false)},
      {"POST", "v2/user/read", [this](Call& c) { return personRead(c, false); }},
      {"POST", "v2/user/unread", [this](Call& c) { return personRead(c, true); }},
      {"GET", "v2/recommend/user/reg", recommended},
      {"GET", "v2/recommend/user/reg51", recommended},
      {"GET", "v2/tag/recommend/register", recommended},
      {"GET", "v2/recommend/tamsel", [this](Call& c) { return toFollow(c); }},
  };
}

int64_t PeopleArea::subject(Call& c) {
  // An empty "user" counts as absent, so it falls back to the viewer instead of being looked up.
  return c.param("user") && !c.param("user")->empty() ? knownUser(c, "user") : c.user();
}

std::vector<std::string> PeopleArea::joinedFriends(Call& c, const char* grant) {
  std::vector<std::string> keys;
  // Without a viewer there are no networks to compare, so the list is empty; joined() relies on
  // this.
  if (!c.viewer) return keys;
  // DISTINCT is needed because socials can hold several rows for a person: someone who shares both
  // weibo and qqconnect with the viewer matches twice but is listed once. The inner SELECT limits
  // matches to networks the viewer has too, also when grant narrows them further.
  std::string sql =
      "SELECT DISTINCT s.user_id FROM socials s WHERE s.user_id<>?1 AND s.grant_type IN (SELECT grant_type FROM"
      " socials WHERE user_id=?1)";
  // The grant becomes part of the SQL text and is not bound, so pass only constants written in the
  // code, never a value from the request.
  if (grant) sql += " AND s.grant_type='" + std::string(grant) + "'";
  sql += " AND s.user_id NOT IN (SELECT followee FROM follows WHERE follower=?1) ORDER BY s.user_id DESC";
  return ids(sql, {*c.viewer});
}

Json PeopleArea::joined(Call& c) {
  return relations(c, joinedFriends(c, nullptr), [&](Json& entry, int64_t id) {
    // Looks up a network that both people have. LIMIT 1 without an order means that, when they
    // share several, which one is named is not fixed.
    Stmt s = db.prepare(
        "SELECT grant_type FROM socials WHERE user_id=? AND grant_type IN (SELECT grant_type FROM"
        " socials WHERE user_id=?) LIMIT 1");
    // Reading *c.viewer relies on joinedFriends() giving no ids when there is no viewer, which
    // leaves no entry to fill in.
    s.bind(1, id).bind(2, *c.viewer);
    if (s.step()) entry.set("connectType", s.text(0));
  });
}

Json PeopleArea::watched(Call& c) {
  int64_t user = subject(c);
  // The join drops a watch whose follow is gone, and it also supplies the order: latest follow
  // first, not latest watch.
  return relations(c, ids("SELECT w.followee FROM push_watches w JOIN follows f ON f.follower=w.user_id AND"
                          " f.followee=w.followee WHERE w.user_id=? ORDER BY f.create_time DESC, w.followee",
                          {user}));
}

Json PeopleArea::friends(Call& c) {
  c.user();
  int64_t user = subject(c);
  // Joins follows to itself in the opposite direction. If person 7 follows 9, row a is (7, 9), and
  // 9 is listed only when a row b (9, 7) exists as well. The order goes by when the person
  // followed, not when they were followed back.
  return relations(c, ids("SELECT a.followee FROM follows a JOIN follows b ON b.follower=a.followee AND"
                          " b.followee=a.follower WHERE a.follower=? ORDER BY a.create_time DESC, a.followee",
                          {user}));
}

Json PeopleArea::toFollow(Call& c) {
  // With no viewer, 0 takes the id's place; as long as no account has that id, nobody is excluded
  // and the list is simply the most followed people.
  int64_t me = c.viewer.value_or(0);
  return relationsOf(c,
                     ids("SELECT u.id FROM users u WHERE u.id<>?1 AND u.id NOT IN (SELECT followee FROM follows"
                         " WHERE follower=?1) ORDER BY (SELECT COUNT(*) FROM follows f WHERE f.followee=u.id) DESC,"
                         " u.id",
                         {me}),
                     nullptr);
}

Json PeopleArea::joinedAndUnread(Call& c) {
  int64_t me = c.user();
  // A notice of a friend who joined is unread until the viewer marks it read.
  auto unreadList = [&](const std::vector<std::string>& keys, const char* connectType) {
    Json list = Json::array();
    for (const auto& k : keys) {
      // This id must match what the message/read route stores in notice_reads. Person 42 gives
      // "join_42", which goes out in messageIndex; once it is posted back with messageType "join",
      // the lookup below finds it and the person drops out of the list.
      const std::string messageId = "join_" + k;
      Stmt read = db.prepare("SELECT 1 FROM notice_reads WHERE user_id=? AND message_id=?");
      read.bind(1, me).bind(2, messageId);
      if (read.step()) continue;
      list.push(Json::object({{"id", k},
                              {"user", person(c, std::stoll(k))},
                              {"unread", true},
                              {"connectType", connectType},
                              {"messageIndex", Json::object({{"id", messageId}, {"messageType", "join"}})}}));
    }
    // The whole list goes out in one reply, so there is never a further page.
    return Json::object({{"list", std::move(list)}, {"hasMore", false}});
  };
  // The address book's members the viewer does not follow yet.
  Json out = Json::object(
      {{"mobile", unreadList(ids("SELECT u.id FROM users u JOIN contacts k ON k.mobile=u.mobile AND k.user_id=?1"
                                 " WHERE u.id<>?1 AND u.id NOT IN (SELECT followee FROM follows WHERE follower=?1)"
                                 " ORDER BY u.id",
                                 {me}),
                             "mobile")}});
  // The same word picks the network, names the list in the reply and is given as each entry's
  // connectType.
  for (const char* grant : {"weibo", "qqconnect"}) out.set(grant, unreadList(joinedFriends(c, grant), grant));
  return out;
}

Json PeopleArea::profile(Call& c) {
  int64_t id = c.param("user") ? knownUser(c, "user") : c.user();
  Json user = fullPerson(c, id);
  if (user.isNull()) raise(404, "用户不存在");
  return Json::object({{"user", std::move(user)},
                       {"receivedGiftCount", receivedGiftCountOf(id)},
                       {"postCount", postCountOf(id)},
                       {"watched", watches(c, id)},
                       {"favCount", likedPostCountOf(id)},
                       {"albumCount", albumCountOf(id)}});
}

// Each parameter is optional, and one that is absent leaves its column as it was. The reply is
// read after the updates, so it shows the new values.
Json PeopleArea::updateProfile(Call& c) {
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
    // A column name cannot be bound as a parameter, so it is joined into the SQL. That works
    // because key comes from the fixed pair above, whose words are both the request's parameters
    // and the columns of users.
    Stmt s = db.prepare(std::string("UPDATE users SET ") + key + "=? WHERE id=?");
    s.bind(1, media).bind(2, me).step();
  }
  return fullPerson(c, me);
}

Json PeopleArea::follow(Call& c) {
  int64_t me = c.user();
  std::vector<std::string> users = c.params("user");
  if (users.empty()) raise(400, "缺少参数 user");
  // All targets are checked before the first insert, so one bad id in the request raises an error
  // while no follow has been written yet.
  std::vector<int64_t> targets;
  for (const auto& text : users) {
    if (!isIdText(text)) raise(400, "参数 user 不正确");
    int64_t id = std::stoll(text);
    if (!userExists(id)) raise(404, "用户不存在");
    if (id == me) raise(400, "不能关注自己");
    // The order of arguments matters: this asks whether the target has blocked the viewer, not the
    // reverse.
    if (blocks(id, me)) raise(403, "对方已将你加入黑名单");
    targets.push_back(id);
  }
  // Following someone again is ignored, which keeps the time of the first follow and so the place
  // in lists sorted by it.
  Stmt s = db.prepare("INSERT OR IGNORE INTO follows(follower, followee, create_time) VALUES(?,?,?)");
  for (int64_t id : targets) {
    // The statement is prepared once and run for each target; SQLite needs it reset before new
    // values can be bound.
    s.reset();
    s.bind(1, me).bind(2, id).bind(3, nowMillis()).step();
  }
  // front() is valid here: users was not empty, and each of its entries either raised an error or
  // was added to targets. With several targets, the reply names just the first.
  return Json(std::to_string(targets.front()));
}

Json PeopleArea::block(Call& c) {
  int64_t me = c.user();
  int64_t id = knownUser(c, "user");
  if (id == me) raise(400, "不能拉黑自己");
  Stmt s = db.prepare("INSERT OR IGNORE INTO blacklist(user_id, blocked, create_time) VALUES(?,?,?)");
  // A repeated block keeps its first time, but the deletes below still run.
  s.bind(1, me).bind(2, id).bind(3, nowMillis()).step();
  // A blocked person and the user no longer follow each other.
  Stmt f = db.prepare("DELETE FROM follows WHERE (follower=?1 AND followee=?2) OR (follower=?2 AND followee=?1)");
  f.bind(1, me).bind(2, id).step();
  // Watches go in both directions, like the follows above; unwatch() would clear one direction
  // only.
  Stmt w = db.prepare("DELETE FROM push_watches WHERE (user_id=?1 AND followee=?2) OR (user_id=?2 AND followee=?1)");
  w.bind(1, me).bind(2, id).step();
  return Json::object();
}

Json PeopleArea::personRead(Call& c, bool unread) {
  int64_t me = c.user();
  int64_t id = knownUser(c, "user");
  Stmt s = db.prepare("INSERT OR REPLACE INTO person_reads(user_id, person, read_time, unread) VALUES(?,?,?,?)");
  s.bind(1, me).bind(2, id).bind(3, nowMillis()).bind(4, unread ? 1 : 0).step();
  // MAX over no rows is NULL, which COALESCE turns into 0. The reply then carries a null post for
  // a person with no undeleted posts.
  int64_t latest = scalar("SELECT COALESCE(MAX(id),0) FROM posts WHERE user_id=? AND deleted=0", id);
  return Json::object({{"unreadCount", unread}, {"post", latest ? post(c, latest) : Json()}});
}

Json PeopleArea::recommendGroups(Call& c) {
  int64_t me = c.viewer.value_or(0);
  Json groups = Json::array();
  Stmt t = db.prepare("SELECT id, name, description, cover FROM tags ORDER BY id");
  while (t.step()) {
    int64_t tag = t.integer(0);
    Json users = Json::array();
    // Picks up to six authors for the tag, ranked by how many of their undeleted posts carry it:
    // five tagged posts rank above three, and equal counts go by the lower id. The viewer, people
    // already followed and people the viewer chose to ignore are left out. A tag with nobody left
    // still gets its group, with an empty users list.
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
}

void PeopleArea::unwatch(int64_t user, int64_t followee) {
  // Deleting a watch that does not exist does nothing, so callers need not check for one first.
  Stmt s = db.prepare("DELETE FROM push_watches WHERE user_id=? AND followee=?");
  s.bind(1, user).bind(2, followee).step();
}

// The handlers from routes() hold a pointer to this object, so the caller must keep the returned
// Area alive for as long as the routes are in use.
std::unique_ptr<Area> peopleRoutes(Db& db, const Options& options) { return std::make_unique<PeopleArea>(db, options); }

}  // namespace devserver
