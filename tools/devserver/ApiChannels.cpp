// The API's tags and channels: tag lists and search, subscriptions, a channel's
// page, hot list and listeners, its editors and their moderation, and the
// channel check-ins with their scores and rankings.
#include "tools/devserver/Service.h"

namespace devserver {

// Turns tag and channel requests into database reads and writes; the class adds no fields of its
// own, so what handlers share lives in the tables. routes() ties each path to a lambda, and the
// list handlers collect ids as text in the wanted order, then give them to page with a function
// that builds one entry. Subscription rows carry a pin and a seen time: tagPage moves the seen
// time forward, and unreadInTag counts what came after it. beat writes the rows that listeners and
// tagPage count over five minutes. moderate, once isEditor agrees, writes the marks by which
// hotList sorts and filters.
class ChannelArea final : public Area {
 public:
  using Area::Area;
  std::vector<Route> routes() override;

 private:
  // ---- Check-ins ----
  Json trackOf(Call& c, int64_t tag, int64_t user);
  Json track(Call& c);
  Json trackRanking(Call& c);
  Json trackTags(Call& c);

  // ---- Tags ----
  int64_t unreadInTag(int64_t user, int64_t tag);
  int64_t latestTagPost(int64_t tag);
  // An entry of a tag list: the name, its picture, its newest post and counters.
  Json tagEntry(Call& c, int64_t id);
  Json tagsPage(Call& c, const char* keyword, const std::vector<std::string>& keys);
  Json searchTags(Call& c, bool suggest);
  Json generalFind(Call& c);
  Json tagPage(Call& c);
  Json subscribe(Call& c);
  Json unsubscribe(Call& c);
  Json pin(Call& c, bool top);

  // ---- Channels ----
  static const std::string& byActivity();
  // A channel entry: the tag, its counters and its newest posts.
  Json channelEntry(Call& c, int64_t id);
  Json channelsPage(Call& c, const char* keyword, const std::vector<std::string>& keys);
  Json recommendedChannels(Call& c);
  Json hotList(Call& c);
  Json listeners(Call& c);
  Json beat(Call& c);
  Json banners(Call& c);
  Json menuChannel(Call& c, int64_t id);
  static Json subChannels(int64_t id);
  Json menu(Call& c);

