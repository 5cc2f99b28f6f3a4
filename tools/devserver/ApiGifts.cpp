// The API's gifts and coins: the gift list and sending, the coin store, what a
// person or a post received, who gave, and the site-wide rankings.
#include <array>

#include "tools/devserver/Service.h"

namespace devserver {

class GiftArea final : public Area {
 public:
  using Area::Area;
  std::vector<Route> routes() override;

 private:
  Json giftList(Call& c);
  Json send(Call& c);
  Json charge(Call& c);
  // The target of a gift list: "post" when sent, else "user"; the SQL condition on gift_sends s.
  std::pair<std::string, int64_t> giftTarget(Call& c);
  // Givers (or receivers) grouped by the column, best first: one entry per person
  // with count, value and place; the visitor's own place beside.
  Json peopleRanking(Call& c, const std::string& column, const std::string& where, const std::vector<int64_t>& binds,
                     bool byCount);
  Json giftCounts(Call& c);
  Json giversByValue(Call& c);
  Json giversOfOneGift(Call& c);
};

std::vector<Route> GiftArea::routes() {
  std::vector<Route> out = {
      {"GET", "v2/gift/list", [this](Call& c) { return giftList(c); }},
      {"POST", "v2/gift/send", [this](Call& c) { return send(c); }},
      {"GET", "v2/iap/items",
       [](Call&) {
         Json items = Json::array();
         const std::pair<int, int> offers[] = {{60, 6}, {300, 30}, {980, 98}};
         for (const auto& [coins, yuan] : offers) {
           items.push(Json::object({{"name", "coins." + std::to_string(coins)},
                                    {"description", std::to_string(coins) + " 金币"},
                                    {"ruxiMoney", coins},
                                    {"realMoney", yuan}}));
         }
         return Json::object({{"chargeItems", Json::object({{"list", std::move(items)}, {"hasMore", false}})}});
       }},
      {"POST", "v2/iap/charge", [this](Call& c) { return charge(c); }},
      {"GET", "v2/gift/post/giftcount", [this](Call& c) { return giftCounts(c); }},
      {"GET", "v2/gift/user/giftcount", [this](Call& c) { return giftCounts(c); }},
      {"GET", "v2/gift/post/userprice", [this](Call& c) { return giversByValue(c); }},
      {"GET", "v2/gift/user/userprice", [this](Call& c) { return giversByValue(c); }},
      {"GET", "v2/gift/post/gift/usercount", [this](Call& c) { return giversOfOneGift(c); }},
      {"GET", "v2/gift/user/gift/usercount", [this](Call& c) { return giversOfOneGift(c); }},
  };
  // The site-wide rankings of a period: the givers' wealth ("send") and the receivers' charm ("receive").
  const std::pair<const char*, int64_t> periods[] = {
      {"daily", 86400000LL}, {"weekly", 7 * 86400000LL}, {"monthly", 30 * 86400000LL}, {"alltime", 0}};
  for (const auto& [period, span] : periods) {
    for (const char* side : {"send", "receive"}) {
      bool sending = std::string(side) == "send";
      out.push_back(
          {"GET", std::string("v2/gift/user/rank/") + side + "/" + period, [this, span = span, sending](Call& c) {
             int64_t since = span ? nowMillis() - span : 0;
             return peopleRanking(c, sending ? "sender" : "receiver", "s.create_time>=?", {since}, false);
           }});
    }
  }
  return out;
}

Json GiftArea::giftList(Call& c) {
  if (!c.param("post") && !c.param("user")) raise(400, "缺少参数 post");
  std::vector<std::string> keys = ids("SELECT id FROM gifts ORDER BY price, id");
  Json out = Json::object({{"gifts", page(c, keys, [&](const std::string& k) { return gift(c, std::stoll(k)); })}});
  if (c.viewer) out.set("balance", balanceOf(*c.viewer));
  return out;
}

Json GiftArea::send(Call& c) {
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
    receiver = knownUser(c, "user");
  } else {
    postId = c.requiredId("post");
    if (!postExists(*postId)) raise(404, "作品不存在");
    receiver = authorOf(*postId);
  }
  int64_t balance = balanceOf(me);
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
}

