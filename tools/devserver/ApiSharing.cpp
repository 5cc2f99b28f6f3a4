// The API's sharing: shares and invitations through the outside networks, the
// people found through them and through the address book.
//
// The outside networks are a test setup: a person bound to a network (the
// socials table) has the friends the demo gives that network (outside_friends);
// some of them are members here, the others can be invited. Shares and
// invitations are kept in the database, as the outside service would have
// received them.
#include "tools/devserver/ContactList.h"
#include "tools/devserver/Service.h"

namespace devserver {

namespace {

// The network behind a path word of the share and invitation paths.
struct OutsideNetwork {
  const char* word;   // path word
  const char* grant;  // sign-in grant (socials.grant_type)
  const char* label;  // for messages
};
// Two words share the grant "qqconnect", so one binding opens both; the word is what tells their
// shares apart.
const OutsideNetwork kShareNetworks[] = {
    {"sina", "weibo", "新浪微博"}, {"qqweibo", "qqconnect", "腾讯微博"}, {"qqspace", "qqconnect", "QQ空间"}};
// The order matters: routes() and inviteAtRegistration() take entries by number, 0 for sina and 1
// for qqweibo.
const OutsideNetwork kInviteNetworks[] = {{"sina", "weibo", "新浪微博"}, {"qqweibo", "qqconnect", "腾讯微博"}};

// Whether the list also holds people the viewer follows already.
bool includedOf(Call& c) {
  // A missing parameter counts as false. The spelling has to be exact: "True" or "1" gives a 400.
  std::string v = c.param("included").value_or("false");
  if (v != "true" && v != "false") raise(400, "参数 included 不正确");
  return v == "true";
}

// The numbers of a file part holding a JSON list; 400 for anything else.
std::optional<std::vector<std::string>> numbersOf(Call& c, const char* name) {
  auto it = c.req.files.find(name);
  // No such part gives nullopt, while a list without a usable number gives an empty vector; the
  // address book handlers tell the two apart.
  if (it == c.req.files.end()) return std::nullopt;
  std::optional<std::vector<std::string>> list = readContactList(it->second.content);
  if (!list) raise(400, std::string("参数 ") + name + " 不正确");
  std::vector<std::string> numbers;
  for (const auto& text : *list) {
    std::string digits = phoneDigits(text);
    // An address book holds odd entries; only numbers are kept.
    if (!digits.empty()) numbers.push_back(digits);
  }
  return numbers;
}

}  // namespace

// Keeps shares, invitations and address books, and lists the people they lead to. Most network
// handlers run in one order: read the parameters, check the binding with requireBound(), then
// write through keepShare() or keepInvite() or query outside_friends. Invitations tie the parts
// together: inviters() matches what invite(), inviteAtRegistration() and inviteByPhone() stored,
// and numbersNotToInvite() joins them with the contacts that keepContacts() wrote. The class
// declares no fields; its state is in the database.
class SharingArea final : public Area {
 public:
  using Area::Area;
  std::vector<Route> routes() override;

 private:
  bool boundTo(int64_t user, const char* grant);
  void requireBound(int64_t user, const OutsideNetwork& network);
  void keepShare(int64_t user, const char* network, const char* kind, const std::string& item,
                 const std::string& message, const std::string& imageUrl);
  Json sharePost(Call& c, const OutsideNetwork& network);
  Json shareAlbum(Call& c, const OutsideNetwork& network);
  Json shareText(Call& c, const OutsideNetwork& network);
  // The update announcement, to each connected network the request names.
  Json announce(Call& c);

  bool outsideFriend(const char* grant, const std::string& openId);
  void keepInvite(int64_t user, const std::string& network, const std::string& invitee, const std::string& message);
  Json invite(Call& c, const OutsideNetwork& network);
  // Right after a sign-up through the microblog: invite all its friends who are not members.
  Json inviteAtRegistration(Call& c);
  Json inviteByPhone(Call& c);
  // The numbers of the viewer's address book an invitation is not for: members' and those invited already.
  Json numbersNotToInvite(Call& c);
  Json inviters(Call& c);

  Json membersOfNetwork(Call& c, const OutsideNetwork& network);
  Json membersInAddressBook(Call& c);
  // Friends on a network: who is a member shows as one; "external" holds the others only.
  Json outsidePeople(Call& c, const OutsideNetwork& network, bool membersToo);

