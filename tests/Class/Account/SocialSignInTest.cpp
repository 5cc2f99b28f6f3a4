// The three outside sign-in engines with the login manager, against one
// loopback server playing the product's API and the outside services' web
// APIs: the test accounts sign in (microblog by its web page and by its app,
// QQ by its web page, WeChat through a code exchange), with the authorize
// address and every query escaped as python's urllib.parse.quote escapes, the
// tokens kept in the keychain per service (owner-only, never in the
// defaults); an unknown token is a person to register, handed over with the
// mapped profile; a refused answer, an exchange that fails and a failed
// profile read run the failure block. Binding: the outside service authorises,
// then its token is bound (4 binds QQ); a refused binding signs the engine out;
// the prompts are titled by code and 立即绑定 binds.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <sstream>

#include "Class/App/AppDelegate.h"
#include "Class/App/QVDataHelper.h"
#include "Class/Controllers/Account/QVWeiboURLViewController.h"
#include "Class/Controllers/Account/QVLoginManager.h"
#include "Class/Controllers/Account/QVSocialSettings.h"
#include "Class/Controllers/Account/TencentEngine.h"
#include "Class/Controllers/Account/WeChatEngine.h"
#include "Class/Controllers/Account/WeiboEngine.h"
#include "Class/Controllers/RUXI-Common/TZAlertCenter.h"
#include "Class/Controllers/RUXI-Common/TZAlertView.h"
#include "Class/Controllers/RUXI-Common/JXNavigationController.h"
#include "Class/Controllers/RUXI-Common/QVRXBaseViewController.h"
#include "Class/Controllers/RUXI-Common/QVRXNavigationController.h"
#include "Class/RUXI-Common/Items/QVConstantItem.h"
#include "Class/RUXI-network/RequestModels/OAuthRequestModels/WSQVLoginOAuthToken.h"
#include "Class/RUXI-network/WebServicesCore/WSQVAccountItem.h"
#include "Class/RUXI-network/WebServicesCore/WSQVUserSettings.h"
#include "Platform/Foundation/AppHome.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/Device.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/Format.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Kits/KitReturnPath.h"
#include "Platform/Kits/TencentOAuth.h"
#include "Platform/Kits/WeChatKit.h"
#include "Platform/Kits/WeiboKit.h"
#include "Platform/Net/Keychain.h"
#include "Platform/UI/AlertView.h"
#include "Platform/UI/Application.h"
#include "Platform/UI/ProgressHUD.h"
#include "Platform/UI/Screen.h"
#include "Platform/UI/TestDriver.h"
#include "Platform/UI/Window.h"
#include "tests/Class/Account/AccountTestSupport.h"
#include "tests/Class/Endpoints/EndpointTestSupport.h"
#include "tests/support/client/AlertTaps.h"
#include "tests/support/client/DrawnToast.h"

using namespace endpointtest;

