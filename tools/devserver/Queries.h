// The service's queries whose plans must stay searches by index as the data
// grows: a conversation, the session list, the unread counts and the marking
// read every poll runs, gifts received and a post's likes. They live here so
// the service and the test that explains their plans read the same text.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace devserver::sql {

// ---- Conversations ----
//
// A conversation is read as two index ranges, one per direction: what ?1 sent
// ?2 and has not deleted (messages_sent), and what ?2 sent ?1 that ?1 has not
// deleted (messages_received), each in the order (create_time, id) of its
// index (the id ends every index), from a place on with a limit, merged. Each
// person's conversations, with their latest message, are kept in
// `conversations` by the triggers of kConversationTriggers.

// At most ?5 of the messages between ?1 and ?2 that ?1 still sees, newest
// first, below the place (create time ?3, id ?4). (A message to oneself is
// sent and received: it comes once.)
inline constexpr char kConversationPage[] =
    "SELECT id, create_time FROM (SELECT id, create_time FROM messages WHERE sender=?1 AND receiver=?2 AND"
    " sender_deleted=0 AND (create_time, id) < (?3, ?4) ORDER BY create_time DESC, id DESC LIMIT ?5) UNION ALL"
    " SELECT id, create_time FROM (SELECT id, create_time FROM messages WHERE receiver=?1 AND sender=?2 AND"
    " receiver_deleted=0 AND (create_time, id) < (?3, ?4) AND NOT (?1=?2 AND sender_deleted=0) ORDER BY"
    " create_time DESC, id DESC LIMIT ?5) ORDER BY create_time DESC, id DESC LIMIT ?5";
// The place (create time) of message ?3 in the conversation of ?1 with ?2 as ?1 sees it.
inline constexpr char kConversationPlace[] =
    "SELECT create_time FROM messages WHERE id=?3 AND ((sender=?1 AND receiver=?2 AND sender_deleted=0) OR"
    " (sender=?2 AND receiver=?1 AND receiver_deleted=0))";
// At most ?4 of the people ?1 has a conversation with, the latest first (then
// by id), below the place (latest time ?2, person ?3): each with the latest
// message ?1 sees and its time.
inline constexpr char kSessionsPage[] =
    "SELECT peer, latest_id, latest_time FROM (SELECT peer, latest_id, latest_time FROM conversations INDEXED BY"
    " conversations_latest WHERE owner=?1 AND latest_time=?2 AND peer>?3 ORDER BY peer LIMIT ?4) UNION ALL SELECT * "
    "FROM (SELECT peer,"
    " latest_id, latest_time FROM conversations WHERE owner=?1 AND latest_time<?2 ORDER BY latest_time DESC, peer"
    " LIMIT ?4) ORDER BY latest_time DESC, peer LIMIT ?4";
// The place (latest time) of ?1's conversation with ?2.
inline constexpr char kSessionPlace[] = "SELECT latest_time FROM conversations WHERE owner=?1 AND peer=?2";

