// The API's app services: server constants, a person's settings and unread
// counters, push registration, upgrade and log reports, ads (the followed
// timeline's banners from the seed, closed per person), the web ticket and
// the sharing templates.
#include "tools/devserver/Queries.h"
#include "tools/devserver/Service.h"

namespace devserver {

namespace {

const char* const kAppServiceConfigKeys[] = {"push_comment",     "push_at",
                                             "push_gift",        "push_like",
                                             "push_follower",    "push_private_message",
                                             "push_tag",         "push_album_post_add",
                                             "push_event",       "private_message_setting",
                                             "auto_sync_on_fav", "nearby_invisible",
                                             "push_photo_draft", "deny_friend_post_push"};

Json serverConstants() {
  return Json::object({{"least_version", "1.0.0"},
                       {"latest_version", "1.0.0"},
                       {"update_content", ""},
                       {"mobile_verify_code_limit", 60},
                       {"upload_gather_log", 0},
                       {"audio_filter_forbidden", false},
                       {"search_default_hint", "搜索用户或频道"},
                       {"timeout_bandwidth", 20},
                       {"client_read_timeout", 30},
                       {"tab_index", 0},
                       {"ios_cache_offline", true},
                       // The music service is on: a post playing one of its songs links to it.
                       {"xm", true},
                       // A phone registration's microblog offer may be skipped.
                       {"skip_mobile_sina_bind_on_register", true}});
}

// The texts the client puts into shares and invitations. The client fills the
// slots ("%@") of the share captions only (the person, then the caption); the
// invitation by text message (and to WeChat's chats) goes out as it is, so the
// service writes its download link into it.
Json sharingTemplates(const Call& c) {
  return Json::object({{"share.sina.caption", "%@ 的声音：%@"},
                       {"share.wechat.caption", "%@ 的声音：%@"},
                       {"share.qq.caption", "%@ 的声音：%@"},
                       {"invite.mobile", "来Ruxi听听我的声音，下载Ruxi：" + c.origin + "/download"}});
}

}  // namespace

class AppServiceArea final : public Area {
 public:
  using Area::Area;
  std::vector<Route> routes() override;

