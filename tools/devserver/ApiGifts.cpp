// The API's gifts and coins: the gift list and sending, the coin store, what a
// person or a post received, who gave, and the site-wide rankings.
#include <openssl/evp.h>

#include <array>
#include <optional>
#include <sstream>

#include "tools/devserver/Service.h"

namespace devserver {

namespace {

// Every coin amount of the API (balances, prices, what a product credits) is in hundredths of a coin.
constexpr int64_t kHundredths = 100;

// The store's products: whole coins for a price in yuan.
struct StoreProduct {
  // Goes out as the item's name in v2/iap/items and must match the product word of a receipt line,
  // or charge refuses the receipt.
  const char* id;
  // Whole coins, unlike the API's amounts, so each use multiplies by kHundredths: 60 here is
  // listed and credited as 6000.
  int64_t coins;
  int64_t yuan;
};
constexpr StoreProduct kStoreProducts[] = {{"coins.60", 60, 6}, {"coins.300", 300, 30}, {"coins.980", 980, 98}};

}  // namespace

// Serves gift lists, sends, receipts and rankings as handlers that capture this, so the object
// must outlive the routes it returns. The readers share gift_sends, where one row is one gift
// given. Its rows hold no price, so values are summed from the gifts table when read.
class GiftArea final : public Area {
 public:
  using Area::Area;
  std::vector<Route> routes() override;

