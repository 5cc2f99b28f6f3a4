// The API's account: the signed-in person's summary, verification codes and
// passwords, registration by phone and through the outside networks, the sign-in
// sources bound to the account, signing out and deleting the account.
#include <cmath>

#include "tools/devserver/Service.h"

namespace devserver {

namespace {

// The length is tested first, so s[0] is read only from a text of eleven characters.
bool isMobileNumber(const std::string& s) { return s.size() == 11 && s[0] == '1' && isIdText(s, 11); }

// What the client sends for a password: the MD5 of the typed text, 32 hex digits.
bool isPasswordDigest(const std::string& s) {
  // Both letter cases pass here, and setPassword lowers them before hashing, so "AB…" and "ab…"
  // stand for the same password.
  return s.size() == 32 && std::all_of(s.begin(), s.end(), [](char c) {
           return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
         });
}

// The grant words of the outside sign-ins, by the path word the client uses.
const char* grantOfSource(const std::string& source) {
  // The result is stored as the grant_type of a socials row and as the source of a new person.
  // Just "sina" differs from its grant word; an unknown word gives nullptr, which routes() avoids
  // by asking for the three known ones.
  if (source == "sina") return "weibo";
  if (source == "weixin") return "weixin";
  if (source == "qqconnect") return "qqconnect";
  return nullptr;
}

}  // namespace

// Handles the account requests on top of three tables: users holds the phone number, salt and
// password digest, socials the bound outside accounts, and verify_codes the codes that prove a
// number. A code goes through sendCode, then checkCode, then dropCode once the action it allowed
// is done. Registration ends in issueToken, whichever way the person came. Before a sign-in source
// is removed, keepsASignIn has to agree, or the person would be locked out.
class AccountArea final : public Area {
 public:
  using Area::Area;
  std::vector<Route> routes() override;

 private:
  // The person a phone number is bound to.
  std::optional<int64_t> userWithMobile(const std::string& mobile);
  // The phone number bound to a person.
  std::optional<std::string> mobileOfUser(int64_t user);
  // Overwrites the number without looking whether someone else holds it; registerMobile and
  // bindMobile ask userWithMobile first, and a new caller must do the same.
  void setMobile(int64_t user, const std::string& mobile);
  // Binds an outside account to a person (and remembers it was bound once).
  void linkOutside(const char* grant, const std::string& openId, const std::string& token, int64_t user);
  void unlinkOutside(const char* grant, int64_t user);
  // The four sign-in sources of a person: "binded" (with the bound account's name when known), or "unbind".
  Json bindStates(int64_t me);
  Json summary(Call& c);

  // ---- Verification codes: six digits, kept as a digest for ten minutes, five tries ----
  static std::string mobileParam(Call& c);
  // The number of a password code or reset: the one sent, else (signed in, the
  // password set from the account's settings) the account's bound number.
  std::string passwordMobileParam(Call& c);
  // The purpose ("verify" or "reset") is part of the lookup, so a code sent for one purpose is not
  // accepted for the other.
  Json sendCode(const std::string& mobile, const char* purpose);
  // Checks a code; a good one is marked verified (a registration may follow).
  bool checkCode(const std::string& mobile, const char* purpose, const std::string& code);
  bool codeVerified(const std::string& mobile, const char* purpose);
  // Ends a code's use. checkCode leaves a good code in place, so a caller that skips this lets the
  // same code work again until its ten minutes are over. The sixty-second wait of sendCode goes
  // with the row.
  void dropCode(const std::string& mobile, const char* purpose);
  void setPassword(int64_t user, const std::string& digest);
  Json mobileStatus(Call& c);
  Json resetPassword(Call& c);
  Json setMobilePassword(Call& c);

  // ---- Registration ----
  // The picture of people who registered without one (made at start, makeDefaultAvatar).
  static std::string defaultPicture();
  // A new person; answers the id.
  int64_t createUser(Call& c, const std::string& name, const char* source);
  Json issueToken(int64_t user);
  Json registerMobile(Call& c);
  // The outside account a request names: its open id (or one made from its token).
  static std::pair<std::string, std::string> outsideAccount(Call& c, const char* grant, const char* idKey);
  Json registerOutside(Call& c, const char* grant);

  // ---- Sign-in sources ----
  Json bindOutside(Call& c, const char* source, const char* grant);
  // Whether the user keeps a way to sign in without the source being removed.
  bool keepsASignIn(int64_t me, const std::string& without);
  Json unbindOutside(Call& c, const char* grant);
  Json bindMobile(Call& c);
  Json unbindMobile(Call& c);