// The statements that keep `owner`'s conversation with `peer` (SQL
// expressions of the row `row`, NEW or OLD) as the messages change.
// Forget: the row was the latest, it is looked for anew. Refill: the latest
// message, when the conversation has none kept. Offer: the row, when `owner`
// sees it and it is later than the one kept.
inline std::string conversationKept(const std::string& owner, const std::string& peer, const std::string& row,
                                    bool forget, bool offer) {
  const std::string pair = "owner=" + owner + " AND peer=" + peer;
  std::string out;
  if (forget) {
    out += "  DELETE FROM conversations WHERE " + pair + " AND latest_id=" + row + ".id;\n";
    out += "  INSERT OR IGNORE INTO conversations(owner, peer, latest_time, latest_id) SELECT " + owner + ", " + peer +
           ", create_time, id FROM (SELECT * FROM (SELECT create_time, id FROM messages WHERE sender=" + owner +
           " AND receiver=" + peer +
           " AND sender_deleted=0 ORDER BY create_time DESC, id DESC LIMIT 1) UNION ALL SELECT * FROM (SELECT"
           " create_time, id FROM messages WHERE receiver=" +
           owner + " AND sender=" + peer +
           " AND receiver_deleted=0 ORDER BY create_time DESC, id DESC LIMIT 1) ORDER BY create_time DESC, id"
           " DESC LIMIT 1);\n";
  }
  if (offer) {
    const std::string seen = "((" + row + ".sender=" + owner + " AND " + row + ".sender_deleted=0) OR (" + row +
                             ".receiver=" + owner + " AND " + row + ".receiver_deleted=0))";
    out += "  INSERT INTO conversations(owner, peer, latest_time, latest_id) SELECT " + owner + ", " + peer + ", " +
           row + ".create_time, " + row + ".id WHERE " + seen +
           " ON CONFLICT(owner, peer) DO UPDATE SET latest_time=excluded.latest_time, latest_id=excluded.latest_id"
           " WHERE (excluded.latest_time, excluded.latest_id) > (latest_time, latest_id);\n";
  }
  return out;
}

// The triggers that keep `conversations` with every change of the messages, in
// the same transaction: a conversation's row holds its latest message the
// owner sees, and goes when the owner sees none.
inline std::string conversationTriggers() {
  const std::string head = "CREATE TRIGGER IF NOT EXISTS messages_conversations_";
  return head + "added AFTER INSERT ON messages BEGIN\n" +
         conversationKept("NEW.sender", "NEW.receiver", "NEW", false, true) +
         conversationKept("NEW.receiver", "NEW.sender", "NEW", false, true) + "END;\n" + head +
         "removed AFTER DELETE ON messages BEGIN\n" +
         conversationKept("OLD.sender", "OLD.receiver", "OLD", true, false) +
         conversationKept("OLD.receiver", "OLD.sender", "OLD", true, false) + "END;\n" + head +
         "changed AFTER UPDATE OF sender, receiver, create_time, sender_deleted, receiver_deleted ON messages BEGIN\n" +
         conversationKept("OLD.sender", "OLD.receiver", "OLD", true, false) +
         conversationKept("OLD.receiver", "OLD.sender", "OLD", true, false) +
         conversationKept("NEW.sender", "NEW.receiver", "NEW", false, true) +
         conversationKept("NEW.receiver", "NEW.sender", "NEW", false, true) + "END;\n";
}
// Every conversation with its latest message, as the triggers keep them (for a
// data folder made before they were).
inline constexpr char kFillConversations[] =
    "INSERT OR REPLACE INTO conversations(owner, peer, latest_time, latest_id) SELECT owner, peer, create_time, id"
    " FROM (SELECT owner, peer, create_time, id, row_number() OVER (PARTITION BY owner, peer ORDER BY create_time"
    " DESC, id DESC) AS n FROM (SELECT sender AS owner, receiver AS peer, create_time, id FROM messages WHERE"
    " sender_deleted=0 UNION ALL SELECT receiver, sender, create_time, id FROM messages WHERE receiver_deleted=0))"
    " WHERE n=1";
// The messages from ?1 to ?2 that ?2 has not read.
inline constexpr char kSessionUnread[] =
    "SELECT COUNT(*) FROM messages WHERE sender=?1 AND receiver=?2 AND unread=1 AND receiver_deleted=0";
// The last message from ?1 to ?2 that ?2 has not read (0: none).
inline constexpr char kLastUnread[] =
    "SELECT COALESCE(MAX(id), 0) FROM messages WHERE receiver=?2 AND unread=1 AND sender=?1";
// Reading a conversation: the messages from ?1 to ?2 up to id ?3 (the last
// unread one the page was read with) become read. Rows already read are left alone.
inline constexpr char kMarkRead[] =
    "UPDATE messages SET unread=0 WHERE sender=?1 AND receiver=?2 AND unread=1 AND id<=?3";