Json GiftArea::charge(Call& c) {
  int64_t me = c.user();
  std::string receipt = c.required("receipt");
  // Purchases of the platform's test store: a receipt "demo:<product>" of a product on offer is good.
  const std::map<std::string, int> products = {{"demo:coins.60", 60}, {"demo:coins.300", 300}, {"demo:coins.980", 980}};
  auto it = products.find(receipt);
  if (it == products.end()) return Json::object({{"result", false}});
  Stmt s = db.prepare(
      "INSERT INTO coins(user_id, balance) VALUES(?1, ?2) ON CONFLICT(user_id) DO UPDATE SET"
      " balance=balance+?2");
  s.bind(1, me).bind(2, it->second).step();
  return Json::object({{"result", true}, {"balance", balanceOf(me)}});
}

std::pair<std::string, int64_t> GiftArea::giftTarget(Call& c) {
  if (c.param("post")) {
    int64_t post = c.requiredId("post");
    if (!postExists(post)) raise(404, "作品不存在");
    return {"s.post_id=?", post};
  }
  if (!c.param("user")) raise(400, "缺少参数 user");
  return {"s.receiver=?", knownUser(c, "user")};
}

Json GiftArea::peopleRanking(Call& c, const std::string& column, const std::string& where,
                             const std::vector<int64_t>& binds, bool byCount) {
  Stmt s =
      db.prepare("SELECT s." + column +
                 ", COUNT(*), SUM(g.price) FROM gift_sends s JOIN gifts g ON"
                 " g.id=s.gift_id WHERE " +
                 where + " GROUP BY s." + column + " ORDER BY " +
                 (byCount ? "COUNT(*) DESC, SUM(g.price) DESC" : "SUM(g.price) DESC, COUNT(*) DESC") + ", s." + column);
  for (size_t i = 0; i < binds.size(); ++i) s.bind(static_cast<int>(i + 1), binds[i]);
  std::vector<std::string> keys;
  std::map<std::string, std::array<int64_t, 3>> rows;  // count, value, place
  int64_t total = 0;
  while (s.step()) {
    std::string key = std::to_string(s.integer(0));
    keys.push_back(key);
    rows[key] = {s.integer(1), s.integer(2), static_cast<int64_t>(keys.size())};
    total += s.integer(1);
  }
  auto entry = [&](const std::string& k) {
    const auto& r = rows[k];
    return Json::object(
        {{"id", k}, {"user", person(c, std::stoll(k))}, {"count", r[0]}, {"price", r[1]}, {"rank", r[2]}});
  };
  Json out = Json::object({{"giftIndexes", page(c, keys, entry)}});
  if (c.viewer && rows.count(std::to_string(*c.viewer)) && c.param("cursor").value_or("").empty()) {
    out.set("visiterRank", entry(std::to_string(*c.viewer)));
  }
  out.set("giftCount", total);
  out.set("userCount", static_cast<int64_t>(keys.size()));
  return out;
}

Json GiftArea::giftCounts(Call& c) {
  auto [where, target] = giftTarget(c);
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
  if (where == "s.receiver=?") {
    // The person's place among everyone who received gifts.
    std::vector<std::string> receivers =
        ids("SELECT s.receiver FROM gift_sends s JOIN gifts g ON g.id=s.gift_id GROUP BY s.receiver ORDER BY"
            " SUM(g.price) DESC, COUNT(*) DESC, s.receiver");
    auto at = std::find(receivers.begin(), receivers.end(), std::to_string(target));
    out.set("userRank",
            Json::object({{"price", value},
                          {"rank", at == receivers.end() ? 0 : static_cast<int64_t>(at - receivers.begin()) + 1}}));
  }
  return out;
}

Json GiftArea::giversByValue(Call& c) {
  auto [where, target] = giftTarget(c);
  return peopleRanking(c, "sender", where, {target}, false);
}

Json GiftArea::giversOfOneGift(Call& c) {
  auto [where, target] = giftTarget(c);
  int64_t giftId = c.requiredId("gift");
  if (scalar("SELECT COUNT(*) FROM gifts WHERE id=?", giftId) == 0) raise(404, "礼物不存在");
  return peopleRanking(c, "sender", where + " AND s.gift_id=?", {target, giftId}, true);
}

std::unique_ptr<Area> giftRoutes(Db& db, const Options& options) { return std::make_unique<GiftArea>(db, options); }

}  // namespace devserver