  Json logout(Call& c);
  Json deleteAccount(Call& c);
};

std::vector<Route> AccountArea::routes() {
  std::vector<Route> out = {
      {"GET", "v1/user", [this](Call& c) { return summary(c); }},
      {"GET", "v2/bind", [this](Call& c) { return bindStates(c.user()); }},
      {"GET", "v1/mobile/status", [this](Call& c) { return mobileStatus(c); }},
      {"POST", "v1/mobile/verify", [this](Call& c) { return sendCode(mobileParam(c), "verify"); }},
      {"POST", "v1/password/mobile/code",
       [this](Call& c) {
         // A signed-in person may leave the number out. An unregistered number is refused before a
         // code row is made for it.
         std::string mobile = passwordMobileParam(c);
         if (!userWithMobile(mobile)) raise(404, "手机号未注册");
         return sendCode(mobile, "reset");
       }},
      {"POST", "v1/mobile/verify/code",
       [this](Call& c) {
         // A wrong, expired or unknown code answers false rather than an error. A good one stays
         // marked verified, so v1/register/mobile may then come without a code.
         std::string code = c.required("code");
         return Json(checkCode(mobileParam(c), "verify", code));
       }},
      {"POST", "v1/password/mobile/reset", [this](Call& c) { return resetPassword(c); }},
      {"POST", "v1/password/mobile", [this](Call& c) { return setMobilePassword(c); }},
      {"POST", "v1/register/mobile", [this](Call& c) { return registerMobile(c); }},
      {"POST", "v1/bind/mobile", [this](Call& c) { return bindMobile(c); }},
      {"POST", "v1/bind/mobile/delete", [this](Call& c) { return unbindMobile(c); }},
      {"GET", "v1/logout", [this](Call& c) { return logout(c); }, Access::Write},
      {"GET", "v1/delete", [this](Call& c) { return deleteAccount(c); }, Access::Write},
  };
  // Three routes for each network: "sina" gives v1/register/sina, v1/bind/sina and
  // v1/bind/sina/delete, with the grant "weibo".
  for (const char* source : {"sina", "weixin", "qqconnect"}) {
    const char* grant = grantOfSource(source);
    out.push_back(
        {"POST", std::string("v1/register/") + source, [this, grant](Call& c) { return registerOutside(c, grant); }});
    // source and grant are captured by value. They point to string literals, which outlive the
    // loop; captured by reference, they would name loop variables that are gone when a request
    // arrives.
    out.push_back({"POST", std::string("v1/bind/") + source,
                   [this, source, grant](Call& c) { return bindOutside(c, source, grant); }});
    out.push_back({"POST", std::string("v1/bind/") + source + "/delete",
                   [this, grant](Call& c) { return unbindOutside(c, grant); }});
  }
  return out;
}

std::optional<int64_t> AccountArea::userWithMobile(const std::string& mobile) {
  Stmt s = db.prepare("SELECT id FROM users WHERE mobile=?");
  s.bind(1, mobile);
  if (!s.step()) return std::nullopt;
  return s.integer(0);
}

std::optional<std::string> AccountArea::mobileOfUser(int64_t user) {
  Stmt s = db.prepare("SELECT mobile FROM users WHERE id=?");
  s.bind(1, user);
  // An unknown id and a person without a number give the same empty answer.
  if (!s.step() || s.isNull(0)) return std::nullopt;
  return s.text(0);
}

void AccountArea::setMobile(int64_t user, const std::string& mobile) {
  Stmt s = db.prepare("UPDATE users SET mobile=? WHERE id=?");
  s.bind(1, mobile).bind(2, user).step();
}

void AccountArea::linkOutside(const char* grant, const std::string& openId, const std::string& token, int64_t user) {
  // The token is kept as a digest keyed by the grant, so lookups must compare secretDigest(grant,
  // token) and not the token itself. This is a plain INSERT: the callers first rule out another
  // owner, and bindOutside also removes the person's former link.
  Stmt add = db.prepare("INSERT INTO socials(grant_type, open_id, token, user_id) VALUES(?,?,?,?)");
  add.bind(1, grant).bind(2, openId).bind(3, secretDigest(grant, token)).bind(4, user).step();
  // This row outlives the link, since unlinkOutside and deleteAccount leave bind_history alone.
  // bindOutside reads it to tell a first binding from a repeated one.
  Stmt seen = db.prepare("INSERT OR IGNORE INTO bind_history(grant_type, open_id) VALUES(?,?)");
  seen.bind(1, grant).bind(2, openId).step();
}

void AccountArea::unlinkOutside(const char* grant, int64_t user) {
  // Goes by person and network, not by open id, so it does nothing when none is bound; bindOutside
  // counts on that.
  Stmt s = db.prepare("DELETE FROM socials WHERE grant_type=? AND user_id=?");
  s.bind(1, grant).bind(2, user).step();
}

Json AccountArea::bindStates(int64_t me) {
  // A missing number becomes an empty text, which the reply below reports as "unbind".
  std::string mobile = mobileOfUser(me).value_or("");
  // The name is the account's name on its network, which the service knows
  // for the demo's accounts only; for any other the reply has none (never the
  // open id), and the client asks the network itself.
  auto social = [&](const char* grant) {
    Stmt b = db.prepare("SELECT open_id FROM socials WHERE grant_type=? AND user_id=?");
    b.bind(1, grant).bind(2, me);
    if (!b.step()) return Json::object({{"status", "unbind"}});
    const std::string openId = b.text(0);
    for (const DemoSocial& s : demoSocials()) {
      // grant is a char pointer; the std::string around the other side makes this compare the
      // texts and not two addresses.
      if (grant == std::string(s.grant) && openId == s.openId) {
        return Json::object({{"status", "binded"}, {"name", s.name}});
      }
    }
    // This account is asked for separately from the demoSocials() list, so it needs its own
    // comparison.
    const DemoSocial& newcomer = demoNewcomerWeibo();
    if (grant == std::string(newcomer.grant) && openId == newcomer.openId) {
      return Json::object({{"status", "binded"}, {"name", newcomer.name}});
    }
    return Json::object({{"status", "binded"}});
  };
  return Json::object({{"weibo", social("weibo")},
                       {"weixin", social("weixin")},
                       {"qqconnect", social("qqconnect")},
                       {"mobile", mobile.empty() ? Json::object({{"status", "unbind"}})
                                                 : Json::object({{"status", "binded"}, {"name", mobile}})}});
}

Json AccountArea::summary(Call& c) {
  int64_t me = c.user();
  return Json::object({{"user", fullPerson(c, me)},
                       {"postCount", postCountOf(me)},
                       {"favCount", likedPostCountOf(me)},
                       {"templateCount", 0},
                       {"receivedGiftCount", receivedGiftCountOf(me)},
                       {"balance", balanceOf(me)},
                       {"followerMessageCount", 0},
                       {"albumFavorCount", scalar("SELECT COUNT(*) FROM album_favors WHERE user_id=?", me)},
                       {"albumCount", albumCountOf(me)},
                       {"suggestMessageCount", 0},
                       {"bind", bindStates(me)}});
}

// ---- Verification codes ----

std::string AccountArea::mobileParam(Call& c) {
  std::string mobile = c.required("mobile");
  if (!isMobileNumber(mobile)) raise(400, "手机号不正确");
  return mobile;
}

std::string AccountArea::passwordMobileParam(Call& c) {
  std::optional<std::string> sent = c.param("mobile");
  // An empty number counts as not sent for a signed-in person. Without a viewer there is no
  // account to fall back on, so mobileParam decides.
  if ((sent && !sent->empty()) || !c.viewer) return mobileParam(c);
  // c.viewer holds a value here, because the line above has returned otherwise.
  std::optional<std::string> bound = mobileOfUser(*c.viewer);
  if (!bound) raise(400, "请先绑定手机号");
  return *bound;
}

Json AccountArea::sendCode(const std::string& mobile, const char* purpose) {
  Stmt last = db.prepare("SELECT created FROM verify_codes WHERE mobile=? AND purpose=?");
  last.bind(1, mobile).bind(2, purpose);
  // The wait is counted from the stored row: a request 59,999 ms after the last code gets 429, one
  // at 60,000 ms gets a new code.
  if (last.step() && nowMillis() - last.integer(0) < 60000) raise(429, "验证码已发送，请稍后再试");
  std::string hex = randomHex(4);
  // The remainder keeps the number between 0 and 999999, so the text is never longer than six
  // digits and the subtraction on the next line cannot wrap around.
  std::string code = std::to_string(std::stoul(hex, nullptr, 16) % 1000000);
  // A remainder of 42 gets 6 - 2 = 4 zeros in front and becomes "000042". Without them checkCode
  // would refuse the code for its length.
  code.insert(0, 6 - code.size(), '0');
  // The new row starts with no tries and verified=0, so a fresh code has to be checked anew even
  // if an earlier one was verified.
  Stmt s = db.prepare(
      "INSERT OR REPLACE INTO verify_codes(mobile, purpose, digest, created, tries, verified)"
      " VALUES(?,?,?,?,0,0)");
  // The digest is keyed by the phone number; checkCode must hash the same pair in the same order.
  s.bind(1, mobile).bind(2, purpose).bind(3, secretDigest(mobile, code)).bind(4, nowMillis()).step();
  // The service writes codes to its log instead of sending a text message.
  std::fprintf(stderr, "ruxi-devserver: verification code for %s: %s\n", mobile.c_str(), code.c_str());
  return Json::object();
}

bool AccountArea::checkCode(const std::string& mobile, const char* purpose, const std::string& code) {
  Stmt s = db.prepare("SELECT digest, created, tries FROM verify_codes WHERE mobile=? AND purpose=?");
  s.bind(1, mobile).bind(2, purpose);
  // After five wrong tries even the right code fails until sendCode writes a new row. These early
  // refusals count no further try. An age of exactly 600,000 ms still passes.
  if (!s.step() || nowMillis() - s.integer(1) > 600000 || s.integer(2) >= 5) return false;
  // A code of the wrong length is not hashed, but it still counts as a wrong try below.
  bool good = code.size() == 6 && secretDigest(mobile, code) == s.text(0);
  // Only a wrong code raises the count; a good one sets the mark that codeVerified reads. Both
  // statements take the same two values, so one bind serves either.
  Stmt u = db.prepare(good ? "UPDATE verify_codes SET verified=1 WHERE mobile=? AND purpose=?"
                           : "UPDATE verify_codes SET tries=tries+1 WHERE mobile=? AND purpose=?");
  u.bind(1, mobile).bind(2, purpose).step();
  return good;
}

bool AccountArea::codeVerified(const std::string& mobile, const char* purpose) {
  Stmt s = db.prepare("SELECT verified, created FROM verify_codes WHERE mobile=? AND purpose=?");
  s.bind(1, mobile).bind(2, purpose);
  // The ten minutes run from the sending, not from the check, as verifying leaves created
  // unchanged: a code sent at 12:00 and verified at 12:09 allows a registration until 12:10.
  return s.step() && s.integer(0) == 1 && nowMillis() - s.integer(1) <= 600000;
}

void AccountArea::dropCode(const std::string& mobile, const char* purpose) {
  Stmt s = db.prepare("DELETE FROM verify_codes WHERE mobile=? AND purpose=?");
  s.bind(1, mobile).bind(2, purpose).step();
}

void AccountArea::setPassword(int64_t user, const std::string& digest) {
  // resetPassword and registerMobile have tested this before, ahead of their own changes;
  // setMobilePassword relies on the test here.
  if (!isPasswordDigest(digest)) raise(400, "参数 password 不正确");
  // Each change draws a new salt, so the same password set twice is stored differently. Salt and
  // digest are written in one UPDATE because one is useless without the other.
  std::string salt = randomHex(12);
  Stmt s = db.prepare("UPDATE users SET salt=?, password=? WHERE id=?");
  // Hashing the lower-case form makes the letter case of the client's digest irrelevant. Only hex
  // digits get this far, so tolower never sees a negative char.
  std::string lower = digest;
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](char ch) { return static_cast<char>(std::tolower(ch)); });
  s.bind(1, salt).bind(2, secretDigest(salt, lower)).bind(3, user).step();
}

