// WeChat's web API as the local service plays it, for the client's WeChat
// sign-in and binding (scripts/run points RUXI_WECHAT_API_ORIGIN here):
//
// "/sns/oauth2/access_token" exchanges the code the WeChat app hands back
// ("appid" and "secret" the client is built with, "grant_type"
// "authorization_code") for the demo's WeChat person's tokens: the access
// token and open id the token endpoint knows for the "weixin" sign-in. The
// WeChat app stand-in answers with the code "demo-weixin-code". Anything else
// is refused as WeChat refuses it: HTTP 200 with "errcode" and "errmsg".
//
// "/sns/userinfo" answers that person's profile ("openid", "nickname",
// "headimgurl", "unionid") for its access token and open id.
#include <string>

#include "tools/devserver/Service.h"

namespace devserver {

namespace {

// The client's build values (RUXI_WECHAT_APP_ID, RUXI_WECHAT_APP_SECRET).
constexpr const char* kWeChatAppId = "wx7f3e1a9c5b2d4086";
constexpr const char* kWeChatAppSecret = "c41e9a7d2f6b8035e1d4a9c7b2f06e83";
// The code the WeChat app stand-in hands back for the demo's person.
constexpr const char* kWeChatDemoCode = "demo-weixin-code";
constexpr const char* kWeChatRefreshToken = "demo-weixin-refresh";
constexpr int kWeChatExpiresIn = 7200;

const DemoSocial* demoWeixin() {
  for (const DemoSocial& s : demoSocials()) {
    if (std::string(s.grant) == "weixin") return &s;
  }
  return nullptr;
}

void weChatAnswer(httplib::Response& res, const Json& body) {
  res.set_header("Cache-Control", "no-store");
  res.set_content(body.dump(), "application/json; charset=utf-8");
}

Json weChatRefusal(int code, const char* message) { return Json::object({{"errcode", code}, {"errmsg", message}}); }

}  // namespace

void mountWeChatApi(httplib::Server& server) {
  server.Get("/sns/oauth2/access_token", [](const httplib::Request& req, httplib::Response& res) {
    auto param = [&](const char* key) { return req.has_param(key) ? req.get_param_value(key) : std::string(); };
    const DemoSocial* person = demoWeixin();
    if (param("appid") != kWeChatAppId) return weChatAnswer(res, weChatRefusal(40013, "invalid appid"));
    if (param("secret") != kWeChatAppSecret) return weChatAnswer(res, weChatRefusal(40125, "invalid appsecret"));
    if (param("grant_type") != "authorization_code")
      return weChatAnswer(res, weChatRefusal(40002, "invalid grant_type"));
    if (!person || param("code") != kWeChatDemoCode) return weChatAnswer(res, weChatRefusal(40029, "invalid code"));
    weChatAnswer(res, Json::object({{"access_token", person->token},
                                    {"expires_in", kWeChatExpiresIn},
                                    {"refresh_token", kWeChatRefreshToken},
                                    {"openid", person->openId},
                                    {"scope", "snsapi_userinfo"},
                                    {"unionid", std::string(person->openId) + "-union"}}));
  });

  server.Get("/sns/userinfo", [](const httplib::Request& req, httplib::Response& res) {
    auto param = [&](const char* key) { return req.has_param(key) ? req.get_param_value(key) : std::string(); };
    const DemoSocial* person = demoWeixin();
    if (!person || param("access_token") != person->token || param("openid") != person->openId)
      return weChatAnswer(res, weChatRefusal(40001, "invalid credential, access_token is invalid or not latest"));
    const std::string host = req.get_header_value("Host");
    weChatAnswer(res, Json::object({{"openid", person->openId},
                                    {"nickname", person->name},
                                    {"sex", 0},
                                    {"headimgurl", host.empty() ? std::string() : "http://" + host + "/img/g1.jpg"},
                                    {"privilege", Json::array()},
                                    {"unionid", std::string(person->openId) + "-union"}}));
  });
}

}  // namespace devserver
