// The API's posts: a post, its likes, comments, plays and footprints, the
// uploads and publishing, the voice effects and the compose screens' lists.
#include <cmath>
#include <unordered_map>

#include "tools/devserver/Service.h"

namespace devserver {

namespace {

// The longest channel name a person can type (the channel picker's limit).
constexpr size_t kMaxChannelNameCharacters = 20;

}  // namespace

// Answers the requests about posts. routes() ties a method and path to a handler; the handler
// reads its input from the Call, works on the database and returns a Json, or leaves through
// raise() with a status and a message. The class declares no fields of its own, so what one
// request leaves for the next lies in the database and the stored files. The longest path runs
// over several requests: an upload gives an id, voiceEffect() can turn a recording into another
// id, and publish() takes the ids.
class PostArea final : public Area {
 public:
  using Area::Area;
  std::vector<Route> routes() override;

 private:
  Json postInfo(Call& c);
  Json like(Call& c);
  Json unlike(Call& c);
  Json deletePost(Call& c);
  Json comments(Call& c);
  Json addComment(Call& c);
  Json deleteComment(Call& c);
  Json countPlay(Call& c);
  Json addFootprints(Call& c);
  Json publish(Call& c);
  Json voiceEffect(Call& c);
  Json updateTags(Call& c);
  Json selectedMusic(Call& c);
};

// The handlers capture this, so the area has to live as long as the routes it hands out.
std::vector<Route> PostArea::routes() {
  // Serves both the read and the unread path. The results of user() and required() are dropped, as
  // the calls are here for their checks; the answer is 0 and no reading state is kept.
  auto unreadCount = [](Call& c) {
    c.user();
    c.required("posts");
    return Json(0);
  };
  return {
      {"GET", "v2/post", [this](Call& c) { return postInfo(c); }},
      {"POST", "v1/favor", [this](Call& c) { return like(c); }},
      {"POST", "v1/favor/delete", [this](Call& c) { return unlike(c); }},
      {"POST", "v1/post/delete", [this](Call& c) { return deletePost(c); }},
      {"GET", "v2/comments", [this](Call& c) { return comments(c); }},
      {"POST", "v1/comments", [this](Call& c) { return addComment(c); }, Access::Own},
      {"POST", "v1/comments/delete", [this](Call& c) { return deleteComment(c); }},
      {"POST", "v1/post/read", unreadCount},
      {"POST", "v1/post/unread", unreadCount},
      {"POST", "v1/post/count", [this](Call& c) { return countPlay(c); }},
      {"POST", "v1/post/footprint", [this](Call& c) { return addFootprints(c); }},
      {"GET", "v2/post/footprint",
       [this](Call& c) {
         // user_id settles equal times, so visitors of the same millisecond keep one order from
         // call to call.
         return usersOf(c, ids("SELECT user_id FROM footprints WHERE post_id=? ORDER BY create_time DESC, user_id",
                               {c.requiredId("post")}));
       }},
      {"GET", "v2/favor/list",
       [this](Call& c) {
         return usersOf(c, ids("SELECT user_id FROM likes WHERE post_id=? ORDER BY create_time DESC, user_id",
                               {c.requiredId("post")}));
       }},
      // Uploads and publishing (both request families).
      {"POST", "v1/upload/image", [this](Call& c) { return Json(upload(c, "image")); }, Access::Own},
      {"POST", "v1/upload/audio",
       [this](Call& c) {
         // Asked for before upload(), so a request that fails here stores no sound.
         c.user();
         return Json(upload(c, "audio"));
       },
       Access::Own},
      {"POST", "v1/upload/haudio",
       [this](Call& c) {
         c.user();
         return Json(upload(c, "audio"));
       },
       Access::Own},
      {"POST", "v1/post", [this](Call& c) { return publish(c); }, Access::Own},
      {"POST", "v1/audio/filter", [this](Call& c) { return voiceEffect(c); }, Access::Own},
      {"GET", "v2/post/music/selected", [this](Call& c) { return selectedMusic(c); }},
      {"GET", "v2/act/watermarkad",
       [](Call&) {
         // A fixed answer: the keys are present with empty lists and zeros, and the database is
         // not read.
         return Json::object({{"watermarks", emptyList()}, {"soundFilters", emptyList()}, {"distance", 0}, {"ttl", 0}});
       }},
      {"GET", "v2/weather",
       [](Call&) {
         return Json::object({{"tpls", emptyList()}, {"city", "杭州"}, {"distance", 0}, {"ttl", 0}});
       }},
      {"POST", "v1/post/tag/update", [this](Call& c) { return updateTags(c); }},
  };
}

// A post that post() gives as null becomes a 404. giftCount counts rows of gift_sends, so two
// sends to the post count as 2 even if they come from one person.
Json PostArea::postInfo(Call& c) {
  int64_t id = c.requiredId("post");
  Json p = post(c, id);
  if (p.isNull()) raise(404, "作品不存在");
  return Json::object(
      {{"post", std::move(p)}, {"giftCount", scalar("SELECT COUNT(*) FROM gift_sends WHERE post_id=?", id)}});
}

// OR IGNORE skips a row that would break a uniqueness rule of the table instead of failing; a like
// skipped that way leaves the stored time as it was and gets the same answer.
Json PostArea::like(Call& c) {
  int64_t me = c.user();
  int64_t id = c.requiredId("post");
  if (!postExists(id)) raise(404, "作品不存在");
  Stmt s = db.prepare("INSERT OR IGNORE INTO likes(user_id, post_id, create_time) VALUES(?,?,?)");
  s.bind(1, me).bind(2, id).bind(3, nowMillis()).step();
  return Json(std::to_string(id));
}

// Whether the post exists is not asked: removing a like that is not there changes no row and gives
// the same answer, so a like can also be taken back from a deleted post.
Json PostArea::unlike(Call& c) {
  int64_t me = c.user();
  int64_t id = c.requiredId("post");
  Stmt s = db.prepare("DELETE FROM likes WHERE user_id=? AND post_id=?");
  s.bind(1, me).bind(2, id).step();
  return Json(std::to_string(id));
}

// Marks the row instead of removing it, so comments, likes and tags stay in their tables. With
// deleted=1 the post no longer lists its sound in selectedMusic(), nor does it vouch for that
// sound in publish().
Json PostArea::deletePost(Call& c) {
  auto [me, id] = ownPost(c);
  (void)me;
  Stmt s = db.prepare("UPDATE posts SET deleted=1 WHERE id=?");
  s.bind(1, id).step();
  return Json(std::to_string(id));
}

Json PostArea::comments(Call& c) {
  int64_t id = c.requiredId("post");
  if (!postExists(id)) raise(404, "作品不存在");
  // The later id goes first among comments of the same millisecond, which keeps the order fixed
  // from one page to the next.
  std::vector<std::string> keys =
      ids("SELECT id FROM comments WHERE post_id=? AND deleted=0 ORDER BY create_time DESC, id DESC", {id});
  return Json::object({{"cmts", page(c, keys, [&](const std::string& k) { return comment(c, std::stoll(k)); })}});
}

// The slow work on the sound file comes first, with no transaction open; then one write
// transaction stores the upload's record and the comment together. keep() on the voice follows the
// commit, so an error on the way leaves neither a comment nor a kept file.
Json PostArea::addComment(Call& c) {
  int64_t me = c.user();
  int64_t id = c.requiredId("post");
  {
    // Refuses an unknown post before the upload is stored and encoded. The block ends the read
    // transaction here, so the database is not held during that work; the answer can be out of
    // date by then, hence the second check under the write transaction.
    Transaction look(db, Transaction::Kind::Read);
    if (!postExists(id)) raise(404, "作品不存在");
  }
  std::string type = c.param("type").value_or("text");
  // A voice is stored and measured before the database is written.
  std::optional<StoredFile> voice;
  int64_t seconds = 0;
  std::string text;
  if (type == "audio") {
    voice.emplace(storeUpload(c, "audio"));
    // Measured on the sound as sent; the MP3 made from it below is not measured again.
    seconds = soundSeconds(voice->path);
    // The phone records its own encoding (AAC in a CAF); a comment is heard as
    // MP3, as every voice of the service, under the same key.
    if (!isMp3(voice->path)) {
      // The encoder reads one file while it writes the other, so the MP3 first gets a path of its
      // own beside the source.
      StoredFile heard(voice->id, "audio", "audio/mpeg", voice->path.string() + ".mp3");
      if (!encodeMp3(voice->path, heard.path)) raise(400, "声音无法读取");
      std::error_code ec;
      // Puts the MP3 in the source's place, so the id stays valid. With an error_code the call
      // reports failure instead of throwing, and the request ends with a 500 of its own.
      std::filesystem::rename(heard.path, voice->path, ec);
      if (ec) raise(500, "文件保存失败");
      // The renamed file now belongs to voice, whose own keep() comes after the commit. The type
      // has to follow too, or the record would still name the phone's encoding.
      heard.keep();
      voice->mime = heard.mime;
    }
  } else if (type == "text") {
    text = c.required("content");
    // size() counts bytes, not characters: at three UTF-8 bytes each, 666 Chinese characters fit.
    if (text.size() > 2000) raise(400, "评论太长了");
  } else {
    raise(400, "参数 type 不正确");
  }
  Transaction transaction(db, Transaction::Kind::Write);
  if (!postExists(id)) raise(404, "作品不存在");
  Stmt s = db.prepare(
      "INSERT INTO comments(post_id, user_id, type, text, audio, audio_length, create_time) VALUES(?,?,?,?,?,?,?)");
  // Parameters 1, 2 and 7 are common to both kinds, 3 to 6 depend on the kind: a voice has a null
  // text, a text has a null audio and length 0.
  s.bind(1, id).bind(2, me).bind(7, nowMillis());
  if (voice) {
    recordUpload(c, *voice, true);
    s.bind(3, "audio").bindNull(4).bind(5, voice->id).bind(6, seconds);
  } else {
    s.bind(3, "text").bind(4, text).bindNull(5).bind(6, 0);
  }
  s.step();
  // Built before the commit, so an error in making the reply also keeps the comment from being
  // committed.
  Json reply = comment(c, db.lastInsertId());
  transaction.commit();
  if (voice) voice->keep();
  return reply;
}

// Two people may delete a comment: its writer (column 0) and the post's author (column 1). For a
// comment by user 5 on a post by user 9, both 5 and 9 pass and user 7 gets a 403. A comment
// already deleted counts as not found.
Json PostArea::deleteComment(Call& c) {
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
}

Json PostArea::countPlay(Call& c) {
  int64_t id = c.requiredId("post");
  if (!postExists(id)) raise(404, "作品不存在");
  // A play counts once an hour for each listener: the person signed in, else
  // the device ("Device-Id", sent without sign-in too), else the address.
  std::string listener;
  if (c.viewer) {
    // The prefixes keep the three kinds apart: user 12 becomes "user:12" and a device that calls
    // itself 12 becomes "device:12".
    listener = "user:" + std::to_string(*c.viewer);
  } else {
    std::string device = c.req.get_header_value("Device-Id");
    if (device.empty()) device = c.param("Device-Id").value_or("");
    // The cut bounds the stored key; device ids that agree in their first 100 bytes count as one
    // listener.
    listener = device.empty() ? "address:" + c.req.remote_addr : "device:" + device.substr(0, 100);
  }
  int64_t now = nowMillis();
  Stmt s = db.prepare("INSERT OR IGNORE INTO plays(post_id, viewer, hour, create_time) VALUES(?,?,?,?)");
  // The division gives the number of a fixed clock period, not the time since the last play. With
  // periods of 3,600,000 ms, plays at 7,199,999 and 7,200,000 fall into periods 1 and 2 and both
  // count.
  s.bind(1, id).bind(2, listener).bind(3, now / kPlayPeriodMillis).bind(4, now).step();
  // 0 changes means the row was there already and the play is not counted again. This has to be
  // asked right after the insert, before another statement changes the number.
  if (db.changes() > 0) {
    Stmt count = db.prepare("UPDATE posts SET played=played+1 WHERE id=?");
    count.bind(1, id).step();
  }
  return Json(scalar("SELECT played FROM posts WHERE id=?", id));
}

Json PostArea::addFootprints(Call& c) {
  int64_t me = c.user();
  Stmt s = db.prepare("INSERT OR REPLACE INTO footprints(user_id, post_id, create_time) VALUES(?,?,?)");
  std::vector<std::string> posts = c.params("posts");
  if (posts.empty()) raise(400, "缺少参数 posts");
  for (const auto& list : posts) {
    // One id, or several joined by commas.
    for (size_t pos = 0; pos <= list.size();) {
      // With no comma left, find() gives npos and min() turns it into the length, so the last id
      // is cut like the others. "12,15" gives end 2 and "12", then from position 3 end 5 and "15";
      // position 6 lies past the length and ends the loop.
      size_t end = std::min(list.find(',', pos), list.size());
      std::string id = list.substr(pos, end - pos);
      if (isIdText(id)) {
        // SQLite takes new values for a statement that has run only after a reset.
        s.reset();
        s.bind(1, me).bind(2, std::stoll(id)).bind(3, nowMillis()).step();
      }
      pos = end + 1;
    }
  }
  return Json::object();
}

// Works in three stages: look the uploads up in a short read transaction, measure and encode the
// voice with none open, then write post, channels and media path in one transaction. Files are
// settled last, after the commit.
Json PostArea::publish(Call& c) {
  int64_t me = c.user();
  std::string image = c.required("image");
  std::string audio = c.required("audio");
  // Returns quietly for a known id and raises a 400 otherwise. An image has to be in uploads; a
  // sound may also be that of a post not deleted, which lets a choice from selectedMusic() be
  // published without a new upload.
  auto uploaded = [&](const std::string& id, const char* kind) {
    Stmt s = db.prepare("SELECT 1 FROM uploads WHERE id=? AND kind=?");
    s.bind(1, id).bind(2, kind);
    if (s.step()) return;
    // A recommended sound (selectedMusic) is sent by its id: the sound of a post.
    if (std::string(kind) == "audio") {
      Stmt listed = db.prepare("SELECT 1 FROM posts WHERE audio=? AND deleted=0");
      listed.bind(1, id);
      if (listed.step()) return;
    }
    raise(400, std::string("上传的") + (std::string(kind) == "image" ? "图片" : "声音") + "不存在");
  };
  // The voice is measured before the database is written.
  std::optional<MediaFile> voice;
  {
    Transaction look(db, Transaction::Kind::Read);
    uploaded(image, "image");
    uploaded(audio, "audio");
    voice = mediaFile(audio);
  }
  // Without a media file the length is 0 and the encoding below is skipped.
  int64_t seconds = voice ? soundSeconds(voice->path) : 0;
  // The phone sends its own encoding (AAC); a post is heard as MP3, as every voice of the service.
  std::optional<StoredFile> heard;
  if (voice && !isMp3(voice->path)) {
    heard.emplace(audio, "audio", "audio/mpeg", voice->path.string() + ".mp3");
    if (!encodeMp3(voice->path, heard->path)) raise(400, "声音无法读取");
  }
  Transaction transaction(db, Transaction::Kind::Write);
  // Asked again because an upload or a listed post can go away while the voice is being encoded.
  uploaded(image, "image");
  uploaded(audio, "audio");
  useUpload(image);
  useUpload(audio);
  // attachMessage goes before caption when both are sent; with neither, the caption is empty text.
  std::string caption = c.param("attachMessage").value_or(c.param("caption").value_or(""));
  if (caption.size() > 4000) raise(400, "描述太长了");
  std::string title = c.param("title").value_or("");
  if (title.size() > 400) raise(400, "标题太长了");
  int64_t created = nowMillis();
  Stmt s = db.prepare(
      "INSERT INTO posts(user_id, caption, image, audio, audio_length, create_time, latitude, longitude, poi, title)"
      " VALUES(?,?,?,?,?,?,?,?,?,?)");
  s.bind(1, me).bind(2, caption).bind(3, image).bind(4, audio).bind(5, seconds).bind(6, created);
  // An empty title is stored as NULL, so a title left out and one left blank look the same.
  if (title.empty())
    s.bindNull(10);
  else
    s.bind(10, title);
  auto lat = c.param("latitude"), lon = c.param("longitude");
  // std::stod throws invalid_argument or out_of_range, both logic_errors, so a bad number becomes
  // a 400. With one coordinate missing, the post is stored without a place.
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
  // Read before the channels are added, since their inserts can change the last insert id.
  int64_t id = db.lastInsertId();
  // A channel named that the service does not have yet is made, with the
  // post's photo for its cover: the send screen lets a person add a channel
  // by typing its name.
  Stmt made = db.prepare("INSERT OR IGNORE INTO tags(name, description, cover) VALUES(?, '', ?)");
  // Finds the channel's id by name, so it serves a channel just made and one that was there
  // before.
  Stmt t = db.prepare("INSERT OR IGNORE INTO post_tags(post_id, tag_id) SELECT ?, id FROM tags WHERE name=?");
  for (const auto& tag : c.params("tag")) {
    // The limit is in characters, so 20 Chinese characters pass though they take 60 bytes. A bad
    // name ends the request before the commit, and the post is not made either.
    if (!isUtf8Text(tag) || tag.empty() || characters(tag) > kMaxChannelNameCharacters ||
        tag.find_first_of("\r\n") != std::string::npos)
      raise(400, "频道名称不正确");
    made.reset();
    made.bind(1, tag).bind(2, image).step();
    t.reset();
    t.bind(1, id).bind(2, tag).step();
  }
  if (heard) {
    // The key stays and the path changes, so other posts with this sound get the MP3 too. The path
    // is stored relative to the data directory.
    Stmt m = db.prepare("UPDATE media SET path=?, mime=? WHERE key=?");
    m.bind(1, heard->path.lexically_relative(options.dataDir).string()).bind(2, heard->mime).bind(3, audio).step();
  }
  Json reply = post(c, id);
  transaction.commit();
  if (heard) {
    // The old file goes after the commit, because until then the committed media row still names
    // it. A failed removal is ignored: the post is already stored.
    heard->keep();
    std::error_code ec;
    std::filesystem::remove(voice->path, ec);
  }
  return reply;
}

// Stores the recording as sent, then an altered MP3 under a new id. Each is recorded in its own
// transaction, so the recording stays when the effect is unknown or fails.
Json PostArea::voiceEffect(Call& c) {
  c.user();
  std::string type = c.required("audioType");
  if (!isIdText(type, 3)) raise(400, "参数 audioType 不正确");
  StoredFile source = storeUpload(c, "audio");
  {
    Transaction transaction(db, Transaction::Kind::Write);
    recordUpload(c, source);
    transaction.commit();
    source.keep();
  }
  // The kinds the service knows: 1 as recorded, 2 a higher voice, 3 an echo, 4 a slower voice.
  static const std::map<int, std::string> kFilters = {
      {1, "anull"}, {2, "asetrate=44100*1.25,aresample=44100"}, {3, "aecho=0.8:0.7:60:0.4"}, {4, "atempo=0.85"}};
  auto filter = kFilters.find(std::stoi(type));
  if (filter == kFilters.end()) raise(400, "不支持的声音效果");
  std::string id = "audio_" + randomHex(8);
  StoredFile result(id, "audio", "audio/mpeg", options.dataDir / "uploads" / id);
  // A failed encoding is answered with success false, not an error status, and leaves before the
  // result is recorded or kept.
  if (!encodeMp3(source.path, result.path, filter->second)) {
    return Json::object({{"success", false}});
  }
  // Measured on the result, since effects change the length: with atempo=0.85 a recording of 10 s
  // lasts about 11.8 s.
  int64_t seconds = soundSeconds(result.path);
  Transaction transaction(db, Transaction::Kind::Write);
  recordUpload(c, result);
  transaction.commit();
  result.keep();
  // The length goes out in milliseconds but in whole seconds: 7 becomes 7000.
  return Json::object({{"success", true},
                       {"audioId", id},
                       {"audioUrl", c.origin + "/audio/" + id + ".mp3"},
                       {"audioLength", seconds * 1000}});
}

// Additions run before removals, so a tag named in both lists ends up removed. Tags in neither
// list stay as they are.
Json PostArea::updateTags(Call& c) {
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
}

// The caller owns the area and has to keep it while its routes are in use.
std::unique_ptr<Area> postRoutes(Db& db, const Options& options) { return std::make_unique<PostArea>(db, options); }

// The music recommended for posts: the sounds of the posts, most played first,
// each named by its post's caption and sung by its author; pages by cursor.
Json PostArea::selectedMusic(Call& c) {
  // keys holds the order and music the entries, as an unordered_map has no order of its own.
  std::vector<std::string> keys;
  std::unordered_map<std::string, Json> music;
  Stmt s = db.prepare(
      "SELECT p.audio, p.audio_length, p.caption, u.name FROM posts p JOIN users u ON u.id=p.user_id"
      " WHERE p.deleted=0 AND p.audio IS NOT NULL ORDER BY p.played DESC, p.id");
  while (s.step()) {
    const std::string key = s.text(0);
    // Posts can share a sound. Rows come most played first, so the first one names it: of two
    // posts with 40 and 9 plays, the caption and author of the first are shown.
    if (music.count(key)) continue;
    keys.push_back(key);
    // The client takes a chosen sound's id from its audio item: the id a post sends as its "audio".
    Json audio = audioOf(c, key, s.integer(1));
    audio.set("id", key);
    music[key] = Json::object({{"id", key}, {"name", s.text(2)}, {"artist", s.text(3)}, {"audio", std::move(audio)}});
  }
  return Json::object({{"musics", page(c, keys, [&](const std::string& key) { return music[key]; })}});
}

}  // namespace devserver
