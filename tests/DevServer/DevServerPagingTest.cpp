// The local service's ranked lists paged on a database of a few thousand posts
// (the demo made sixty times as large, some posts deleted): every page of every
// list, walked with the cursors the service hands out, is the page of the whole
// list ranked as of the cursor's snapshot and cut at the cursor's place, as the
// list's full query orders it; cursors of a key alone, a pinned first post and
// cursors of no entry give what they always gave. And the queries of those
// pages search by index, so a page's cost follows the page, not the list.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "tests/DevServer/DevServerFixture.h"
#include "tools/devserver/Queries.h"

namespace {

using devservertest::RawApi;
using devservertest::RawReply;

constexpr int kScale = 60;
constexpr int kCount = 50;
// A snapshot after every like and post.
const std::string kFar = "4102444800000";

// An entry of a ranked list: its key and its place.
struct Entry {
  std::string key;
  int64_t rank = 0, tie = 0;
};

class DevServerPaging : public devservertest::ServiceSuite<8, 45, 7> {
 protected:
  static void SetUpTestSuite() {
    ServiceSuite::SetUpTestSuite();
    if (!service().ok()) return;
    scaled_ = service().execute("CREATE TEMP TABLE scale(n INTEGER); INSERT INTO temp.scale VALUES(" +
                                std::to_string(kScale) + ");\nBEGIN;\n" + devserver::sql::kScaleUp +
                                "\nCOMMIT;\nUPDATE posts SET deleted=1 WHERE id%17=0;");
  }
  static std::string one(const std::string& sql) {
    auto rows = service().query(sql);
    return rows.empty() ? std::string() : rows[0];
  }