  void keepContacts(int64_t me, const std::vector<std::string>& numbers, bool add);
  Json replaceAddressBook(Call& c);
  Json changeAddressBook(Call& c);
};

std::vector<Route> SharingArea::routes() {
  std::vector<Route> out;
  for (const OutsideNetwork& network : kShareNetworks) {
    // The address of the array's own entry, which lasts as long as the program, so the handlers
    // can hold the pointer after the loop has ended.
    const OutsideNetwork* n = &network;
    // Three networks with three paths each give nine routes; for qqspace they are
    // v1/proxy/qqspace/share, v1/proxy/album/qqspace/share and v1/proxy/qqspace/common.
    out.push_back(
        {"POST", std::string("v1/proxy/") + n->word + "/share", [this, n](Call& c) { return sharePost(c, *n); }});
    out.push_back({"POST", std::string("v1/proxy/album/") + n->word + "/share",
                   [this, n](Call& c) { return shareAlbum(c, *n); }});
    out.push_back(
        {"POST", std::string("v1/proxy/") + n->word + "/common", [this, n](Call& c) { return shareText(c, *n); }});
  }
  for (const OutsideNetwork& network : kInviteNetworks) {
    const OutsideNetwork* n = &network;
    // Built from the shorter list, so qqspace gets neither an invite path nor an internal one.
    out.push_back(
        {"POST", std::string("v1/proxy/") + n->word + "/invite", [this, n](Call& c) { return invite(c, *n); }});
    out.push_back({"GET", std::string("v2/recommend/") + n->word + "/internal",
                   [this, n](Call& c) { return membersOfNetwork(c, *n); }});
  }
  std::vector<Route> more = {
      {"POST", "v1/proxy/common", [this](Call& c) { return announce(c); }},
      {"POST", "v1/proxy/sina/reg-invite", [this](Call& c) { return inviteAtRegistration(c); }},
      {"POST", "v1/invite/create", [this](Call& c) { return inviteByPhone(c); }},
      {"GET", "v2/invite/mobile", [this](Call& c) { return numbersNotToInvite(c); }},
      {"GET", "v2/invite/inviters", [this](Call& c) { return inviters(c); }},
      {"GET", "v2/recommend/mobile/internal", [this](Call& c) { return membersInAddressBook(c); }},
      {"GET", "v2/recommend/sina/external", [this](Call& c) { return outsidePeople(c, kInviteNetworks[0], false); }},
      {"GET", "v2/recommend/sina/friend", [this](Call& c) { return outsidePeople(c, kInviteNetworks[0], true); }},
      {"GET", "v2/recommend/qqweibo/external", [this](Call& c) { return outsidePeople(c, kInviteNetworks[1], false); }},
      {"POST", "v1/mobile/contact", [this](Call& c) { return replaceAddressBook(c); }},
      {"POST", "v1/mobile/contact/delta", [this](Call& c) { return changeAddressBook(c); }},
  };
  out.insert(out.end(), more.begin(), more.end());
  return out;
}

// ---- Shares ----

bool SharingArea::boundTo(int64_t user, const char* grant) {
  Stmt s = db.prepare("SELECT 1 FROM socials WHERE grant_type=? AND user_id=?");
  s.bind(1, grant).bind(2, user);
  // step() is true when there is a row, and one row is enough.
  return s.step();
}

// Ends the request with a 403 that names the network. Handlers call it before their first write,
// so a user who is not bound leaves nothing behind.
void SharingArea::requireBound(int64_t user, const OutsideNetwork& network) {
  if (!boundTo(user, network.grant)) raise(403, std::string("没有绑定") + network.label);
}

// The one place shares are written, so the limit of 4000 bytes holds for each kind. item is empty
// for a share of plain text or an announcement, and imageUrl is empty for a post or an album.
void SharingArea::keepShare(int64_t user, const char* network, const char* kind, const std::string& item,
                            const std::string& message, const std::string& imageUrl) {
  if (message.size() > 4000) raise(400, "内容太长了");
  Stmt s = db.prepare(
      "INSERT INTO shares(user_id, network, kind, item, message, image_url, create_time)"
      " VALUES(?,?,?,?,?,?,?)");
  s.bind(1, user).bind(2, network).bind(3, kind).bind(4, item).bind(5, message).bind(6, imageUrl);
  s.bind(7, nowMillis()).step();
}

// The checks run from the request to the post to the binding, and the write comes last: an unknown
// post gives a 404 even to a user who is not bound.
Json SharingArea::sharePost(Call& c, const OutsideNetwork& network) {
  int64_t me = c.user();
  std::string message = c.required("message");
  int64_t post = c.requiredId("post");
  if (!postExists(post)) raise(404, "作品不存在");
  requireBound(me, network);
  // Stores the path word, not the grant, as qqweibo and qqspace would look alike by their grant.
  keepShare(me, network.word, "post", std::to_string(post), message, "");
  return Json::object();
}

Json SharingArea::shareAlbum(Call& c, const OutsideNetwork& network) {
  int64_t me = c.user();
  std::string message = c.required("message");
  int64_t album = c.requiredId("album");
  if (!albumExists(album)) raise(404, "专辑不存在");
  requireBound(me, network);
  keepShare(me, network.word, "album", std::to_string(album), message, "");
  return Json::object();
}

Json SharingArea::shareText(Call& c, const OutsideNetwork& network) {
  int64_t me = c.user();
  std::string text = c.required("text");
  std::string image = c.required("imageUrl");
  if (image.rfind("http://", 0) != 0 && image.rfind("https://", 0) != 0) raise(400, "参数 imageUrl 不正确");
  requireBound(me, network);
  keepShare(me, network.word, "common", "", text, image);
  return Json::object();
}

// The types are all looked up and their bindings checked before the first share is written, so one
// unknown or unbound network stops the whole announcement. A text that is too long stops it too,
// at the first keepShare().
Json SharingArea::announce(Call& c) {
  int64_t me = c.user();
  std::string text = c.required("text");
  std::string image = c.param("imageUrl").value_or("");
  std::vector<std::string> types = c.params("connectType");
  if (types.empty()) raise(400, "缺少参数 connectType");
  // Translates the names used in connectType. weixin appears here alone, without routes of its
  // own. The map is static and its entries do not move, so the pointers collected below stay
  // valid.
  static const std::map<std::string, OutsideNetwork> known = {{"QZone", {"qqspace", "qqconnect", "QQ空间"}},
                                                              {"QQWeibo", {"qqweibo", "qqconnect", "腾讯微博"}},
                                                              {"Sina", {"sina", "weibo", "新浪微博"}},
                                                              {"weixin", {"weixin", "weixin", "微信"}}};
  std::vector<const OutsideNetwork*> networks;
  for (const auto& type : types) {
    auto it = known.find(type);
    if (it == known.end()) raise(400, "参数 connectType 不正确");
    requireBound(me, it->second);
    networks.push_back(&it->second);
  }
  for (const OutsideNetwork* network : networks) keepShare(me, network->word, "update", "", text, image);
  return Json::object();
}

// ---- Invitations ----

bool SharingArea::outsideFriend(const char* grant, const std::string& openId) {
  // Asks whether the network's friends include this open id, member or not; invite() relies on it
  // to refuse strangers.
  Stmt s = db.prepare("SELECT 1 FROM outside_friends WHERE grant_type=? AND open_id=?");
  s.bind(1, grant).bind(2, openId);
  return s.step();
}

// network holds a grant such as "weibo", or "mobile", and not the path word that shares use:
// inviters() compares it with grant_type. OR REPLACE lets a new invitation take the place of a row
// it clashes with under a unique key, with the new message and time.
void SharingArea::keepInvite(int64_t user, const std::string& network, const std::string& invitee,
                             const std::string& message) {
  Stmt s = db.prepare(
      "INSERT OR REPLACE INTO invites(user_id, network, invitee, message, create_time)"
      " VALUES(?,?,?,?,?)");
  s.bind(1, user).bind(2, network).bind(3, invitee).bind(4, message).bind(5, nowMillis()).step();
}

Json SharingArea::invite(Call& c, const OutsideNetwork& network) {
  int64_t me = c.user();
  std::string message = c.required("message");
  if (message.size() > 4000) raise(400, "内容太长了");
  std::vector<std::string> people = c.params("userId");
  if (people.empty()) raise(400, "缺少参数 userId");
  requireBound(me, network);
  // A loop of its own, so that one unknown friend gives a 404 before an invitation is stored for
  // the others.
  for (const auto& openId : people) {
    if (!outsideFriend(network.grant, openId)) raise(404, "好友不存在");
  }
  for (const auto& openId : people) keepInvite(me, network.grant, openId, message);
  return Json::object();
}

// The binding is required for "false" as well, though nothing is written then.
Json SharingArea::inviteAtRegistration(Call& c) {
  int64_t me = c.user();
  std::string flag = c.required("isInviteFriends");
  if (flag != "true" && flag != "false") raise(400, "参数 isInviteFriends 不正确");
  requireBound(me, kInviteNetworks[0]);
  if (flag == "true") {
    // A null user_id marks a friend who is not a member here.
    Stmt s = db.prepare("SELECT open_id FROM outside_friends WHERE grant_type='weibo' AND user_id IS NULL");
    // The ids are collected first, so the query has run to its end before the invitations are
    // written.
    std::vector<std::string> people;
    while (s.step()) people.push_back(s.text(0));
    for (const auto& openId : people) keepInvite(me, "weibo", openId, "");
  }
  return Json::object();
}

Json SharingArea::inviteByPhone(Call& c) {
  int64_t me = c.user();
  if (c.required("type") != "mobile") raise(400, "参数 type 不正确");
  std::vector<std::string> numbers;
  for (const auto& text : c.params("invitee")) {
    std::string digits = phoneDigits(text);
    // A bad number refuses the whole request, before an invitation is stored; numbersOf() skips
    // such entries instead.
    if (digits.empty()) raise(400, "参数 invitee 不正确");
    numbers.push_back(digits);
  }
  // Stored as phoneDigits() gives it, as the address book's numbers are, so numbersNotToInvite()
  // can compare the two as text.
  for (const auto& number : numbers) keepInvite(me, "mobile", number, "");
  return Json::object();
}

Json SharingArea::numbersNotToInvite(Call& c) {
  int64_t me = c.user();
  // Members by the numbers the viewer's own address book holds for them (no
  // other member's number is told), then the numbers the viewer invited, newest first.
  std::vector<std::string> keys;
  // Both queries take the user as ?1 and give a number in column 0, so one loop serves them; their
  // order here is the order of the answer.
  for (const char* sql : {"SELECT k.mobile FROM contacts k JOIN users u ON u.mobile=k.mobile WHERE k.user_id=?1 AND"
                          " u.id<>?1 ORDER BY k.mobile",
                          "SELECT invitee FROM invites WHERE user_id=?1 AND network='mobile' ORDER BY create_time"
                          " DESC, invitee"}) {
    Stmt s = db.prepare(sql);
    s.bind(1, me);
    while (s.step()) {
      // A number found by both queries keeps its place among the members: with member 111 in the
      // book and invitations to 333 and 111, the list is 111, 333.
      if (std::find(keys.begin(), keys.end(), s.text(0)) == keys.end()) keys.push_back(s.text(0));
    }
  }
  // Each entry a dictionary whose value is the normalised number.
  return Json::object({{"mobiles", page(c, keys, [](const std::string& k) { return Json::object({{"mobile", k}}); })}});
}

Json SharingArea::inviters(Call& c) {
  int64_t me = c.user();
  // Asks about the signed-in user unless another is named.
  int64_t user = c.param("user") ? c.requiredId("user") : me;
  if (!userExists(user)) raise(404, "用户不存在");
  // An invitation reaches the user in two ways: by phone, when it names the user's number, or by
  // network, when its open id belongs to the user in outside_friends. Grouping lists an inviter
  // once, placed by their earliest invitation, latest first: one who invited at 10 and 50 comes
  // after one who invited at 20.
  return relationsOf(
      c,
      ids("SELECT i.user_id FROM invites i WHERE (i.network='mobile' AND i.invitee=(SELECT mobile FROM users WHERE"
          " id=?1)) OR EXISTS(SELECT 1 FROM outside_friends f WHERE f.grant_type=i.network AND f.open_id=i.invitee"
          " AND f.user_id=?1) GROUP BY i.user_id ORDER BY MIN(i.create_time) DESC, i.user_id",
          {user}),
      nullptr);
}

// ---- People found through the networks and the address book ----

Json SharingArea::membersOfNetwork(Call& c, const OutsideNetwork& network) {
  int64_t me = c.user();
  bool all = includedOf(c);
  requireBound(me, network);
  std::vector<std::string> keys;
  // Unless the request asks for everyone, people already followed are left out. The added
  // condition uses ?2 again, so the bindings are the same with and without it.
  Stmt s = db.prepare(std::string("SELECT f.user_id FROM outside_friends f WHERE f.grant_type=?1 AND f.user_id IS"
                                  " NOT NULL AND f.user_id<>?2") +
                      (all ? "" : " AND f.user_id NOT IN (SELECT followee FROM follows WHERE follower=?2)") +
                      " ORDER BY f.user_id");
  s.bind(1, network.grant).bind(2, me);
  while (s.step()) keys.push_back(std::to_string(s.integer(0)));
  return relationsOf(c, keys, network.grant);
}

Json SharingArea::membersInAddressBook(Call& c) {
  int64_t me = c.user();
  bool all = includedOf(c);
  // Each member with the number the viewer's own address book holds for them,
  // so the client can name the contact; no other number is told.
  Stmt s =
      db.prepare(std::string("SELECT u.id, k.mobile FROM users u JOIN contacts k ON k.mobile=u.mobile AND"
                             " k.user_id=?1 WHERE u.id<>?1") +
                 (all ? "" : " AND u.id NOT IN (SELECT followee FROM follows WHERE follower=?1)") + " ORDER BY u.id");
  s.bind(1, me);
  std::vector<std::string> keys;
  // Holds the number for each key, as the page is built from ids alone.
  std::map<std::string, std::string> numbers;
  while (s.step()) {
    keys.push_back(std::to_string(s.integer(0)));
    numbers[keys.back()] = s.text(1);
  }
  return Json::object(
      {{"users", page(c, keys, [&](const std::string& k) {
          Json user = person(c, std::stoll(k));
          // The number sits two levels deep, as mobile within mobile, under "extra".
          user.set("extra", Json::object({{"mobile", Json::object({{"mobile", numbers[k]}})}}));
          return Json::object({{"id", k}, {"user", std::move(user)}, {"unread", false}, {"connectType", "mobile"}});
        })}});
}

// Without membersToo the query drops the rows tied to a user here; with it they come back under
// their id in this service.
Json SharingArea::outsidePeople(Call& c, const OutsideNetwork& network, bool membersToo) {
  int64_t me = c.user();
  requireBound(me, network);
  Stmt s = db.prepare(std::string("SELECT open_id, name, avatar, verified, user_id FROM outside_friends WHERE"
                                  " grant_type=?") +
                      (membersToo ? "" : " AND user_id IS NULL") + " ORDER BY open_id");
  s.bind(1, network.grant);
  std::vector<std::string> keys;
  std::map<std::string, Json> entries;
  while (s.step()) {
    // Column 4 decides whose id is used. An open id wb7 with no member gives id "wb7" and the
    // network's grant as type; tied to user 12 it gives id "12" and type "tamsel", which tells the
    // client how to read the id.
    std::string key = s.isNull(4) ? s.text(0) : std::to_string(s.integer(4));
    // The viewer may be among the network's friends too and is not shown to themselves.
    if (!s.isNull(4) && s.integer(4) == me) continue;
    keys.push_back(key);
    entries[key] = Json::object({{"id", key},
                                 {"name", s.text(1)},
                                 {"nickname", s.text(1)},
                                 {"avatar", c.origin + "/img/" + s.text(2) + ".jpg"},
                                 {"verified", s.integer(3) != 0},
                                 {"type", s.isNull(4) ? network.grant : "tamsel"}});
  }
  return Json::object({{"eusers", page(c, keys, [&](const std::string& k) { return entries[k]; })}});
}

// ---- The address book ----

void SharingArea::keepContacts(int64_t me, const std::vector<std::string>& numbers, bool add) {
  // Both statements take the user first and the number second, so the loop below serves adding and
  // removing. Adding skips rows that clash with a uniqueness rule, and removing a number that is
  // not there changes nothing.
  Stmt s = db.prepare(add ? "INSERT OR IGNORE INTO contacts(user_id, mobile) VALUES(?,?)"
                          : "DELETE FROM contacts WHERE user_id=? AND mobile=?");
  for (const auto& number : numbers) {
    s.reset();
    s.bind(1, me).bind(2, number).step();
  }
}

// The list is read and checked before the old book is cleared, so a missing or unreadable part
// leaves the book as it was. A list that holds no numbers empties it.
Json SharingArea::replaceAddressBook(Call& c) {
  int64_t me = c.user();
  std::optional<std::vector<std::string>> numbers = numbersOf(c, "contact");
  if (!numbers) raise(400, "缺少参数 contact");
  // The whole book: it replaces what was kept.
  Stmt clear = db.prepare("DELETE FROM contacts WHERE user_id=?");
  clear.bind(1, me).step();
  keepContacts(me, *numbers, true);
  return Json::object();
}

// Either part alone is enough; with neither, the request is refused.
Json SharingArea::changeAddressBook(Call& c) {
  int64_t me = c.user();
  std::optional<std::vector<std::string>> added = numbersOf(c, "addContact");
  std::optional<std::vector<std::string>> removed = numbersOf(c, "removeContact");
  if (!added && !removed) raise(400, "缺少参数 addContact");
  // Removal runs first, so a number in both parts ends up in the book. Swapping the two lines
  // would drop it.
  if (removed) keepContacts(me, *removed, false);
  if (added) keepContacts(me, *added, true);
  return Json::object();
}

// The caller owns the area; its route handlers point to it and must not outlive it.
std::unique_ptr<Area> sharingRoutes(Db& db, const Options& options) {
  return std::make_unique<SharingArea>(db, options);
}

}  // namespace devserver
