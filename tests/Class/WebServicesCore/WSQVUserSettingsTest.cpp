/*
 * Exercises the settings singletons through the default store that backs them. Every test runs in
 * one fixture that gives it a session home and a virtual clock, and clears the settings' in-memory
 * state before and after the body. The tests write through a setter or straight to the store, then
 * read back through a getter or by raw key, so they pin both the returned value and what was
 * persisted. Calling resetMemoryForTesting() in mid-test plays the part of a process restart:
 * cached objects go, stored values stay. Per-user values also depend on which user home_ has
 * signed in at the time of the call.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "Class/Controllers/Share/WSQVTemplates.h"
#include "Class/RUXI-Common/Items/QVConstantItem.h"
#include "Class/RUXI-network/WebServicesCore/QVHJAppSettings.h"
#include "Class/RUXI-network/WebServicesCore/WSQVUserSettings.h"
#include "Class/RUXI-network/WebServicesCore/WSServiceSettings.h"
#include "Class/RUXI-network/WebServicesCore/WSURLStringHost.h"
#include "Platform/Foundation/URL.h"
#include "QVCore/VyCore/Core/Categories/NSString+RUXI.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/PropertyList.h"
#include "tests/support/TestSupport.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Foundation/Strings.h"
#include "Platform/Foundation/TimeZone.h"
#include "Platform/Kits/WeChatKit.h"
#include "QVCore/VyCore/Core/Database/Person.h"
#include "tests/Class/WebServicesCore/SessionTestHome.h"

namespace {

// The settings object is a singleton that outlives a test, so whatever it caches in memory would
// leak into the next test without the resets here. googletest builds the members before SetUp and
// destroys them after TearDown, so both resets run while the session home and the virtual clock
// exist.
class Settings : public ::testing::Test {
 protected:
  void SetUp() override { settings().resetMemoryForTesting(); }
  void TearDown() override {
    settings().resetMemoryForTesting();
    // The installed flag is static state too. One test turns it on, and left on it would change
    // the answers for codes 64 and 128 elsewhere.
    kits::WeChatKit::setAppInstalled(false);
  }
  WSQVUserSettings& settings() { return *WSQVUserSettings::getInstance(); }
  fnd::UserDefaults& defaults() { return fnd::UserDefaults::standard(); }
  // Looks at the store itself, not at a getter, so a test can tell a default that was merely
  // returned from one that was written.
  bool stored(const char* key) { return !defaults().objectForKey(key).isNil(); }

  // Registers the signed-in user with this sign-in source in the stored profile.
  void registeredThrough(uint64_t source) {
    // The row is used unchecked, so a user must be signed in before this is called.
    auto row = DatabaseManager::getInstance()->myselfPerson();
    row->setRegisterSource(static_cast<int64_t>(source));
    DatabaseManager::getInstance()->commitDatabase();
    // Drops the person item held in memory, so that a later read is not answered from one made
    // before the commit.
    WSQVAccountItem::getInstance()->setMyselfPersonItem(nullptr);
  }

  testsupport::SessionTestHome home_;
  testsupport::VirtualTime time_;
};

TEST_F(Settings, FreshInstallDefaults) {
  // The getter answers true with no key in the store; the check below shows that reading it leaves
  // the store untouched.
  EXPECT_TRUE(settings().ringOn());
  EXPECT_FALSE(stored("RUXIRingOn"));
  EXPECT_FALSE(settings().remoteDebug());
  EXPECT_EQ(settings().appVersion(), "1.0.0");
  EXPECT_EQ(settings().shouldShowTabAppVersion(), "1.0.0");
  EXPECT_FALSE(stored("RXAppVersion"));
  EXPECT_EQ(settings().publishSyncSwitch()["qqzone"].int64Value(), 0);
  EXPECT_EQ(settings().publishSyncSwitch().count(), 4u);

  // The YES-default server-side switches store their default on first read.
  EXPECT_FALSE(stored("RUXIUserConfigPushComment"));
  // The order matters: this read is what writes the key, so the absence check has to come before
  // it and the type check after it.
  EXPECT_TRUE(settings().configPushComment());
  EXPECT_TRUE(defaults().objectForKey("RUXIUserConfigPushComment").isBool());
  EXPECT_TRUE(settings().configPushTag());
  // A switch that defaults to false behaves differently from those above: reading it stores
  // nothing.
  EXPECT_FALSE(settings().configAutoSyncFavor());
  EXPECT_FALSE(stored("RUXIUserConfigAutoSyncFavor"));
  settings().setConfigPushLike(false);
  EXPECT_FALSE(settings().configPushLike());

  // The install date is fixed by the first read. Moving the clock on by one day (86400 seconds)
  // must not change the second answer.
  double first = settings().installDate();
  time_.clock().advanceBy(86400);
  EXPECT_EQ(settings().installDate(), first);
  EXPECT_FALSE(settings().developerOverride());
  // The override still reads as unset after the setter was given a value.
  settings().setDeveloperOverride("token|uid");
  EXPECT_FALSE(settings().developerOverride());
}

TEST_F(Settings, PerUserValuesFollowTheSignedInUser) {
  // The user id is appended to the base key. With nobody signed in the suffix is the text
  // "(null)", and for u1 the key becomes RUXIMobileNumberu1. A number saved while signed out is
  // therefore not inherited by the user who signs in next.
  settings().setMobileNumber("13800000000");  // nobody signed in
  EXPECT_TRUE(stored("RUXIMobileNumber(null)"));
  home_.signIn("u1");
  EXPECT_FALSE(settings().mobileNumber());
  settings().setMobileNumber("13900000000");
  settings().setPlaylistAutoMode(2);
  settings().setLastUploadAddressTime(1.6e9);
  EXPECT_EQ(defaults().stringForKey("RUXIMobileNumberu1"), "13900000000");
  EXPECT_EQ(settings().playlistAutoMode(), 2u);
  // The global update-alert time shares the base key but never the full key.
  EXPECT_FALSE(settings().updateNotiLastShowDate());
  home_.signOut();
  home_.signIn("u2");
  // u2 has no keys of its own yet, so the number and the time read as absent and the mode as 0,
  // although u1 stored all three.
  EXPECT_FALSE(settings().mobileNumber());
  EXPECT_EQ(settings().playlistAutoMode(), 0u);
  EXPECT_FALSE(settings().lastUploadAddressTime());
}

TEST_F(Settings, BoundSourcesCountTheRegistrationSource) {
  home_.signIn("u1");
  registeredThrough(2);
  // Source 2 is the one the user registered with, so storing false does not unbind it: the getter
  // also counts the registration source.
  settings().setConnectedToSina(false);  // a bindings refresh said "unbind"
  EXPECT_TRUE(settings().connectedToSina());
  EXPECT_FALSE(settings().connectedToTencent());

  settings().setConnectedToTencent(true);
  settings().setConnectedToMobile(true);
  settings().setConnectedToWechat(true);
  // The mask is a sum of codes: 2 + 4 + 8 + 16 + 256 = 286. Code 512 answers true in the table
  // below without being part of the sum, and the name list has three entries, so the three views
  // must not be derived from one another.
  EXPECT_EQ(settings().connectedPlatform(), 286u);
  EXPECT_EQ(settings().connectedPlatformNameArray(), (std::vector<std::string>{"手机号", "新浪微博", "腾讯微博"}));
  const std::pair<unsigned, bool> codes[] = {{2, true},   {4, true},   {8, true},    {16, true}, {256, true},
                                             {512, true}, {64, false}, {128, false}, {1, false}, {32, false}};
  for (const auto& [code, expected] : codes) EXPECT_EQ(settings().connectedToPlatform(code), expected) << code;
  // Codes 64 and 128 were false a moment ago with the same stored flags; the app being installed
  // is what turns them true.
  kits::WeChatKit::setAppInstalled(true);
  EXPECT_TRUE(settings().connectedToPlatform(64));
  EXPECT_TRUE(settings().connectedToPlatform(128));

  // Signed out: only the stored flags count.
  home_.signOut();
  // The same call as before now takes effect, because no signed-in profile supplies a registration
  // source.
  settings().setConnectedToSina(false);
  EXPECT_FALSE(settings().connectedToSina());
}

TEST_F(Settings, TabBadgeSetterPostsEveryTime) {
  int posts = 0;
  auto token = fnd::NotificationCenter::defaultCenter().observe("MessageCountUpdated",
                                                                [&](const fnd::Notification&) { ++posts; });
  settings().setShouldShowTabUpdateBadge(false);
  // Repeats the value already set and must still post. Two posts from three calls means the
  // main-setting badge setter sends no such notification.
  settings().setShouldShowTabUpdateBadge(false);
  settings().setShouldShowMainSettingUpdateBadge(true);
  EXPECT_EQ(posts, 2);
}

TEST_F(Settings, CoordinatesAndCheckValues) {
  settings().setWeatherLastCheckLocation({31.2, 121.5});
  auto c = settings().weatherLastCheckLocation();
  EXPECT_DOUBLE_EQ(c.latitude, 31.2);
  EXPECT_DOUBLE_EQ(c.longitude, 121.5);
  // A coordinate stored as plain text is not parsed; the getter falls back to 0, 0.
  defaults().setObject("31.2,121.5", "RUXIActivityLastCheckLocation");
  EXPECT_DOUBLE_EQ(settings().activityLastCheckLocation().latitude, 0);
  EXPECT_DOUBLE_EQ(settings().activityLastCheckLocation().longitude, 0);
  settings().setTextTemplateCheckFrequency(3600);
  EXPECT_EQ(settings().textTemplateCheckFrequency(), 3600u);
  // The two template frequencies are kept apart: setting one to 3600 leaves the other at 0.
  EXPECT_EQ(settings().unionPictureTemplateCheckFrequency(), 0u);
}

TEST_F(Settings, ConstantsItemIsBuiltFromTheStoredDictionaryAndReplaced) {
  auto defaultsItem = settings().constantItem();
  ASSERT_TRUE(defaultsItem);
  EXPECT_EQ(WSQVUserSettings::sharedConstantItem().get(), defaultsItem.get());
  // Storing a new dictionary discards the cached item, so the next read builds another one. The
  // test still holds the old pointer, so the new object cannot reuse its address and the
  // comparison is meaningful.
  settings().setConstantInfo(fnd::Value::dict({{"client_read_timeout", 33}}));
  auto fresh = settings().constantItem();
  EXPECT_NE(fresh.get(), defaultsItem.get());
  EXPECT_EQ(settings().constantInfo()["client_read_timeout"].int64Value(), 33);
  settings().resetMemoryForTesting();  // as in the next process
  // The item is rebuilt after the reset, while the value 33 comes back from the store.
  EXPECT_NE(settings().constantItem().get(), fresh.get());
  EXPECT_EQ(settings().constantInfo()["client_read_timeout"].int64Value(), 33);
}

TEST_F(Settings, TemplatesFallBackToDefaultsAndFollowStoredTexts) {
  auto t = settings().templates();
  EXPECT_EQ(t->shareToWechatNoAudioCaptionTemplate(), "Ruxi，图片声音社区");
  // Stops the test here if the text is absent, since the next lines dereference the optional.
  ASSERT_TRUE(t->registerSinaTemplate());
  EXPECT_TRUE(fnd::hasPrefix(*t->registerSinaTemplate(), "给你推荐一个好玩的手机app"));
  EXPECT_TRUE(fnd::hasSuffix(*t->registerSinaTemplate(), " (来自@Ruxi)"));
  EXPECT_EQ(t->shareToQQZoneAudioNoCaptionTemplate(), "纯粹的音乐朋友圈");
  // The settings' own getter reports just the stored text, so it is empty here while the template
  // set fills in its default.
  EXPECT_FALSE(settings().shareToQQZoneAudioNoCaptionTemplate());
  EXPECT_EQ(settings().templates().get(), t.get());

  // A reply that lacks one text removes its key; the set already read stays
  // for the rest of the process, the stored texts are in force after a restart.
  auto received = std::make_shared<WSQVTemplates>();
  received->setShareToMobileAudioCaptionTemplate("短信「%@」");
  received->setShareToMobileNoAudioCaptionTemplate("短信");
  received->setUpdateTemplateStr("新版本");
  // Writes the received texts to the store but leaves the cached set in place, so the reads below
  // still return the old object and its default caption.
  settings().setTemplates(received);
  EXPECT_EQ(settings().templates().get(), t.get());
  EXPECT_EQ(settings().templates()->shareToMobileAudioCaptionTemplate(), "纯粹的音乐朋友圈「%@」");
  EXPECT_FALSE(stored("RUXIShareTemplateWechatCaptionNoAudio"));
  settings().resetMemoryForTesting();
  auto now = settings().templates();
  EXPECT_EQ(now->shareToMobileAudioCaptionTemplate(), "短信「%@」");
  EXPECT_EQ(now->shareToMobileNoAudioCaptionTemplate(), "短信");
  // The received set had no text for this one, so the rebuilt set falls back to the built-in
  // default.
  EXPECT_EQ(now->shareToWechatNoAudioCaptionTemplate(), "Ruxi，图片声音社区");
  std::string version = fnd::Bundle::main().infoString(fnd::kBundleShortVersionKey);
  std::string line = version.substr(0, 3);
  EXPECT_EQ(defaults().stringForKey("iphone.update" + line + ".content"), "新版本");

  settings().resetMemoryForTesting();
  EXPECT_EQ(settings().templates()->shareToMobileAudioCaptionTemplate(), "短信「%@」");
  // The setter and the getter below have different names but work on the same stored text.
  settings().setShareToQQZoneTemplate("空间");
  EXPECT_EQ(settings().shareToQQZoneAudioNoCaptionTemplate(), "空间");
}

// Each release reads its own update text: the update keys hold the first
// three characters of the short version ("5.1" of 5.1.3, "10." of 10.2).
TEST_F(Settings, UpdateTextsAreKeyedByTheFirstThreeCharactersOfTheVersion) {
  const std::string saved = fnd::Bundle::main().resourcePath();
  const std::string identifier = fnd::Bundle::main().bundleIdentifier();
  struct Case {
    const char* version;
    const char* key;
  };
  for (const Case& c : {Case{"5.1.3", "iphone.update5.1.content"}, Case{"10.2", "iphone.update10..content"}}) {
    testsupport::TempDir bundle;  // a folder per version: the bundle keeps what it read per folder
    // Just the version and the identifier are written, and the identifier is carried over from the
    // current bundle, so the version is what differs between the cases.
    fnd::Dictionary info{{fnd::kBundleShortVersionKey, fnd::Value(std::string(c.version))},
                         {fnd::kBundleIdentifierKey, fnd::Value(identifier)}};
    ASSERT_TRUE(fnd::writePropertyListFile(bundle.file("Info.plist"), fnd::Value(info)));
    fnd::Bundle::main().setResourcePath(bundle.path());
    defaults().setObject(fnd::Value(std::string("版本 ") + c.version), c.key);
    // The template set is cached, so without this reset the second case would still see the text
    // read for 5.1.3.
    settings().resetMemoryForTesting();
    EXPECT_EQ(settings().templates()->updateTemplateStr(), std::string("版本 ") + c.version) << c.version;
  }
  fnd::Bundle::main().setResourcePath(saved);
}

// Built-in hosts name no real service: the API is the local stand-in on
// loopback, every other host lies under the reserved ".example" domain, and
// each is still a setting.
TEST_F(Settings, BuiltInHostsNameNoRealServiceAndEachIsASetting) {
  const char* const environment[] = {"RUXI_API_HOST",   "RUXI_WEB_HOST",    "RUXI_WEB_DOMAIN",
                                     "RUXI_MEDIA_HOST", "RUXI_STATIC_HOST", "RUXI_INNER_API_HOST"};
  std::vector<std::pair<std::string, std::string>> saved;
  for (const char* name : environment) {
    // The value is copied into a string before unsetenv, which may invalidate the pointer getenv
    // returned. Variables that were not set are not recorded and so stay unset at the end.
    if (const char* v = std::getenv(name)) saved.emplace_back(name, v);
    unsetenv(name);
  }
  // Text that does not parse as a URL comes back wrapped in a marker ending in ">". It therefore
  // fails the suffix check below and shows the offending text in the message.
  auto hostOf = [](const std::string& url) {
    auto parsed = fnd::URL::parse(url);
    return parsed ? parsed->host() : std::string("<no URL: ") + url + ">";
  };
  auto templates = settings().templates();
  const std::string recommend = templates->inviteMobileTemplate().value_or("");
  const std::string update = templates->updateTemplateStr().value_or("");
  struct Case {
    const char* name;
    std::string host;
  };
  const Case cases[] = {
      {"web host", NSStringRUXI::webHost()},
      {"web domain", kWS_WebDomain()},
      {"internal API host", kWS_InnerNetHost()},
      {"media host", kWS_MediaHost()},
      {"static host", kWS_StaticHost()},
      {"upgrade link", hostOf(QVConstantItem::kDefaultAppStoreUrl)},
      {"share link", hostOf(NSStringRUXI::stringWithRXSharePostId("p1"))},
      {"QR-code image", hostOf(templates->registerQQZoneImageUrl().value_or(""))},
      {"update image", hostOf(templates->updateTemplateImageUrl().value_or(""))},
      {"download link", hostOf(recommend.substr(recommend.find("https://")))},
      {"register link", hostOf(update.substr(update.find("https://")))},
  };
  for (const auto& c : cases) EXPECT_TRUE(fnd::hasSuffix(c.host, ".example")) << c.name << ": " << c.host;
  EXPECT_EQ(kWS_URLString_Host(), "127.0.0.1:8317");
  // The image links take their host from the same functions as the rest of the program, so
  // changing a host setting moves them too.
  EXPECT_EQ(hostOf(templates->registerQQZoneImageUrl().value_or("")), kWS_StaticHost());
  EXPECT_EQ(hostOf(templates->updateTemplateImageUrl().value_or("")), kWS_MediaHost());

  // Each is a setting: the environment first, then the program at run time.
  setenv("RUXI_API_HOST", "10.0.0.9:9000", 1);
  setenv("RUXI_MEDIA_HOST", "m.test.example", 1);
  // The new value shows without a reset, so the host is looked up at the time of the call and not
  // cached from the earlier read.
  EXPECT_EQ(kWS_URLString_Host(), "10.0.0.9:9000");
  EXPECT_EQ(kWS_MediaHost(), "m.test.example");
  setWSStaticHost("s.run.example");
  EXPECT_EQ(kWS_StaticHost(), "s.run.example");
  // The image links live in the cached template set, so it has to be rebuilt before the new static
  // host appears in them.
  settings().resetMemoryForTesting();
  EXPECT_EQ(hostOf(settings().templates()->registerQQZoneImageUrl().value_or("")), "s.run.example");
  setWSStaticHost("");
  unsetenv("RUXI_API_HOST");
  unsetenv("RUXI_MEDIA_HOST");
  for (const auto& [name, value] : saved) setenv(name.c_str(), value.c_str(), 1);
}

TEST_F(Settings, AppSettingsDefaultsAndUsageCounts) {
  auto app = QVHJAppSettings::getInstance();
  EXPECT_EQ(app->appVersion(), "0.0.1");
  EXPECT_FALSE(stored("kASAppVersion"));
  // Reading the API host leaves its default in the store, unlike the version above, whose key
  // stays absent.
  EXPECT_EQ(app->apiHost(), kWS_URLString_Host() + "/api/");
  EXPECT_TRUE(stored("kASAPIHost"));

  fnd::TimeZone::setLocalIdentifier("Asia/Shanghai");
  // In UTC this moment is still 14 November, 22:13, so the expected date also proves that days are
  // counted in the local time zone.
  time_.clock().advanceTo(1.7e9);  // 2023-11-15 06:13 in Shanghai
  app->updateUserUsageCount();
  app->updateUserUsageCount();
  EXPECT_EQ(app->userTodaySessions(), 2);
  EXPECT_EQ(app->lastUseDate(), "2023-11-15");
  time_.clock().advanceBy(86400);
  // The first use on a new day restarts the daily count at 1, while the total carries on: 2 + 1 =
  // 3.
  app->updateUserUsageCount();
  EXPECT_EQ(app->userTodaySessions(), 1);
  EXPECT_EQ(app->lastUseDate(), "2023-11-16");
  EXPECT_EQ(app->userTotalSessions(), 3);
  fnd::TimeZone::setLocalIdentifier("");

  home_.signIn("u1");
  app->setIntroItemInfo(fnd::Value::dict({{"step", 3}}));
  home_.signOut();
  home_.signIn("u2");
  // Written while u1 was signed in and read back under u2: unlike the mobile number, this value is
  // shared between users.
  EXPECT_EQ(app->introItemInfo()["step"].int64Value(), 3);
}

}  // namespace