  // ---- Editors ----
  Json applyAsEditor(Call& c);
  Json editorInfo(Call& c);
  // Moderation of a post inside a tag, by the tag's editors.
  Json moderate(Call& c, const char* mark, bool set);
  bool isEditor(int64_t tag, int64_t user);
};

std::vector<Route> ChannelArea::routes() {
  // The lambdas capture this, so the area has to outlive the routes it hands out.
  return {
      {"POST", "v2/track", [this](Call& c) { return track(c); }},
      {"GET", "v2/track/score", [this](Call& c) { return trackOf(c, tagId(c), c.user()); }},
      {"GET", "v2/track/rank", [this](Call& c) { return trackRanking(c); }},
      {"GET", "v2/track/info", [this](Call& c) { return trackTags(c); }},
      {"GET", "v2/tag/recommend",
       [this](Call& c) {
         // Tags with the most subscribers come first, then those with the most posts. The id
         // settles ties, so the order stays the same from one page request to the next.
         return tagsPage(c, "recommends",
                         ids("SELECT t.id FROM tags t ORDER BY (SELECT COUNT(*) FROM tag_subscriptions s WHERE"
                             " s.tag_id=t.id) DESC, (SELECT COUNT(*) FROM post_tags pt WHERE pt.tag_id=t.id) DESC,"
                             " t.id"));
       }},
      {"GET", "v2/search/tag", [this](Call& c) { return searchTags(c, false); }},
      {"GET", "v2/search/tag/suggest", [this](Call& c) { return searchTags(c, true); }},
      {"GET", "v2/tag/recommend/general/find", [this](Call& c) { return generalFind(c); }},
      {"GET", "v2/tag/subscribe/new",
       [this](Call& c) {
         int64_t me = c.user();
         // Pinned tags lead, then the latest subscription. pin changes only the top column, so an
         // unpinned tag falls back to its place by subscription time.
         std::vector<std::string> keys = ids(
             "SELECT tag_id FROM tag_subscriptions WHERE user_id=? ORDER BY top DESC, create_time DESC, tag_id", {me});
         return Json::object(
             {{"subscribeTags", page(c, keys, [&](const std::string& k) { return tagEntry(c, std::stoll(k)); })}});
       }},
      {"GET", "v2/tag/hot1", [this](Call& c) { return channelsPage(c, "tags", ids(byActivity())); }},
      {"GET", "v2/tag/hot/recommendTag", [this](Call& c) { return recommendedChannels(c); }},
      // Opening a channel reads its new posts.
      {"GET", "v2/tag/info", [this](Call& c) { return tagPage(c); }, Access::Write},
      {"GET", "v2/tag/subscribeCount",
       [this](Call& c) {
         return Json::object({{"subscribeCount", tagSubscribers(tagId(c))}});
       }},
      {"POST", "v1/tag/subscribe", [this](Call& c) { return subscribe(c); }},
      {"POST", "v1/tag/subscribe/enhance", [this](Call& c) { return subscribe(c); }},
      {"POST", "v1/tag/unsubscribe", [this](Call& c) { return unsubscribe(c); }},
      {"POST", "v1/tag/subscribe/top", [this](Call& c) { return pin(c, true); }},
      {"POST", "v1/tag/subscribe/untop", [this](Call& c) { return pin(c, false); }},
      {"GET", "v2/channel/hotlist", [this](Call& c) { return hotList(c); }},
      {"GET", "v2/channelol/list", [this](Call& c) { return listeners(c); }},
      {"POST", "v2/channelol/beat", [this](Call& c) { return beat(c); }},
      {"POST", "v2/editor/apply", [this](Call& c) { return applyAsEditor(c); }},
      {"GET", "v2/editor/info_v2", [this](Call& c) { return editorInfo(c); }},
      {"GET", "v2/editor/info", [this](Call& c) { return editorInfo(c); }},
      {"POST", "v2/tag/user/post/top", [this](Call& c) { return moderate(c, "top", true); }},
      {"POST", "v2/tag/user/post/untop", [this](Call& c) { return moderate(c, "top", false); }},
      {"POST", "v2/tag/user/post/hot", [this](Call& c) { return moderate(c, "hot", true); }},
      {"POST", "v2/tag/user/post/unhot", [this](Call& c) { return moderate(c, "hot", false); }},
      {"POST", "v2/tag/user/post/block", [this](Call& c) { return moderate(c, "block", true); }},
      {"GET", "v2/tag/recommend/general/banners", [this](Call& c) { return banners(c); }},
      {"GET", "v2/channel/top2", [this](Call& c) { return menu(c); }},
      {"GET", "v2/channel",
       [this](Call& c) {
         int64_t id = c.requiredId("channel");
         Json channel = menuChannel(c, id);
         // menuChannel answers an unknown id with a null value rather than an error, so the 404
         // has to be raised here before the value is wrapped.
         if (channel.isNull()) raise(404, "频道不存在");
         return Json::object({{"channel", std::move(channel)},
                              {"subChannels", Json::object({{"list", subChannels(id)}, {"hasMore", false}})}});
       }},
  };
}

// ---- Check-ins ----

Json ChannelArea::trackOf(Call& c, int64_t tag, int64_t user) {
  // Days are whole UTC days since 1970, the same division that track uses when it stores one. Both
  // must stay alike or streaks break.
  int64_t today = nowMillis() / 86400000;
  // Newest day first: the streak is counted backwards from the present in one pass.
  Stmt s = db.prepare("SELECT day FROM checkins WHERE tag_id=? AND user_id=? ORDER BY day DESC");
  s.bind(1, tag).bind(2, user);
  // expected is the day the next row must have to continue the streak; -1 means that no row has
  // been accepted yet.
  int64_t tracks = 0, streak = 0, expected = -1;
  bool counting = true;
  while (s.step()) {
    int64_t day = s.integer(0);
    ++tracks;
    // The newest check-in may be today's or yesterday's, so a streak is not lost before the person
    // has checked in today. With today = 100 and days 99, 98, 96: 99 starts the streak, 98 matches
    // expected, 96 differs from 97, which gives a streak of 2 out of 3 check-ins and a score of
    // 30.
    if (counting && (expected < 0 ? day >= today - 1 : day == expected)) {
      ++streak;
      expected = day - 1;
    } else {
      // The first gap ends the streak for good. The loop still runs on, because tracks counts the
      // older days too.
      counting = false;
    }
  }
  // The score is worked out as 10 for each check-in and not read from the score column, so it
  // agrees with the stored 10 only while both numbers are changed together.
  return Json::object(
      {{"user", person(c, user)}, {"tracks", tracks}, {"continue", streak}, {"allow", 1}, {"score", tracks * 10}});
}

Json ChannelArea::track(Call& c) {
  int64_t me = c.user();
  int64_t tag = tagId(c);
  int64_t today = nowMillis() / 86400000;
  // A second check-in on the same day is meant to hit the existing row and be ignored, which
  // leaves the first one's time in place.
  Stmt s = db.prepare("INSERT OR IGNORE INTO checkins(tag_id, user_id, day, create_time, score) VALUES(?,?,?,?,10)");
  s.bind(1, tag).bind(2, me).bind(3, today).bind(4, nowMillis()).step();
  // changes() speaks of the latest write, so it must be read before another statement writes. Zero
  // means the row was there already, and the answer becomes "tracked" with nothing added.
  bool added = db.changes() > 0;
  return Json::object({{"type", added ? "success" : "tracked"},
                       {"scoreAdd", added ? 10 : 0},
                       {"rankAdd", 0},
                       {"nextTrackTime", "明天"}});
}

Json ChannelArea::trackRanking(Call& c) {
  int64_t tag = tagId(c);
  // Ranks go by the number of check-ins, not by streak. Since the score is ten times that number,
  // the order by score is the same; equal counts fall back to the user id.
  std::vector<std::string> keys =
      ids("SELECT user_id FROM checkins WHERE tag_id=? GROUP BY user_id ORDER BY COUNT(*) DESC, user_id", {tag});
  // trackOf is run for an entry when it is built and reads that person's days again, so the
  // figures match those of the score path.
  return Json::object({{"ranks", page(c, keys, [&](const std::string& k) { return trackOf(c, tag, std::stoll(k)); })}});
}

Json ChannelArea::trackTags(Call& c) {
  Json tags = Json::array();
  Stmt s = db.prepare("SELECT id, name FROM tags ORDER BY id");
  while (s.step()) tags.push(Json::object({{"id", std::to_string(s.integer(0))}, {"tag", s.text(1)}}));
  return Json::object({{"tags", std::move(tags)}});
}

// ---- Tags ----

int64_t ChannelArea::unreadInTag(int64_t user, int64_t tag) {
  // The join with the subscription supplies seen_time and also makes the count 0 for someone who
  // is not subscribed. The person's own posts never count as unread.
  Stmt s = db.prepare(
      "SELECT COUNT(*) FROM post_tags pt JOIN posts p ON p.id=pt.post_id AND p.deleted=0 JOIN"
      " tag_subscriptions ts ON ts.tag_id=pt.tag_id AND ts.user_id=? WHERE pt.tag_id=? AND"
      " p.create_time>ts.seen_time AND p.user_id<>?");
  // The user is bound twice: first for the subscription, last to leave out their own posts.
  s.bind(1, user).bind(2, tag).bind(3, user);
  return s.step() ? s.integer(0) : 0;
}

int64_t ChannelArea::latestTagPost(int64_t tag) {
  // Newest means the highest post id, not the latest create_time. COALESCE turns the NULL of a tag
  // without live posts into 0, which tagEntry and its like can test as "no post".
  return scalar(
      "SELECT COALESCE(MAX(p.id),0) FROM post_tags pt JOIN posts p ON p.id=pt.post_id AND p.deleted=0"
      " WHERE pt.tag_id=?",
      tag);
}

Json ChannelArea::tagEntry(Call& c, int64_t id) {
  std::optional<TagRow> row = tagRow(id);
  // An unknown tag gives a null value, not an error; the caller decides what that means.
  if (!row) return Json();
  // unreadCount is 0 for a visitor who is not signed in, as there is no subscription to compare
  // with.
  Json entry = Json::object({{"id", std::to_string(id)},
                             {"tag", row->name},
                             {"image", imageOf(c, row->cover)},
                             {"postCount", tagPostCount(id)},
                             {"subscribedCount", tagSubscribers(id)},
                             {"unreadCount", c.viewer ? unreadInTag(*c.viewer, id) : 0}});
  // The "post" field is left out altogether when the tag has no live post.
  if (int64_t latest = latestTagPost(id)) entry.set("post", post(c, latest));
  return entry;
}

Json ChannelArea::tagsPage(Call& c, const char* keyword, const std::vector<std::string>& keys) {
  // keyword is the name of the list field in the answer ("recommends" or "tags"), not a search
  // word.
  return Json::object({{keyword, page(c, keys, [&](const std::string& k) { return tagInfo(c, std::stoll(k)); })}});
}

Json ChannelArea::searchTags(Call& c, bool suggest) {
  std::string keyword = keywordOf(c, "keyword");
  std::vector<std::string> keys;
  if (suggest) {
    // Names that start with the keyword first.
    keys = matchingTags(keyword, true);
    // The second, wider search brings the prefix matches again, so those already listed are
    // skipped. If the first search gives 4, 9 and the second 2, 4, 9, the list is 4, 9, 2.
    for (const auto& k : matchingTags(keyword, false)) {
      if (std::find(keys.begin(), keys.end(), k) == keys.end()) keys.push_back(k);
    }
  } else {
    keys = matchingTags(keyword, false);
  }
  Json out = tagsPage(c, "tags", keys);
  // Counts the whole match list, so the number does not depend on the page asked for.
  out.set("totalHits", static_cast<int64_t>(keys.size()));
  return out;
}

Json ChannelArea::generalFind(Call& c) {
  std::vector<std::string> keys =
      ids("SELECT t.id FROM tags t ORDER BY (SELECT COUNT(*) FROM post_tags pt WHERE pt.tag_id=t.id) DESC, t.id");
  // The next page starts where "index" says, or after the cursor.
  std::optional<std::string> start;
  // isIdText has to pass before std::stoul, which would throw on text that is no number. The bound
  // keeps the lookup below inside keys.
  if (auto index = c.param("index"); index && isIdText(*index, 6) && std::stoul(*index) < keys.size()) {
    start = keys[std::stoul(*index)];
  }
  // start is handed to page as a key, not as a number, because page works on keys.
  Json list = page(
      c, keys, [&](const std::string& k) { return tagEntry(c, std::stoll(k)); }, start);
  // Works out again where this page began, since page returns only the list. The position is
  // needed for the "index" of the answer.
  size_t begin = 0;
  if (start) {
    // start is only set when "index" was present and valid, so the parameter can be read here
    // without another check.
    begin = std::stoul(*c.param("index"));
  } else if (auto cursor = c.param("cursor"); cursor && !cursor->empty()) {
    auto it = std::find(keys.begin(), keys.end(), *cursor);
    // The cursor names the last entry already seen, so the page began one after it. A cursor that
    // is not in the list counts as the end.
    begin = it == keys.end() ? keys.size() : static_cast<size_t>(it - keys.begin()) + 1;
  }
  // The position after this page, held to the list's length. With 25 tags and a count of 10, index
  // 10 gives 20, and index 20 gives 25 rather than 30.
  int64_t next = static_cast<int64_t>(std::min(keys.size(), begin + static_cast<size_t>(c.count())));
  return Json::object({{"recommends", std::move(list)}, {"index", next}});
}

Json ChannelArea::tagPage(Call& c) {
  int64_t id = tagId(c);
  Json out = Json::object({{"stag", tagInfo(c, id)}});
  // These stay false for a visitor who is not signed in, so the answer has the same fields for
  // everyone.
  bool subscribed = false, top = false, track = false;
  if (c.viewer) {
    Stmt s = db.prepare("SELECT top FROM tag_subscriptions WHERE user_id=? AND tag_id=?");
    s.bind(1, *c.viewer).bind(2, id);
    if (s.step()) {
      subscribed = true;
      top = s.integer(0) != 0;
    }
    // Today's day number is computed here and written into the SQL as digits; the two placeholders
    // take the tag and the viewer.
    track = scalar("SELECT COUNT(*) FROM checkins WHERE tag_id=? AND user_id=? AND day=" +
                       std::to_string(nowMillis() / 86400000),
                   id, *c.viewer) > 0;
    // Opening the channel reads its new posts.
    Stmt seen = db.prepare("UPDATE tag_subscriptions SET seen_time=? WHERE user_id=? AND tag_id=?");
    // Without a subscription the update matches no row and does nothing. With one, unreadInTag
    // starts again from this moment.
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
  out.set("subscribeCount", tagSubscribers(id));
  // Someone counts as online for five minutes (300000 ms) after their last beat. listeners uses
  // the same span, and the two have to change together to show the same number.
  out.set("online_count",
          scalar("SELECT COUNT(*) FROM channel_listeners WHERE tag_id=? AND beat_time>?", id, nowMillis() - 300000));
  out.set("editor", std::move(editors));
  return out;
}

Json ChannelArea::subscribe(Call& c) {
  int64_t me = c.user();
  // An existing subscription is ignored rather than replaced, so subscribing again keeps its pin,
  // its date and its seen time.
  Stmt s = db.prepare(
      "INSERT OR IGNORE INTO tag_subscriptions(user_id, tag_id, top, create_time, seen_time) VALUES(?,?,0,?,?)");
  for (int64_t tag : formTags(c, "tag", true)) {
    // One prepared statement serves the whole list and has to be reset before it takes new values.
    s.reset();
    // seen_time starts at the present, so posts from before the subscription do not show up as
    // unread.
    s.bind(1, me).bind(2, tag).bind(3, nowMillis()).bind(4, nowMillis()).step();
  }
  return Json::object();
}

Json ChannelArea::unsubscribe(Call& c) {
  int64_t me = c.user();
  // The pin and the seen time go with the row; subscribing again later starts afresh. A tag that
  // was not subscribed is passed over without an error.
  Stmt s = db.prepare("DELETE FROM tag_subscriptions WHERE user_id=? AND tag_id=?");
  for (int64_t tag : formTags(c, "tag", true)) {
    s.reset();
    s.bind(1, me).bind(2, tag).step();
  }
  return Json::object();
}

Json ChannelArea::pin(Call& c, bool top) {
  int64_t me = c.user();
  std::vector<int64_t> tags = formTags(c, "tag", true);
  Stmt s = db.prepare("UPDATE tag_subscriptions SET top=? WHERE user_id=? AND tag_id=?");
  for (int64_t tag : tags) {
    s.reset();
    s.bind(1, top ? 1 : 0).bind(2, me).bind(3, tag).step();
    // SQLite counts a matched row as changed even when the value stays the same, so pinning twice
    // is accepted. Zero means that there is no subscription to pin.
    if (db.changes() == 0) raise(400, "请先订阅该频道");
  }
  return Json::object();
}

// ---- Channels ----

const std::string& ChannelArea::byActivity() {
  // Tags by the likes on their live posts; one without likes counts 0 and is still listed. The
  // text ends without LIMIT because banners and menu append their own.
  static const std::string sql =
      "SELECT t.id FROM tags t ORDER BY (SELECT COUNT(*) FROM post_tags pt JOIN posts p ON p.id=pt.post_id AND"
      " p.deleted=0 JOIN likes l ON l.post_id=p.id WHERE pt.tag_id=t.id) DESC, t.id";
  return sql;
}

Json ChannelArea::channelEntry(Call& c, int64_t id) {
  Json tag = tagInfo(c, id);
  // Same agreement as in tagEntry: an unknown tag gives a null value.
  if (tag.isNull()) return Json();
  Json posts = Json::array();
  // At most three posts, newest first by id; a tag without live posts gets an empty list.
  for (const auto& k : ids("SELECT p.id FROM post_tags pt JOIN posts p ON p.id=pt.post_id AND p.deleted=0 WHERE"
                           " pt.tag_id=? ORDER BY p.id DESC LIMIT 3",
                           {id})) {
    posts.push(post(c, std::stoll(k)));
  }
  return Json::object({{"id", std::to_string(id)},
                       {"tag", std::move(tag)},
                       {"postCount", tagPostCount(id)},
                       {"unreadCount", c.viewer ? unreadInTag(*c.viewer, id) : 0},
                       {"posts", std::move(posts)},
                       {"gotoPage", gotoTag(tagName(id))}});
}

Json ChannelArea::channelsPage(Call& c, const char* keyword, const std::vector<std::string>& keys) {
  return Json::object({{keyword, page(c, keys, [&](const std::string& k) { return channelEntry(c, std::stoll(k)); })}});
}

Json ChannelArea::recommendedChannels(Call& c) {
  std::vector<std::string> keys = ids(byActivity());
  if (c.viewer) {
    std::vector<std::string> mine = ids("SELECT tag_id FROM tag_subscriptions WHERE user_id=?", {*c.viewer});
    // Drops what the viewer already subscribes to and keeps the order of the rest. Both lists come
    // from ids, so the ids compare as text.
    std::erase_if(keys, [&](const std::string& k) { return std::find(mine.begin(), mine.end(), k) != mine.end(); });
  }
  return channelsPage(c, "tags", keys);
}

Json ChannelArea::hotList(Call& c) {
  int64_t tag = tagId(c);
  // Posts the editors put on the hot list first, then by likes; blocked ones never.
  std::vector<std::string> keys =
      ids("SELECT p.id FROM post_tags pt JOIN posts p ON p.id=pt.post_id AND p.deleted=0 WHERE pt.tag_id=?1 AND p.id"
          " NOT IN (SELECT post_id FROM tag_post_marks WHERE tag_id=?1 AND mark='block') ORDER BY EXISTS(SELECT 1 FROM"
          " tag_post_marks m WHERE m.tag_id=?1 AND m.post_id=p.id AND m.mark='hot') DESC, (SELECT COUNT(*) FROM likes l"
          " WHERE l.post_id=p.id) DESC, p.id DESC",
          {tag});
  // The fallback to an empty TagRow keeps the picture lookup from reading a row that is not there.
  return Json::object({{"posts", page(c, keys, [&](const std::string& k) { return post(c, std::stoll(k)); })},
                       {"image", imageUrl(c, tagRow(tag).value_or(TagRow{}).cover)}});
}

Json ChannelArea::listeners(Call& c) {
  // Called for its check that someone is signed in; the id it returns is not needed.
  c.user();
  int64_t tag = tagId(c);
  // Rows are not removed when someone leaves; they drop out of the list once their last beat is
  // more than five minutes old.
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
  // online_count covers everyone listening, not just this page.
  return Json::object({{"online", std::move(online)}, {"online_count", static_cast<int64_t>(keys.size())}});
}

Json ChannelArea::beat(Call& c) {
  std::string name = c.required("channelname");
  Stmt t = db.prepare("SELECT id FROM tags WHERE name=?");
  t.bind(1, name);
  // The name is checked even for a visitor who is not signed in, so an unknown channel gives 404
  // to both.
  if (!t.step()) raise(404, "频道不存在");
  // Someone not signed in listens without being listed.
  if (c.viewer) {
    // REPLACE lets a repeated beat renew the time where a row for this person and tag exists
    // already.
    Stmt s = db.prepare("INSERT OR REPLACE INTO channel_listeners(tag_id, user_id, beat_time) VALUES(?,?,?)");
    s.bind(1, t.integer(0)).bind(2, *c.viewer).bind(3, nowMillis()).step();
  }
  return Json::object();
}

Json ChannelArea::banners(Call& c) {
  Json banners = Json::array();
  // The space before LIMIT matters: the text is joined straight onto the end of the shared query.
  for (const auto& k : ids(byActivity() + " LIMIT 3")) {
    TagRow row = tagRow(std::stoll(k)).value_or(TagRow{});
    // The prefix sets a banner's id apart from a tag's own: tag 7 becomes "banner_7".
    banners.push(
        Json::object({{"id", "banner_" + k}, {"image", imageOf(c, row.cover)}, {"gotoPage", gotoTag(row.name)}}));
  }
  return Json::object({{"banners", Json::object({{"list", std::move(banners)}, {"hasMore", false}})}});
}

Json ChannelArea::menuChannel(Call& c, int64_t id) {
  std::optional<TagRow> row = tagRow(id);
  if (!row) return Json();
  // The icon's address starts with c.origin, so it is built for each request and leads back to the
  // origin of that call.
  return Json::object({{"id", std::to_string(id)},
                       {"name", row->name},
                       {"icon", c.origin + "/img/" + row->cover + "/90x90.jpg"},
                       {"gotoPage", gotoTag(row->name)}});
}

Json ChannelArea::subChannels(int64_t id) {
  static const char* const kSubChannels[] = {"最新", "最热", "好友"};
  Json list = Json::array();
  for (size_t i = 0; i < std::size(kSubChannels); ++i) {
    // The id joins the channel and a position counted from 1, so channel 7 has "7_1", "7_2" and
    // "7_3". Moving a name in the array therefore changes its id.
    list.push(Json::object({{"id", std::to_string(id) + "_" + std::to_string(i + 1)}, {"name", kSubChannels[i]}}));
  }
  return list;
}

Json ChannelArea::menu(Call& c) {
  Json groups = Json::array();
  // Builds one group and appends it to groups. Channels and names are filled in the same loop, so
  // entry i of one belongs to entry i of the other.
  auto group = [&](const char* name, const std::vector<std::string>& keys) {
    Json channels = Json::array(), names = Json::array();
    for (const auto& k : keys) {
      channels.push(
          Json::object({{"channel", menuChannel(c, std::stoll(k))}, {"subChannels", subChannels(std::stoll(k))}}));
      names.push(tagName(std::stoll(k)));
    }
    groups.push(Json::object({{"name", name}, {"channels", std::move(channels)}, {"tags", std::move(names)}}));
  };
  // The four busiest channels appear here and once more in the full list below.
  group("热门频道", ids(byActivity() + " LIMIT 4"));
  group("全部频道", ids("SELECT id FROM tags ORDER BY id"));
  return Json::object({{"channels", Json::object({{"list", std::move(groups)}, {"hasMore", false}})}});
}

// ---- Editors ----

Json ChannelArea::applyAsEditor(Call& c) {
  int64_t me = c.user();
  int64_t tag = tagId(c);
  // Existing editors are turned away before anything is written.
  if (isEditor(tag, me)) raise(400, "你已经是编辑了");
  // Asking again while an application is kept is meant to leave the first one as it is. This only
  // records the wish: isEditor reads tag_editors, which is not touched here.
  Stmt s = db.prepare("INSERT OR IGNORE INTO editor_applications(tag_id, user_id, create_time) VALUES(?,?,?)");
  s.bind(1, tag).bind(2, me).bind(3, nowMillis()).step();
  return Json::object();
}

Json ChannelArea::editorInfo(Call& c) {
  int64_t me = c.user();
  Json list = Json::array();
  Stmt s = db.prepare(
      "SELECT t.id, t.name FROM tag_editors e JOIN tags t ON t.id=e.tag_id WHERE e.user_id=? ORDER"
      " BY t.id");
  s.bind(1, me);
  while (s.step()) {
    // An editor may add words to a post they recommend.
    list.push(Json::object(
        {{"id", std::to_string(s.integer(0))}, {"name", s.text(1)}, {"tag", s.text(1)}, {"summaryAllowed", true}}));
  }
  return Json::object({{"tags", Json::object({{"list", std::move(list)}, {"hasMore", false}})}});
}

Json ChannelArea::moderate(Call& c, const char* mark, bool set) {
  int64_t me = c.user();
  int64_t tag = tagId(c);
  int64_t id = c.requiredId("post");
  // The checks run in a fixed order: an unknown post gives 404 before the rights are looked at,
  // and both come before any write.
  if (!postExists(id)) raise(404, "作品不存在");
  if (!isEditor(tag, me)) raise(403, "没有权限");
  // Only setting a mark needs the post to be in the tag. Removing one works after the post has
  // left it too, so old marks can still be cleared.
  if (set && scalar("SELECT COUNT(*) FROM post_tags WHERE tag_id=? AND post_id=?", tag, id) == 0) {
    raise(404, "作品不在该频道");
  }
  if (set) {
    Stmt s = db.prepare(
        "INSERT OR REPLACE INTO tag_post_marks(tag_id, post_id, mark, user_id, summary, create_time)"
        " VALUES(?,?,?,?,?,?)");
    // The editor's id and optional words are kept with the mark; the summary is empty when none
    // was sent.
    s.bind(1, tag).bind(2, id).bind(3, mark).bind(4, me).bind(5, c.param("summary").value_or("")).bind(6, nowMillis());
    s.step();
  } else {
    // Names the mark, so taking a post off the top leaves its place on the hot list alone.
    Stmt s = db.prepare("DELETE FROM tag_post_marks WHERE tag_id=? AND post_id=? AND mark=?");
    s.bind(1, tag).bind(2, id).bind(3, mark).step();
  }
  // mark is a plain char pointer, and comparing it with the literal directly would compare
  // addresses; std::string compares the text.
  if (std::string(mark) == "block") {
    // Blocking also takes the post out of the tag, which removes it from the lists built on
    // post_tags. The mark stays behind, so hotList keeps it out even if the post is tagged again.
    Stmt s = db.prepare("DELETE FROM post_tags WHERE tag_id=? AND post_id=?");
    s.bind(1, tag).bind(2, id).step();
  }
  return Json::object();
}

bool ChannelArea::isEditor(int64_t tag, int64_t user) {
  return scalar("SELECT COUNT(*) FROM tag_editors WHERE tag_id=? AND user_id=?", tag, user) > 0;
}

std::unique_ptr<Area> channelRoutes(Db& db, const Options& options) {
  return std::make_unique<ChannelArea>(db, options);
}

}  // namespace devserver
