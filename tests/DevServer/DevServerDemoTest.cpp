// What a person trying the demo meets at the local service, as the product's
// API gives it: coins in hundredths of a coin, sharing templates that read as
// sentences where the client sends them as they are, the editor's words on
// recommended posts, WeChat's token exchange, and the pages of shared links.
#include <gtest/gtest.h>
#include <httplib.h>

#include <regex>

#include "Class/RUXI-network/RequestModels/Endpoints/WSQVTagRequestModels.h"
#include "Class/RUXI-network/WebServicesCore/WSQVAccountItem.h"
#include "Platform/Foundation/Json.h"
#include "tests/Class/WebServicesCore/ApiTestSupport.h"
#include "tests/DevServer/DevServerFixture.h"
#include "tests/support/client/DemoSignIn.h"

namespace {

class DevServerDemo : public devservertest::ServiceSuite<8, 45, 7> {
 protected:
  devservertest::RawApi demo() { return devservertest::demoApi(service().httpPort(), "13800000001"); }
  // Signs a demo account in on the client, through its token request.
  void signInThroughClient(const std::string& mobile) {
    ASSERT_FALSE(testsupport::signInDemo(mobile, 120, [] { return service().log(); }).empty());
  }
  static std::vector<std::string> q(const std::string& sql) { return service().query(sql); }
  // A page of the service's host, read raw.
  static httplib::Result web(const std::string& path) {
    static httplib::Client client("127.0.0.1", service().httpPort());
    client.set_read_timeout(60);
    return client.Get(path.c_str());
  }
};

size_t slots(const std::string& text) {
  size_t n = 0;
  for (size_t at = text.find("%@"); at != std::string::npos; at = text.find("%@", at + 2)) ++n;
  return n;
}

// The store's products credit their coins in hundredths, as every balance and
// price is: "coins.60" gives 6,000; the demo account holds 888 coins.
TEST_F(DevServerDemo, CoinsAreHundredthsEverywhere) {
  auto api = demo();
  auto items = api.get("/api/v2/iap/items");
  ASSERT_EQ(items.status, 200);
  const fnd::Value& list = items.body["response"]["chargeItems"]["list"];
  ASSERT_EQ(list.count(), 3u);
  const struct {
    const char* id;
    int64_t hundredths;
    int64_t yuan;
  } expected[] = {{"coins.60", 6000, 6}, {"coins.300", 30000, 30}, {"coins.980", 98000, 98}};
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(list[i]["name"].string(), expected[i].id);
    EXPECT_EQ(list[i]["ruxiMoney"].int64Value(), expected[i].hundredths) << expected[i].id;
    EXPECT_EQ(list[i]["realMoney"].int64Value(), expected[i].yuan);
  }
  EXPECT_EQ(q("SELECT balance FROM coins WHERE user_id=1001"), std::vector<std::string>{"88800"});
  // A rose is one coin; every seeded balance and price is whole coins.
  EXPECT_EQ(q("SELECT price FROM gifts WHERE name='玫瑰'"), std::vector<std::string>{"100"});
  EXPECT_EQ(q("SELECT COUNT(*) FROM gifts WHERE price % 100 <> 0"), std::vector<std::string>{"0"});
  EXPECT_EQ(q("SELECT COUNT(*) FROM coins WHERE balance % 100 <> 0"), std::vector<std::string>{"0"});
}

