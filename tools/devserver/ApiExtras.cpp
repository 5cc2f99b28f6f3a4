// Routes of the API: album search, reports and content updates, gift ranks, sharing, invitations, friend import and the request tester's paths.
//
// The outside networks are a test setup: a person bound to a network (the
// socials table) has the friends the demo gives that network (outside_friends);
// some of them are members here, the others can be invited. Shares and
// invitations are kept in the database, as the outside service would have
// received them.
#include <array>

#include "tools/devserver/ApiImpl.h"

namespace devserver {

namespace {

// The network behind a path word of the share and invitation paths.
struct OutsideNetwork {
  // Also stored as the network of a share, which keeps shares apart when two networks use one
  // grant.
  const char* word;   // path word
  // The same value is looked up in outside_friends and stored as the network of an invitation.
  const char* grant;  // sign-in grant (socials.grant_type)
  const char* label;  // for messages
};
// Two entries share the grant "qqconnect", so one binding opens both of them for sharing.
const OutsideNetwork kShareNetworks[] = {
    {"sina", "weibo", "新浪微博"}, {"qqweibo", "qqconnect", "腾讯微博"}, {"qqspace", "qqconnect", "QQ空间"}};
// Used by position as well: 0 is the microblog and 1 the second network in the routes below. New
// entries belong at the end.
const OutsideNetwork kInviteNetworks[] = {{"sina", "weibo", "新浪微博"}, {"qqweibo", "qqconnect", "腾讯微博"}};

// A phone number as digits only (spaces, signs and brackets dropped, the
// country prefix 86 of an 11-digit number too); empty when it holds no usable number.
std::string phoneDigits(const std::string& text) {
  std::string digits;
  for (char c : text) {
    if (c >= '0' && c <= '9') {
      digits += c;
    } else if (c != ' ' && c != '-' && c != '+' && c != '(' && c != ')' && c != '.') {
      // One character outside the allowed signs rejects the whole text, so "12a34" gives an empty
      // result and not 1234.
      return "";
    }
  }
  // Only 13 digits starting with 86 lose the prefix: 8612345678901 becomes 12345678901. A shorter
  // number that happens to begin with 86 stays whole. Numbers are later matched by equal text, so
  // both spellings must end up the same.
  if (digits.size() == 13 && digits.rfind("86", 0) == 0) digits.erase(0, 2);
  // The length is tested after the prefix is gone; 3 to 20 digits pass.
  if (digits.size() < 3 || digits.size() > 20) return "";
  return digits;
}

// Reads the JSON of an address-book part: an array of strings, or an object
// whose "contact" is one. Nothing (no value) for any other text.
class ContactListReader {
 public:
  // Keeps a reference and no copy, so the text has to live as long as the reader.
  explicit ContactListReader(const std::string& text) : s_(text) {}

  // Reads once from the front: at_ is not set back, so a second call would start at the end of the
  // first. On success the whole text has been used up.
  std::optional<std::vector<std::string>> read() {
    space();
    std::optional<std::vector<std::string>> out;
    if (peek() == '[') {
      out = array();
    } else if (peek() == '{') {
      ++at_;
      space();
      // An empty object holds no list and is refused, unlike an empty array, which is a valid list
      // of nothing.
      if (peek() == '}') return std::nullopt;
      for (;;) {
        std::optional<std::string> key = string();
        space();
        if (!key || peek() != ':') return std::nullopt;
        ++at_;
        space();
        // Any other key fails, and so does a second "contact", because out is filled by then.
        if (*key != "contact" || out) return std::nullopt;
        out = array();
        if (!out) return std::nullopt;
        space();
        if (peek() == ',') {
          ++at_;
          space();
          // After a comma the loop expects another key, so a comma just before the closing brace
          // fails in string().
          continue;
        }
        if (peek() != '}') return std::nullopt;
        ++at_;
        break;
      }
    }
    space();
    // Text left over after the value makes the whole input invalid. This also catches input that
    // began with neither bracket, as out is still empty then.
    if (!out || at_ != s_.size()) return std::nullopt;
    return out;
  }