// Every message ?1 has not read.
inline constexpr char kUnreadPrivate[] =
    "SELECT COUNT(*) FROM messages WHERE receiver=?1 AND unread=1 AND receiver_deleted=0";
// The gifts ?1 received.
inline constexpr char kReceivedGifts[] = "SELECT COUNT(*) FROM gift_sends WHERE receiver=?1";
// Person ?1 with the viewer ?2's relations and the person's counters.
inline constexpr char kPersonFull[] =
    "SELECT name, signature, avatar, background, verified, verify_info, register_time, source, mobile,"
    " EXISTS(SELECT 1 FROM follows WHERE follower=?2 AND followee=u.id),"
    " EXISTS(SELECT 1 FROM follows WHERE follower=u.id AND followee=?2),"
    " follower_count, following_count, gift_count, album_count, played_count, post_count"
    " FROM users u WHERE id=?1";
// A person's counters counted anew from the rows: followers, people
// followed, gifts received, albums, plays of the posts not deleted and those posts.
inline constexpr char kCountPeople[] =
    "UPDATE users SET follower_count=(SELECT COUNT(*) FROM follows WHERE followee=users.id),"
    " following_count=(SELECT COUNT(*) FROM follows WHERE follower=users.id),"
    " gift_count=(SELECT COUNT(*) FROM gift_sends WHERE receiver=users.id),"
    " album_count=(SELECT COUNT(*) FROM albums WHERE user_id=users.id),"
    " played_count=(SELECT COALESCE(SUM(played),0) FROM posts WHERE user_id=users.id AND deleted=0),"
    " post_count=(SELECT COUNT(*) FROM posts WHERE user_id=users.id AND deleted=0)";
// The triggers that keep a post's counters on its author with every change of
// the posts (the counters of follows, gifts and albums are CountedBy rows).
inline constexpr char kPostCounters[] = R"(
CREATE TRIGGER IF NOT EXISTS posts_counted AFTER INSERT ON posts BEGIN
  UPDATE users SET post_count=post_count+(NEW.deleted IS 0),
    played_count=played_count+CASE WHEN NEW.deleted IS 0 THEN COALESCE(NEW.played, 0) ELSE 0 END
    WHERE id=NEW.user_id;
END;
CREATE TRIGGER IF NOT EXISTS posts_uncounted AFTER DELETE ON posts BEGIN
  UPDATE users SET post_count=post_count-(OLD.deleted IS 0),
    played_count=played_count-CASE WHEN OLD.deleted IS 0 THEN COALESCE(OLD.played, 0) ELSE 0 END
    WHERE id=OLD.user_id;
END;
CREATE TRIGGER IF NOT EXISTS posts_recounted AFTER UPDATE OF user_id, deleted, played ON posts BEGIN
  UPDATE users SET post_count=post_count-(OLD.deleted IS 0),
    played_count=played_count-CASE WHEN OLD.deleted IS 0 THEN COALESCE(OLD.played, 0) ELSE 0 END
    WHERE id=OLD.user_id;
  UPDATE users SET post_count=post_count+(NEW.deleted IS 0),
    played_count=played_count+CASE WHEN NEW.deleted IS 0 THEN COALESCE(NEW.played, 0) ELSE 0 END
    WHERE id=NEW.user_id;
END;
)";

// A counter kept on a row of `owner`: `counter` of the row whose id the
// counted row holds in `key`.
struct CountedBy {
  const char* owner;
  const char* counter;
  const char* key;
};