// Every template the service sends: those the client fills have no more slots
// than it fills (the person and the caption of a share; the names of an
// invitation to the QQ microblog; the microblog invitation's slots are cut
// out); every other one goes out as it is and holds no placeholder.
TEST_F(DevServerDemo, EveryTemplateReadsAsASentenceOnceTheClientFillsWhatItFills) {
  auto reply = devservertest::RawApi(service().httpPort()).get("/api/v1/template");
  ASSERT_EQ(reply.status, 200);
  const fnd::Dictionary* templates = reply.body["response"].dictPtr();
  ASSERT_TRUE(templates);
  ASSERT_GT(templates->size(), 0u);
  for (const auto& [key, value] : *templates) {
    SCOPED_TRACE(key);
    const std::string text = value.string();
    EXPECT_FALSE(text.empty());
    if (key.rfind("share.", 0) == 0 || key.rfind("album.share.", 0) == 0) {
      EXPECT_LE(slots(text), 2u) << text;
    } else if (key == "invite.qqweibo") {
      EXPECT_LE(slots(text), 1u) << text;
    } else if (key == "invite.sina") {
      EXPECT_EQ(slots(std::regex_replace(text, std::regex("%@ "), "")), 0u) << text;
    } else {
      EXPECT_EQ(slots(text), 0u) << text;
    }
  }
  // The invitation by text message links to the download page, which is there.
  const std::string invite = reply.body["response"]["invite.mobile"].string();
  const std::string link = "http://" + host() + "/download";
  ASSERT_NE(invite.find(link), std::string::npos) << invite;
  auto page = web("/download");
  ASSERT_TRUE(page);
  EXPECT_EQ(page->status, 200);
  EXPECT_NE(page->body.find("Ruxi"), std::string::npos);
}

// The editor info lets an editor add words to a recommendation; the words come
// back with the post in every feed entry of it (the channel's, when one is
// asked), and go when the recommendation is taken back.
TEST_F(DevServerDemo, AnEditorsWordsComeBackWithTheRecommendedPost) {
  auto api = demo();
  auto info = api.get("/api/v2/editor/info_v2");
  ASSERT_EQ(info.status, 200);
  const fnd::Value& tags = info.body["response"]["tags"]["list"];
  ASSERT_GT(tags.count(), 0u);
  for (size_t i = 0; i < tags.count(); ++i) EXPECT_TRUE(tags[i]["summaryAllowed"].boolValue());
  const std::string tag = tags[0]["name"].string();
  const std::string tagId = tags[0]["id"].string();
  // The client reads it as the editor of that channel with words allowed.
  auto model = std::make_shared<WSQVEditorInfoRequestModel>();
  signInThroughClient("13800000001");
  auto caller = std::make_shared<apitest::RecordingCaller>();
  model->setDelegate(caller);
  model->load();
  ASSERT_TRUE(waitFor([&] { return caller->reports() > 0; }));
  EXPECT_TRUE(WSQVAccountItem::getInstance()->canEditWithTag(tag));

  const std::string post = q("SELECT MAX(post_id) FROM post_tags WHERE tag_id=" + tagId +
                             " AND post_id NOT IN (SELECT post_id FROM tag_post_marks WHERE mark='hot')")
                               .at(0);
  ASSERT_EQ(api.post("/api/v2/tag/user/post/hot", {{"tag", tag}, {"post", post}, {"summary", "小编推荐：好听"}}).code(),
            200);
  EXPECT_EQ(q("SELECT summary FROM tag_post_marks WHERE mark='hot' AND post_id=" + post),
            std::vector<std::string>{"小编推荐：好听"});
  auto wordsIn = [&](const std::string& target, const char* keyword) {
    auto feed = api.get(target);
    EXPECT_EQ(feed.status, 200) << target;
    const fnd::Value& entries = feed.body["response"][keyword]["list"];
    for (size_t i = 0; i < entries.count(); ++i)
      if (entries[i]["post"]["id"].string() == post)
        return entries[i]["summary"].isNil() ? std::string("(none)") : entries[i]["summary"].string();
    return std::string("(not listed)");
  };
  EXPECT_EQ(wordsIn("/api/v2/timeline/tag/hot?tag=" + tag + "&count=100", "discoveries"), "小编推荐：好听");
  EXPECT_EQ(wordsIn("/api/v2/timeline/tag/new_new?tag=" + tag + "&count=100", "discoveries"), "小编推荐：好听");
  EXPECT_EQ(api.post("/api/v2/tag/user/post/unhot", {{"tag", tag}, {"post", post}}).code(), 200);
  EXPECT_EQ(wordsIn("/api/v2/timeline/tag/new_new?tag=" + tag + "&count=100", "discoveries"), "(none)");
}