 private:
  // Gives a zero byte at the end of the text. It equals none of the characters tested for, so
  // callers need no separate check for the end.
  char peek() const { return at_ < s_.size() ? s_[at_] : '\0'; }
  void space() {
    while (at_ < s_.size() && (s_[at_] == ' ' || s_[at_] == '\n' || s_[at_] == '\r' || s_[at_] == '\t')) ++at_;
  }
  // Returns an empty vector for "[]" and no value for broken input; callers have to keep these two
  // apart.
  std::optional<std::vector<std::string>> array() {
    if (peek() != '[') return std::nullopt;
    ++at_;
    std::vector<std::string> out;
    space();
    if (peek() == ']') {
      ++at_;
      return out;
    }
    for (;;) {
      space();
      std::optional<std::string> item = string();
      // Items must be strings. A number, a nested list or a comma before the closing bracket fails
      // here, since none of them starts with a quote.
      if (!item) return std::nullopt;
      out.push_back(std::move(*item));
      space();
      if (peek() == ',') {
        ++at_;
        continue;
      }
      if (peek() != ']') return std::nullopt;
      ++at_;
      return out;
    }
  }
  // Expects at_ on the opening quote and leaves it just after the closing one.
  std::optional<std::string> string() {
    if (peek() != '"') return std::nullopt;
    ++at_;
    std::string out;
    while (at_ < s_.size()) {
      char c = s_[at_++];
      if (c == '"') return out;
      // The cast matters where char is signed: bytes of UTF-8 text would be negative there and be
      // taken for control characters.
      if (static_cast<unsigned char>(c) < 0x20) return std::nullopt;
      if (c != '\\') {
        out += c;
        continue;
      }
      // A backslash as the very last byte has nothing to escape.
      if (at_ >= s_.size()) return std::nullopt;
      char e = s_[at_++];
      switch (e) {
        case '"':
        case '\\':
        case '/': out += e; break;
        case 'b': out += '\b'; break;
        case 'f': out += '\f'; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 't': out += '\t'; break;
        case 'u': {
          // All four hex digits must be there before the loop reads them without a further check.
          if (at_ + 4 > s_.size()) return std::nullopt;
          unsigned code = 0;
          for (int i = 0; i < 4; ++i) {
            char h = s_[at_++];
            code <<= 4;
            if (h >= '0' && h <= '9')
              code |= static_cast<unsigned>(h - '0');
            else if (h >= 'a' && h <= 'f')
              code |= static_cast<unsigned>(h - 'a' + 10);
            else if (h >= 'A' && h <= 'F')
              code |= static_cast<unsigned>(h - 'A' + 10);
            else
              return std::nullopt;
          }
          // Phone numbers are ASCII; anything else only has to be kept apart from them.
          out += code < 0x80 ? static_cast<char>(code) : '?';
          break;
        }
        // An unknown escape fails the whole list, not just this string.
        default: return std::nullopt;
      }
    }
    // The text ended before the closing quote.
    return std::nullopt;
  }

