// The token endpoint "/oauth/token" and the tokens' life.
//
// A grant opens a session: an access token and, for a person, a refresh token.
// Both are kept as salted digests with their expiry; the access token lives
// as long as the reply's "expires_in" says, the refresh token twice as long. A
// refresh token is used once: the refresh grant takes it and gives a new pair
// of the same session. Signing out ends the whole session, both tokens.
#include "tools/devserver/Service.h"

namespace devserver {

namespace {

std::string tokenDigest(const std::string& token) { return secretDigest("token", token); }

void forgetToken(Db& db, const std::string& token) {
  Stmt s = db.prepare("DELETE FROM tokens WHERE digest=?");
  s.bind(1, tokenDigest(token)).step();
}

void forgetExpiredTokens(Db& db, int64_t now) {
  Stmt s = db.prepare("DELETE FROM tokens WHERE expires<=?");
  s.bind(1, now).step();
}

}  // namespace

std::optional<int64_t> userOfAccessToken(Db& db, const std::string& token) {
  if (token.empty() || token.size() > 200) return std::nullopt;
  Stmt s = db.prepare("SELECT user_id FROM tokens WHERE digest=? AND kind='access' AND expires>?");
  s.bind(1, tokenDigest(token)).bind(2, nowMillis());
  if (s.step()) return s.integer(0);
  return std::nullopt;
}

bool isClientToken(Db& db, const std::string& token) {
  if (token.empty() || token.size() > 200) return false;
  Stmt s = db.prepare("SELECT 1 FROM tokens WHERE digest=? AND kind='client' AND expires>?");
  s.bind(1, tokenDigest(token)).bind(2, nowMillis());
  return s.step();
}

Session openSession(Db& db, std::optional<int64_t> user, const std::string& id) {
  int64_t now = nowMillis();
  forgetExpiredTokens(db, now);
  Session session{id.empty() ? randomHex(12) : id, randomHex(20), user ? randomHex(20) : std::string()};
  Stmt add = db.prepare("INSERT INTO tokens(digest, user_id, kind, created, expires, session) VALUES(?,?,?,?,?,?)");
  auto keep = [&](const std::string& token, const char* kind, int64_t seconds) {
    add.reset();
    add.bind(1, tokenDigest(token));
    if (user)
      add.bind(2, *user);
    else
      add.bindNull(2);
    add.bind(3, kind).bind(4, now).bind(5, now + seconds * 1000).bind(6, session.id).step();
  };
  keep(session.access, user ? "access" : "client", kAccessTokenSeconds);
  if (user) keep(session.refresh, "refresh", kRefreshTokenSeconds);
  return session;
}

void closeSessionOf(Db& db, const std::string& accessToken) {
  if (accessToken.empty() || accessToken.size() > 200) return;
  Stmt s = db.prepare("SELECT session FROM tokens WHERE digest=? AND kind='access'");
  s.bind(1, tokenDigest(accessToken));
  if (!s.step()) return;
  // A token kept from before sessions had them ends alone.
  if (s.isNull(0)) return forgetToken(db, accessToken);
  Stmt end = db.prepare("DELETE FROM tokens WHERE session=?");
  end.bind(1, s.text(0)).step();
}

namespace {

// A refresh token still good: taken (it is used once); its person and session.
std::optional<std::pair<int64_t, std::string>> takeRefreshToken(Db& db, const std::string& token) {
  if (token.empty() || token.size() > 200) return std::nullopt;
  Stmt s = db.prepare("SELECT user_id, session FROM tokens WHERE digest=? AND kind='refresh' AND expires>?");
  s.bind(1, tokenDigest(token)).bind(2, nowMillis());
  if (!s.step()) return std::nullopt;
  std::pair<int64_t, std::string> found{s.integer(0), s.text(1)};
  forgetToken(db, token);
  return found;
}

}  // namespace

void mountOAuth(httplib::Server& server, Db& db, const Options& options) {
  auto handler = [&db, &options](const httplib::Request& req, httplib::Response& res) {
    auto fail = [&](int status, const char* error, const std::string& description) {
      res.status = status;
      res.set_content(Json::object({{"error", error}, {"error_description", description}}).dump(), "application/json");
    };
    auto param = [&](const char* key) { return req.has_param(key) ? req.get_param_value(key) : std::string(); };
    try {
      if (param("client_id") != options.clientId || param("client_secret") != options.clientSecret) {
        return fail(400, "invalid_client", "unknown client");
      }
      std::string grant = param("grant_type");
      Transaction transaction(db, Transaction::Kind::Write);
      std::optional<int64_t> user;
      std::string sessionId;
      if (grant == "mobile") {
        std::string mobile = param("mobile"), password = param("password");
        if (mobile.empty() || password.empty()) return fail(400, "invalid_request", "mobile and password needed");
        Stmt s = db.prepare("SELECT id, salt, password FROM users WHERE mobile=?");
        s.bind(1, mobile);
        // A number nobody registered is refused as the product refuses it; a
        // registered number with another password is told apart by its
        // description, which the client reads to ask for the password again.
        if (!s.step() || s.isNull(2)) return fail(400, "invalid_grant", "帐号或密码错误");
        if (secretDigest(s.text(1), password) != s.text(2)) {
          return fail(401, "unauthorized", "invalid_password");
        }
        user = s.integer(0);
      } else if (grant == "refresh_token") {
        auto found = takeRefreshToken(db, param("refreshtoken"));
        if (!found) return fail(400, "invalid_grant", "refresh token unknown, used or expired");
        user = found->first;
        sessionId = found->second;
      } else if (grant == "weibo" || grant == "qqconnect" || grant == "weixin") {
        std::string token = param("access_token");
        if (token.empty()) return fail(400, "invalid_request", "access_token needed");
        // The outside service's test accounts: a known token signs in its person; any
        // other token is a person who has not registered here yet (401).
        Stmt s = db.prepare("SELECT user_id FROM socials WHERE grant_type=? AND token=?");
        s.bind(1, grant).bind(2, secretDigest(grant, token));
        if (!s.step()) return fail(401, "unauthorized", "not registered");
        user = s.integer(0);
      } else if (grant == "client_credentials") {
        // A token of the client alone, for registration.
      } else if (grant.empty()) {
        return fail(400, "invalid_request", "grant_type needed");
      } else {
        return fail(400, "unsupported_grant_type", grant);
      }
      Session session = openSession(db, user, sessionId);
      transaction.commit();
      Json out = Json::object({{"access_token", session.access},
                               {"token_type", "bearer"},
                               {"expires_in", kAccessTokenSeconds},
                               {"scope", "read,write"}});
      if (user) {
        out.set("refresh_token", session.refresh);
        out.set("id", std::to_string(*user));
      }
      res.set_content(out.dump(), "application/json");
    } catch (const std::exception& e) {
      std::fprintf(stderr, "devserver: token request failed: %s\n", e.what());
      fail(500, "server_error", "server error");
    }
  };
  server.Get("/oauth/token", handler);
  server.Post("/oauth/token", handler);
}

}  // namespace devserver