// The three triggers named `name`_counted, `name`_uncounted and
// `name`_`moved` that keep the counters of `table`'s rows in the same
// transaction as every insert, delete and change of a key.
inline std::string counterTriggers(const std::string& name, const std::string& table,
                                   std::initializer_list<CountedBy> counters, const std::string& moved = "recounted") {
  auto step = [&](const char* sign, const char* row) {
    std::string out;
    for (const CountedBy& c : counters)
      out += std::string("  UPDATE ") + c.owner + " SET " + c.counter + "=" + c.counter + sign + "1 WHERE id=" + row +
             "." + c.key + ";\n";
    return out;
  };
  std::string keys;
  for (const CountedBy& c : counters) keys += (keys.empty() ? "" : ", ") + std::string(c.key);
  const std::string head = "CREATE TRIGGER IF NOT EXISTS " + name + "_";
  return head + "counted AFTER INSERT ON " + table + " BEGIN\n" + step("+", "NEW") + "END;\n" + head +
         "uncounted AFTER DELETE ON " + table + " BEGIN\n" + step("-", "OLD") + "END;\n" + head + moved +
         " AFTER UPDATE OF " + keys + " ON " + table + " BEGIN\n" + step("-", "OLD") + step("+", "NEW") + "END;\n";
}

// The triggers that keep a person's counters with every change of the rows.
inline std::string peopleCounters() {
  return kPostCounters +
         counterTriggers("follows", "follows",
                         {{"users", "follower_count", "followee"}, {"users", "following_count", "follower"}}) +
         counterTriggers("gifts", "gift_sends", {{"users", "gift_count", "receiver"}}) +
         counterTriggers("albums", "albums", {{"users", "album_count", "user_id"}});
}
// Post ?1 with its counters, its last five likers and whether the viewer ?2 likes it.
inline constexpr char kPost[] =
    "SELECT user_id, caption, image, audio, audio_length, create_time, played, viewed, latitude, longitude, poi,"
    " EXISTS(SELECT 1 FROM likes WHERE user_id=?2 AND post_id=p.id), like_count,"
    " (SELECT COUNT(*) FROM comments WHERE post_id=p.id AND deleted=0),"
    " (SELECT group_concat(user_id) FROM"
    " (SELECT user_id FROM likes WHERE post_id=p.id ORDER BY create_time DESC LIMIT 5)), title, xiami_song_id"
    " FROM posts p WHERE id=?1 AND deleted=0";

// ---- Ranked lists (Area::rankedQuery: columns k, r, t; ?97 the most rows,
// ?98 and ?99 the place to start after) ----

// A page of a ranked list's query: at most ?97 rows past the place (?98, ?99) in its order.
inline std::string rankedPage(std::string_view list, bool ascending) {
  const char* order = ascending ? " ASC" : " DESC";
  return "SELECT k, r, t FROM (" + std::string(list) + ") WHERE (r, t) " + (ascending ? ">" : "<") +
         " (?98, ?99) ORDER BY r" + order + ", t" + order + " LIMIT ?97";
}
// The place of the entry of key ?96 in a ranked list's query.
inline std::string rankedFind(std::string_view list) {
  return "SELECT r, t FROM (" + std::string(list) + ") WHERE k=?96 LIMIT 1";
}

// The people ?1 follows.
inline constexpr char kFollowees[] = "SELECT followee FROM follows WHERE follower=?1";
// At most ?3 of person ?1's posts of id ?2 or below, newest first.
inline constexpr char kPersonPostsBelow[] =
    "SELECT id FROM posts WHERE user_id=?1 AND deleted=0 AND id<=?2 ORDER BY id DESC LIMIT ?3";
// Post ?1 when it is in ?2's followed timeline.
inline constexpr char kFollowedPost[] =
    "SELECT id FROM posts WHERE id=?1 AND deleted=0 AND (user_id=?2 OR user_id IN (SELECT followee FROM follows"
    " WHERE follower=?2))";
// Person ?1's posts by id.
inline constexpr char kProfilePosts[] = "SELECT id AS k, id AS r, 0 AS t FROM posts WHERE deleted=0 AND user_id=?1";
// Tag ?1's posts by id.
inline constexpr char kTagPosts[] =
    "SELECT pt.post_id AS k, pt.post_id AS r, 0 AS t FROM post_tags pt JOIN posts p ON p.id=pt.post_id WHERE"
    " pt.tag_id=?1 AND p.deleted=0";
