// The API's messages: the notices of likes, comments and gifts on a person's
// posts, and private messages between two people. Each of the two has their
// own view of a conversation: deleting a message or the conversation hides it
// from the one who deleted it; the row goes once both have.
#include <limits>
#include <unordered_map>

#include "tools/devserver/Queries.h"
#include "tools/devserver/Service.h"

namespace devserver {

class MessageArea final : public Area {
 public:
  using Area::Area;
  std::vector<Route> routes() override;

 private:
  // Likes, comments and gifts on my posts, newest first (gifts only: giftsOnly).
  Json notices(Call& c, bool giftsOnly);
  Json notice(Call& c, const std::string& key);
  Json hideNotice(Call& c);
  // A list read by keyset from a cursor of ids: the place (a time) of an
  // entry, nullopt when the list does not hold it; and at most `limit` keys
  // past a place (time, tie), appended in the list's order.
  struct ListPart {
    std::function<std::optional<int64_t>(int64_t id)> place;
    std::function<void(int64_t time, int64_t tie, int64_t limit, std::vector<std::string>& keys)> after;
  };
  // What page() needs of such a list to cut the request's page: the cursor's
  // own entry (when the list holds it) and at most count + 1 entries after it
  // (none when the cursor names no entry of the list).
  std::vector<std::string> listPart(Call& c, const ListPart& part);
  Json sessions(Call& c);
  Json sessionMessages(Call& c);
  // A text message, or a picture message when image names an upload.
  Json sendPrivate(Call& c, const std::string& text, const std::string& image = "");
  Json sendImage(Call& c);
  Json deleteMessage(Call& c);
  Json deleteSession(Call& c);
  // Forgets the messages of the pair that both people deleted.
  void purgeDeleted(int64_t a, int64_t b);
};

namespace {

// The text's length as UTF-16 counts it: a character beyond the basic plane is two.
size_t utf16Units(const std::string& utf8) {
  size_t units = 0;
  for (size_t i = 0; i < utf8.size(); ++i) {
    const auto byte = static_cast<unsigned char>(utf8[i]);
    if ((byte & 0xC0) == 0x80) continue;  // a continuation byte
    units += byte >= 0xF0 ? 2 : 1;
  }
  return units;
}

}  // namespace

std::vector<Route> MessageArea::routes() {
  return {
      {"GET", "v2/message", [this](Call& c) { return notices(c, false); }},
      {"GET", "v2/message/gift", [this](Call& c) { return notices(c, true); }},
      {"POST", "v1/message/read",
       [this](Call& c) {
         int64_t me = c.user();
         std::string type = c.required("messageType");
         std::string list = c.required("messageIds");
         // Notices of friends who joined stay read; the other notices are read by listing them.
         if (type == "join") {
           Stmt s = db.prepare("INSERT OR IGNORE INTO notice_reads(user_id, message_id) VALUES(?,?)");
           size_t start = 0;
           while (start <= list.size()) {
             size_t comma = list.find(',', start);
             std::string id = list.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
             if (!id.empty()) {
               s.reset();
               s.bind(1, me).bind(2, id).step();
             }
             if (comma == std::string::npos) break;
             start = comma + 1;
           }
         }
         return Json::object();
       }},
      {"POST", "v1/message/delete", [this](Call& c) { return hideNotice(c); }},
      {"GET", "v2/inbox/sessions", [this](Call& c) { return sessions(c); }},
      // Reading a conversation marks its messages read: its page is read apart from that write.
      {"GET", "v2/inbox/session/messages", [this](Call& c) { return sessionMessages(c); }, Access::Own},
      {"POST", "v1/inbox/session/message",
       [this](Call& c) {
         std::string text = c.required("message");
         // The client's limit: 1000 UTF-16 units.
         if (utf16Units(text) > 1000) raise(400, "消息太长了");
         return sendPrivate(c, text);
       }},
      {"POST", "v1/inbox/session/image", [this](Call& c) { return sendImage(c); }, Access::Own},
      {"POST", "v1/inbox/session/message/delete", [this](Call& c) { return deleteMessage(c); }},
      {"POST", "v1/inbox/session/delete", [this](Call& c) { return deleteSession(c); }},
  };
}

Json MessageArea::notices(Call& c, bool giftsOnly) {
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
  return Json::object({{"msgs", page(c, keys, [&](const std::string& k) { return notice(c, k); })}});
}

Json MessageArea::notice(Call& c, const std::string& k) {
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
    Stmt m =
        db.prepare("SELECT user_id, post_id, type, text, audio, audio_length, create_time FROM comments WHERE id=?");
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
  return Json::object({{"id", k},
                       {"type", "like"},
                       {"sender", person(c, liker)},
                       {"createTime", likeTime(liker, postId)},
                       {"unread", false},
                       {"post", post(c, postId)}});
}

Json MessageArea::hideNotice(Call& c) {
  int64_t me = c.user();
  std::string id = c.required("messageId");
  if (id.size() > 40) raise(400, "参数 messageId 不正确");
  Stmt s = db.prepare("INSERT OR IGNORE INTO hidden_notices(user_id, notice) VALUES(?,?)");
  s.bind(1, me).bind(2, id).step();
  return Json::object();
}

namespace {

// The place a cursor of ids names: none (the first page), the id, or a text
// that names no entry (then the page is empty, as for an entry gone).
struct IdCursor {
  bool given = false;
  std::optional<int64_t> id;
};

IdCursor idCursor(const Call& c) {
  IdCursor out;
  auto cursor = c.param("cursor");
  if (!cursor || cursor->empty()) return out;
  out.given = true;
  if (isIdText(*cursor) && std::to_string(std::stoll(*cursor)) == *cursor) out.id = std::stoll(*cursor);
  return out;
}

constexpr int64_t kTop = std::numeric_limits<int64_t>::max();

}  // namespace

std::vector<std::string> MessageArea::listPart(Call& c, const ListPart& part) {
  const IdCursor cursor = idCursor(c);
  std::vector<std::string> keys;
  int64_t time = kTop, tie = kTop;
  if (cursor.given) {
    std::optional<int64_t> place = cursor.id ? part.place(*cursor.id) : std::nullopt;
    if (!place) return keys;
    keys.push_back(std::to_string(*cursor.id));
    time = *place;
    tie = *cursor.id;
  }
  part.after(time, tie, c.count() + 1, keys);
  return keys;
}

Json MessageArea::sessions(Call& c) {
  int64_t me = c.user();
  // The latest message of each conversation on the page and its time, by its peer.
  std::unordered_map<int64_t, std::pair<int64_t, int64_t>> latest;
  ListPart part;
  part.place = [&](int64_t peer) -> std::optional<int64_t> {
    Stmt s = db.prepare(sql::kSessionPlace);
    s.bind(1, me).bind(2, peer);
    if (!s.step()) return std::nullopt;
    return s.integer(0);
  };
  part.after = [&](int64_t time, int64_t peer, int64_t limit, std::vector<std::string>& keys) {
    Stmt s = db.prepare(sql::kSessionsPage);
    s.bind(1, me).bind(2, time).bind(3, peer).bind(4, limit);
    while (s.step()) {
      keys.push_back(std::to_string(s.integer(0)));
      latest[s.integer(0)] = {s.integer(1), s.integer(2)};
    }
  };
  Json sessions = page(c, listPart(c, part), [&](const std::string& k) {
    int64_t peer = std::stoll(k);
    const auto [id, time] = latest[peer];
    Json message = privateMessage(c, id);
    return Json::object({{"id", k},
                         {"user", person(c, peer)},
                         {"updateTime", time},
                         {"unreadCount", scalar(sql::kSessionUnread, peer, me)},
                         {"latestMessage", std::move(message)}});
  });
  return Json::object({{"sessions", std::move(sessions)}});
}

Json MessageArea::sessionMessages(Call& c) {
  int64_t me = 0, peer = 0, unreadUpTo = 0;
  Json reply;
  {
    // The page is read from a snapshot, holding no writer's turn.
    Transaction reading(db, Transaction::Kind::Read);
    me = c.user();
    peer = c.requiredId("user");
    ListPart part;
    part.place = [&](int64_t id) -> std::optional<int64_t> {
      Stmt s = db.prepare(sql::kConversationPlace);
      s.bind(1, me).bind(2, peer).bind(3, id);
      if (!s.step()) return std::nullopt;
      return s.integer(0);
    };
    part.after = [&](int64_t time, int64_t id, int64_t limit, std::vector<std::string>& keys) {
      Stmt s = db.prepare(sql::kConversationPage);
      s.bind(1, me).bind(2, peer).bind(3, time).bind(4, id).bind(5, limit);
      while (s.step()) keys.push_back(std::to_string(s.integer(0)));
    };
    reply = Json::object({{"pmsgs", page(c, listPart(c, part),
                                         [&](const std::string& k) { return privateMessage(c, std::stoll(k)); })}});
    unreadUpTo = scalar(sql::kLastUnread, peer, me);
    reading.commit();
  }
  // Reading a conversation marks read what the peer sent up to then; a poll
  // with nothing new writes nothing.
  if (unreadUpTo > 0) {
    Transaction writing(db, Transaction::Kind::Write);
    Stmt read = db.prepare(sql::kMarkRead);
    read.bind(1, peer).bind(2, me).bind(3, unreadUpTo).step();
    writing.commit();
  }
  return reply;
}

Json MessageArea::sendPrivate(Call& c, const std::string& text, const std::string& image) {
  int64_t me = c.user();
  int64_t peer = c.requiredId("user");
  if (peer == me || !userExists(peer)) raise(404, "用户不存在");
  Stmt s = db.prepare(
      "INSERT INTO messages(sender, receiver, text, create_time, unread, kind, image) VALUES(?,?,?,?,1,?,?)");
  s.bind(1, me).bind(2, peer).bind(3, text).bind(4, nowMillis());
  if (image.empty())
    s.bind(5, "text").bindNull(6);
  else
    s.bind(5, "image").bind(6, image);
  s.step();
  return privateMessage(c, db.lastInsertId());
}

Json MessageArea::sendImage(Call& c) {
  c.user();
  c.requiredId("user");
  // The picture is stored before the database is written.
  StoredFile picture = storeUpload(c, "image");
  Transaction transaction(db, Transaction::Kind::Write);
  recordUpload(c, picture, true);
  Json reply = sendPrivate(c, "", picture.id);
  transaction.commit();
  picture.keep();
  return reply;
}

Json MessageArea::deleteMessage(Call& c) {
  int64_t me = c.user();
  int64_t id = c.requiredId("message");
  // Hidden on my side only.
  Stmt s = db.prepare(
      "UPDATE messages SET sender_deleted=(sender_deleted OR sender=?2), receiver_deleted=(receiver_deleted OR"
      " receiver=?2) WHERE id=?1 AND ((sender=?2 AND sender_deleted=0) OR (receiver=?2 AND receiver_deleted=0))");
  s.bind(1, id).bind(2, me).step();
  if (db.changes() == 0) raise(404, "消息不存在");
  Stmt pair = db.prepare("SELECT sender, receiver FROM messages WHERE id=?");
  pair.bind(1, id);
  if (pair.step()) purgeDeleted(pair.integer(0), pair.integer(1));
  return Json::object();
}

Json MessageArea::deleteSession(Call& c) {
  int64_t me = c.user();
  int64_t peer = c.requiredId("user");
  // Every message of the conversation, hidden on my side only.
  Stmt s = db.prepare(
      "UPDATE messages SET sender_deleted=(sender_deleted OR sender=?1), receiver_deleted=(receiver_deleted OR"
      " receiver=?1) WHERE (sender=?1 AND receiver=?2) OR (sender=?2 AND receiver=?1)");
  s.bind(1, me).bind(2, peer).step();
  purgeDeleted(me, peer);
  return Json::object();
}

void MessageArea::purgeDeleted(int64_t a, int64_t b) {
  Stmt s = db.prepare(
      "DELETE FROM messages WHERE ((sender=?1 AND receiver=?2) OR (sender=?2 AND receiver=?1)) AND sender_deleted=1"
      " AND receiver_deleted=1");
  s.bind(1, a).bind(2, b).step();
}

std::unique_ptr<Area> messageRoutes(Db& db, const Options& options) {
  return std::make_unique<MessageArea>(db, options);
}

}  // namespace devserver
