// The API's albums: a person's and the liked ones, an album with its posts and
// likers, making and editing one, search and reports.
#include "tools/devserver/Service.h"

namespace devserver {

// Handles the album requests over albums, album_posts (the contents, in order of position) and
// album_favors (the likes). Reading goes through albumId, which demands an existing album, and
// changing through ownAlbum, which also demands that it is the viewer's. Lists are gathered as id
// texts and handed to albumsOf, which turns a page of them into JSON.
class AlbumArea final : public Area {
 public:
  using Area::Area;
  std::vector<Route> routes() override;

 private:
  Json albumsOf(Call& c, const std::vector<std::string>& keys);
  // The album a request names, one that exists.
  int64_t albumId(Call& c);
  // The album a request names, the viewer's own.
  int64_t ownAlbum(Call& c);
  Json info(Call& c);
  Json create(Call& c);
  Json updateMeta(Call& c);
  Json addOrRemovePost(Call& c, bool add);
  Json remove(Call& c);
  void clearPosts(int64_t album);
  Json search(Call& c);
  Json reorder(Call& c);
};

std::vector<Route> AlbumArea::routes() {
  return {
      {"GET", "v2/timeline/profile/album",
       [this](Call& c) {
         int64_t user = c.param("user") ? c.requiredId("user") : c.user();
         // The id settles albums made in the same millisecond, so the order stays the same from
         // one page to the next.
         return albumsOf(c, ids("SELECT id FROM albums WHERE user_id=? ORDER BY create_time DESC, id DESC", {user}));
       }},
      {"GET", "v2/album/favor/list",
       [this](Call& c) {
         int64_t user = c.param("user") ? c.requiredId("user") : c.user();
         return albumsOf(c, ids("SELECT album_id FROM album_favors WHERE user_id=? ORDER BY create_time DESC,"
                                " album_id DESC",
                                {user}));
       }},
      {"GET", "v2/album/recommend/list",
       [this](Call& c) {
         c.required("type");
         return albumsOf(c, ids("SELECT a.id FROM albums a ORDER BY (SELECT COUNT(*) FROM album_posts ap WHERE"
                                " ap.album_id=a.id) DESC, a.id"));
       }},
      {"GET", "v2/album/get/info", [this](Call& c) { return info(c); }},
      {"GET", "v2/album/get/posts",
       [this](Call& c) {
         int64_t id = albumId(c);
         // The join hides deleted posts while their album_posts rows stay. Position decides the
         // order, and the post id settles equal positions.
         std::vector<std::string> keys =
             ids("SELECT ap.post_id FROM album_posts ap JOIN posts p ON p.id=ap.post_id AND"
                 " p.deleted=0 WHERE ap.album_id=? ORDER BY ap.position, ap.post_id",
                 {id});
         return Json::object({{"posts", page(c, keys, [&](const std::string& k) { return post(c, std::stoll(k)); })}});
       }},
      {"GET", "v2/album/faved",
       [this](Call& c) {
         return usersOf(c, ids("SELECT user_id FROM album_favors WHERE album_id=? ORDER BY create_time DESC, user_id",
                               {albumId(c)}));
       }},
      {"POST", "v2/album", [this](Call& c) { return create(c); }},
      {"POST", "v2/album/update/meta", [this](Call& c) { return updateMeta(c); }},
      {"POST", "v2/album/update/add", [this](Call& c) { return addOrRemovePost(c, true); }},
      {"POST", "v2/album/update/remove", [this](Call& c) { return addOrRemovePost(c, false); }},
      {"POST", "v1/album/delete", [this](Call& c) { return remove(c); }},
      {"POST", "v1/album/favor",
       [this](Call& c) {
         int64_t me = c.user();
         // Liking an album again is no error, and OR IGNORE keeps the time of the first like.
         Stmt s = db.prepare("INSERT OR IGNORE INTO album_favors(user_id, album_id, create_time) VALUES(?,?,?)");
         s.bind(1, me).bind(2, albumId(c)).bind(3, nowMillis()).step();
         return Json::object();
       }},
      {"POST", "v1/album/favor/delete",
       [this](Call& c) {
         int64_t me = c.user();
         // Taking back a like that was never given deletes nothing and still succeeds; only a
         // missing album is refused.
         Stmt s = db.prepare("DELETE FROM album_favors WHERE user_id=? AND album_id=?");
         s.bind(1, me).bind(2, albumId(c)).step();
         return Json::object();
       }},
      {"GET", "v2/search/album", [this](Call& c) { return search(c); }},
      {"POST", "v1/report/album", [this](Call& c) { return report(c, "album", "albums", "专辑不存在"); }},
      {"POST", "v2/album/update/content", [this](Call& c) { return reorder(c); }},
  };
}

Json AlbumArea::albumsOf(Call& c, const std::vector<std::string>& keys) {
  return Json::object({{"albums", page(c, keys, [&](const std::string& k) { return album(c, std::stoll(k), true); })}});
}

int64_t AlbumArea::albumId(Call& c) {
  int64_t id = c.requiredId("album");
  if (!albumExists(id)) raise(404, "专辑不存在");
  return id;
}

int64_t AlbumArea::ownAlbum(Call& c) {
  int64_t id = albumId(c);
  // albumId has run before, so a missing album answers 404 and someone else's 403.
  if (scalar("SELECT user_id FROM albums WHERE id=?", id) != c.user()) raise(403, "没有权限");
  return id;
}

Json AlbumArea::info(Call& c) {
  int64_t id = albumId(c);
  Json a = album(c, id, true);
  Json likers = Json::array();
  // Only the ten latest likers are put into the album; v2/album/faved serves the longer list.
  for (const auto& k :
       ids("SELECT user_id FROM album_favors WHERE album_id=? ORDER BY create_time DESC LIMIT 10", {id})) {
    likers.push(Json::object({{"user", person(c, std::stoll(k))}}));
  }
  a.set("list", std::move(likers));
  return Json::object({{"album", std::move(a)}});
}

Json AlbumArea::create(Call& c) {
  int64_t me = c.user();
  std::string title = c.required("title");
  // size() counts bytes: at three bytes for a common Chinese character, 200 leaves room for 66 of
  // them.
  if (title.size() > 200) raise(400, "标题太长了");
  Stmt s = db.prepare("INSERT INTO albums(user_id, title, summary, cover, create_time) VALUES(?,?,?,'',?)");
  s.bind(1, me).bind(2, title).bind(3, c.param("summary").value_or("")).bind(4, nowMillis()).step();
  // lastInsertId must be read before anything else is inserted through this connection, or it
  // would name another row.
  return Json::object({{"album", album(c, db.lastInsertId(), true)}});
}

Json AlbumArea::updateMeta(Call& c) {
  int64_t id = ownAlbum(c);
  // A summary that was not sent is bound as NULL, and COALESCE then keeps the old one; an empty
  // one that was sent clears it.
  Stmt s = db.prepare("UPDATE albums SET title=?, summary=COALESCE(?, summary) WHERE id=?");
  s.bind(1, c.required("title"));
  if (auto summary = c.param("summary"))
    s.bind(2, *summary);
  else
    s.bindNull(2);
  s.bind(3, id).step();
  return Json::object({{"album", album(c, id, true)}});
}

Json AlbumArea::addOrRemovePost(Call& c, bool add) {
  int64_t id = ownAlbum(c);
  int64_t postId = c.requiredId("post");
  // Only adding asks for an existing post, so one that has since gone can still be taken out of
  // the album.
  if (add && !postExists(postId)) raise(404, "作品不存在");
  // A new post goes to the end: after positions 0, 1, 2 it gets 3, and in an empty album 0 + 1 =
  // 1. Both statements use ?1 and ?2 alike, so the same binds serve either.
  Stmt s = db.prepare(add ? "INSERT OR IGNORE INTO album_posts(album_id, post_id, position) VALUES(?1,?2,"
                            " (SELECT COALESCE(MAX(position),0)+1 FROM album_posts WHERE album_id=?1))"
                          : "DELETE FROM album_posts WHERE album_id=?1 AND post_id=?2");
  s.bind(1, id).bind(2, postId).step();
  return Json::object({{"album", album(c, id, true)}});
}

Json AlbumArea::remove(Call& c) {
  int64_t id = ownAlbum(c);
  // Contents and likes go before the album's own row, so no step leaves them pointing to an album
  // already deleted.
  clearPosts(id);
  for (const char* sql : {"DELETE FROM album_favors WHERE album_id=?", "DELETE FROM albums WHERE id=?"}) {
    Stmt s = db.prepare(sql);
    s.bind(1, id).step();
  }
  return Json::object();
}

void AlbumArea::clearPosts(int64_t album) {
  Stmt clear = db.prepare("DELETE FROM album_posts WHERE album_id=?");
  clear.bind(1, album).step();
}

Json AlbumArea::search(Call& c) {
  c.user();
  std::string keyword = c.required("keyword");
  // For a keyword of blanks alone the search gives npos, and erasing from 0 empties the text.
  keyword.erase(0, keyword.find_first_not_of(" \t\r\n"));
  // For an empty text npos + 1 wraps to 0, so this erases nothing and the check below refuses the
  // keyword. Otherwise "ab  " is cut after the b.
  keyword.erase(keyword.find_last_not_of(" \t\r\n") + 1);
  if (keyword.empty()) raise(400, "缺少参数 keyword");
  if (keyword.size() > 200) raise(400, "参数 keyword 太长了");
  // instr looks for the keyword as it is written: % and _ are no wildcards, and letter case
  // matters. The owner's name counts as a match too.
  Stmt s = db.prepare(
      "SELECT a.id FROM albums a JOIN users u ON u.id=a.user_id WHERE instr(a.title, ?1) > 0 OR"
      " instr(a.summary, ?1) > 0 OR instr(u.name, ?1) > 0 ORDER BY a.create_time DESC, a.id DESC");
  s.bind(1, keyword);
  std::vector<std::string> keys;
  while (s.step()) keys.push_back(std::to_string(s.integer(0)));
  Json out = albumsOf(c, keys);
  // The number of matches altogether, not of the albums on this page.
  out.set("totalHits", static_cast<int64_t>(keys.size()));
  return out;
}

Json AlbumArea::reorder(Call& c) {
  c.user();
  int64_t id = ownAlbum(c);
  // Every post is checked before the album changes.
  std::vector<int64_t> posts;
  // A request without any post passes the loop and leaves the album empty.
  for (const auto& text : c.params("post")) {
    if (!isIdText(text)) raise(400, "参数 post 不正确");
    int64_t post = std::stoll(text);
    if (!postExists(post)) raise(404, "作品不存在");
    // A repeated post keeps its first place: 5, 7, 5 becomes 5, 7. The limit below counts what is
    // left.
    if (std::find(posts.begin(), posts.end(), post) == posts.end()) posts.push_back(post);
  }
  if (posts.size() > 1000) raise(400, "作品太多了");
  // The old contents go only now, after the last check that can refuse the request.
  clearPosts(id);
  Stmt add = db.prepare("INSERT INTO album_posts(album_id, post_id, position) VALUES(?,?,?)");
  for (size_t i = 0; i < posts.size(); ++i) {
    // The statement is prepared once and used for each post; SQLite takes new values only after a
    // reset.
    add.reset();
    // Positions start at 0 here, while addOrRemovePost starts an empty album at 1; only their
    // order matters to the listing.
    add.bind(1, id).bind(2, posts[i]).bind(3, static_cast<int64_t>(i)).step();
  }
  return Json::object({{"album", album(c, id, true)}});
}

std::unique_ptr<Area> albumRoutes(Db& db, const Options& options) { return std::make_unique<AlbumArea>(db, options); }

}  // namespace devserver