 private:
  Json giftList(Call& c);
  Json send(Call& c);
  Json charge(Call& c);
  struct ReceiptPurchase {
    std::string transaction;
    std::string product;
    // Between 1 and 100 once readReceipt has accepted the line.
    int64_t quantity = 1;
  };
  // Gives nullopt for a malformed receipt and an empty vector for a well-formed one without
  // purchases; charge answers both with result false.
  static std::optional<std::vector<ReceiptPurchase>> readReceipt(const std::string& base64);
  // The meta status of a send the sender's coins do not cover.
  static constexpr int kInsufficientCoins = 400007;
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
         for (const StoreProduct& product : kStoreProducts) {
           items.push(Json::object({{"name", product.id},
                                    {"description", std::to_string(product.coins) + " Ru币"},
                                    {"ruxiMoney", product.coins * kHundredths},
                                    {"realMoney", product.yuan}}));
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
  // Four periods by two sides give eight routes, such as v2/gift/user/rank/send/weekly.
  for (const auto& [period, span] : periods) {
    for (const char* side : {"send", "receive"}) {
      bool sending = std::string(side) == "send";
      // The handler runs long after these loops, so it copies what it needs. The span = span form
      // is there because a structured binding cannot be captured by its plain name before C++20.
      out.push_back(
          {"GET", std::string("v2/gift/user/rank/") + side + "/" + period, [this, span = span, sending](Call& c) {
             // The window is worked out per request and slides with the clock: daily means the
             // last 24 hours, not since midnight. For alltime the span is 0, so the bound becomes
             // create_time>=0.
             int64_t since = span ? nowMillis() - span : 0;
             return peopleRanking(c, sending ? "sender" : "receiver", "s.create_time>=?", {since}, false);
           }});
    }
  }
  return out;
}

Json GiftArea::giftList(Call& c) {
  if (!c.param("post") && !c.param("user")) raise(400, "缺少参数 post");
  // The id breaks ties between equal prices, which keeps the order fixed from one page to the next
  // as the cursor needs.
  std::vector<std::string> keys = ids("SELECT id FROM gifts ORDER BY price, id");
  Json out = Json::object({{"gifts", page(c, keys, [&](const std::string& k) { return gift(c, std::stoll(k)); })}});
  if (c.viewer) out.set("balance", balanceOf(*c.viewer));
  return out;
}

Json GiftArea::send(Call& c) {
  int64_t me = c.user();
  int64_t giftId = c.requiredId("gift");
  std::string countText = c.required("count");
  // At most four digits, so 1 to 9999. The digit check comes first because std::stoi would throw
  // on other text, and that would end as a 500 instead of this message.
  if (!isIdText(countText, 4) || std::stoi(countText) < 1) raise(400, "参数 count 不正确");
  int64_t count = std::stoll(countText);
  // scalar gives 0 when there is no row, so an unknown gift and one without a positive price both
  // end in the 404 below.
  int64_t price = scalar("SELECT price FROM gifts WHERE id=?", giftId);
  if (price <= 0) raise(404, "礼物不存在");
  std::optional<int64_t> postId;
  int64_t receiver = 0;
  // With both parameters present the person wins and the post is ignored. A gift to a post goes to
  // its author and keeps the post's id; one to a person is stored with a null post_id.
  if (c.param("user")) {
    receiver = knownUser(c, "user");
  } else {
    postId = c.requiredId("post");
    if (!postExists(*postId)) raise(404, "作品不存在");
    receiver = authorOf(*postId);
  }
  int64_t balance = balanceOf(me);
  // Price and balance are both in hundredths: three gifts at 500 need 1500, so a balance of 1200
  // is refused. The check stands before the first write, so a refused send changes nothing.
  if (balance < price * count) raise(kInsufficientCoins, "您的Ru币余额不足");
  Stmt pay = db.prepare("UPDATE coins SET balance=balance-? WHERE user_id=?");
  pay.bind(1, price * count).bind(2, me).step();
  Stmt send = db.prepare("INSERT INTO gift_sends(gift_id, sender, receiver, post_id, create_time) VALUES(?,?,?,?,?)");
  // One row per single gift, not one row with a number, since the rankings and counters use
  // COUNT(*) over these rows.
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

// The receipt of the client's store stand-in, Base64 on one line: a header
// line "RUXI-STORE-RECEIPT 1", "bundle <id>", then one line per purchase not
// yet finished: "purchase <transaction id> <product id> <quantity> <time ms>".
// Nothing is read from a receipt that breaks this form.
std::optional<std::vector<GiftArea::ReceiptPurchase>> GiftArea::readReceipt(const std::string& base64) {
  // The size limit also keeps the length within the int that EVP_DecodeBlock takes. Base64 comes
  // in groups of four characters, so any other length is malformed.
  if (base64.empty() || base64.size() > 1 << 20 || base64.size() % 4 != 0) return std::nullopt;
  std::string text(base64.size() / 4 * 3, '\0');
  int n = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(text.data()),
                          reinterpret_cast<const unsigned char*>(base64.data()), static_cast<int>(base64.size()));
  if (n < 0) return std::nullopt;
  // EVP_DecodeBlock counts padding as decoded zero bytes, so these are cut off: "QUI=" decodes to
  // 3 bytes, has one pad character and leaves the 2 bytes "AB". Without the cut, NUL bytes would
  // stick to the end of the last line.
  size_t pad = 0;
  for (size_t i = base64.size(); i > 0 && base64[i - 1] == '=' && pad < 2; --i) ++pad;
  text.resize(static_cast<size_t>(n) - pad);
  std::vector<ReceiptPurchase> purchases;
  std::istringstream lines(text);
  std::string line;
  if (!std::getline(lines, line) || line != "RUXI-STORE-RECEIPT 1") return std::nullopt;
  while (std::getline(lines, line)) {
    std::istringstream words(line);
    std::string kind;
    words >> kind;
    if (kind == "bundle") continue;
    ReceiptPurchase p;
    int64_t millis = 0;
    // One bad line, even a blank one, rejects the whole receipt. The time is read to check the
    // form and then dropped. The limit on quantity also bounds a line's credit: 100 of coins.980
    // make 9800000 hundredths.
    if (kind != "purchase" || !(words >> p.transaction >> p.product >> p.quantity >> millis) || p.quantity < 1 ||
        p.quantity > 100 || p.transaction.size() > 64)
      return std::nullopt;
    purchases.push_back(std::move(p));
  }
  return purchases;
}

Json GiftArea::charge(Call& c) {
  int64_t me = c.user();
  // The coins of the products on sale (see v2/iap/items), in hundredths.
  std::map<std::string, int64_t> products;
  for (const StoreProduct& product : kStoreProducts) products[product.id] = product.coins * kHundredths;
  auto purchases = readReceipt(c.required("receipt"));
  // A refused receipt is not raised as an error: the envelope says 200 and the result field
  // carries the refusal.
  if (!purchases || purchases->empty()) return Json::object({{"result", false}});
  // Every product is checked before the first credit, so one unknown product leaves the whole
  // receipt uncredited, and the at() below always finds its entry.
  for (const auto& p : *purchases)
    if (!products.count(p.product)) return Json::object({{"result", false}});
  // Each purchase is credited once, to whoever sends its receipt first.
  Stmt seen = db.prepare(
      "INSERT OR IGNORE INTO iap_transactions(transaction_id, user_id, product, coins, create_time)"
      " VALUES(?,?,?,?,?)");
  // The numbered placeholders let one bound amount serve twice: as the opening balance of a person
  // without a coins row, or as the addition to an existing one.
  Stmt credit = db.prepare(
      "INSERT INTO coins(user_id, balance) VALUES(?1, ?2) ON CONFLICT(user_id) DO UPDATE SET"
      " balance=balance+?2");
  for (const auto& p : *purchases) {
    // Two of coins.300 give 30000 * 2 = 60000 hundredths.
    const int64_t coins = products.at(p.product) * p.quantity;
    seen.reset();
    seen.bind(1, p.transaction).bind(2, me).bind(3, p.product).bind(4, coins).bind(5, nowMillis()).step();
    // No changed row means the insert was ignored because the transaction is already recorded, so
    // nothing is added. The reply still says true, with the current balance, so sending a receipt
    // again does no more than repeat the answer.
    if (db.changes() == 0) continue;
    credit.reset();
    credit.bind(1, me).bind(2, coins).step();
  }
  return Json::object({{"result", true}, {"balance", balanceOf(me)}});
}

std::pair<std::string, int64_t> GiftArea::giftTarget(Call& c) {
  // Here the post wins when both parameters are present, while send prefers the user. The
  // condition is fixed text and the id travels apart from it, to be bound to its placeholder.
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
  // The column and condition become part of the SQL text, so they must come from constants in the
  // code; request values go through binds, in placeholder order. The id as last sort key makes
  // places definite: at equal value more gifts win, then the lower id.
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
    // The key is already in the list, so its size is the place counted from 1.
    rows[key] = {s.integer(1), s.integer(2), static_cast<int64_t>(keys.size())};
    total += s.integer(1);
  }
  auto entry = [&](const std::string& k) {
    const auto& r = rows[k];
    return Json::object(
        {{"id", k}, {"user", person(c, std::stoll(k))}, {"count", r[0]}, {"price", r[1]}, {"rank", r[2]}});
  };
  Json out = Json::object({{"giftIndexes", page(c, keys, entry)}});
  // The visitor's own entry comes with the first page, recognised by the empty cursor, and is left
  // out for someone who has no place in this ranking.
  if (c.viewer && rows.count(std::to_string(*c.viewer)) && c.param("cursor").value_or("").empty()) {
    out.set("visiterRank", entry(std::to_string(*c.viewer)));
  }
  // Both totals cover the whole ranking, not just the page returned.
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
  // Compares with the exact text giftTarget returns for a person, so the two must be changed
  // together.
  if (where == "s.receiver=?") {
    // The person's place among everyone who received gifts.
    std::vector<std::string> receivers =
        ids("SELECT s.receiver FROM gift_sends s JOIN gifts g ON g.id=s.gift_id GROUP BY s.receiver ORDER BY"
            " SUM(g.price) DESC, COUNT(*) DESC, s.receiver");
    auto at = std::find(receivers.begin(), receivers.end(), std::to_string(target));
    // Places start at 1; rank 0 stands for someone who has received nothing.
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
  // Without this check an unknown gift would look like a gift nobody has given yet, an empty
  // ranking.
  if (scalar("SELECT COUNT(*) FROM gifts WHERE id=?", giftId) == 0) raise(404, "礼物不存在");
  // The target's placeholder comes first in the joined condition, so the binds must keep this
  // order. Every row has the same gift, so ranking by count or by value comes to the same order.
  return peopleRanking(c, "sender", where + " AND s.gift_id=?", {target, giftId}, true);
}

std::unique_ptr<Area> giftRoutes(Db& db, const Options& options) { return std::make_unique<GiftArea>(db, options); }

}  // namespace devserver