  const std::string& s_;
  // Position of the next unread byte; it only moves forward.
  size_t at_ = 0;
};

}  // namespace

// Registers the handlers, which run long after this function has returned. The helper lambdas
// defined along the way are locals, so the handlers capture them by value; a reference to one
// would be left dangling.
void Api::Impl::mountExtraRoutes() {
  auto userExists = [this](int64_t id) { return scalar("SELECT COUNT(*) FROM users WHERE id=?", id) > 0; };

  // ---- Albums: search, reports, a new order of posts ----

  route("GET", "v2/search/album", [this](Call& c) {
    c.user();
    std::string keyword = c.required("keyword");
    // Text of blanks only finds no first character, and erasing up to npos empties it. The next
    // line then gets npos + 1, which is 0, and erases nothing more, so the test for empty text
    // catches this case.
    keyword.erase(0, keyword.find_first_not_of(" \t\r\n"));
    keyword.erase(keyword.find_last_not_of(" \t\r\n") + 1);
    if (keyword.empty()) raise(400, "缺少参数 keyword");
    // The limit is in bytes: a Chinese character takes three in UTF-8, so about 66 of them fit.
    if (keyword.size() > 200) raise(400, "参数 keyword 太长了");
    // instr looks for the keyword as it stands, so % and _ have no special meaning as they would
    // with LIKE. One bound value serves title, summary and owner's name.
    Stmt s = db.prepare(
        "SELECT a.id FROM albums a JOIN users u ON u.id=a.user_id WHERE instr(a.title, ?1) > 0 OR"
        " instr(a.summary, ?1) > 0 OR instr(u.name, ?1) > 0 ORDER BY a.create_time DESC, a.id DESC");
    s.bind(1, keyword);
    std::vector<std::string> keys;
    while (s.step()) keys.push_back(std::to_string(s.integer(0)));
    Json out =
        Json::object({{"albums", page(c, keys, [&](const std::string& k) { return album(c, std::stoll(k), true); })}});
    // The number of all matches, while "albums" holds the page asked for.
    out.set("totalHits", static_cast<int64_t>(keys.size()));
    return out;
  });
  route("POST", "v1/report/album", [this](Call& c) {
    int64_t me = c.user();
    int64_t id = c.requiredId("id");
    // The reasons of every report: 1 to 4.
    std::string reason = c.required("type");
    // The length is tested first, so reason[0] exists and "12" is refused instead of being read as
    // 1.
    if (reason.size() != 1 || reason[0] < '1' || reason[0] > '4') raise(400, "参数 type 不正确");
    if (scalar("SELECT COUNT(*) FROM albums WHERE id=?", id) == 0) raise(404, "专辑不存在");
    Stmt s = db.prepare("INSERT INTO reports(user_id, kind, target, reason, create_time) VALUES(?,'album',?,?,?)");
    s.bind(1, me).bind(2, id).bind(3, static_cast<int64_t>(reason[0] - '0')).bind(4, nowMillis()).step();
    return Json::object();
  });
  route("POST", "v2/album/update/content", [this](Call& c) {
    int64_t me = c.user();
    int64_t id = c.requiredId("album");
    if (scalar("SELECT COUNT(*) FROM albums WHERE id=?", id) == 0) raise(404, "专辑不存在");
    // Comes after the test for existence, so a missing album gives 404 and somebody else's 403.
    if (scalar("SELECT user_id FROM albums WHERE id=?", id) != me) raise(403, "没有权限");
    // Every post is checked before the album changes.
    std::vector<int64_t> posts;
    for (const auto& text : c.params("post")) {
      if (!isIdText(text)) raise(400, "参数 post 不正确");
      int64_t post = std::stoll(text);
      if (!postExists(post)) raise(404, "作品不存在");
      // A repeated post keeps its first place: 5, 7, 5 is stored as 5 at position 0 and 7 at
      // position 1.
      if (std::find(posts.begin(), posts.end(), post) == posts.end()) posts.push_back(post);
    }
    // Counted after repeats were dropped, so the limit is 1000 different posts.
    if (posts.size() > 1000) raise(400, "作品太多了");
    // The list sent is the new content as a whole: the old rows go and the new ones are numbered
    // from 0. A request without posts therefore empties the album.
    Stmt clear = db.prepare("DELETE FROM album_posts WHERE album_id=?");
    clear.bind(1, id).step();
    Stmt add = db.prepare("INSERT INTO album_posts(album_id, post_id, position) VALUES(?,?,?)");
    for (size_t i = 0; i < posts.size(); ++i) {
      add.reset();
      add.bind(1, id).bind(2, posts[i]).bind(3, static_cast<int64_t>(i)).step();
    }
    return Json::object({{"album", album(c, id, true)}});
  });

  // ---- Gifts: what a person or a post received, who gave, the rankings ----

  // The target of a gift list: "post" when sent, else "user"; the SQL condition on gift_sends s.
  auto giftTarget = [this, userExists](Call& c) -> std::pair<std::string, int64_t> {
    // A post wins over a user when both are sent.
    if (c.param("post")) {
      int64_t post = c.requiredId("post");
      if (!postExists(post)) raise(404, "作品不存在");
      // The condition goes into the SQL as text, and its one placeholder takes the id returned
      // beside it. giftCounts also compares this text to tell the two kinds of target apart, so it
      // has to change in both places.
      return {"s.post_id=?", post};
    }
    if (!c.param("user")) raise(400, "缺少参数 user");
    int64_t user = c.requiredId("user");
    if (!userExists(user)) raise(404, "用户不存在");
    return {"s.receiver=?", user};
  };
  // Givers (or receivers) grouped by the column, best first: one entry per person
  // with count, value and place; the visitor's own place beside.
  auto peopleRanking = [this](Call& c, const std::string& column, const std::string& where,
                              const std::vector<int64_t>& binds, bool byCount) {
    // column and where become part of the SQL, so callers pass fixed text there and send values
    // through binds. The order depends on byCount: one gift worth 50 beats three worth 10 each by
    // value, but loses by count.
    Stmt s = db.prepare("SELECT s." + column +
                        ", COUNT(*), SUM(g.price) FROM gift_sends s JOIN gifts g ON"
                        " g.id=s.gift_id WHERE " +
                        where + " GROUP BY s." + column + " ORDER BY " +
                        (byCount ? "COUNT(*) DESC, SUM(g.price) DESC" : "SUM(g.price) DESC, COUNT(*) DESC") + ", s." +
                        column);
    // Placeholders count from 1 and the vector from 0. The values must stand in the order in which
    // where mentions them.
    for (size_t i = 0; i < binds.size(); ++i) s.bind(static_cast<int>(i + 1), binds[i]);
    std::vector<std::string> keys;
    std::map<std::string, std::array<int64_t, 3>> rows;  // count, value, place
    int64_t total = 0;
    while (s.step()) {
      std::string key = std::to_string(s.integer(0));
      keys.push_back(key);
      // The place is the list's length after adding the key, so the first person gets 1. People
      // with equal sums still get different places, in the order of the query.
      rows[key] = {s.integer(1), s.integer(2), static_cast<int64_t>(keys.size())};
      total += s.integer(1);
    }
    // Reads from rows, which is complete by now. It serves the page and the visitor's own entry,
    // so both show the same figures.
    auto entry = [&](const std::string& k) {
      const auto& r = rows[k];
      return Json::object(
          {{"id", k}, {"user", person(c, std::stoll(k))}, {"count", r[0]}, {"price", r[1]}, {"rank", r[2]}});
    };
    Json out = Json::object({{"giftIndexes", page(c, keys, entry)}});
    // The visitor's own place is added on the first page only, and only if they appear in this
    // ranking at all.
    if (c.viewer && rows.count(std::to_string(*c.viewer)) && c.param("cursor").value_or("").empty()) {
      out.set("visiterRank", entry(std::to_string(*c.viewer)));
    }
    // Both totals cover the whole ranking and not the page.
    out.set("giftCount", total);
    out.set("userCount", static_cast<int64_t>(keys.size()));
    return out;
  };

  auto giftCounts = [this, giftTarget](Call& c) {
    auto [where, target] = giftTarget(c);
    // One row for each kind of gift, dearest first by the price of a single gift and not by the
    // sum.
    Stmt s = db.prepare(
        "SELECT s.gift_id, COUNT(*), SUM(g.price) FROM gift_sends s JOIN gifts g ON g.id=s.gift_id"
        " WHERE " +
        where + " GROUP BY s.gift_id ORDER BY g.price DESC, s.gift_id");
    s.bind(1, target);
    std::vector<std::string> keys;
    std::map<std::string, std::pair<int64_t, int64_t>> rows;
    int64_t count = 0, value = 0;
    while (s.step()) {
      std::string key = std::to_string(s.integer(0));
      keys.push_back(key);
      rows[key] = {s.integer(1), s.integer(2)};
      // The totals are gathered while reading, before the list is cut into pages.
      count += s.integer(1);
      value += s.integer(2);
    }
    Json out = Json::object(
        {{"giftIndexes", page(c, keys, [&](const std::string& k) {
            return Json::object(
                {{"id", k}, {"gift", gift(c, std::stoll(k))}, {"count", rows[k].first}, {"price", rows[k].second}});
          })}});
    out.set("giftPrice", value);
    out.set("giftCount", count);
    // Only a person has a place among receivers; for a post the field is left out.
    if (where == "s.receiver=?") {
      // The person's place among everyone who received gifts.
      std::vector<std::string> receivers =
          ids("SELECT s.receiver FROM gift_sends s JOIN gifts g ON g.id=s.gift_id GROUP BY s.receiver ORDER BY"
              " SUM(g.price) DESC, COUNT(*) DESC, s.receiver");
      // The order above is the same as that of peopleRanking by value, so the place agrees with
      // the all-time ranking of receivers as long as the two are kept alike.
      auto at = std::find(receivers.begin(), receivers.end(), std::to_string(target));
      // A person who received nothing is not in the list and gets rank 0; otherwise the place is
      // the index plus 1.
      out.set("userRank",
              Json::object({{"price", value},
                            {"rank", at == receivers.end() ? 0 : static_cast<int64_t>(at - receivers.begin()) + 1}}));
    }
    return out;
  };
  // Both paths run the same handler, and the parameters, not the path, decide whether a post or a
  // person is meant. The other pairs below work the same way.
  route("GET", "v2/gift/post/giftcount", giftCounts);
  route("GET", "v2/gift/user/giftcount", giftCounts);

  auto giversByValue = [giftTarget, peopleRanking](Call& c) {
    auto [where, target] = giftTarget(c);
    return peopleRanking(c, "sender", where, {target}, false);
  };
  route("GET", "v2/gift/post/userprice", giversByValue);
  route("GET", "v2/gift/user/userprice", giversByValue);

  auto giversOfOneGift = [this, giftTarget, peopleRanking](Call& c) {
    auto [where, target] = giftTarget(c);
    int64_t giftId = c.requiredId("gift");
    if (scalar("SELECT COUNT(*) FROM gifts WHERE id=?", giftId) == 0) raise(404, "礼物不存在");
    // The added condition brings the second placeholder, so the gift has to be the second value.
    // Here the number of gifts decides the order, as they all have the same price.
    return peopleRanking(c, "sender", where + " AND s.gift_id=?", {target, giftId}, true);
  };
  route("GET", "v2/gift/post/gift/usercount", giversOfOneGift);
  route("GET", "v2/gift/user/gift/usercount", giversOfOneGift);

  // The site-wide rankings of a period: the givers' wealth ("send") and the receivers' charm ("receive").
  const std::pair<const char*, int64_t> periods[] = {
      {"daily", 86400000LL}, {"weekly", 7 * 86400000LL}, {"monthly", 30 * 86400000LL}, {"alltime", 0}};
  // Two sides for each of the four periods give eight paths, such as
  // v2/gift/user/rank/send/weekly.
  for (const auto& period : periods) {
    for (const char* side : {"send", "receive"}) {
      std::string path = std::string("v2/gift/user/rank/") + side + "/" + period.first;
      bool sending = std::string(side) == "send";
      int64_t span = period.second;
      route("GET", path.c_str(), [peopleRanking, span, sending](Call& c) {
        // Worked out at each request so that the window moves on; captured outside, it would stay
        // at the server's start. Periods run back from the present, "weekly" being the last seven
        // days to the millisecond. A span of 0 means no lower limit.
        int64_t since = span ? nowMillis() - span : 0;
        return peopleRanking(c, sending ? "sender" : "receiver", "s.create_time>=?", {since}, false);
      });
    }
  }

  // ---- Sharing through the outside networks ----

  auto boundTo = [this](int64_t user, const char* grant) {
    Stmt s = db.prepare("SELECT 1 FROM socials WHERE grant_type=? AND user_id=?");
    s.bind(1, grant).bind(2, user);
    return s.step();
  };
  // Ends the request with 403 unless the person has bound the network. The handlers call it before
  // they store anything.
  auto requireBound = [boundTo](int64_t user, const OutsideNetwork& network) {
    if (!boundTo(user, network.grant)) raise(403, std::string("没有绑定") + network.label);
  };
  auto keepShare = [this](int64_t user, const char* network, const char* kind, const std::string& item,
                          const std::string& message, const std::string& imageUrl) {
    // The limit, in bytes, sits here so that it holds for posts, albums, common shares and
    // announcements alike.
    if (message.size() > 4000) raise(400, "内容太长了");
    Stmt s = db.prepare(
        "INSERT INTO shares(user_id, network, kind, item, message, image_url, create_time)"
        " VALUES(?,?,?,?,?,?,?)");
    s.bind(1, user).bind(2, network).bind(3, kind).bind(4, item).bind(5, message).bind(6, imageUrl);
    s.bind(7, nowMillis()).step();
  };
  for (const OutsideNetwork& network : kShareNetworks) {
    // network is a reference to a table entry, but capturing it by value copies the entry itself,
    // so each handler keeps the network of its own turn of the loop.
    route("POST", (std::string("v1/proxy/") + network.word + "/share").c_str(), [=, this](Call& c) {
      int64_t me = c.user();
      std::string message = c.required("message");
      int64_t post = c.requiredId("post");
      if (!postExists(post)) raise(404, "作品不存在");
      requireBound(me, network);
      // item is the id as text, because one column serves posts, albums and shares that belong to
      // neither.
      keepShare(me, network.word, "post", std::to_string(post), message, "");
      return Json::object();
    });
    route("POST", (std::string("v1/proxy/album/") + network.word + "/share").c_str(), [=, this](Call& c) {
      int64_t me = c.user();
      std::string message = c.required("message");
      int64_t album = c.requiredId("album");
      if (scalar("SELECT COUNT(*) FROM albums WHERE id=?", album) == 0) raise(404, "专辑不存在");
      requireBound(me, network);
      keepShare(me, network.word, "album", std::to_string(album), message, "");
      return Json::object();
    });
    route("POST", (std::string("v1/proxy/") + network.word + "/common").c_str(), [=](Call& c) {
      int64_t me = c.user();
      std::string text = c.required("text");
      std::string image = c.required("imageUrl");
      // Only the start of the address is looked at; the picture is not fetched, its address is
      // stored with the share.
      if (image.rfind("http://", 0) != 0 && image.rfind("https://", 0) != 0) raise(400, "参数 imageUrl 不正确");
      requireBound(me, network);
      // A common share refers to nothing here, so item stays empty.
      keepShare(me, network.word, "common", "", text, image);
      return Json::object();
    });
  }
  // The update announcement, to each connected network the request names.
  route("POST", "v1/proxy/common", [=](Call& c) {
    int64_t me = c.user();
    std::string text = c.required("text");
    std::string image = c.param("imageUrl").value_or("");
    std::vector<std::string> types = c.params("connectType");
    if (types.empty()) raise(400, "缺少参数 connectType");
    // These are the names a request may use, which differ from the path words. "weixin" can be
    // reached this way only, as it is in neither table above.
    const std::map<std::string, OutsideNetwork> known = {{"QZone", {"qqspace", "qqconnect", "QQ空间"}},
                                                         {"QQWeibo", {"qqweibo", "qqconnect", "腾讯微博"}},
                                                         {"Sina", {"sina", "weibo", "新浪微博"}},
                                                         {"weixin", {"weixin", "weixin", "微信"}}};
    // The pointers lead into known, which has to live until the second loop is done.
    std::vector<const OutsideNetwork*> networks;
    for (const auto& type : types) {
      auto it = known.find(type);
      if (it == known.end()) raise(400, "参数 connectType 不正确");
      // The first loop checks each network and the second stores, so one unknown or unbound
      // network means that no share is kept.
      requireBound(me, it->second);
      networks.push_back(&it->second);
    }
    for (const OutsideNetwork* network : networks) keepShare(me, network->word, "update", "", text, image);
    return Json::object();
  });

  // ---- Invitations ----

  auto outsideFriend = [this](const char* grant, const std::string& openId) {
    // Looks by network and open id together, as an open id is only looked up within its own
    // network.
    Stmt s = db.prepare("SELECT 1 FROM outside_friends WHERE grant_type=? AND open_id=?");
    s.bind(1, grant).bind(2, openId);
    return s.step();
  };
  auto keepInvite = [this](int64_t user, const std::string& network, const std::string& invitee,
                           const std::string& message) {
    // REPLACE lets a repeated invitation renew the message and time of a row it collides with.
    Stmt s = db.prepare(
        "INSERT OR REPLACE INTO invites(user_id, network, invitee, message, create_time)"
        " VALUES(?,?,?,?,?)");
    s.bind(1, user).bind(2, network).bind(3, invitee).bind(4, message).bind(5, nowMillis()).step();
  };
  for (const OutsideNetwork& network : kInviteNetworks) {
    route("POST", (std::string("v1/proxy/") + network.word + "/invite").c_str(), [=](Call& c) {
      int64_t me = c.user();
      std::string message = c.required("message");
      if (message.size() > 4000) raise(400, "内容太长了");
      std::vector<std::string> people = c.params("userId");
      if (people.empty()) raise(400, "缺少参数 userId");
      requireBound(me, network);
      for (const auto& openId : people) {
        // All the people are checked before the first invitation is kept, so one unknown friend
        // refuses the whole request.
        if (!outsideFriend(network.grant, openId)) raise(404, "好友不存在");
      }
      // Stores the grant and not the path word, unlike keepShare: the list of inviters compares
      // this column with outside_friends.grant_type.
      for (const auto& openId : people) keepInvite(me, network.grant, openId, message);
      return Json::object();
    });
  }
  // Right after a sign-up through the microblog: invite all its friends who are not members.
  route("POST", "v1/proxy/sina/reg-invite", [=, this](Call& c) {
    int64_t me = c.user();
    std::string flag = c.required("isInviteFriends");
    if (flag != "true" && flag != "false") raise(400, "参数 isInviteFriends 不正确");
    requireBound(me, kInviteNetworks[0]);
    // "false" is a proper answer too: the request succeeds and invites nobody.
    if (flag == "true") {
      // A friend without a user_id here is one who is not a member.
      Stmt s = db.prepare("SELECT open_id FROM outside_friends WHERE grant_type='weibo' AND user_id IS NULL");
      std::vector<std::string> people;
      while (s.step()) people.push_back(s.text(0));
      // The names were read to the end first, so no query is still open while the invitations are
      // written.
      for (const auto& openId : people) keepInvite(me, "weibo", openId, "");
    }
    return Json::object();
  });
  route("POST", "v1/invite/create", [=](Call& c) {
    int64_t me = c.user();
    if (c.required("type") != "mobile") raise(400, "参数 type 不正确");
    std::vector<std::string> numbers;
    for (const auto& text : c.params("invitee")) {
      std::string digits = phoneDigits(text);
      // Stricter than the address book: one unusable number refuses the request, and nothing has
      // been stored by then.
      if (digits.empty()) raise(400, "参数 invitee 不正确");
      numbers.push_back(digits);
    }
    // "mobile" stands where a network's grant would. The number is kept as plain digits, the form
    // in which it is compared with a member's own.
    for (const auto& number : numbers) keepInvite(me, "mobile", number, "");
    return Json::object();
  });
  route("GET", "v2/invite/mobile", [this](Call& c) {
    int64_t me = c.user();
    Stmt s = db.prepare(
        "SELECT invitee FROM invites WHERE user_id=? AND network='mobile' ORDER BY create_time DESC,"
        " invitee");
    s.bind(1, me);
    std::vector<std::string> keys;
    while (s.step()) keys.push_back(s.text(0));
    return Json::object({{"mobiles", page(c, keys, [](const std::string& k) { return Json(k); })}});
  });

  // ---- People found through the networks and the address book ----

  auto relationsOf = [this](Call& c, const std::vector<std::string>& keys, const char* connectType) {
    // page calls the function before this returns, so capturing the parameters by reference is
    // enough.
    return Json::object({{"users", page(c, keys, [&](const std::string& k) {
                            Json e = Json::object({{"id", k}, {"user", person(c, std::stoll(k))}, {"unread", false}});
                            // With a null connectType the field is left out, as for lists that do
                            // not come from one network.
                            if (connectType) e.set("connectType", connectType);
                            return e;
                          })}});
  };
  // Whether the list also holds people the viewer follows already.
  auto included = [](Call& c) {
    std::string v = c.param("included").value_or("false");
    if (v != "true" && v != "false") raise(400, "参数 included 不正确");
    return v == "true";
  };
  route("GET", "v2/invite/inviters", [=, this](Call& c) {
    int64_t me = c.user();
    // Without "user" the question is about the person asking.
    int64_t user = c.param("user") ? c.requiredId("user") : me;
    if (!userExists(user)) raise(404, "用户不存在");
    return relationsOf(
        c,
        ids("SELECT i.user_id FROM invites i WHERE (i.network='mobile' AND i.invitee=(SELECT mobile FROM users WHERE"
            " id=?1)) OR EXISTS(SELECT 1 FROM outside_friends f WHERE f.grant_type=i.network AND f.open_id=i.invitee"
            " AND f.user_id=?1) GROUP BY i.user_id ORDER BY MIN(i.create_time) DESC, i.user_id",
            {user}),
        nullptr);
  });
  route("GET", "v2/recommend/tamsel", [=, this](Call& c) {
    // 0 stands for a visitor who is not signed in. It relies on no user having that id, so that
    // the two exclusions remove nobody.
    int64_t me = c.viewer.value_or(0);
    return relationsOf(c,
                       ids("SELECT u.id FROM users u WHERE u.id<>?1 AND u.id NOT IN (SELECT followee FROM follows"
                           " WHERE follower=?1) ORDER BY (SELECT COUNT(*) FROM follows f WHERE f.followee=u.id) DESC,"
                           " u.id",
                           {me}),
                       nullptr);
  });
  for (const OutsideNetwork& network : kInviteNetworks) {
    route("GET", (std::string("v2/recommend/") + network.word + "/internal").c_str(), [=, this](Call& c) {
      int64_t me = c.user();
      bool all = included(c);
      requireBound(me, network);
      std::vector<std::string> keys;
      // ?2 also appears in the fixed part, so the same two values can be bound whether or not the
      // part about follows is added.
      Stmt s = db.prepare(std::string("SELECT f.user_id FROM outside_friends f WHERE f.grant_type=?1 AND f.user_id IS"
                                      " NOT NULL AND f.user_id<>?2") +
                          (all ? "" : " AND f.user_id NOT IN (SELECT followee FROM follows WHERE follower=?2)") +
                          " ORDER BY f.user_id");
      s.bind(1, network.grant).bind(2, me);
      while (s.step()) keys.push_back(std::to_string(s.integer(0)));
      return relationsOf(c, keys, network.grant);
    });
  }
  route("GET", "v2/recommend/mobile/internal", [=, this](Call& c) {
    int64_t me = c.user();
    bool all = included(c);
    // The join compares numbers as text. Contacts are stored as digits only, so a member is found
    // when users.mobile has that same form.
    return relationsOf(
        c,
        ids(std::string("SELECT u.id FROM users u JOIN contacts k ON k.mobile=u.mobile AND k.user_id=?1"
                        " WHERE u.id<>?1") +
                (all ? "" : " AND u.id NOT IN (SELECT followee FROM follows WHERE follower=?1)") + " ORDER BY u.id",
            {me}),
        "mobile");
  });
  // Friends on a network: who is a member shows as one; "external" holds the others only.
  auto outsidePeople = [=, this](Call& c, const OutsideNetwork& network, bool membersToo) {
    int64_t me = c.user();
    requireBound(me, network);
    // Without members the query keeps just the friends who have no user_id.
    Stmt s = db.prepare(std::string("SELECT open_id, name, avatar, verified, user_id FROM outside_friends WHERE"
                                    " grant_type=?") +
                        (membersToo ? "" : " AND user_id IS NULL") + " ORDER BY open_id");
    s.bind(1, network.grant);
    std::vector<std::string> keys;
    std::map<std::string, Json> entries;
    while (s.step()) {
      // A member is listed under the id they have here, any other friend under the open id of the
      // network. "type" tells the reader which of the two it is.
      std::string key = s.isNull(4) ? s.text(0) : std::to_string(s.integer(4));
      // The viewer may be among the network's friends and is left out of their own list.
      if (!s.isNull(4) && s.integer(4) == me) continue;
      keys.push_back(key);
      entries[key] = Json::object({{"id", key},
                                   {"name", s.text(1)},
                                   {"nickname", s.text(1)},
                                   {"avatar", c.origin + "/img/" + s.text(2) + ".jpg"},
                                   {"verified", s.integer(3) != 0},
                                   {"type", s.isNull(4) ? network.grant : "tamsel"}});
    }
    // The entries were built while reading, because the rows cannot be read again once page asks
    // for them by key.
    return Json::object({{"eusers", page(c, keys, [&](const std::string& k) { return entries[k]; })}});
  };
  // The two positions are those of kInviteNetworks; the flag says whether members are listed as
  // well.
  route("GET", "v2/recommend/sina/external", [=](Call& c) { return outsidePeople(c, kInviteNetworks[0], false); });
  route("GET", "v2/recommend/sina/friend", [=](Call& c) { return outsidePeople(c, kInviteNetworks[0], true); });
  route("GET", "v2/recommend/qqweibo/external", [=](Call& c) { return outsidePeople(c, kInviteNetworks[1], false); });

  // ---- The address book ----

  // The numbers of a file part holding a JSON list; 400 for anything else.
  auto numbersOf = [](Call& c, const char* name) -> std::optional<std::vector<std::string>> {
    auto it = c.req.files.find(name);
    // No value means that the part was not sent, while a part with an empty list gives an empty
    // vector. The callers treat these differently.
    if (it == c.req.files.end()) return std::nullopt;
    // The reader refers to the content held by the request, which outlives this statement.
    std::optional<std::vector<std::string>> list = ContactListReader(it->second.content).read();
    if (!list) raise(400, std::string("参数 ") + name + " 不正确");
    std::vector<std::string> numbers;
    for (const auto& text : *list) {
      std::string digits = phoneDigits(text);
      // An address book holds odd entries; only numbers are kept.
      if (!digits.empty()) numbers.push_back(digits);
    }
    return numbers;
  };
  auto keepContacts = [this](int64_t me, const std::vector<std::string>& numbers, bool add) {
    // Both statements take the user first and the number second, so one bind line serves adding
    // and removing.
    Stmt s = db.prepare(add ? "INSERT OR IGNORE INTO contacts(user_id, mobile) VALUES(?,?)"
                            : "DELETE FROM contacts WHERE user_id=? AND mobile=?");
    for (const auto& number : numbers) {
      s.reset();
      s.bind(1, me).bind(2, number).step();
    }
  };
  route("POST", "v1/mobile/contact", [=, this](Call& c) {
    int64_t me = c.user();
    // The file is read and checked before the old book is cleared, so broken input leaves the
    // stored numbers alone. A valid but empty list clears the book.
    std::optional<std::vector<std::string>> numbers = numbersOf(c, "contact");
    if (!numbers) raise(400, "缺少参数 contact");
    // The whole book: it replaces what was kept.
    Stmt clear = db.prepare("DELETE FROM contacts WHERE user_id=?");
    clear.bind(1, me).step();
    keepContacts(me, *numbers, true);
    return Json::object();
  });
  route("POST", "v1/mobile/contact/delta", [=](Call& c) {
    int64_t me = c.user();
    std::optional<std::vector<std::string>> added = numbersOf(c, "addContact");
    // Both parts are parsed before either is applied, so an error in the second does not leave the
    // first half done.
    std::optional<std::vector<std::string>> removed = numbersOf(c, "removeContact");
    // One of the two parts is enough.
    if (!added && !removed) raise(400, "缺少参数 addContact");
    // Removing comes first, so a number named in both parts ends up in the book.
    if (removed) keepContacts(me, *removed, false);
    if (added) keepContacts(me, *added, true);
    return Json::object();
  });
}

}  // namespace devserver