namespace {

// A plain screen with no behaviour of its own. The fixture presents the sign-in pages from one
// instance and returns others from the hand-overs, so the flow can go on past a hand-over without
// the product's registration screens.
class PresentingScreen : public QVRXBaseViewController {
 public:
  RUXI_CLASS(PresentingScreen, QVRXBaseViewController)
};

// Returns nothing when the keychain answers with a status other than success, so an item that is
// missing stays distinct from one that holds an empty string. The log-out check relies on that
// difference.
std::optional<std::string> keychainValue(const std::string& service, const std::string& account) {
  fnd::Bytes secret;
  if (net::Keychain::shared().copyGenericPassword(service, account, &secret) != net::kErrSecSuccess) return {};
  return std::string(secret.begin(), secret.end());
}

// Joins the login manager, the kits and a window to one loopback server. The hand-overs and the
// sign-in blocks record what reached them in the vectors below, and the tests compare those with
// the requests the server received.
class SocialSignInTest : public EndpointFixture {
 protected:
  void SetUp() override {
    EndpointFixture::SetUp();
    reply(apitest::envelope("{}"));
    // The kits get the same port as the product's API, so sentTo() sees calls to the outside
    // services beside the API's own.
    accounttest::startSignInKitsAt("http://127.0.0.1:" + std::to_string(server_.port()));
    manager = QVLoginManager::getInstance();
    QVLoginManager::HandOvers handOvers;
    // The hand-over keeps a copy of its argument before answering with a screen, which lets a test
    // read the mapped profile later and call the blocks it carries.
    handOvers.registration = [this](const QVLoginManager::Registration& r) {
      registrations.push_back(r);
      return std::make_shared<PresentingScreen>();
    };
    handOvers.phoneNumberEntry = [this](const QVLoginManager::PhoneNumberEntry& e) {
      entries.push_back(e);
      return std::make_shared<PresentingScreen>();
    };
    manager->setHandOvers(handOvers);
    // The window has to exist before a sign-in starts: pages are presented from its root's screen,
    // and toasts and alerts are looked for in what it draws.
    window = std::make_shared<ui::Window>(ui::Screen::main().bounds());
    window->makeKeyAndVisible();
    screen = std::make_shared<PresentingScreen>();
    window->setRootViewController(std::make_shared<QVRXNavigationController>(screen));
    idle(1);
    // The login notification goes into the same list as the success and failure blocks, so one
    // comparison proves both what ran and in which order.
    fnd::NotificationCenter::defaultCenter().addObserver(
        this, kQVRUXIDidLoginNotification, [this](const fnd::Notification&) { events.push_back("didLogin"); });
  }
  // The observer goes first because its closure writes to this fixture's events. The window is
  // then emptied and released before the base fixture takes down the server and the rest.
  void TearDown() override {
    fnd::NotificationCenter::defaultCenter().removeObserver(this);
    window->setRootViewController(nullptr);
    window.reset();
    EndpointFixture::TearDown();
  }
  // Reads the whole request log again on each call and keeps the order of arrival. Counts
  // therefore run over the whole test: after two sign-ins at(0) is the first token request and
  // back() the latest.
  std::vector<Sent> sentTo(const std::string& path) {
    std::vector<Sent> out;
    for (const auto& r : requests()) {
      Sent s = readSent(r);
      if (s.path == path) out.push_back(s);
    }
    return out;
  }
  // Runs the main loop until the condition holds or the limit of 60 is reached, then idles once
  // more in either case so that follow-up work can finish. Checks after it see the state after
  // that idle, so tests that must look at the very moment of the event call runUntil themselves.
  bool waitFor(const std::function<bool()>& done) {
    bool ok = fnd::RunLoop::main().runUntil(done, 60);
    idle(1);
    return ok;
  }
  // Starts a sign-in and returns without waiting for its outcome. Code 2 is the microblog, 8 is QQ
  // and 512 is WeChat. The page route is set for each code, though it matters to the microblog's
  // web sign-in alone.
  void signIn(unsigned code) {
    // The microblog's sign-in page for the kit's account, as its service serves it.
    routes_.add("GET", "/2/oauth2/authorize",
                testsupport::RouteReply{200,
                                        accounttest::weiboAuthorizePage(QVSocialSettings::weiboRedirectURI()),
                                        {{"Content-Type", "text/html; charset=utf-8"}}});
    manager->loginToPlatform(
        code, screen,
        [this] {
          events.push_back("success");
          auto settings = WSQVUserSettings::getInstance();
          // The flags are copied here, inside the block, because a read after the wait could
          // already see the values reloaded from the service.
          connectedAtSuccess = {settings->connectedToSina(), settings->connectedToTencent(),
                                settings->connectedToWechat()};
        },
        [this] { events.push_back("failure"); });
  }
  // Null when nothing is presented, when the presented controller is of another kind, or when its
  // stack is empty. Tests can so use it both to wait for the web page and to show that the app was
  // used in its place.
  std::shared_ptr<QVWeiboURLViewController> presentedPage() {
    auto nav = std::dynamic_pointer_cast<JXNavigationController>(screen->presentedViewController());
    if (!nav || nav->viewControllers().empty()) return nullptr;
    return std::dynamic_pointer_cast<QVWeiboURLViewController>(nav->viewControllers().front());
  }
  // Builds a new item from an empty dictionary and replaces the stored one, so a flag set by an
  // earlier call does not carry over. The changes are made before the item is stored.
  void setConstants(const std::function<void(QVConstantItem&)>& set) {
    auto item = QVRawItem::createWithDict<QVConstantItem>(fnd::Value(fnd::Dictionary()));
    set(*item);
    WSQVUserSettings::getInstance()->setConstantItem(item);
  }