// Tag ?1's posts by people ?2 follows, by id.
inline constexpr char kFriendsTagPosts[] =
    "SELECT pt.post_id AS k, pt.post_id AS r, 0 AS t FROM post_tags pt JOIN posts p ON p.id=pt.post_id WHERE"
    " pt.tag_id=?1 AND p.deleted=0 AND p.user_id IN (SELECT followee FROM follows WHERE follower=?2)";
// The posts with a place, by id.
inline constexpr char kNearbyPosts[] =
    "SELECT id AS k, id AS r, 0 AS t FROM posts WHERE deleted=0 AND latitude IS NOT NULL";
// The posts made by ?1, by their likes as of ?1, then id. A post no like has
// come to since ?1 ranks by its like count, so those are walked by the index
// of the counts from the place on, a page of them at most; the few liked
// since have their likes since taken off.
inline constexpr char kMostLiked[] =
    "SELECT * FROM (SELECT p.id AS k, p.like_count AS r, p.id AS t FROM posts p WHERE p.deleted=0 AND"
    " (p.like_count, p.id) < (?98, ?99) AND p.create_time<=?1 AND NOT EXISTS(SELECT 1 FROM likes l WHERE"
    " l.post_id=p.id AND l.create_time>?1) ORDER BY p.like_count DESC, p.id DESC LIMIT ?97) UNION ALL SELECT"
    " p.id, p.like_count - (SELECT COUNT(*) FROM likes l WHERE l.post_id=p.id AND l.create_time>?1), p.id FROM"
    " posts p WHERE p.id IN (SELECT post_id FROM likes INDEXED BY likes_time WHERE create_time>?1) AND p.deleted=0 AND "
    "p.create_time<=?1";
// The same for the posts of tag ?2.
inline constexpr char kHotTagPosts[] =
    "SELECT * FROM (SELECT p.id AS k, p.like_count AS r, p.id AS t FROM posts p WHERE p.deleted=0 AND"
    " (p.like_count, p.id) < (?98, ?99) AND p.create_time<=?1 AND EXISTS(SELECT 1 FROM post_tags pt WHERE"
    " pt.post_id=p.id AND pt.tag_id=?2) AND NOT EXISTS(SELECT 1 FROM likes l WHERE l.post_id=p.id AND"
    " l.create_time>?1) ORDER BY p.like_count DESC, p.id DESC LIMIT ?97) UNION ALL SELECT p.id, p.like_count -"
    " (SELECT COUNT(*) FROM likes l WHERE l.post_id=p.id AND l.create_time>?1), p.id FROM posts p WHERE p.id IN"
    " (SELECT post_id FROM likes INDEXED BY likes_time WHERE create_time>?1) AND p.deleted=0 AND p.create_time<=?1 AND "
    "EXISTS(SELECT 1"
    " FROM post_tags pt WHERE pt.post_id=p.id AND pt.tag_id=?2)";
// The posts made by ?1 by their plays (the plays counted since ?1 taken off)
// and forty times their likes as of ?1.
inline constexpr char kRecommended[] =
    "SELECT p.id AS k, p.played - (SELECT COUNT(*) FROM plays y WHERE y.post_id=p.id AND y.create_time>?1) + 40 *"
    " (SELECT COUNT(*) FROM likes l WHERE l.post_id=p.id AND l.create_time<=?1) AS r, p.id AS t FROM posts p WHERE"
    " p.deleted=0 AND p.create_time<=?1";
// The posts person ?1 liked by ?2, latest like first.
inline constexpr char kLikedBy[] =
    "SELECT l.post_id AS k, l.create_time AS r, l.post_id AS t FROM likes l JOIN posts p ON p.id=l.post_id AND"
    " p.deleted=0 WHERE l.user_id=?1 AND l.create_time<=?2";

