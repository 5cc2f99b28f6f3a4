// The app-service requests: one row per model, then the settings table both
// ways, the counters' default feed, the templates, the ads' time to live and the
// statistics upload.
#include <gtest/gtest.h>

#include "Class/App/QVAdItems.h"
#include "Class/Controllers/Share/WSQVTemplates.h"
#include "Class/RUXI-Common/Items/QVPostItem.h"
#include "Class/RUXI-Common/Statistics/FWStat.h"
#include "Class/RUXI-network/RequestModels/Endpoints/WSQVAppServiceRequestModels.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/Json.h"
#include "tests/Class/Endpoints/EndpointTestSupport.h"

using namespace endpointtest;

namespace {

// Adds nothing to EndpointFixture. It gives these tests a suite name of their own and lets them
// use the fixture's reply, loadAndWait, lastSent, home_, caller_ and stats_.
class AppServices : public EndpointFixture {};

// Each row names a model by its class name, so a row is matched to a class at run time and not by
// the compiler. The check lambdas capture nothing and cast the base reference with as<> to reach
// the model's own getters.
TEST_F(AppServices, EveryAppServiceModelSendsAndReadsWhatItsRowSays) {
  std::vector<Row> rows = {
      {.model = "WSQVTimeStampRequestModel",
       .path = "v1/timestamp",
       .shows = false,
       .response = "{\"LastFollowing\":1700000000123}",
       .check =
           [](WSQVBaseRequestModel& m) {
             // The reply counts milliseconds and the getter gives seconds: 1700000000123 becomes
             // 1700000000.123. Dropping the fraction on the way would fail this exact comparison.
             EXPECT_EQ(as<WSQVTimeStampRequestModel>(m).lastFollowingDate(), 1700000000.123);
           }},
      {.model = "WSQVConstantsRequestModel",
       .path = "v1/extra/constants",
       .inputs = {{"lastAppVersion", fnd::Value("5.0")}},
       .login = Login::Free,
       .shows = false,
       .response = "{\"timeout_bandwidth\":9}",
       .check =
           [](WSQVBaseRequestModel& m) {
             EXPECT_EQ(as<WSQVConstantsRequestModel>(m).constantInfo()["timeout_bandwidth"], fnd::Value(9));
           }},
      {.model = "WSQVUserConfigReadRequestModel",
       .path = "v1/config",
       .login = Login::Forbidden,
       .shows = false,
       .response =
           "{\"push_comment\":true,\"push_like\":1,\"deny_friend_post_push\":true,\"private_message_setting\":2,\"push_"
           "tag\":true}",
       .check =
           [](WSQVBaseRequestModel& m) {
             // The reply mixes true and 1, and both forms must read as a set switch. push_at is
             // absent from the reply, which must read as false and not as an error.
             auto& c = as<WSQVUserConfigReadRequestModel>(m);
             EXPECT_TRUE(c.pushComment());
             EXPECT_TRUE(c.pushLike());
             EXPECT_TRUE(c.denyFriendPostPush());
             EXPECT_FALSE(c.pushAt());
             EXPECT_EQ(c.pmState(), 2u);
           }},
      {.model = "WSQVUserConfigWriteRequestModel",
       .path = "v1/config",
       .method = "POST",
       .inputs = {{"key", fnd::Value(4)}, {"value", fnd::Value(true)}},
       .query = {"key", "value"}},
      {.model = "WSQVCountRequestModel",
       .path = "v1/countEx",
       .inputs = {{"activityFeedId", fnd::Value("a9")}, {"rssLastUpdateTimestamp", fnd::Value("123")}},
       .query = {"activityFeedId", "feedId", "rssLastUpdateTimestamp"},
       .shows = false,
       .response =
           "{\"follower\":1,\"gift\":2,\"message\":3,\"pm\":4,\"suggest\":5,\"timeline\":6,\"activitytimeline\":7}",
       .check =
           [](WSQVBaseRequestModel& m) {
             auto& c = as<WSQVCountRequestModel>(m);
             // The vectors put all eight counters into one comparison, so a failure shows which
             // ones were swapped. The reply numbers its seven keys 1 to 7 in getter order, and
             // rssFeedCount has no key there, hence the closing 0.
             EXPECT_EQ(
                 (std::vector<uint64_t>{c.followerCount(), c.giftCount(), c.messageCount(), c.privateMessageCount(),
                                        c.suggestCount(), c.timelineCount(), c.activityCount(), c.rssFeedCount()}),
                 (std::vector<uint64_t>{1, 2, 3, 4, 5, 6, 7, 0}));
           }},
      {.model = "WSQVUserRSSCountRequestModel",
       .path = "",
       .inputs = {{"user", fnd::Value("u2")}},
       .required = {"user"},
       .response = "{\"unreadCount\":5,\"post\":{\"id\":\"rp1\"}}",
       .check =
           [](WSQVBaseRequestModel& m) {
             auto& c = as<WSQVUserRSSCountRequestModel>(m);
             // The reply's 5 comes out as 1, so this getter tells that something is unread and not
             // how much.
             EXPECT_EQ(c.unreadCount(), 1) << "read as a Boolean";
             // An ASSERT inside a lambda leaves the lambda, not the test. It stands here to keep
             // the next line from dereferencing an empty pointer.
             ASSERT_TRUE(c.unreadPostItem());
             EXPECT_EQ(c.unreadPostItem()->qvId(), "rp1");
           }},
      {.model = "WSQVPushBindRequestModel",
       .path = "v1/extra/push/bind",
       .inputs = {{"token", fnd::Value("ab cd")}},
       .query = {"token"},
       .login = Login::Free,
       .shows = false},
      {.model = "WSQVPushUnbindRequestModel",
       .path = "v1/extra/push/unbind",
       .inputs = {{"token", fnd::Value("ab")}},
       .query = {"token"},
       .shows = false},
      {.model = "WSQVUpdateAppRequestModel",
       .path = "v1/update/app",
       .method = "POST",
       .inputs = {{"from", fnd::Value("5.0")}, {"to", fnd::Value("5.6.1")}},
       .form = {"from", "to"},
       .required = {"from", "to"},
       .shows = false},
      {.model = "WSQVGatherRequestModel",
       .path = "v1/extra/gather",
       .method = "POST",
       .inputs = {{"gather", fnd::Value("{\"a\":1}")}},
       .form = {"gather"},
       .required = {"gather"},
       .login = Login::Forbidden,
       .shows = false},
      {.model = "WSQVSplashAdRequestModel",
       .path = "v2/ad/start",
       .login = Login::Free,
       .shows = false,
       .response =
           "{\"image\":\"http://i/s.jpg\",\"showSeconds\":2.5,\"preDownload\":[\"http://i/1.jpg\",\"http://i/2.jpg\"]}",
       .check =
           [](WSQVBaseRequestModel& m) {
             auto item = as<WSQVSplashAdRequestModel>(m).splashAdItem();
             ASSERT_TRUE(item);
             EXPECT_EQ(item->imageURL(), "http://i/s.jpg");
             // 2.5 has an exact binary form, so plain equality is enough. It also shows that the
             // fraction survives the reading.
             EXPECT_EQ(item->showSeconds(), 2.5);
             EXPECT_EQ(item->preDownloadImageURLs().size(), 2u);
           }},
      {.model = "WSQVAdRequestModel",
       .path = "v2/ad/leftmenu",
       .shows = false,
       .response = "{\"ads\":{\"list\":[{\"image\":\"http://i/"
                   "a.jpg\",\"tag\":\"t\",\"close\":true,\"x\":20,\"y\":40,\"width\":300,"
                   "\"height\":101,\"xx\":7,\"xy\":9}]},\"ttl\":5}",
       .check =
           [](WSQVBaseRequestModel& m) {
             auto& c = as<WSQVAdRequestModel>(m);
             // The order matters: the pointer is tested before size() is called through it, and
             // the size before element 0 is taken below.
             ASSERT_TRUE(c.adItems() && c.adItems()->size() == 1);
             const auto& ad = *(*c.adItems())[0];
             EXPECT_EQ(ad.tageName(), "t");
             EXPECT_TRUE(ad.close());
             // The reply's geometry is halved: x 20 gives 10, y 40 gives 20, width 300 gives 150.
             // The odd height 101 must give 50.5, which an integer division would cut to 50.
             EXPECT_EQ(ad.imageRect(), ui::Rect(10, 20, 150, 50.5));
             // The close point is halved in the same way, 7 to 3.5 and 9 to 4.5, and it comes from
             // xx and xy, not from the ad's own x and y.
             EXPECT_EQ(ad.closePoint().x, 3.5);
             EXPECT_EQ(ad.closePoint().y, 4.5);
             EXPECT_EQ(c.ttl(), 0) << "a first load leaves the time to live";
           }},
      {.model = "WSQVAdCloseRequestModel",
       .path = "v2/ad/leftmenu/close",
       .method = "POST",
       .inputs = {{"id", fnd::Value("ad1")}},
       .form = {"id"},
       .shows = false},
      {.model = "WSQVWebTicketRequestModel",
       .path = "v1/extra/ticket",
       .method = "POST",
       .shows = false,
       .response = "{\"ticket\":\"tk-1\"}",
       .check = [](WSQVBaseRequestModel& m) { EXPECT_EQ(as<WSQVWebTicketRequestModel>(m).webToken(), "tk-1"); }},
      {.model = "WSQVTemplatesRequestModel",
       .path = "v1/template",
       .login = Login::Free,
       .shows = false,
       .response = "{\"share.sina\":\"S %@\"}",
       .check =
           [](WSQVBaseRequestModel& m) {
             auto t = as<WSQVTemplatesRequestModel>(m).templates();
             ASSERT_TRUE(t);
             // The placeholder comes back untouched; reading a template does not fill it in.
             EXPECT_EQ(t->shareToSinaAudioNoCaptionTemplate(), "S %@");
           }},
      {.model = "WSQVThirdStatsLogRequestModel",
       .path = "v1/third/stats/log",
       .method = "POST",
       .inputs = {{"url", fnd::Value("http://t/p?a=1&b=2")}},
       .form = {"url"},
       .shows = false},
      {.model = "WSQVRSSOnlyRequestModel",
       .path = "v1/extra/rssonly",
       .shows = false,
       .response = "1",
       .check = [](WSQVBaseRequestModel& m) { EXPECT_TRUE(as<WSQVRSSOnlyRequestModel>(m).rssonly()); }},
  };
  runRows(rows);
}

// The number in configKey picks the key's name and also which setter supplies the value. Numbers 1
// to 13 are known, and 10 is the one that takes its value from setNewPMState instead of
// setNewBoolValue.
TEST_F(AppServices, TheSettingsTableWritesKeyAndValueInTheQueryOfAPost) {
  home_.signIn("u1");
  reply(apitest::envelope("{}"));
  struct Case {
    int64_t configKey;
    bool boolValue;
    int64_t pmState;
    const char* key;  // nullptr: 802, nothing sent
    const char* value;
  };
  // Row 10 sets the Boolean to true and the state to 2, so sending "2" proves which one was used.
  // The last three rows lie just outside the range on both sides, 0 and 14, plus a negative
  // number.
  const std::vector<Case> cases = {
      {1, true, 0, "push_comment", "true"},
      {2, false, 0, "push_at", "false"},
      {3, true, 0, "push_gift", "true"},
      {4, true, 0, "push_like", "true"},
      {5, true, 0, "push_follower", "true"},
      {6, true, 0, "push_private_message", "true"},
      {7, true, 0, "push_tag", "true"},
      {8, false, 0, "push_album_post_add", "false"},
      {9, true, 0, "push_event", "true"},
      {10, true, 2, "private_message_setting", "2"},
      {11, true, 0, "auto_sync_on_fav", "true"},
      {12, true, 0, "nearby_invisible", "true"},
      {13, false, 0, "push_photo_draft", "false"},
      {0, true, 0, nullptr, nullptr},
      {14, true, 0, nullptr, nullptr},
      {-1, true, 0, nullptr, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.configKey);
    // A new model for each case keeps one row's key and values out of the next.
    auto m = std::make_shared<WSQVUserConfigWriteRequestModel>();
    m->setConfigKey(c.configKey);
    m->setNewBoolValue(c.boolValue);
    m->setNewPMState(c.pmState);
    // Taken before the load, so that a refused case can be shown to have added no request.
    size_t sent = requests().size();
    // A true result here means that the load came to an end, not that it succeeded: the refused
    // cases pass this line too and then report 802.
    ASSERT_TRUE(loadAndWait(m));
    if (!c.key) {
      EXPECT_EQ(caller_->lastCode(), 802);
      EXPECT_EQ(requests().size(), sent);
      // Needed because nothing was sent: lastSent() below would not describe this case, and c.key
      // and c.value are null.
      continue;
    }
    Sent s = lastSent();
    EXPECT_EQ(s.method, "POST");
    EXPECT_EQ(valueOf(s.query, "key"), c.key);
    EXPECT_EQ(valueOf(s.query, "value"), c.value);
    EXPECT_EQ(ownKeys(s.form), std::vector<std::string>{}) << "the form holds only the base fields";
  }
}

TEST_F(AppServices, ReadSettingsDefaultAndCountersSendFeedZero) {
  home_.signIn("u1");
  auto read = std::make_shared<WSQVUserConfigReadRequestModel>();
  reply(apitest::envelope("{\"push_at\":true}"));
  ASSERT_TRUE(loadAndWait(read));
  // The reply holds push_at and nothing else, so the message state falls back to 0 and the other
  // switches to false.
  EXPECT_EQ(read->pmState(), 0u);
  EXPECT_FALSE(read->pushLike());
  EXPECT_TRUE(read->pushAt());

  auto count = std::make_shared<WSQVCountRequestModel>();
  reply(apitest::envelope("{}"));
  ASSERT_TRUE(loadAndWait(count));
  Sent s = lastSent();
  // The row in the big table sets activityFeedId and rssLastUpdateTimestamp. Left unset here, they
  // must vanish from the query, while feedId goes out as "0" even though nobody set it.
  EXPECT_EQ(ownKeys(s.query), std::vector<std::string>{"feedId"});
  EXPECT_EQ(valueOf(s.query, "feedId"), "0");

  // The casts give the braced list a single element type; three different shared_ptr types could
  // not be deduced for the loop.
  for (auto model : {std::static_pointer_cast<WSQVBaseRequestModel>(std::make_shared<WSQVRSSOnlyRequestModel>()),
                     std::static_pointer_cast<WSQVBaseRequestModel>(std::make_shared<WSQVCountRequestModel>()),
                     std::static_pointer_cast<WSQVBaseRequestModel>(std::make_shared<WSQVSplashAdRequestModel>())}) {
    // Every model gets the wrong shape on purpose. The RSS model reads a bare number, as its row
    // above shows with 1, so it is sent a dictionary; the other two read dictionaries and are sent
    // a bare true. All three must end in 805.
    reply(apitest::envelope(dynamic_cast<WSQVRSSOnlyRequestModel*>(model.get()) ? "{\"rssonly\":1}" : "true"));
    ASSERT_TRUE(loadAndWait(model));
    EXPECT_EQ(caller_->lastCode(), 805) << model->className();
  }
}

TEST_F(AppServices, TemplatesFillEveryKeyAndTheVersionsAnnouncement) {
  // The announcement's key is built from the first three characters of the app version: 5.6.1
  // would give 5.6 and the key iphone.update5.6.content.
  std::string version = fnd::Bundle::main().infoString(fnd::kBundleShortVersionKey).substr(0, 3);
  ASSERT_EQ(version.size(), 3u);
  // The entry for 0.0 is a decoy: its text "old" must not be picked up in place of the entry for
  // the running version.
  std::string response =
      "{\"album.share.qqweibo\":\"a1\",\"share.wechat.caption.noaudio\":\"w\",\"invite.mobile\":\"im\","
      "\"register.qqspace.img\":\"http://i/r.png\",\"iphone.update" +
      version +
      ".content\":\"new!\","
      "\"iphone.update" +
      version + ".img\":\"http://i/u.png\",\"iphone.update0.0.content\":\"old\"}";
  auto m = std::make_shared<WSQVTemplatesRequestModel>();
  int ok = 0, failed = 0;
  // The blocks hold ok and failed by reference, so each load below is waited for before the test
  // goes on. The model is loaded directly, without loadAndWait, because the block initialiser is
  // part of what is tested.
  m->initWithSuccessBlockFailureBlock([&] { ++ok; }, [&] { ++failed; });
  EXPECT_EQ(m->modelName(), "v1/template");
  EXPECT_FALSE(m->displayErrorInfo());
  reply(apitest::envelope(response));
  m->load();
  // Waits for either outcome, so that a failure ends the wait at once and is then reported by the
  // check on ok.
  ASSERT_TRUE(fnd::RunLoop::main().runUntil([&] { return ok + failed > 0; }, 60));
  ASSERT_EQ(ok, 1);
  auto t = m->templates();
  ASSERT_TRUE(t);
  EXPECT_EQ(t->shareAlbumToQQWeiboCaptionTemplate(), "a1");
  EXPECT_EQ(t->shareToWechatNoAudioCaptionTemplate(), "w");
  EXPECT_EQ(t->inviteMobileTemplate(), "im");
  EXPECT_EQ(t->registerQQZoneImageUrl(), "http://i/r.png");
  EXPECT_EQ(t->updateTemplateStr(), "new!");
  EXPECT_EQ(t->updateTemplateImageUrl(), "http://i/u.png");
  EXPECT_FALSE(t->shareToSinaAudioCaptionTemplate());

  // A "response" that is no dictionary: 805, templates as they were; none at all: every one nil.
  reply(apitest::envelope("[1]"));
  m->load();
  ASSERT_TRUE(fnd::RunLoop::main().runUntil([&] { return failed > 0; }, 60));
  // Compares pointers: the failed load must neither replace the templates object nor, as the next
  // line shows, empty it.
  EXPECT_EQ(m->templates(), t);
  EXPECT_EQ(t->inviteMobileTemplate(), "im");
  // Sent without the envelope helper, so the body has a good status but no "response" at all. This
  // counts as a success, unlike the array above.
  reply("{\"meta\":{\"status\":200}}");
  m->load();
  ASSERT_TRUE(fnd::RunLoop::main().runUntil([&] { return ok > 1; }, 60));
  // The same object is cleared in place, so code that kept the pointer from the first load sees
  // the texts disappear too.
  EXPECT_EQ(m->templates(), t);
  EXPECT_FALSE(t->inviteMobileTemplate());
  EXPECT_FALSE(t->updateTemplateStr());
}

// The same reply is loaded twice into one model. The first load leaves ttl at 0; the second turns
// the reply's 5 into a point in time, 5 * 60 = 300 past the current time.
TEST_F(AppServices, TheSideMenuAdsCountTheirTimeToLiveFromTheSecondAnswer) {
  home_.signIn("u1");
  auto m = std::make_shared<WSQVAdRequestModel>();
  reply(apitest::envelope("{\"ads\":{\"list\":[{}]},\"ttl\":5}"));
  ASSERT_TRUE(loadAndWait(m));
  EXPECT_EQ(m->ttl(), 0);
  ASSERT_TRUE(loadAndWait(m));
  // ttl is a moment to compare with the clock, not a duration. The exact comparison needs
  // fnd::now() to give the same value here as when the answer was read.
  EXPECT_EQ(m->ttl(), fnd::now() + 300);
}

TEST_F(AppServices, TheStatisticsUploadCarriesTheFormattedRecord) {
  home_.signIn("u1");
  FWStat::getInstance()->setStrategy(nullptr);  // the real strategy formats the record
  FWStat::getInstance()->addStatObjectForType(fnd::Value("Page"), 0);
  auto record = FWStat::getInstance()->stringOfFormatStatInfo();
  ASSERT_TRUE(record);
  auto m = std::make_shared<WSQVGatherRequestModel>();
  m->setGather(record);
  reply(apitest::envelope("{}"));
  ASSERT_TRUE(loadAndWait(m));
  EXPECT_EQ(caller_->successes, 1);
  Sent s = lastSent();
  // The record is full of characters that a form must escape, so equality shows that it arrives
  // unchanged after encoding and decoding.
  EXPECT_EQ(valueOf(s.form, "gather"), *record);
  EXPECT_TRUE(fnd::parseJson(valueOf(s.form, "gather")).isDict() ||
              fnd::parseJson(valueOf(s.form, "gather")).isArray());
  // getInstance() hands out one shared object, so the fixture's strategy has to go back in, or
  // later tests would run with the real one.
  FWStat::getInstance()->setStrategy(stats_);
}

}  // namespace