Json AccountArea::mobileStatus(Call& c) {
  std::string mobile = mobileParam(c);
  Stmt s = db.prepare("SELECT password FROM users WHERE mobile=?");
  s.bind(1, mobile);
  if (!s.step()) return Json("NotBinded");
  // A number without a password belongs to someone who bound it with bindMobile but has not set a
  // password since; that is "Binded". With a password it is "Registered".
  return Json(s.isNull(0) ? "Binded" : "Registered");
}

Json AccountArea::resetPassword(Call& c) {
  std::string code = c.required("code");
  std::string mobile = passwordMobileParam(c);
  std::string password = c.required("password");
  // Tested before checkCode, so a malformed password neither uses up a try nor marks the code
  // verified.
  if (!isPasswordDigest(password)) raise(400, "参数 password 不正确");
  // A bad code is a normal answer of false here, while registerMobile and bindMobile raise 400 for
  // it.
  if (!checkCode(mobile, "reset", code)) return Json(false);
  std::optional<int64_t> user = userWithMobile(mobile);
  if (!user) raise(404, "手机号未注册");
  setPassword(*user, password);
  // Dropped only after the password is stored, which makes the code good for one reset.
  dropCode(mobile, "reset");
  return Json(true);
}

Json AccountArea::setMobilePassword(Call& c) {
  int64_t me = c.user();
  std::string password = c.required("password");
  // keepsASignIn counts a password only together with a number, so the number has to be bound
  // first.
  if (!mobileOfUser(me)) raise(400, "请先绑定手机号");
  setPassword(me, password);
  return Json::object();
}