 private:
  Json readConfig(Call& c);
  Json writeConfig(Call& c);
  Json timelineAds(Call& c);
  Json closeTimelineAd(Call& c);
};

std::vector<Route> AppServiceArea::routes() {
  auto accepted = [](Call&) { return Json::object(); };
  auto signedIn = [](Call& c) {
    c.user();
    return Json::object();
  };
  return {
      {"GET", "v1/timestamp",
       [this](Call& c) {
         int64_t me = c.user();
         return Json::object(
             {{"LastFollowing", scalar("SELECT COALESCE(MAX(create_time),0) FROM follows WHERE follower=?", me)}});
       }},
      {"GET", "v1/extra/constants", [](Call&) { return serverConstants(); }},
      {"GET", "v1/config", [this](Call& c) { return readConfig(c); }},
      {"POST", "v1/config", [this](Call& c) { return writeConfig(c); }},
      {"GET", "v1/countEx",
       [this](Call& c) {
         int64_t me = c.user();
         return Json::object({{"follower", 0},
                              {"gift", 0},
                              {"message", 0},
                              {"pm", scalar(sql::kUnreadPrivate, me)},
                              {"suggest", 0},
                              {"timeline", 0},
                              {"activitytimeline", 0}});
       }},
      {"GET", "v1/extra/push/bind", accepted},
      {"GET", "v1/extra/push/unbind", signedIn},
      {"POST", "v1/update/app",
       [](Call& c) {
         c.required("from");
         c.required("to");
         return Json::object();
       }},
      {"POST", "v1/extra/gather",
       [](Call& c) {
         c.user();
         c.required("gather");
         return Json::object();
       }},
      {"GET", "v2/ad/start", accepted},
      {"GET", "v2/ad/leftmenu",
       [](Call&) {
         return Json::object({{"ads", emptyList()}, {"ttl", 60}});
       }},
      {"POST", "v2/ad/leftmenu/close", accepted},
      {"GET", "v2/ad/timeline", [this](Call& c) { return timelineAds(c); }},
      {"POST", "v2/ad/timeline/close", [this](Call& c) { return closeTimelineAd(c); }},
      {"POST", "v1/extra/ticket",
       [](Call& c) {
         c.user();
         return Json::object({{"ticket", randomHex(16)}});
       }},
      {"GET", "v1/template", [](Call& c) { return sharingTemplates(c); }},
      {"POST", "v1/third/stats/log", accepted},
      {"GET", "v1/extra/rssonly", [](Call&) { return Json(0); }},
  };
}

// The followed timeline's banner ads, each for a channel, but those the viewer closed.
Json AppServiceArea::timelineAds(Call& c) {
  Stmt s = db.prepare(
      "SELECT a.id, a.image, t.name FROM timeline_ads a JOIN tags t ON t.id=a.tag_id WHERE a.id NOT IN"
      " (SELECT ad_id FROM ad_closes WHERE user_id=?) ORDER BY a.position");
  s.bind(1, c.viewer.value_or(0));
  Json list = Json::array();
  while (s.step()) {
    list.push(Json::object(
        {{"id", s.text(0)}, {"url", imageUrl(c, s.text(1))}, {"gotoPage", gotoTag(s.text(2))}, {"tag", s.text(2)}}));
  }
  return Json::object(
      {{"timelineAds", Json::object({{"list", std::move(list)}, {"hasMore", false}})}, {"timelineShowClose", true}});
}

// A closed ad is not shown to that person again; someone not signed in closes it for the moment only.
Json AppServiceArea::closeTimelineAd(Call& c) {
  std::string id = c.required("id");
  Stmt known = db.prepare("SELECT COUNT(*) FROM timeline_ads WHERE id=?");
  known.bind(1, id);
  if (!known.step() || known.integer(0) == 0) raise(404, "广告不存在");
  if (c.viewer) {
    Stmt s = db.prepare("INSERT OR IGNORE INTO ad_closes(user_id, ad_id, create_time) VALUES(?,?,?)");
    s.bind(1, *c.viewer).bind(2, id).bind(3, nowMillis()).step();
  }
  return Json::object();
}

Json AppServiceArea::readConfig(Call& c) {
  int64_t me = c.user();
  Json out = Json::object();
  for (const char* key : kAppServiceConfigKeys) {
    Stmt s = db.prepare("SELECT value FROM config WHERE user_id=? AND key=?");
    s.bind(1, me).bind(2, key);
    // Unset switches read as the client's own defaults: private messages
    // setting 2, shown in nearby lists (nearby_invisible off), friends' post
    // pushes wanted (deny_friend_post_push off), every other switch on.
    std::string name = key;
    std::string fallback = name == "private_message_setting"                               ? "2"
                           : name == "nearby_invisible" || name == "deny_friend_post_push" ? "false"
                                                                                           : "true";
    std::string value = s.step() ? s.text(0) : fallback;
    if (name == "private_message_setting") {
      out.set(key, isIdText(value, 2) ? std::stoll(value) : 2);
    } else {
      out.set(key, value == "true");
    }
  }
  return out;
}

Json AppServiceArea::writeConfig(Call& c) {
  int64_t me = c.user();
  std::string key = c.required("key");
  std::string value = c.required("value");
  if (std::none_of(std::begin(kAppServiceConfigKeys), std::end(kAppServiceConfigKeys),
                   [&](const char* k) { return key == k; })) {
    raise(400, "参数 key 不正确");
  }
  bool number = key == "private_message_setting";
  if (number ? !isIdText(value, 2) : (value != "true" && value != "false")) raise(400, "参数 value 不正确");
  Stmt s = db.prepare("INSERT OR REPLACE INTO config(user_id, key, value) VALUES(?,?,?)");
  s.bind(1, me).bind(2, key).bind(3, value).step();
  return Json::object();
}

std::unique_ptr<Area> appServiceRoutes(Db& db, const Options& options) {
  return std::make_unique<AppServiceArea>(db, options);
}

}  // namespace devserver
