// The microblog service's web sign-in page, as the local service plays it:
// "/2/oauth2/authorize" with "response_type" "code", the client's app key as
// "client_id" and an http or https "redirect_uri" shows a page asking to let
// the app sign in with the demo microblog account; its "授权" link goes on to
// the redirect address with the account's tokens in the query (the tokens the
// token endpoint knows for the demo's "weibo" sign-in), "拒绝" with
// "error=access_denied". A second link ("approve-newcomer") signs in with the
// service's other microblog account, which nobody registered with, so a
// newcomer can bind a microblog account of their own. Any other request shows
// an error page (400).
//
// "/2/users/show.json" answers the profile of either account ("id", "name",
// "description") for its access token and uid; any other pair is refused as
// the network refuses an unknown token (400, error code 21332).
//
// The page keeps a session cookie ("WBSESSION", one per visit); a visit that
// arrives with one says so ("已登录"), which is what the client's cookie purge
// before a sign-in is there to avoid.
#include <cctype>
#include <string>

#include "tools/devserver/Service.h"

namespace devserver {

namespace {

// The app key the client is built with (RUXI_WEIBO_APP_KEY).
constexpr const char* kWeiboAppKey = "3851620957";
constexpr const char* kRefreshToken = "demo-weibo-refresh";
constexpr int kExpiresIn = 157679999;

std::string htmlEscaped(const std::string& text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&#39;"; break;
      default: out += c;
    }
  }
  return out;
}

std::string queryEscaped(const std::string& text) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : text) {
    if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  return out;
}

bool webAddress(const std::string& url) {
  return (url.rfind("http://", 0) == 0 && url.size() > 7) || (url.rfind("https://", 0) == 0 && url.size() > 8);
}

std::string page(const std::string& title, const std::string& body) {
  return "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>" + htmlEscaped(title) +
         "</title></head><body style=\"margin:0;background-color:#ffffff;font-size:16px\">" + body + "</body></html>";
}

// The demo's microblog account (bound to a demo person).
const DemoSocial& demoWeibo() {
  for (const DemoSocial& s : demoSocials()) {
    if (std::string(s.grant) == "weibo") return s;
  }
  return demoNewcomerWeibo();
}

}  // namespace

void mountWeiboAuthorizePage(httplib::Server& server) {
  server.Get("/2/oauth2/authorize", [](const httplib::Request& req, httplib::Response& res) {
    auto param = [&](const char* key) { return req.has_param(key) ? req.get_param_value(key) : std::string(); };
    const std::string redirect = param("redirect_uri");
    if (param("response_type") != "code" || param("client_id") != kWeiboAppKey || !webAddress(redirect)) {
      res.status = 400;
      res.set_content(page("授权失败",
                           "<h2 style=\"padding:20px\">授权失败</h2><p style=\"padding:0 20px\">"
                           "invalid_request</p>"),
                      "text/html; charset=utf-8");
      return;
    }
    const std::string cookie = req.get_header_value("Cookie");
    const bool signedIn = cookie.find("WBSESSION=") != std::string::npos;
    const DemoSocial& demo = demoWeibo();
    const std::string name = demo.name;
    const std::string joiner = redirect.find('?') == std::string::npos ? "?" : "&";
    auto approveWith = [&](const DemoSocial& account) {
      return redirect + joiner + "access_token=" + queryEscaped(account.token) +
             "&remind_in=" + std::to_string(kExpiresIn) + "&expires_in=" + std::to_string(kExpiresIn) +
             "&refresh_token=" + kRefreshToken + "&uid=" + queryEscaped(account.openId);
    };
    const std::string approve = approveWith(demo);
    const std::string deny = redirect + joiner + "error=access_denied&error_code=21330";
    std::string body =
        "<div style=\"background-color:#f5a623;color:#ffffff;padding:16px 20px;font-size:20px\">微博</div>"
        "<h2 style=\"padding:0 20px\">授权登录</h2>"
        "<p style=\"padding:0 20px\">Ruxi 将使用你的微博帐号登录：" +
        htmlEscaped(name) + "</p>";
    if (signedIn) body += "<p style=\"padding:0 20px\">已登录</p>";
    body += "<a id=\"approve\" href=\"" + htmlEscaped(approve) +
            "\" style=\"display:block;margin:24px 20px 0 20px;height:44px;line-height:44px;background-color:#e6162d;"
            "color:#ffffff;text-align:center;text-decoration:none\">授权</a>"
            "<a id=\"deny\" href=\"" +
            htmlEscaped(deny) +
            "\" style=\"display:block;margin:12px 20px 0 20px;height:44px;line-height:44px;background-color:#eeeeee;"
            "color:#333333;text-align:center;text-decoration:none\">拒绝</a>"
            "<p style=\"padding:24px 20px 0 20px;color:#666666\">或使用另一个微博帐号：" +
            htmlEscaped(demoNewcomerWeibo().name) + "</p><a id=\"approve-newcomer\" href=\"" +
            htmlEscaped(approveWith(demoNewcomerWeibo())) +
            "\" style=\"display:block;margin:12px 20px 0 20px;height:44px;line-height:44px;background-color:#1e6fd9;"
            "color:#ffffff;text-align:center;text-decoration:none\">用这个帐号授权</a>";
    res.set_header("Set-Cookie", "WBSESSION=" + randomHex(12) + "; Path=/; HttpOnly");
    res.set_header("Cache-Control", "no-store");
    res.set_content(page("微博登录", body), "text/html; charset=utf-8");
  });

  server.Get("/2/users/show.json", [](const httplib::Request& req, httplib::Response& res) {
    auto param = [&](const char* key) { return req.has_param(key) ? req.get_param_value(key) : std::string(); };
    res.set_header("Cache-Control", "no-store");
    for (const DemoSocial* account : {&demoWeibo(), &demoNewcomerWeibo()}) {
      if (param("access_token") == account->token && param("uid") == account->openId) {
        Json profile = Json::object({{"id", account->openId}, {"name", account->name}, {"description", ""}});
        res.set_content(profile.dump(), "application/json");
        return;
      }
    }
    res.status = 400;
    res.set_content(Json::object({{"error", "invalid_access_token"}, {"error_code", 21332}}).dump(),
                    "application/json");
  });
}

}  // namespace devserver