  // A list as its full query ranks it (columns key, rank, tie, in the list's order).
  static std::vector<Entry> listOf(const std::string& sql) {
    std::vector<Entry> out;
    for (const std::string& row : service().query(sql)) {
      const size_t a = row.find('|'), b = row.rfind('|');
      out.push_back(Entry{row.substr(0, a), std::stoll(row.substr(a + 1, b - a - 1)), std::stoll(row.substr(b + 1))});
    }
    return out;
  }
  // The keys of a reply's page, its "hasMore" and "nextCursorId".
  struct Page {
    std::vector<std::string> keys;
    bool more = false;
    std::string next;
  };
  static Page pageOf(const RawReply& reply, const std::string& keyword) {
    Page out;
    const fnd::Value& page = reply.body["response"][keyword];
    for (size_t i = 0; i < page["list"].count(); ++i) out.keys.push_back(page["list"][i]["post"]["id"].string());
    out.more = page["hasMore"].boolValue();
    out.next = page["nextCursorId"].string();
    return out;
  }
  static inline bool scaled_ = false;
};

// The page the whole list gives after (rank, tie), descending or ascending.
std::vector<std::string> expectedAfter(const std::vector<Entry>& list, int64_t rank, int64_t tie, bool ascending,
                                       size_t* end) {
  auto before = [&](const Entry& e) {
    auto key = std::make_pair(e.rank, e.tie);
    auto last = std::make_pair(rank, tie);
    return ascending ? key > last : key < last;
  };
  auto begin = std::find_if(list.begin(), list.end(), before);
  std::vector<std::string> keys;
  for (auto it = begin; it != list.end() && keys.size() < static_cast<size_t>(kCount); ++it) keys.push_back(it->key);
  *end = static_cast<size_t>(begin - list.begin()) + keys.size();
  return keys;
}

TEST_F(DevServerPaging, EveryPageOfEveryRankedListIsTheWholeListsPageAtTheCursor) {
  ASSERT_TRUE(scaled_);
  RawApi api = devservertest::demoApi(service().httpPort(), "13800000001");
  ASSERT_FALSE(api.token().empty());
  const std::string me = one("SELECT id FROM users WHERE mobile='13800000001'");
  const std::string tag = one("SELECT tag_id FROM post_tags GROUP BY tag_id ORDER BY COUNT(*) DESC LIMIT 1");
  const std::string author = one("SELECT user_id FROM posts GROUP BY user_id ORDER BY COUNT(*) DESC LIMIT 1");
  // A snapshot with half the likes made after it: those count on no page.
  const std::string middle =
      one("SELECT create_time FROM likes ORDER BY create_time LIMIT 1 OFFSET (SELECT COUNT(*)/2 FROM likes)");
  ASSERT_GT(std::stoll(one("SELECT COUNT(*) FROM posts")), 2000);
  ASSERT_FALSE(me.empty() || tag.empty() || author.empty() || middle.empty());

  auto byLikes = [](const std::string& at, const std::string& join) {
    return "SELECT id, n, id FROM (SELECT p.id, (SELECT COUNT(*) FROM likes l WHERE l.post_id=p.id AND "
           "l.create_time<=" +
           at + ") AS n FROM posts p " + join + " WHERE p.deleted=0 AND p.create_time<=" + at +
           ") ORDER BY n DESC, id DESC";
  };
  auto recommended = [](const std::string& at) {
    return "SELECT id, score, id FROM (SELECT p.id, p.played - (SELECT COUNT(*) FROM plays y WHERE y.post_id=p.id AND"
           " y.create_time>" +
           at + ") + 40 * (SELECT COUNT(*) FROM likes l WHERE l.post_id=p.id AND l.create_time<=" + at +
           ") AS score FROM posts p WHERE p.deleted=0 AND p.create_time<=" + at + ") ORDER BY score DESC, id DESC";
  };
  auto likedBy = [&](const std::string& at) {
    return "SELECT l.post_id, l.create_time, l.post_id FROM likes l JOIN posts p ON p.id=l.post_id AND p.deleted=0"
           " WHERE l.user_id=" +
           me + " AND l.create_time<=" + at + " ORDER BY l.create_time DESC, l.post_id DESC";
  };
  const std::string tagJoin = "JOIN post_tags pt ON pt.post_id=p.id AND pt.tag_id=" + tag;
  const struct {
    std::string route, keyword, snapshot, sql;
    bool ascending;
  } lists[] = {
      {"v2/timeline", "feeds", kFar,
       "SELECT id, id, 0 FROM posts WHERE deleted=0 AND (user_id=" + me +
           " OR user_id IN (SELECT followee FROM follows WHERE follower=" + me + ")) ORDER BY id DESC",
       false},
      {"v2/timeline/topfaved", "feeds", kFar, byLikes(kFar, ""), false},
      {"v2/timeline/topfaved", "feeds", middle, byLikes(middle, ""), false},
      {"v2/timeline/tag/hot?tag=" + tag, "discoveries", kFar, byLikes(kFar, tagJoin), false},
      {"v2/timeline/tag/hot?tag=" + tag, "discoveries", middle, byLikes(middle, tagJoin), false},
      {"v2/timeline/tag/new_new?tag=" + tag, "discoveries", kFar,
       "SELECT p.id, p.id, 0 FROM posts p " + tagJoin + " WHERE p.deleted=0 ORDER BY p.id DESC", false},
      {"v2/timeline/tag/friend?tag=" + tag, "feeds", kFar,
       "SELECT p.id, p.id, 0 FROM posts p " + tagJoin +
           " WHERE p.deleted=0 AND p.user_id IN (SELECT followee FROM follows WHERE follower=" + me +
           ") ORDER BY p.id DESC",
       false},
      {"v2/timeline/profile?user=" + author, "feeds", kFar,
       "SELECT id, id, 0 FROM posts WHERE deleted=0 AND user_id=" + author + " ORDER BY id DESC", false},
      {"v2/timeline/profile?asc=true&user=" + author, "feeds", kFar,
       "SELECT id, id, 0 FROM posts WHERE deleted=0 AND user_id=" + author + " ORDER BY id ASC", true},
      {"v2/favor/post", "feeds", kFar, likedBy(kFar), false},
      {"v2/favor/post", "feeds", middle, likedBy(middle), false},
      {"v2/timeline/recommend", "feeds", middle, recommended(middle), false},
      {"v2/timeline/nearby", "feeds", kFar,
       "SELECT id, id, 0 FROM posts WHERE deleted=0 AND latitude IS NOT NULL ORDER BY id DESC", false},
  };
  // A cursor's numbers have at most 18 digits: past every rank.
  constexpr int64_t kLargest = 999999999999999999;
  for (const auto& l : lists) {
    SCOPED_TRACE(l.route + " as of " + l.snapshot);
    const std::vector<Entry> list = listOf(l.sql);
    ASSERT_GT(list.size(), static_cast<size_t>(kCount)) << "the list spans pages";
    const std::string join = l.route.find('?') == std::string::npos ? "?" : "&";
    const std::string route = l.route + join + "count=" + std::to_string(kCount);
    // From before the first entry on, with the snapshot's cursor.
    int64_t rank = l.ascending ? -kLargest : kLargest, tie = 0;
    size_t pages = 0, seen = 0;
    for (bool more = true; more; ++pages) {
      ASSERT_LE(pages, list.size() / kCount + 1);
      const std::string cursor = l.snapshot + "." + std::to_string(rank) + "." + std::to_string(tie);
      const RawReply reply = api.get("/api/" + route + "&cursor=" + cursor);
      ASSERT_EQ(reply.code(), 200) << reply.body.description();
      const Page page = pageOf(reply, l.keyword);
      size_t end = 0;
      const std::vector<std::string> expected = expectedAfter(list, rank, tie, l.ascending, &end);
      ASSERT_EQ(page.keys, expected) << "after " << cursor;
      ASSERT_EQ(page.more, end < list.size()) << "after " << cursor;
      ASSERT_EQ(page.next,
                l.snapshot + "." + std::to_string(list[end - 1].rank) + "." + std::to_string(list[end - 1].tie));
      seen += page.keys.size();
      rank = list[end - 1].rank;
      tie = list[end - 1].tie;
      more = page.more;
    }
    EXPECT_EQ(seen, list.size());
  }

  // A first page without a cursor is the list's first page, as of now.
  const Page first = pageOf(api.get("/api/v2/timeline/topfaved?count=20"), "feeds");
  std::vector<Entry> all = listOf(byLikes(kFar, ""));
  ASSERT_GE(all.size(), 20u);
  std::vector<std::string> top;
  for (size_t i = 0; i < 20; ++i) top.push_back(all[i].key);
  EXPECT_EQ(first.keys, top);
  EXPECT_TRUE(first.more);
  EXPECT_EQ(first.next.substr(first.next.find('.')),
            "." + std::to_string(all[19].rank) + "." + std::to_string(all[19].tie));

  // An older reply's cursor, the key alone: the page after that entry; none
  // when the entry is gone or the key is not written as the list writes it.
  const std::vector<Entry> profile =
      listOf("SELECT id, id, 0 FROM posts WHERE deleted=0 AND user_id=" + author + " ORDER BY id DESC");
  const std::string profileRoute = "/api/v2/timeline/profile?count=5&user=" + author;
  Page after = pageOf(api.get(profileRoute + "&cursor=" + profile[3].key), "feeds");
  EXPECT_EQ(after.keys,
            (std::vector<std::string>{profile[4].key, profile[5].key, profile[6].key, profile[7].key, profile[8].key}));
  for (const std::string& gone : {std::string("1"), "0" + profile[3].key, std::string("x")}) {
    Page none = pageOf(api.get(profileRoute + "&cursor=" + gone), "feeds");
    EXPECT_TRUE(none.keys.empty()) << gone;
    EXPECT_FALSE(none.more) << gone;
    EXPECT_TRUE(api.get(profileRoute + "&cursor=" + gone).body["response"]["feeds"]["nextCursorId"].isNull());
  }
  // A pinned post first: the page begins at it; a post not in the list gives the first page.
  Page pinned =
      pageOf(api.get("/api/v2/timeline/profile/post?count=3&user=" + author + "&cursor=_" + profile[6].key), "feeds");
  EXPECT_EQ(pinned.keys, (std::vector<std::string>{profile[6].key, profile[7].key, profile[8].key}));
  Page unpinned = pageOf(api.get("/api/v2/timeline/profile/post?count=3&user=" + author + "&cursor=_1"), "feeds");
  EXPECT_EQ(unpinned.keys, (std::vector<std::string>{profile[0].key, profile[1].key, profile[2].key}));
}

// A like and an unlike move the count the most-liked list walks by, in the
// same transaction: the list after them is the list counted anew.
TEST_F(DevServerPaging, TheLikeCountFollowsEveryLikeAndUnlike) {
  ASSERT_TRUE(scaled_);
  RawApi api = devservertest::demoApi(service().httpPort(), "13800000001");
  const std::string post = one("SELECT id FROM posts WHERE deleted=0 ORDER BY id DESC LIMIT 1");
  auto stale = [&] {
    return one("SELECT COUNT(*) FROM posts p WHERE like_count<>(SELECT COUNT(*) FROM likes WHERE post_id=p.id)");
  };
  EXPECT_EQ(stale(), "0");
  EXPECT_EQ(api.post("/api/v1/favor", {{"post", post}}).code(), 200);
  EXPECT_EQ(one("SELECT like_count FROM posts WHERE id=" + post),
            one("SELECT COUNT(*) FROM likes WHERE post_id=" + post));
  EXPECT_EQ(api.post("/api/v1/favor/delete", {{"post", post}}).code(), 200);
  EXPECT_EQ(stale(), "0");
}

// A person's counters (followers, followed, gifts received, albums, posts and
// their plays) are kept with every change of the rows they count, whatever
// makes it: the people's blocks read them instead of counting per person.
TEST_F(DevServerPaging, APersonsCountersFollowEveryChangeOfTheirRows) {
  ASSERT_TRUE(scaled_);
  auto stale = [] {
    return one(
        "SELECT COUNT(*) FROM users u WHERE follower_count<>(SELECT COUNT(*) FROM follows WHERE followee=u.id) OR"
        " following_count<>(SELECT COUNT(*) FROM follows WHERE follower=u.id) OR gift_count<>(SELECT COUNT(*) FROM"
        " gift_sends WHERE receiver=u.id) OR album_count<>(SELECT COUNT(*) FROM albums WHERE user_id=u.id) OR"
        " played_count<>(SELECT COALESCE(SUM(played),0) FROM posts WHERE user_id=u.id AND deleted=0) OR"
        " post_count<>(SELECT COUNT(*) FROM posts WHERE user_id=u.id AND deleted=0)");
  };
  EXPECT_EQ(stale(), "0") << "as seeded and scaled";
  const std::string a = one("SELECT MIN(id) FROM users"), b = one("SELECT MAX(id) FROM users");
  const std::string post = one("SELECT id FROM posts WHERE deleted=0 AND user_id=" + a + " LIMIT 1");
  const std::string changes[] = {
      "DELETE FROM follows WHERE follower=" + a,
      "INSERT OR IGNORE INTO follows(follower, followee, create_time) VALUES(" + a + "," + b + ",1)",
      "UPDATE OR IGNORE follows SET followee=" + a + " WHERE follower=" + b,
      "INSERT INTO gift_sends(gift_id, sender, receiver, post_id, create_time) VALUES(1," + a + "," + b + ",0,1)",
      "UPDATE gift_sends SET receiver=" + a + " WHERE receiver=" + b,
      "DELETE FROM gift_sends WHERE receiver=" + a,
      "INSERT INTO albums(user_id, title, create_time) VALUES(" + b + ",'x',1)",
      "UPDATE albums SET user_id=" + a + " WHERE user_id=" + b,
      "DELETE FROM albums WHERE user_id=" + a,
      "UPDATE posts SET played=played+7 WHERE id=" + post,
      "UPDATE posts SET deleted=1 WHERE id=" + post,
      "UPDATE posts SET played=played+1 WHERE id=" + post,
      "UPDATE posts SET deleted=0, user_id=" + b + " WHERE id=" + post,
      "INSERT INTO posts(user_id, caption, create_time, played) VALUES(" + a + ",'x',1,40)",
      "INSERT INTO posts(user_id, caption, create_time, played, deleted) VALUES(" + a + ",'x',1,40,1)",
      "DELETE FROM posts WHERE caption='x'",
  };
  for (const std::string& change : changes) {
    ASSERT_TRUE(service().execute(change)) << change;
    EXPECT_EQ(stale(), "0") << "after " << change;
  }
  // And through the service: the person's block tells the counters.
  RawApi api = devservertest::demoApi(service().httpPort(), "13800000001");
  const RawReply person = api.get("/api/v2/profile?user=" + b);
  ASSERT_EQ(person.code(), 200) << person.body.description();
  const fnd::Value& user = person.body["response"]["user"];
  EXPECT_EQ(std::to_string(user["postCount"].int64Value()), one("SELECT post_count FROM users WHERE id=" + b));
  EXPECT_EQ(std::to_string(user["followerCount"].int64Value()),
            one("SELECT COUNT(*) FROM follows WHERE followee=" + b));
}

// A conversation and the session list as the service answered them before
// they were read by keyset: every message of the pair the viewer still sees,
// newest first; every person the viewer has such a message with, by their
// latest message, then by id.
std::string oldConversation(const std::string& me, const std::string& peer) {
  return "SELECT id FROM messages WHERE (sender=" + me + " AND receiver=" + peer +
         " AND sender_deleted=0) OR (sender=" + peer + " AND receiver=" + me +
         " AND receiver_deleted=0) ORDER BY create_time DESC, id DESC";
}
std::string oldSessions(const std::string& me) {
  return "SELECT peer, t FROM (SELECT CASE WHEN sender=" + me +
         " THEN receiver ELSE sender END AS peer, MAX(create_time)"
         " AS t FROM messages WHERE (sender=" +
         me + " AND sender_deleted=0) OR (receiver=" + me +
         " AND receiver_deleted=0) GROUP BY peer) ORDER BY t DESC, peer";
}

// Random conversations (times with ties, messages deleted on either side,
// some unread) between two demo accounts and people of the scaled database,
// one of them long; every page of each, and of both session lists, walked by
// the cursors the service hands out, is the old query's list cut at the
// cursor, as sqlite3 reads it; and so after messages and conversations are
// deleted through the API.
TEST_F(DevServerPaging, ConversationsAndSessionListsPageAsTheWholeListsDid) {
  ASSERT_TRUE(scaled_);
  const std::string first = one("SELECT id FROM users WHERE mobile='13800000001'");
  const std::string second = one("SELECT id FROM users WHERE mobile='13800000002'");
  ASSERT_FALSE(first.empty() || second.empty());
  std::vector<std::string> people;
  for (const std::string& id : service().query("SELECT id FROM users ORDER BY id")) people.push_back(id);
  ASSERT_GT(people.size(), 100u);
  std::mt19937 random(107);
  auto below = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  std::string inserts = "BEGIN;\n";
  auto talk = [&](const std::string& a, const std::string& b, int messages) {
    for (int i = 0; i < messages; ++i) {
      const bool fromA = below(2) == 0;
      // Times in a few hundred seconds: many messages share one.
      inserts +=
          "INSERT INTO messages(sender, receiver, text, create_time, unread, sender_deleted, receiver_deleted)"
          " VALUES(" +
          (fromA ? a : b) + "," + (fromA ? b : a) + ",'m'," + std::to_string(1700000000000LL + below(300) * 1000) +
          "," + std::to_string(below(3) == 0) + "," + std::to_string(below(10) == 0) + "," +
          std::to_string(below(10) == 0) + ");\n";
    }
  };
  for (const std::string& viewer : {first, second}) {
    for (int k = 0; k < 30; ++k)
      talk(viewer, people[static_cast<size_t>(below(static_cast<int>(people.size())))], below(12));
  }
  talk(first, second, 400);
  inserts += "COMMIT;";
  ASSERT_TRUE(service().execute(inserts));

  RawApi apis[] = {devservertest::demoApi(service().httpPort(), "13800000001"),
                   devservertest::demoApi(service().httpPort(), "13800000002")};
  const std::string viewers[] = {first, second};
  // Walks a list page by page: the keys of every page, each page's last key
  // the next one's cursor, until a page says there is no more.
  auto walk = [](RawApi& api, const std::string& route, const char* keyword, int count,
                 const std::function<void(const fnd::Value&)>& entry = nullptr) {
    std::vector<std::string> keys;
    std::string cursor;
    for (int pages = 0; pages < 1000; ++pages) {
      const RawReply reply =
          api.get("/api/" + route + "count=" + std::to_string(count) + (cursor.empty() ? "" : "&cursor=" + cursor));
      EXPECT_EQ(reply.code(), 200);
      const fnd::Value& page = reply.body["response"][keyword];
      for (size_t i = 0; i < page["list"].count(); ++i) {
        keys.push_back(page["list"][i]["id"].string());
        if (entry) entry(page["list"][i]);
      }
      if (!page["hasMore"].boolValue()) break;
      cursor = page["nextCursorId"].string();
      EXPECT_EQ(cursor, keys.empty() ? "" : keys.back());
    }
    return keys;
  };
  auto check = [&](const char* when) {
    SCOPED_TRACE(when);
    for (size_t v = 0; v < 2; ++v) {
      const std::string& me = viewers[v];
      std::vector<std::string> peers, times;
      for (const std::string& row : service().query(oldSessions(me))) {
        peers.push_back(row.substr(0, row.find('|')));
        times.push_back(row.substr(row.find('|') + 1));
      }
      ASSERT_GT(peers.size(), 10u);
      size_t at = 0;
      const auto sessions = walk(apis[v], "v2/inbox/sessions?", "sessions", 7, [&](const fnd::Value& entry) {
        // Each entry's latest message and its time, as the old query's first row.
        const std::string peer = entry["id"].string();
        const std::string latest = one(oldConversation(me, peer) + " LIMIT 1");
        EXPECT_EQ(entry["latestMessage"]["id"].string(), latest) << peer;
        EXPECT_EQ(std::to_string(entry["updateTime"].int64Value()), at < times.size() ? times[at] : "") << peer;
        EXPECT_EQ(std::to_string(entry["unreadCount"].int64Value()),
                  one("SELECT COUNT(*) FROM messages WHERE sender=" + peer + " AND receiver=" + me +
                      " AND unread=1 AND receiver_deleted=0"));
        ++at;
      });
      EXPECT_EQ(sessions, peers);
      for (size_t k = 0; k < peers.size(); k += 3) {
        const std::string& peer = peers[k];
        EXPECT_EQ(walk(apis[v], "v2/inbox/session/messages?user=" + peer + "&", "pmsgs", 1 + below(9)),
                  service().query(oldConversation(me, peer)))
            << me << " with " << peer;
      }
      EXPECT_EQ(walk(apis[v], "v2/inbox/session/messages?user=" + viewers[1 - v] + "&", "pmsgs", 20),
                service().query(oldConversation(me, viewers[1 - v])));
    }
  };
  check("as made");

  // A cursor of no entry of the list gives an empty last page, as it did.
  const std::string gone = one("SELECT id FROM messages WHERE sender=" + first + " AND receiver=" + second +
                               " AND sender_deleted=1 LIMIT 1");
  ASSERT_FALSE(gone.empty());
  for (const std::string& cursor : {gone, std::string("0") + gone, std::string("x"), std::string("999999999")}) {
    SCOPED_TRACE(cursor);
    for (const std::string& route :
         {"v2/inbox/session/messages?user=" + second, std::string("v2/inbox/sessions?a=1")}) {
      const RawReply reply = apis[0].get("/api/" + route + "&cursor=" + cursor);
      const fnd::Value& page =
          reply.body["response"][route.find("sessions?") != std::string::npos ? "sessions" : "pmsgs"];
      EXPECT_EQ(reply.code(), 200);
      EXPECT_EQ(page["list"].count(), 0u);
      EXPECT_FALSE(page["hasMore"].boolValue());
      EXPECT_TRUE(page["nextCursorId"].isNull());
    }
  }

  // Messages and whole conversations deleted on one side: the lists follow.
  const std::string newest = one(oldConversation(first, second) + " LIMIT 1");
  EXPECT_EQ(apis[0].post("/api/v1/inbox/session/message/delete", {{"message", newest}}).code(), 200);
  const std::string dropped = one("SELECT peer FROM (" + oldSessions(first) + ") LIMIT 1 OFFSET 3");
  EXPECT_EQ(apis[0].post("/api/v1/inbox/session/delete", {{"user", dropped}}).code(), 200);
  EXPECT_EQ(apis[1].post("/api/v1/inbox/session/message", {{"user", first}, {"message", "还在吗"}}).code(), 200);
  check("after deletions and a new message");
}

// The ranked lists' pages walk an index from the cursor's place: no table is
// read whole, and no list is sorted whole (a sort of the few rows of a page,
// or of a compound of pages, is fine).
TEST_F(DevServerPaging, TheRankedPagesSearchByIndexFromTheCursor) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open_v2((service().dataDir() + "/devserver.sqlite").c_str(), &db, SQLITE_OPEN_READONLY, nullptr),
            SQLITE_OK);
  sqlite3_busy_timeout(db, 10000);
  namespace sql = devserver::sql;
  const struct {
    const char* name;
    std::string sql;
    bool sortsPages;  // its sort is of a compound of page-sized parts
  } queries[] = {
      {"a person's posts below an id", sql::kPersonPostsBelow, false},
      {"a followed post", sql::kFollowedPost, false},
      {"profile", sql::rankedPage(sql::kProfilePosts, false), false},
      {"profile ascending", sql::rankedPage(sql::kProfilePosts, true), false},
      {"tag", sql::rankedPage(sql::kTagPosts, false), false},
      {"friends in a tag", sql::rankedPage(sql::kFriendsTagPosts, false), false},
      {"nearby", sql::rankedPage(sql::kNearbyPosts, false), false},
      {"liked by", sql::rankedPage(sql::kLikedBy, false), false},
      {"a conversation", sql::kConversationPage, true},
      {"a conversation's place", sql::kConversationPlace, false},
      {"sessions", sql::kSessionsPage, true},
      {"a session's place", sql::kSessionPlace, false},
      {"most liked", sql::rankedPage(sql::kMostLiked, false), true},
      {"hot in a tag", sql::rankedPage(sql::kHotTagPosts, false), true},
  };
  for (const auto& query : queries) {
    SCOPED_TRACE(query.name);
    sqlite3_stmt* plan = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, ("EXPLAIN QUERY PLAN " + query.sql).c_str(), -1, &plan, nullptr), SQLITE_OK)
        << sqlite3_errmsg(db);
    std::string steps;
    int searches = 0;
    while (sqlite3_step(plan) == SQLITE_ROW) {
      const std::string detail = reinterpret_cast<const char*>(sqlite3_column_text(plan, 3));
      steps += detail + "\n";
      if (detail.rfind("SEARCH ", 0) == 0) ++searches;
      const bool tableScan = detail.rfind("SCAN ", 0) == 0 && detail.rfind("SCAN (", 0) != 0 &&
                             detail.find("USING INDEX") == std::string::npos &&
                             detail.find("USING COVERING INDEX") == std::string::npos;
      EXPECT_FALSE(tableScan) << detail;
      // A sort of the rows of an equal rank (each one row: the ties are ids) stops at the page.
      if (!query.sortsPages) {
        EXPECT_EQ(detail.find("USE TEMP B-TREE FOR ORDER BY"), std::string::npos) << steps;
      }
    }
    sqlite3_finalize(plan);
    EXPECT_GT(searches, 0) << steps;
  }
  sqlite3_close(db);
}

}  // namespace