  std::shared_ptr<QVLoginManager> manager;
  std::shared_ptr<ui::Window> window;
  std::shared_ptr<PresentingScreen> screen;
  // Holds "success", "failure" and "didLogin" in the order they happened. Tests with several
  // attempts clear it between them, since an old entry would end the next wait at once.
  std::vector<std::string> events;
  // Sina, QQ, WeChat connected flags when the success block ran (the
  // post-login routine then reloads them from the service).
  std::vector<bool> connectedAtSuccess;
  std::vector<QVLoginManager::Registration> registrations;
  std::vector<QVLoginManager::PhoneNumberEntry> entries;
};

// The product's answer for a known outside token. Its id, 501, is what a test later expects as the
// account's uid.
const char* const kSignedInReply = R"({"access_token":"srv-social","refresh_token":"r","id":"501"})";

TEST_F(SocialSignInTest, MicroblogWebPageSignsTheTestAccountIn) {
  route("GET", "/oauth/token", kSignedInReply);
  signIn(2);
  ASSERT_TRUE(waitFor([&] { return presentedPage() != nullptr; }));
  auto page = presentedPage();
  EXPECT_FALSE(manager->presentLoginView());

  // The authorize address: seven parameters in order, each value escaped as python escapes it.
  const std::string redirect = QVSocialSettings::weiboRedirectURI();
  EXPECT_EQ(redirect, "http://www.ruxi.example/user/connect/sina/token");
  // Pairs by position with the keys below: values[0] goes with response_type, values[1] with
  // scope, and so on. A new parameter needs an entry in both lists, at the same place.
  const std::vector<std::string> values = {
      "code",  "all", "3851620957", fnd::Bundle::main().bundleIdentifier(), redirect, QVSocialSettings::weiboKeyHash(),
      "mobile"};
  // With safe='' python also escapes "/", which quote leaves alone by default. The redirect
  // address holds slashes, so the default would give another expected string.
  auto quoted = accounttest::pythonEach("urllib.parse.quote(s, safe='')", values);
  ASSERT_EQ(quoted.size(), values.size());
  const char* keys[] = {"response_type", "scope", "client_id", "packagename", "redirect_uri", "key_hash", "display"};
  std::string expected = QVSocialSettings::weiboOAuthOrigin() + "/2/oauth2/authorize?";
  // The first pair has no "&" before it, as the base already ends in "?": the query begins
  // response_type=code&scope=all.
  for (size_t i = 0; i < values.size(); ++i) expected += (i ? "&" : "") + std::string(keys[i]) + "=" + quoted[i];
  EXPECT_EQ(page->urlString(), expected);
  EXPECT_EQ(page->redirectURI(), redirect);

  ASSERT_TRUE(accounttest::followWeiboPageLink(*page));
  // Waits for the notification and not for the success block, because it comes second. Once it is
  // there, both entries are in the list and their order can be compared.
  ASSERT_TRUE(waitFor([&] { return std::count(events.begin(), events.end(), "didLogin") == 1; }));
  EXPECT_EQ(events, (std::vector<std::string>{"success", "didLogin"}));
  EXPECT_EQ(screen->presentedViewController(), nullptr) << "the page is dismissed";
  auto sent = sentTo("/oauth/token");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(valueOf(sent[0].query, "grant_type"), "weibo");
  EXPECT_EQ(valueOf(sent[0].query, "access_token"), "demo-weibo-token");
  // This query writes the name without an underscore, unlike access_token beside it.
  EXPECT_EQ(valueOf(sent[0].query, "refreshtoken"), "demo-weibo-refresh");
  EXPECT_TRUE(manager->isLoggedIn());
  EXPECT_EQ(connectedAtSuccess, (std::vector<bool>{true, false, false}));
  EXPECT_EQ(WSQVUserSettings::getInstance()->userSource(), 2);

  // The keychain holds the four values under the engine's service, the expiry as "%lf".
  const std::string service = "WB_3851620957_WeiBoServiceName";
  EXPECT_EQ(WeiboEngine::getInstance()->keychainServiceName(), service);
  EXPECT_EQ(keychainValue(service, "WeiBoUserID"), "demo-weibo-uid");
  EXPECT_EQ(keychainValue(service, "WeiBoAccessToken"), "demo-weibo-token");
  EXPECT_EQ(keychainValue(service, "WeiBoRefreshToken"), "demo-weibo-refresh");
  std::string printed;
  auto expiry = keychainValue(service, "WeiBoExpireTime");
  ASSERT_TRUE(expiry);
  // The shell prints the number as a second opinion on the stored text. Both std::to_string and %f
  // give six decimals for a double, so 12.5 would have to be stored as 12.500000.
  testsupport::runCommand("printf %f " + std::to_string(WeiboEngine::getInstance()->expireTime()), &printed);
  EXPECT_EQ(*expiry, printed);
  struct stat st {};
  ASSERT_EQ(::stat(net::Keychain::shared().filePath().c_str(), &st), 0);
  // The mask drops the file type bits that stat also returns, leaving the permissions: 0600 is
  // read and write for the owner and nothing for others.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  // A defaults file that cannot be read counts as empty text. The user id, the token and the
  // refresh token share the prefix demo-weibo, so one search covers the three.
  auto defaults = fnd::FileManager::readFile(home_.defaultsPath());
  std::string text = defaults ? std::string(defaults->begin(), defaults->end()) : "";
  EXPECT_EQ(text.find("demo-weibo"), std::string::npos) << "no outside token in the defaults";

  // Logged out of the service: none of the four items is left.
  WeiboEngine::getInstance()->logOut();
  EXPECT_FALSE(WeiboEngine::getInstance()->isLoggedIn());
  for (const char* account : {"WeiBoUserID", "WeiBoAccessToken", "WeiBoRefreshToken", "WeiBoExpireTime"}) {
    EXPECT_FALSE(keychainValue(service, account)) << account;
  }
}

TEST_F(SocialSignInTest, MicroblogAppIsUsedOnceWhileAllowed) {
  route("GET", "/oauth/token", kSignedInReply);
  auto& kit = kits::WeiboKit::shared();
  kit.setAppInstalled(true);
  signIn(2);
  // Checked straight after signIn, with no wait: the choice between app and page is made during
  // the call, and the request has already gone to the kit.
  EXPECT_EQ(presentedPage(), nullptr) << "the app, not the page";
  EXPECT_EQ(kit.callsNamed("sendRequest").size(), 1u);
  ASSERT_TRUE(waitFor([&] { return std::count(events.begin(), events.end(), "didLogin") == 1; }));
  EXPECT_EQ(valueOf(sentTo("/oauth/token").at(0).query, "access_token"), "demo-weibo-token");
  EXPECT_TRUE(WeiboEngine::getInstance()->isLoggedIn());

  // The permission was used up: the next attempt opens the web page.
  signIn(2);
  ASSERT_TRUE(waitFor([&] { return presentedPage() != nullptr; }));
  // The count covers the whole test, so a value still at 1 means the second attempt sent the app
  // nothing.
  EXPECT_EQ(kit.callsNamed("sendRequest").size(), 1u);
  // Closing the page is a failure, reported once.
  events.clear();
  presentedPage()->cancelButtonPressed(nullptr);
  ASSERT_TRUE(waitFor([&] { return screen->presentedViewController() == nullptr; }));
  EXPECT_EQ(events, std::vector<std::string>{"failure"});

  // A refused app answer: the failure block and the toast for -3, as the window draws it.
  manager->setPresentLoginView(true);
  kit.setNextStatusCode(kits::WeiboKit::kStatusAuthDeny);
  events.clear();
  signIn(2);
  // Uses runUntil and not waitFor, so the toast is read as soon as the failure is reported,
  // without the extra idle in between.
  ASSERT_TRUE(fnd::RunLoop::main().runUntil([&] { return !events.empty(); }, 60));
  EXPECT_EQ(events, std::vector<std::string>{"failure"});
  const auto drawn = testsupport::shownToast(*window);
  // A missing toast stops the test here with its own message, which keeps that case apart from a
  // toast with the wrong text on the next line.
  ASSERT_FALSE(drawn.empty()) << "no toast drawn";
  EXPECT_TRUE(drawn == testsupport::toastOf(*window, "登录失败，请重试")) << "the drawn toast is not 登录失败，请重试";
}

// On a system before 4.2 the platform hands the outside apps' answers to the
// older callback (no opener named): a WeChat sign-in still completes through it,
// and a URL no engine takes is answered NO without asking the QQ kit (the newer
// callback's last step, which marks the QQ single sign-on failed).
TEST_F(SocialSignInTest, OnSystemsBefore42AnswersComeThroughTheOlderCallback) {
  // The application object is shared by the whole process, so the delegate set here is taken away
  // again at the end of the test.
  auto& app = ui::Application::shared();
  app.setDelegate(AppDelegate::sharedAppDelegate());
  // Sends a kit's answer back in as if the other app had opened this one. The application then
  // picks the older or the newer callback by the system version, which is the choice under test.
  kits::setReturnURLHandler([](const std::string& url, const std::string& source) {
    ui::Application::shared().openURLFromOtherApplication(url, source);
  });
  fnd::DeviceFacts old;
  old.systemVersion = "4.1";
  fnd::Device::setCurrentForTesting(old);
  // Makes sure the old version took effect. Without this the sign-in below could pass through the
  // newer callback and prove nothing about the older one.
  EXPECT_FALSE(ui::Application::systemNamesURLOpener());
  route("GET", "/sns/oauth2/access_token",
        R"({"access_token":"demo-weixin-token","openid":"demo-weixin-openid","refresh_token":"wx-refresh"})");
  route("GET", "/oauth/token", kSignedInReply);
  kits::WeChatKit::setAppInstalled(true);
  signIn(512);
  ASSERT_TRUE(waitFor([&] { return std::count(events.begin(), events.end(), "didLogin") == 1; }));
  EXPECT_EQ(valueOf(sentTo("/oauth/token").back().query, "grant_type"), "weixin");
  EXPECT_EQ(WSQVAccountItem::getInstance()->uid(), std::optional<std::string>("501"));

  // Cleared first, so that a flag still false after the call shows the QQ kit was not asked. Both
  // callbacks answer false for this URL, which leaves the flag as the one visible difference
  // between them.
  TencentEngine::getInstance()->setQqSSOFailed(false);
  EXPECT_FALSE(app.openURLFromOtherApplication("sinaweibosso.unknown://response?x=1", kits::WeiboKit::kAppIdentifier));
  EXPECT_FALSE(TencentEngine::getInstance()->qqSSOFailed()) << "the older callback never asks the QQ kit";
  // From 4.2 the same URL goes through the newer callback, whose last step is the QQ kit's.
  fnd::DeviceFacts current;
  current.systemVersion = "4.2";
  fnd::Device::setCurrentForTesting(current);
  EXPECT_TRUE(ui::Application::systemNamesURLOpener());
  EXPECT_FALSE(app.openURLFromOtherApplication("sinaweibosso.unknown://response?x=1", kits::WeiboKit::kAppIdentifier));
  EXPECT_TRUE(TencentEngine::getInstance()->qqSSOFailed());
  // The device facts are set for the process and not for this test, so they are put back for
  // whatever runs next.
  fnd::Device::resetForTesting();
  app.setDelegate(nullptr);
}

TEST_F(SocialSignInTest, QQAndWeChatSignTheTestAccountsIn) {
  route("GET", "/oauth/token", kSignedInReply);
  signIn(8);
  ASSERT_TRUE(waitFor([&] { return std::count(events.begin(), events.end(), "didLogin") == 1; }));
  auto qq = sentTo("/oauth/token").at(0);
  EXPECT_EQ(valueOf(qq.query, "grant_type"), "qqconnect");
  EXPECT_EQ(valueOf(qq.query, "access_token"), "demo-qq-token");
  EXPECT_EQ(valueOf(qq.query, "openid"), "demo-qq-openid");
  const std::string qqService = "Tencent_101487326_TencentServiceName";
  EXPECT_EQ(TencentEngine::getInstance()->serviceName(), qqService);
  EXPECT_EQ(keychainValue(qqService, "TencentAccessToken"), "demo-qq-token");
  EXPECT_EQ(keychainValue(qqService, "TencentOpenID"), "demo-qq-openid");
  // The expiry is kept as text with six decimals, in the same form as the microblog's.
  EXPECT_EQ(keychainValue(qqService, "TencentExpireTime"),
            fnd::format("%lf", TencentEngine::getInstance()->expireTime()));
  EXPECT_TRUE(TencentEngine::getInstance()->isLoggedIn());
  // Index 1 is QQ. at() throws if the success block did not run, where [] would read past the end
  // of an empty vector.
  EXPECT_TRUE(connectedAtSuccess.at(1));
  EXPECT_TRUE(screen->view()->superview() != nullptr);

  // WeChat: the app's code exchanged at WeChat's token endpoint first.
  route("GET", "/sns/oauth2/access_token",
        R"({"access_token":"demo-weixin-token","openid":"demo-weixin-openid","refresh_token":"wx-refresh"})");
  kits::WeChatKit::setAppInstalled(true);
  // Without this the "didLogin" left by the QQ sign-in would satisfy the wait below before WeChat
  // had answered.
  events.clear();
  signIn(512);
  // Read before the main loop runs again, while the request is still waiting for its answer.
  const std::string state = WeChatEngine::getInstance()->pendingState();
  // rfind with position 0 can match at the start and nowhere else, so this is a test for the
  // prefix. What follows the prefix matters too: an answer carrying the bare prefix is refused in
  // the failure test.
  EXPECT_EQ(state.rfind("RuxiWXReqSate", 0), 0u);
  ASSERT_TRUE(waitFor([&] { return std::count(events.begin(), events.end(), "didLogin") == 1; }));
  auto exchange = sentTo("/sns/oauth2/access_token");
  ASSERT_EQ(exchange.size(), 1u);
  EXPECT_EQ(keysOf(exchange[0].query), (std::vector<std::string>{"appid", "secret", "code", "grant_type"}));
  EXPECT_EQ(valueOf(exchange[0].query, "appid"), "wx7f3e1a9c5b2d4086");
  EXPECT_EQ(valueOf(exchange[0].query, "secret"), QVSocialSettings::weChatAppSecret());
  EXPECT_EQ(valueOf(exchange[0].query, "code"), "demo-weixin-code");
  EXPECT_EQ(valueOf(exchange[0].query, "grant_type"), "authorization_code");
  // The list also holds the QQ request from the first half of the test, so WeChat's is the last
  // one.
  auto wx = sentTo("/oauth/token").back();
  EXPECT_EQ(valueOf(wx.query, "grant_type"), "weixin");
  EXPECT_EQ(valueOf(wx.query, "access_token"), "demo-weixin-token");
  EXPECT_EQ(valueOf(wx.query, "openid"), "demo-weixin-openid");
  EXPECT_EQ(valueOf(wx.query, "refreshtoken"), "wx-refresh");
  const std::string wxService = "WX_wx7f3e1a9c5b2d4086_WeChatServiceName";
  EXPECT_EQ(keychainValue(wxService, "WeChatAccessToken"), "demo-weixin-token");
  EXPECT_EQ(keychainValue(wxService, "WeChatOpenID"), "demo-weixin-openid");
  EXPECT_EQ(keychainValue(wxService, "WeChatRefreshToken"), "wx-refresh");
  EXPECT_TRUE(connectedAtSuccess.at(2));
  // No secret in the response cache: nothing of WeChat's was kept.
  std::string listing;
  // grep -l prints the names of matching files, so empty output means no match. It exits with 1
  // when nothing matches, which "|| true" turns into success.
  testsupport::runCommand("grep -rl 'wx-refresh\\|demo-weixin-code' " + fnd::AppHome::cachesPath() + " || true",
                          &listing);
  EXPECT_TRUE(listing.empty()) << listing;
}

TEST_F(SocialSignInTest, AnUnknownTokenIsAPersonToRegister) {
  // A 401 from the token request marks the outside token as unknown to the product. The manager
  // then reads the person's profile from the outside service and hands it on for registration.
  route("GET", "/oauth/token", R"({"error":"unauthorized"})", 401);
  // The microblog service's profile: an unknown account, a placeholder avatar.
  auto& kit = kits::WeiboKit::shared();
  auto account = kits::WeiboKit::testAccount();
  // The space, slash and plus make wrong escaping show. Python turns this token into
  // new%20weibo%2Ftoken%2B1 and the user id into u%209, whereas form encoding would write the
  // spaces as "+".
  account.accessToken = "new weibo/token+1";
  account.userID = "u 9";
  kit.setAccount(account);
  route("GET", "/2/users/show.json", R"({"id":9,"name":"新人","avatar_large":"http://img/9/0/1","description":"d"})");
  signIn(2);
  ASSERT_TRUE(waitFor([&] { return presentedPage() != nullptr; }));
  ASSERT_TRUE(accounttest::followWeiboPageLink(*presentedPage()));
  ASSERT_TRUE(waitFor([&] { return entries.size() == 1; }));
  auto show = sentTo("/2/users/show.json").at(0);
  EXPECT_EQ(keysOf(show.query), (std::vector<std::string>{"source", "uid", "access_token"}));
  auto quoted = accounttest::pythonEach("urllib.parse.quote(s, safe='')", {"u 9", "new weibo/token+1"});
  ASSERT_EQ(quoted.size(), 2u);
  EXPECT_NE(show.path.find("/2/users/show.json"), std::string::npos);
  bool found = false;
  // Looks at the raw request target, since the split query no longer shows how a value was
  // escaped. The search string also fixes the order: uid comes directly before access_token.
  for (const auto& r : requests()) {
    if (r.target.find("/2/users/show.json") == 0) {
      found = true;
      EXPECT_NE(r.target.find("uid=" + quoted[0] + "&access_token=" + quoted[1]), std::string::npos) << r.target;
    }
  }
  // Guards the loop above, whose inner check would pass unnoticed if no request matched.
  EXPECT_TRUE(found);
  EXPECT_EQ(entries[0].action, 0);
  EXPECT_TRUE(entries[0].newRegister);
  EXPECT_EQ(entries[0].accessTokenFrom3thParty, "new weibo/token+1");
  EXPECT_EQ(WSQVUserSettings::getInstance()->sinaUsername(), "新人");
  EXPECT_FALSE(manager->isLoggedIn());
  // Must stop the test when the block is empty, because calling an empty std::function throws.
  ASSERT_TRUE(entries[0].successBlock);
  // The test plays the phone step here by calling the block with what the person would have
  // entered. The registration hand-over follows within this call, which is why the next line
  // checks it without waiting.
  entries[0].successBlock(fnd::Value::dict({{"phoneNumber", fnd::Value("13900000001")},
                                            {"password", fnd::Value("pw1234")},
                                            {"verifyCode", fnd::Value("1234")}}));
  ASSERT_EQ(registrations.size(), 1u);
  EXPECT_EQ(registrations[0].userSource, 2u);
  EXPECT_EQ(registrations[0].userInfo["name"], fnd::Value("新人"));
  EXPECT_TRUE(registrations[0].userInfo["avatar_large"].isNil()) << "a placeholder avatar is no picture";
  EXPECT_EQ(registrations[0].accessTokenFrom3thParty, "new weibo/token+1");
  EXPECT_EQ(registrations[0].refreshToken, "demo-weibo-refresh");
  EXPECT_EQ(registrations[0].mobileNumber, "13900000001");
  EXPECT_TRUE(registrations[0].registerMobile);

  // QQ: an empty nick falls back to the space profile.
  registrations.clear();
  entries.clear();
  // The empty nick makes the engine go on to the second address. There figureurl_qq_2 is empty as
  // well, so the avatar expected below is the one from figureurl_qq_1.
  route("POST", "/qq/user/get_info", R"({"ret":0,"data":{"nick":"","head":"http://q/h","introduction":"i"}})");
  route("POST", "/qq/user/get_simple_userinfo",
        R"({"ret":0,"nickname":"Q友","msg":"m","figureurl_qq_2":"","figureurl_qq_1":"http://q/1"})");
  kits::TencentOAuth::setNextAnswer({kits::TencentAnswer::Kind::Login, true, "new-qq", "qq-open-9", 7776000});
  // With this flag the phone entry is left out and the registration hand-over is reached directly,
  // so the wait is on registrations and entries stays empty.
  setConstants([](QVConstantItem& c) { c.setNotShowMobileBindQQRegister(true); });
  signIn(8);
  ASSERT_TRUE(waitFor([&] { return registrations.size() == 1; }));
  EXPECT_TRUE(entries.empty()) << "the server skips the phone step";
  // The source kept for a registration is numbered differently from the sign-in code. QQ signs in
  // with 8 and registers as 4, WeChat signs in with 512 and registers as 8, and the microblog is 2
  // in both.
  EXPECT_EQ(registrations[0].userSource, 4u);
  EXPECT_EQ(registrations[0].userInfo["name"], fnd::Value("Q友"));
  EXPECT_EQ(registrations[0].userInfo["avatar_large"], fnd::Value("http://q/1"));
  EXPECT_EQ(registrations[0].openId, "qq-open-9");
  auto form = sentTo("/qq/user/get_info").at(0).form;
  EXPECT_EQ(keysOf(form),
            (std::vector<std::string>{"format", "access_token", "openid", "oauth_consumer_key", "clientip"}));
  EXPECT_EQ(valueOf(form, "clientip"), TencentEngine::deviceIPAdress());
  EXPECT_EQ(valueOf(form, "oauth_consumer_key"), "101487326");
  // A nick: the microblog profile with the "/100" avatar.
  registrations.clear();
  route("POST", "/qq/user/get_info", R"({"ret":0,"data":{"nick":"小Q","head":"http://q/h","introduction":"i"}})");
  signIn(8);
  ASSERT_TRUE(waitFor([&] { return registrations.size() == 1; }));
  EXPECT_EQ(registrations[0].userInfo["name"], fnd::Value("小Q"));
  EXPECT_EQ(registrations[0].userInfo["description"], fnd::Value("i"));
  // The picture is the head address from the answer with "/100" added to it.
  EXPECT_EQ(registrations[0].userInfo["avatar_large"], fnd::Value("http://q/h/100"));

  // WeChat: registered at once with its profile.
  registrations.clear();
  route("GET", "/sns/oauth2/access_token", R"({"access_token":"new-wx","openid":"wx-open-9","refresh_token":"wr"})");
  route("GET", "/sns/userinfo", R"({"nickname":"微信人","headimgurl":"http://w/h","unionid":"un"})");
  kits::WeChatKit::setAppInstalled(true);
  signIn(512);
  ASSERT_TRUE(waitFor([&] { return registrations.size() == 1; }));
  EXPECT_EQ(registrations[0].userSource, 8u);
  // WeChat's profile keeps its own key, nickname, where the microblog's and QQ's are handed over
  // under name.
  EXPECT_EQ(registrations[0].userInfo["nickname"], fnd::Value("微信人"));
  EXPECT_EQ(registrations[0].openId, "wx-open-9");
  EXPECT_EQ(registrations[0].refreshToken, "wr");
  EXPECT_FALSE(manager->isLoggedIn());
}

TEST_F(SocialSignInTest, RefusalsAndFailuresRunTheFailureBlock) {
  kits::WeChatKit::setAppInstalled(true);
  // The errcode answer carries a token and an openid on purpose: the error has to win over them.
  // The last case answers 502 with a body that is no JSON.
  struct Case {
    const char* name;
    std::function<void()> arrange;
  } cases[] = {
      {"the user cancels in WeChat",
       [] {
         kits::WeChatKit::setNextAnswer({kits::WeChatKit::kErrUserCancel, ""});
       }},
      {"the exchange answers errcode",
       [this] { route("GET", "/sns/oauth2/access_token", R"({"errcode":40029,"access_token":"x","openid":"y"})"); }},
      {"the exchange cannot be read", [this] { route("GET", "/sns/oauth2/access_token", "down", 502); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Goes back to the answer that signs in before the case makes its own change. Otherwise the
    // cancel set by the first case could end the later ones before they reach the exchange.
    kits::WeChatKit::setNextAnswer(kits::WeChatKit::testAccountAnswer());
    c.arrange();
    events.clear();
    signIn(512);
    ASSERT_TRUE(waitFor([&] { return !events.empty(); }));
    EXPECT_EQ(events, std::vector<std::string>{"failure"});
    EXPECT_FALSE(WeChatEngine::getInstance()->isLoggedIn()) << "nothing stored";
  }
  // An answer that does not carry the request's state starts no exchange.
  size_t exchanges = sentTo("/sns/oauth2/access_token").size();
  events.clear();
  auto engine = WeChatEngine::getInstance();
  engine->logInWithSuccessBlockFailureBlock([this] { events.push_back("success"); },
                                            [this] { events.push_back("failure"); });
  // The answer reports no error and brings a code, so the state is the one thing wrong with it. It
  // is the bare prefix, shorter than the state the request was sent with.
  engine->onResp({0, "stolen-code", "RuxiWXReqSate"});
  // Gives a wrongly started exchange, or a second report, time to show up before the two checks
  // below.
  idle(2);
  EXPECT_EQ(events, std::vector<std::string>{"failure"});
  EXPECT_EQ(sentTo("/sns/oauth2/access_token").size(), exchanges);

  // A failed profile read after a 401: the HUD tells it and goes after 3 s.
  route("GET", "/oauth/token", R"({"error":"unauthorized"})", 401);
  route("GET", "/2/users/show.json", "{}", 500);
  signIn(2);
  ASSERT_TRUE(waitFor([&] { return presentedPage() != nullptr; }));
  ASSERT_TRUE(accounttest::followWeiboPageLink(*presentedPage()));
  ASSERT_TRUE(fnd::RunLoop::main().runUntil(
      [&] { return ui::ProgressHUD::status() == "连接微博帐号失败, 请登录新浪微博客户端确认帐号正常"; }, 60));
  EXPECT_TRUE(ui::ProgressHUD::isVisible());
  // Moves the clock just past the 3 s, and the idle after it lets the timer that hides the HUD
  // run.
  time_.clock().advanceBy(3.1);
  idle(1);
  EXPECT_FALSE(ui::ProgressHUD::isVisible());
  EXPECT_TRUE(registrations.empty() && entries.empty());
}

TEST_F(SocialSignInTest, EscapingIsPythonsQuote) {
  auto texts = accounttest::randomTexts(60, 24, 4402);
  auto expected = accounttest::pythonEach("urllib.parse.quote(s, safe='')", texts);
  // Stops the test before the loop if python returned fewer lines, since expected is read by the
  // index of texts.
  ASSERT_EQ(expected.size(), texts.size());
  for (size_t i = 0; i < texts.size(); ++i) {
    std::string url = WeiboEngine::serializeURLParamsHttpMethod("https://h/p", {{"k", fnd::Value(texts[i])}}, "GET");
    EXPECT_EQ(url, "https://h/p?k=" + expected[i]) << i;
  }
  // A base with a query goes on with "&"; data values are left out.
  EXPECT_EQ(WeiboEngine::serializeURLParamsHttpMethod(
                "https://h/p?a=1", {{"b", fnd::Value("!*'();:@&=+$,/?%#[]")}, {"d", fnd::Value::data({1, 2})}}, "GET"),
            "https://h/p?a=1&b=%21%2A%27%28%29%3B%3A%40%26%3D%2B%24%2C%2F%3F%25%23%5B%5D");
}

// Works out the expected address from the system's own listing. With lines for lo, eth0, eth0 and
// wlan0 the list gets three entries, and the answer is the first address of eth0.
TEST_F(SocialSignInTest, TheDeviceAddressIsTheSecondInterfaceUp) {
  std::string out;
  ASSERT_EQ(testsupport::runCommand("ip -4 -o addr show up", &out), 0);
  // "N: name inet a.b.c.d/p ..." in the system's order; a name repeating the previous one counts once.
  std::vector<std::string> addresses;
  std::string previous;
  std::istringstream lines(out);
  for (std::string line; std::getline(lines, line);) {
    std::istringstream words(line);
    std::string index, name, family, cidr;
    words >> index >> name >> family >> cidr;
    if (family != "inet") continue;
    // An alias such as eth0:1 is cut to eth0, so when it follows eth0 it counts as a repeat and
    // adds no entry.
    if (auto colon = name.find(':'); colon != std::string::npos) name.resize(colon);
    // Compares with the line before and not with the whole list, so a name that comes back after
    // another one is counted again.
    if (name == previous) continue;
    previous = name;
    addresses.push_back(cidr.substr(0, cidr.find('/')));
  }
  // With fewer than two interfaces up, the engine is expected to give an empty string.
  EXPECT_EQ(TencentEngine::deviceIPAdress(), addresses.size() > 1 ? addresses[1] : std::string());
}

// ---- Binding the outside sources to a signed-in account ----

TEST_F(SocialSignInTest, BindingCodesAuthoriseThenBind) {
  // Binding adds an outside source to an account, so one is signed in first. Its uid, u1, must be
  // unchanged after the binding.
  home_.signIn("u1");
  // The neverBinded value in this answer is what makes firstTimeBind() true further down.
  route("POST", "/api/v1/bind/qqconnect", apitest::envelope(R"({"neverBinded":true})"));
  // 4 binds QQ (while unbinding with 4 does nothing).
  manager->bindToPlatform(
      4, screen, [this] { events.push_back("bound"); }, [this] { events.push_back("failed"); });
  ASSERT_TRUE(waitFor([&] { return !events.empty(); }));
  EXPECT_EQ(events, std::vector<std::string>{"bound"});
  auto bind = sentTo("/api/v1/bind/qqconnect");
  ASSERT_EQ(bind.size(), 1u);
  EXPECT_EQ(valueOf(bind[0].form, "accesstoken"), "demo-qq-token");
  EXPECT_EQ(valueOf(bind[0].form, "openid"), "demo-qq-openid");
  EXPECT_TRUE(WSQVUserSettings::getInstance()->connectedToTencent());
  EXPECT_TRUE(QVDataHelper::firstTimeBind());
  EXPECT_TRUE(manager->isLoggedIn()) << "nobody signs in or out";
  EXPECT_EQ(WSQVAccountItem::getInstance()->uid(), std::optional<std::string>("u1"));
  const size_t before = requests().size();
  manager->unbindToPlatform(
      4, [this] { events.push_back("unbound"); }, [this] { events.push_back("unbind failed"); });
  // Leaves time for a request to go out, so that an unchanged count means none was sent.
  idle(1);
  EXPECT_EQ(requests().size(), before) << "unbinding with 4 does nothing";

  // A refused binding signs the engine out, so the next try authorises again.
  events.clear();
  route("POST", "/api/v1/bind/qqconnect", apitest::envelope("null", 400, "已绑定其他帐号"));
  // Code 8 goes to the same address as 4 did above, so the refusal routed here reaches it.
  manager->bindToPlatform(
      8, screen, [this] { events.push_back("bound"); }, [this] { events.push_back("failed"); });
  ASSERT_TRUE(waitFor([&] { return !events.empty(); }));
  EXPECT_EQ(events, std::vector<std::string>{"failed"});
  EXPECT_FALSE(TencentEngine::getInstance()->isLoggedIn());
}

TEST_F(SocialSignInTest, BindingPromptsAreTitledByCode) {
  // The codes with an empty title still bring up a prompt, with the same message and buttons.
  // Codes 8 and 16 share the QQ title, while 4 has none although it binds QQ.
  const struct {
    unsigned code;
    const char* title;
  } cases[] = {{2, "你还没有绑定新浪微博"},
               {8, "你还没有绑定QQ帐号"},
               {16, "你还没有绑定QQ帐号"},
               {256, "你还没有绑定手机号"},
               {4, ""},
               {512, ""}};
  // Read as drawn in the window and answered by taps on the drawn buttons.
  ui::TestDriver driver(window);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    manager->alertBindToPlatform(c.code, screen, nullptr, nullptr);
    EXPECT_TRUE(testsupport::alertSays(*window, c.title, "现在就去绑定，与好友一起互动吧", {"取消", "立即绑定"}));
    // The prompt has to be closed before the next case, as the checks read whatever alert the
    // window is drawing.
    ASSERT_TRUE(testsupport::tapAlertButton(*window, driver, "取消"));
    EXPECT_FALSE(testsupport::alertDrawn(*window));
  }
  // These two codes bring up no prompt at all. The settle gives one the chance to be drawn before
  // the window is checked.
  for (unsigned code : {64u, 128u}) {
    manager->alertBindToPlatform(code, screen, nullptr, nullptr);
    ui::TestDriver::settle();
    EXPECT_FALSE(testsupport::alertDrawn(*window)) << code;
  }

  // 立即绑定 on the WeChat prompt binds WeChat; the toast is in the window
  // before the caller's block runs, and is the one drawn.
  home_.signIn("u1");
  route("GET", "/sns/oauth2/access_token",
        R"({"access_token":"demo-weixin-token","openid":"demo-weixin-openid","refresh_token":"wx-refresh"})");
  route("POST", "/api/v1/bind/weixin", apitest::envelope(R"({"neverBinded":false})"));
  kits::WeChatKit::setAppInstalled(true);
  bool succeeded = false;
  bool toastInWindowAtSuccess = false;
  // The block writes to locals of this test by reference, so the test has to wait for it before it
  // returns.
  manager->alertBindToPlatform(
      512, screen,
      [&] {
        succeeded = true;
        // Looked up inside the block, because a check after the wait could not tell whether the
        // toast came before the block or after it.
        const auto& toast = TZAlertCenter::defaultCenter()->alertView();
        toastInWindowAtSuccess = toast && toast->window() == window.get();
      },
      nullptr);
  ASSERT_TRUE(testsupport::tapAlertButton(*window, driver, "立即绑定"));
  ASSERT_TRUE(fnd::RunLoop::main().runUntil([&] { return succeeded; }, 60));
  EXPECT_TRUE(toastInWindowAtSuccess);
  const auto drawn = testsupport::shownToast(*window);
  ASSERT_FALSE(drawn.empty()) << "no toast drawn";
  // Compares what the window draws with the drawing of the expected text, so a toast that exists
  // but shows something else fails here.
  EXPECT_TRUE(drawn == testsupport::toastOf(*window, "已成功绑定")) << "the drawn toast is not 已成功绑定";
  EXPECT_TRUE(WSQVUserSettings::getInstance()->connectedToWechat());
  EXPECT_EQ(valueOf(sentTo("/api/v1/bind/weixin").at(0).form, "openid"), "demo-weixin-openid");
}

}  // namespace