// ---- Scaling up ----

// Makes the content of a seeded database N times as large, for measuring how
// costs grow: N from the temporary table scale(n). The seeded people's posts
// come N times over (each copy with its tags and likes, a second older for
// each copy), so every list of posts grows N times; the people come N times
// over too, each copy with the follows, messages and gifts among its own
// copies, so the tables of people, follows, messages and gifts grow N times
// while each conversation keeps its size.
inline constexpr char kScaleUp[] = R"(
CREATE TEMP TABLE scale_base AS SELECT (SELECT MIN(id) FROM users) AS lo, (SELECT MAX(id) FROM users) AS u, (SELECT MAX(id) FROM posts) AS p,
  (SELECT n FROM temp.scale) AS n;
CREATE TEMP TABLE scale_copy AS WITH RECURSIVE c(k) AS (SELECT 1 UNION ALL SELECT k+1 FROM c
  WHERE k+1<(SELECT n FROM scale_base)) SELECT k FROM c WHERE k<(SELECT n FROM scale_base);
INSERT INTO users(id, name, signature, avatar, background, verified, verify_info, register_time, source)
  SELECT id+k*(SELECT u FROM scale_base), name, signature, avatar, background, verified, verify_info,
  register_time, source FROM users, scale_copy WHERE id<=(SELECT u FROM scale_base);
INSERT INTO follows(follower, followee, create_time) SELECT follower+k*(SELECT u FROM scale_base),
  followee+k*(SELECT u FROM scale_base), create_time FROM follows, scale_copy
  WHERE follower BETWEEN (SELECT lo FROM scale_base) AND (SELECT u FROM scale_base) AND followee BETWEEN (SELECT lo FROM scale_base) AND (SELECT u FROM scale_base);
INSERT INTO posts(id, user_id, caption, image, audio, audio_length, create_time, played, viewed, latitude,
  longitude, poi, deleted, title) SELECT id+k*(SELECT p FROM scale_base), user_id, caption, image, audio,
  audio_length, create_time-k*1000, played, viewed, latitude, longitude, poi, deleted, title FROM posts, scale_copy
  WHERE id<=(SELECT p FROM scale_base);
INSERT INTO post_tags(post_id, tag_id) SELECT post_id+k*(SELECT p FROM scale_base), tag_id FROM post_tags,
  scale_copy WHERE post_id<=(SELECT p FROM scale_base);
INSERT INTO likes(user_id, post_id, create_time) SELECT user_id, post_id+k*(SELECT p FROM scale_base),
  create_time-k*1000 FROM likes, scale_copy WHERE post_id<=(SELECT p FROM scale_base);
INSERT INTO messages(sender, receiver, text, gift_id, create_time, unread, sender_deleted, receiver_deleted, kind,
  image) SELECT sender+k*(SELECT u FROM scale_base), receiver+k*(SELECT u FROM scale_base), text, gift_id,
  create_time, unread, sender_deleted, receiver_deleted, kind, image FROM messages, scale_copy
  WHERE sender BETWEEN (SELECT lo FROM scale_base) AND (SELECT u FROM scale_base) AND receiver BETWEEN (SELECT lo FROM scale_base) AND (SELECT u FROM scale_base);
INSERT INTO gift_sends(gift_id, sender, receiver, post_id, create_time) SELECT gift_id,
  sender+k*(SELECT u FROM scale_base), receiver+k*(SELECT u FROM scale_base), post_id, create_time
  FROM gift_sends, scale_copy WHERE sender BETWEEN (SELECT lo FROM scale_base) AND (SELECT u FROM scale_base) AND receiver BETWEEN (SELECT lo FROM scale_base) AND (SELECT u FROM scale_base);
DROP TABLE temp.scale_copy;
DROP TABLE temp.scale_base;
)";

}  // namespace devserver::sql