// ---- Registration ----

namespace {

// This text is both the key of the media row and the value stored in users for a missing picture;
// the two must stay equal.
const char* const kAccountDefaultAvatar = "default_avatar";

}  // namespace

std::string AccountArea::defaultPicture() { return kAccountDefaultAvatar; }

void makeDefaultAvatar(Db& db, const Options& options) {
  const std::string key = kAccountDefaultAvatar;
  if (findMedia(db, options.dataDir, key)) return;
  // The media row below stores this same path relative to dataDir; change both together.
  std::filesystem::path file = options.dataDir / "media" / "img" / (key + ".jpg");
  std::filesystem::create_directories(file.parent_path());
  // Three bytes a pixel, row after row: 160 * 160 * 3 = 76,800 bytes.
  Picture p{160, 160, std::vector<uint8_t>(160 * 160 * 3)};
  for (int y = 0; y < 160; ++y) {
    for (int x = 0; x < 160; ++x) {
      // The figure is two circles: a head around (80, 64) with radius 30 and shoulders around (80,
      // 170) with radius 70, whose centre lies below the picture's edge. In the middle column the
      // head ends at row 93 and the shoulders begin at row 101, which leaves a gap for the neck.
      double dx = x - 80, dy = y - 64, body = std::hypot(x - 80.0, y - 170.0);
      bool figure = dx * dx + dy * dy < 30 * 30 || body < 70;
      // The pixel at x=2, y=1 starts at byte (1 * 160 + 2) * 3 = 486.
      uint8_t* px = p.rgb.data() + (static_cast<size_t>(y) * 160 + x) * 3;
      px[0] = px[1] = px[2] = figure ? 250 : 200;
    }
  }
  if (!writeJpeg(p, file)) throw std::runtime_error("cannot write " + file.string());
  Stmt m = db.prepare("INSERT OR REPLACE INTO media(key, path, mime, length) VALUES(?,?,'image/jpeg',0)");
  m.bind(1, key).bind(2, "media/img/" + key + ".jpg").step();
}