// WeChat's token exchange answers the demo's WeChat person for the code the
// WeChat app stand-in hands back, and its profile for those tokens; the token
// then signs in at the service. Anything else is refused with WeChat's error.
TEST_F(DevServerDemo, WeChatsTokenExchangeAnswersTheDemosWeChatPerson) {
  const std::string good =
      "/sns/oauth2/access_token?appid=wx7f3e1a9c5b2d4086&secret=c41e9a7d2f6b8035e1d4a9c7b2f06e83&code=demo-weixin-code"
      "&grant_type=authorization_code";
  auto res = web(good);
  ASSERT_TRUE(res);
  EXPECT_EQ(res->status, 200);
  fnd::Value tokens = fnd::parseJson(res->body);
  EXPECT_EQ(tokens["access_token"].string(), "demo-weixin-token");
  EXPECT_EQ(tokens["openid"].string(), "demo-weixin-openid");
  EXPECT_FALSE(tokens["refresh_token"].string().empty());
  EXPECT_TRUE(tokens["errcode"].isNil());
  for (const std::string& bad : {std::regex_replace(good, std::regex("demo-weixin-code"), "other-code"),
                                 std::regex_replace(good, std::regex("secret=c41e"), "secret=0000")}) {
    auto refused = web(bad);
    ASSERT_TRUE(refused);
    EXPECT_GT(fnd::parseJson(refused->body)["errcode"].int64Value(), 0) << bad << " " << refused->body;
  }
  auto profile = web("/sns/userinfo?access_token=demo-weixin-token&openid=demo-weixin-openid");
  ASSERT_TRUE(profile);
  EXPECT_EQ(fnd::parseJson(profile->body)["nickname"].string(), "微信测试帐号");
  auto signedIn = web("/oauth/token?grant_type=weixin&client_id=" + kWS_OAuthClientId() +
                      "&client_secret=" + kWS_OAuthClientSecret() + "&access_token=demo-weixin-token");
  ASSERT_TRUE(signedIn);
  EXPECT_EQ(signedIn->status, 200) << signedIn->body;
}

// A shared post's link is its page (photo, title, a player of its sound) and
// its sound link the sound itself, as the service stores it; a post that is
// gone is a page saying so.
TEST_F(DevServerDemo, SharedLinksServeThePostsPageAndItsSound) {
  const std::string post = q("SELECT MIN(id) FROM posts WHERE deleted=0 AND audio IS NOT NULL").at(0);
  auto page = web("/post/" + post);
  ASSERT_TRUE(page);
  EXPECT_EQ(page->status, 200);
  EXPECT_NE(page->get_header_value("Content-Type").find("text/html"), std::string::npos);
  const std::string image = q("SELECT image FROM posts WHERE id=" + post).at(0);
  EXPECT_NE(page->body.find("<img src=\"/img/" + image + ".jpg\""), std::string::npos) << page->body;
  EXPECT_NE(page->body.find("<audio controls"), std::string::npos);
  EXPECT_NE(page->body.find("src=\"/audio/" + post + "\""), std::string::npos);
  EXPECT_NE(page->body.find(q("SELECT caption FROM posts WHERE id=" + post).at(0)), std::string::npos);
  auto sound = web("/audio/" + post);
  ASSERT_TRUE(sound);
  EXPECT_EQ(sound->status, 200);
  EXPECT_EQ(sound->get_header_value("Content-Type"), "audio/mpeg");
  auto stored = web("/audio/" + q("SELECT audio FROM posts WHERE id=" + post).at(0) + ".mp3");
  ASSERT_TRUE(stored);
  EXPECT_EQ(sound->body, stored->body);
  for (const char* gone : {"/post/999999999", "/audio/999999999"}) {
    auto res = web(gone);
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 404) << gone;
  }
}

}  // namespace