int64_t AccountArea::createUser(Call& c, const std::string& name, const char* source) {
  // Name, signature and picture are dealt with before the INSERT, so a refused one leaves no
  // half-made person.
  checkName(name, std::nullopt);
  std::string signature = c.param("signature").value_or("");
  if (characters(signature) > 140) raise(400, "签名太长了");
  std::string avatar = c.param("avatar") ? uploadedImage(c, *c.param("avatar")) : defaultPicture();
  // Ids start at 1001: an empty table gives max(1001, 0 + 1) = 1001, and a highest id of 1500
  // gives 1501. deleteAccount keeps the users row, so a deleted person's id is not given out
  // again.
  int64_t id = std::max<int64_t>(1001, scalar("SELECT COALESCE(MAX(id),0)+1 FROM users WHERE id>=?", 0));
  // Number, salt and password are not set here; registerMobile adds them afterwards, and a person
  // from an outside network starts without them.
  Stmt s = db.prepare(
      "INSERT INTO users(id, name, signature, avatar, background, verified, register_time, source)"
      " VALUES(?,?,?,?,?,0,?,?)");
  s.bind(1, id).bind(2, name).bind(3, signature).bind(4, avatar).bind(5, defaultPicture()).bind(6, nowMillis());
  s.bind(7, source).step();
  return id;
}

// Opens a session for the person and answers its access token alone, as a bare JSON value.
Json AccountArea::issueToken(int64_t user) { return Json(openSession(db, user).access); }

Json AccountArea::registerMobile(Call& c) {
  std::string mobile = mobileParam(c);
  std::string password = c.required("password");
  if (!isPasswordDigest(password)) raise(400, "参数 password 不正确");
  auto code = c.param("mobileVerifyCode");
  // A code sent along is checked now; without one, or with an empty one, the number must have been
  // verified earlier through v1/mobile/verify/code.
  if (!(code && !code->empty() ? checkCode(mobile, "verify", *code) : codeVerified(mobile, "verify"))) {
    raise(400, "验证码不正确");
  }
  // Needed because setMobile does not look for another holder of the number.
  if (userWithMobile(mobile)) raise(409, "手机号已注册");
  std::string name = c.param("name").value_or("");
  // Without a chosen name: one made from the number, kept apart from the names taken.
  if (name.empty()) {
    // The last four digits of the eleven: a number ending in 1234 gives "用户1234", and if that is
    // taken "用户12342", then "用户12343".
    const std::string base = "用户" + mobile.substr(7);
    name = base;
    for (int n = 2;; ++n) {
      Stmt used = db.prepare("SELECT 1 FROM users WHERE name=?");
      used.bind(1, name);
      if (!used.step()) break;
      name = base + std::to_string(n);
    }
  }
  // The person must exist first, since setMobile and setPassword only update an existing row.
  int64_t id = createUser(c, name, "mobile");
  setMobile(id, mobile);
  setPassword(id, password);
  dropCode(mobile, "verify");
  return issueToken(id);
}

std::pair<std::string, std::string> AccountArea::outsideAccount(Call& c, const char* grant, const char* idKey) {
  std::string token = c.required("accesstoken");
  if (token.size() > 512) raise(400, "参数 accesstoken 不正确");
  std::string openId = c.param(idKey).value_or("");
  if (openId.size() > 128) raise(400, std::string("参数 ") + idKey + " 不正确");
  // Without an open id, one is made from the grant and 16 characters of the token's digest, such
  // as "weibo-" and those characters. The same token gives the same id again; a different token
  // counts as a different account.
  if (openId.empty()) openId = std::string(grant) + "-" + secretDigest(grant, token).substr(0, 16);
  // Token first, open id second. Both are strings, so a caller unpacking them in the wrong order
  // would still compile.
  return std::make_pair(token, openId);
}

Json AccountArea::registerOutside(Call& c, const char* grant) {
  auto [token, openId] = outsideAccount(c, grant, "openid");
  std::string name = c.required("name");
  // Either match means the account is taken: the open id may come with a new token, or the token
  // with another open id.
  Stmt s = db.prepare("SELECT 1 FROM socials WHERE grant_type=? AND (open_id=? OR token=?)");
  s.bind(1, grant).bind(2, openId).bind(3, secretDigest(grant, token));
  if (s.step()) raise(409, "该帐号已注册");
  int64_t id = createUser(c, name, grant);
  linkOutside(grant, openId, token, id);
  return issueToken(id);
}

// ---- Sign-in sources ----

Json AccountArea::bindOutside(Call& c, const char* source, const char* grant) {
  int64_t me = c.user();
  // Binding reads the microblog's id from "uid", though registerOutside reads "openid" for each
  // network.
  auto [token, openId] = outsideAccount(c, grant, std::string(source) == "sina" ? "uid" : "openid");
  Stmt owner = db.prepare("SELECT user_id FROM socials WHERE grant_type=? AND (open_id=? OR token=?)");
  owner.bind(1, grant).bind(2, openId).bind(3, secretDigest(grant, token));
  // A link to the same person passes, so binding again simply renews it.
  if (owner.step() && owner.integer(0) != me) raise(409, "该帐号已绑定其他用户");
  // Read before linkOutside, which writes this very row; asked afterwards, the answer would never
  // be "never".
  Stmt history = db.prepare("SELECT 1 FROM bind_history WHERE grant_type=? AND open_id=?");
  history.bind(1, grant).bind(2, openId);
  bool never = !history.step();
  // The former account on this network goes first, so a person has one account per network at a
  // time.
  unlinkOutside(grant, me);
  linkOutside(grant, openId, token, me);
  return Json::object({{"neverBinded", never}});
}

bool AccountArea::keepsASignIn(int64_t me, const std::string& without) {
  // The phone counts as a way to sign in only with both number and password, so the query gives 1
  // just when the two are set.
  Stmt s = db.prepare("SELECT mobile IS NOT NULL AND password IS NOT NULL FROM users WHERE id=?");
  s.bind(1, me);
  bool phone = s.step() && s.integer(0) != 0 && without != "mobile";
  // Counts the networks other than the one leaving. Someone with weibo and a number without a
  // password has no phone sign-in and a count of 0, so weibo must stay. For "mobile" the condition
  // leaves out none of the networks.
  Stmt o = db.prepare("SELECT COUNT(*) FROM socials WHERE user_id=? AND grant_type<>?");
  o.bind(1, me).bind(2, without);
  return phone || (o.step() && o.integer(0) > 0);
}

Json AccountArea::unbindOutside(Call& c, const char* grant) {
  int64_t me = c.user();
  // The grant is written into the SQL text, so it must remain one of the words from grantOfSource
  // and never come from a request.
  if (scalar(std::string("SELECT COUNT(*) FROM socials WHERE grant_type='") + grant + "' AND user_id=?", me) == 0) {
    raise(400, "尚未绑定该帐号");
  }
  if (!keepsASignIn(me, grant)) raise(400, "至少保留一种登录方式");
  unlinkOutside(grant, me);
  return Json::object();
}

Json AccountArea::bindMobile(Call& c) {
  int64_t me = c.user();
  std::string code = c.required("code");
  std::string mobile = mobileParam(c);
  std::optional<int64_t> owner = userWithMobile(mobile);
  // Refused before the code is looked at, so a number held by someone else costs no try. One's own
  // number may be bound again.
  if (owner && *owner != me) raise(409, "该手机号已绑定其他用户");
  if (!checkCode(mobile, "verify", code)) raise(400, "验证码不正确");
  // Replaces a former number; the password stays as it was.
  setMobile(me, mobile);
  dropCode(mobile, "verify");
  return Json::object();
}

Json AccountArea::unbindMobile(Call& c) {
  int64_t me = c.user();
  if (!mobileOfUser(me)) raise(400, "尚未绑定手机号");
  if (!keepsASignIn(me, "mobile")) raise(400, "至少保留一种登录方式");
  // The password leaves with the number, so binding a number later gives an account that needs a
  // new password before it can sign in by phone.
  Stmt u = db.prepare("UPDATE users SET mobile=NULL, salt=NULL, password=NULL WHERE id=?");
  u.bind(1, me).step();
  return Json::object();
}

Json AccountArea::logout(Call& c) {
  // The session's tokens stop working, the refresh token too; nothing else changes.
  closeSessionOf(db, tokenOf(c.req));
  return Json::object();
}

Json AccountArea::deleteAccount(Call& c) {
  int64_t me = c.user();
  // The person stays as a name-less shell, so what others wrote to them still reads;
  // everything of theirs goes, and nothing can sign in as them again.
  for (const char* sql :
       {"UPDATE posts SET deleted=1 WHERE user_id=?1", "UPDATE comments SET deleted=1 WHERE user_id=?1",
        "DELETE FROM follows WHERE follower=?1 OR followee=?1", "DELETE FROM likes WHERE user_id=?1",
        "DELETE FROM album_favors WHERE user_id=?1", "DELETE FROM tokens WHERE user_id=?1",
        "DELETE FROM socials WHERE user_id=?1", "DELETE FROM positions WHERE user_id=?1",
        "DELETE FROM tag_subscriptions WHERE user_id=?1", "DELETE FROM push_watches WHERE user_id=?1 OR followee=?1",
        "DELETE FROM blacklist WHERE user_id=?1 OR blocked=?1", "DELETE FROM channel_listeners WHERE user_id=?1",
        "DELETE FROM tag_editors WHERE user_id=?1",
        "UPDATE users SET name='已注销用户' || id, signature='', mobile=NULL, salt=NULL,"
        " password=NULL, verified=0, verify_info=NULL WHERE id=?1"}) {
    // Each statement names its value ?1, even where it appears twice, so the single bind below
    // fits them all. The id added to the shell's name ("已注销用户1001") keeps these names apart.
    Stmt s = db.prepare(sql);
    s.bind(1, me).step();
  }
  return Json::object();
}

std::unique_ptr<Area> accountRoutes(Db& db, const Options& options) {
  return std::make_unique<AccountArea>(db, options);
}

}  // namespace devserver
