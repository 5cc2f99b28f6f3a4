// The program's own links against the loopback API, in the running client's
// root stack: the three query forms, the hosts that return to the main tabs
// first and those that open over the current screen, the hosts that need a
// signed-in user, and the application delegate's order of URL handlers.
#include <gtest/gtest.h>

#include "Class/App/AppDelegate.h"
#include "Class/Controllers/RUXI-Common/QVEmbedURLViewController.h"
#include "Class/App/QVMainTabViewController.h"
#include "Class/App/QVURLHandler.h"
#include "Class/Controllers/Feeds/QVHomeTimelineServices.h"
#include "Class/Controllers/PostDetail/QVFeedDetailViewController.h"
#include "Class/Controllers/Profile/QVProfileRootViewController.h"
#include "Class/Controllers/Publish/JXPublishIndexViewController.h"
#include "Class/Controllers/RUXI-Common/QVRXNavigationController.h"
#include "Class/RUXI-Common/Items/QVPersonItem.h"
#include "Class/RUXI-Common/Items/QVPostItem.h"
#include "Class/RUXI-Common/Items/QVTagItem.h"
#include "Class/RUXI-network/WebServicesCore/WSQVAccountItem.h"
#include "Class/RUXI-network/WebServicesCore/WSQVUserSettings.h"
#include "Class/Controllers/Publish/QVPublishSessionStarter.h"
#include "Platform/Foundation/Clock.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Foundation/URL.h"
#include "Platform/UI/AlertView.h"
#include "Platform/UI/NavigationController.h"
#include "Platform/UI/ViewController.h"
#include "Platform/UI/Window.h"
#include "tests/support/TestSupport.h"
#include "tests/support/client/ScreenTest.h"

namespace {

// Puts the application delegate's own navigation controller into the test window, since the links
// act on the delegate's screens. A test pushes a screen, opens a link and then compares the top
// screen with "tabs" or with the pushed one to see whether the link went back to the main tabs or
// stayed.
class URLHandlerTest : public testsupport::ScreenTest {
 protected:
  void SetUp() override {
    ui::AlertView::resetForTesting();
    WSQVUserSettings::getInstance()->setFirstLaunchDate(fnd::now());
    api.fallback("{\"meta\":{\"status\":200,\"msg\":\"\"},\"response\":{}}");
    delegate = AppDelegate::sharedAppDelegate();
    tabs = QVMainTabViewController::getInstance();
    // The start screen and the main tab screen are one object, so the bottom of the root stack and
    // the target of a return to the main tabs can both be compared with "tabs".
    delegate->setStartScreenMaker([this] { return tabs; });
    delegate->setMainTabViewController(tabs);
    root = delegate->navigationController();
    host.window().setRootViewController(root);
    host.settle();
  }
  void signIn() {
    auto account = WSQVAccountItem::getInstance();
    account->setAccessToken("tok-links");
    account->setUid("42");
  }
  // Pushes a plain screen over the tabs and lets it appear.
  std::shared_ptr<ui::ViewController> pushScreen() {
    auto screen = std::make_shared<ui::ViewController>();
    root->pushViewController(screen, false);
    host.settle();
    return screen;
  }
  std::shared_ptr<AppDelegate> delegate;
  std::shared_ptr<QVMainTabViewController> tabs;
  std::shared_ptr<QVRXNavigationController> root;
};

TEST(URLHandlerQueries, TheThreeQueryForms) {
  // Generic: key=value pairs as written, a later key wins, other pieces dropped.
  fnd::Dictionary generic = QVURLHandler::infoFromOAuthRequestReturnString("a=1&b=%41&a=2&c&d=1=2&=x");
  // Six pieces leave three keys: "a" (the later 2 replaces 1), "b", and the empty key from "=x".
  // The piece "c" is dropped because it has no "=", and "d=1=2" because it has two.
  EXPECT_EQ(generic.size(), 3u);
  EXPECT_EQ(generic["a"], fnd::Value("2"));
  EXPECT_EQ(generic["b"], fnd::Value("%41")) << "no decoding";
  EXPECT_EQ(generic[""], fnd::Value("x"));
  EXPECT_FALSE(generic.contains("c"));
  EXPECT_FALSE(generic.contains("d"));

  // Publish: every "tag" value in order, percent-decoded as UTF-8.
  fnd::Value publish = QVURLHandler::infoFromPublishURLQueryString("tag=a&x=1&tag=%E9%9F%B3%E4%B9%90&tag=b");
  EXPECT_EQ(publish["tag"], fnd::Value(fnd::Array{fnd::Value("a"), fnd::Value("音乐"), fnd::Value("b")}));
  // An empty query still yields a "tag" entry holding an empty array, so a reader of the result
  // can go through it without first asking whether it is there.
  EXPECT_EQ(QVURLHandler::infoFromPublishURLQueryString("")["tag"], fnd::Value(fnd::Array{}));

  // Web page: the text after the first "=" when the key is "url", not decoded.
  struct Case {
    const char* query;
    // The optional keeps two results apart: "url=" is an address that happens to be empty, while a
    // wrong key or no "=" gives no address at all.
    std::optional<std::string> address;
  } cases[] = {
      {"url=http%3A%2F%2Fh.example%2Fp", "http%3A%2F%2Fh.example%2Fp"},
      {"url=http://h.example/p?a=b", "http://h.example/p?a=b"},
      {"url=", ""},
      {"uri=http://h.example", std::nullopt},
      {"url", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(QVURLHandler::urlStringFromEmbedUrlQuery(c.query), c.address) << c.query;
}

// A channel name percent-encoded by the outside reference (python's urllib.parse.quote) reads back whole.
TEST(URLHandlerQueries, ATagDecodesAsTheReferenceEncodedIt) {
  // The name holds the characters that would break a query if left as they are: "&" would end the
  // value early, and the space, the slash and the multi-byte letters need encoding too. The empty
  // "safe" argument makes the reference encode the slash as well.
  const std::string name = "周末 旅行/音乐&声";
  std::string quoted;
  ASSERT_EQ(testsupport::runCommand("/usr/bin/python3 -c \"import urllib.parse,sys; "
                                    "sys.stdout.write(urllib.parse.quote(sys.argv[1], safe=''))\" '" +
                                        name + "'",
                                    &quoted),
            0);
  fnd::Value publish = QVURLHandler::infoFromPublishURLQueryString("tag=" + quoted);
  EXPECT_EQ(publish["tag"], fnd::Value(fnd::Array{fnd::Value(name)}));
}

TEST_F(URLHandlerTest, AForeignSchemeChangesNothingAndUnknownHostsStillReturnToTheTabs) {
  auto over = pushScreen();
  // The program's scheme name stands here in the place of the host, and in the next link as the
  // beginning of a longer scheme. Both must be refused, so the whole scheme has to match, not a
  // part or a prefix of the address.
  EXPECT_FALSE(QVURLHandler::handleOpenURL("http://ruxizezazed/post?postId=1", delegate));
  EXPECT_FALSE(QVURLHandler::handleOpenURL("ruxizezazedx://post?postId=1", delegate));
  EXPECT_EQ(root->topViewController(), over) << "another scheme leaves the screens as they are";

  // An unknown host from outside returns to the main tabs, unanimated, and answers NO.
  EXPECT_FALSE(QVURLHandler::handleOpenURL("ruxizezazed://nothing-here", delegate));
  // The answer and the effect on the screens are separate: the link is refused, yet the pushed
  // screen has been popped.
  ASSERT_EQ(root->viewControllers().size(), 1u);
  EXPECT_EQ(root->topViewController(), tabs);

  // The hosts that answer NO whoever is signed in; "verifyFAQurl" keeps the screens.
  for (bool signedIn : {false, true}) {
    if (signedIn) signIn();
    // The order within a round matters: "verifyFAQurl" leaves the pushed screen in place, so the
    // same screen then shows that "dailyspank" does go back. That also leaves the bare tabs for
    // the next round.
    over = pushScreen();
    EXPECT_FALSE(QVURLHandler::handleOpenURL("ruxizezazed://verifyFAQurl", delegate));
    EXPECT_EQ(root->topViewController(), over);
    EXPECT_FALSE(QVURLHandler::handleOpenURL("ruxizezazed://dailyspank", delegate));
    EXPECT_EQ(root->topViewController(), tabs);
  }
}

TEST_F(URLHandlerTest, HostsThatNeedAnAccountAnswerNoWhileSignedOut) {
  for (const char* url : {"ruxizezazed://publish?tag=a", "ruxizezazed://invite", "ruxizezazed://bindmobile",
                          "ruxizezazed://bindsina", "ruxizezazed://history", "ruxizezazed://playlist"}) {
    // Each link gets a new screen on top, because none of the earlier ones was popped. Top screen
    // and presented screen are both checked, since a link could open something either way.
    auto over = pushScreen();
    EXPECT_FALSE(QVURLHandler::handleOpenURL(url, delegate, false, false)) << url;
    EXPECT_EQ(root->topViewController(), over) << url;
    EXPECT_EQ(over->presentedViewController(), nullptr) << url;
  }
  EXPECT_FALSE(QVURLHandler::getInstance()->publishStarter());
}

TEST_F(URLHandlerTest, ProfileAndPostLinksOpenTheirScreensFromTheMainTabs) {
  // Two screens over the tabs make sure that the link goes all the way back and not one step: the
  // stack goes from 3 to 1, and the profile makes it 2.
  pushScreen();
  pushScreen();
  ASSERT_TRUE(QVURLHandler::handleOpenURL("ruxizezazed://profile?userId=77", delegate));
  host.settle();
  ASSERT_EQ(root->viewControllers().size(), 2u) << "back to the tabs, then the profile";
  auto profile = std::dynamic_pointer_cast<QVProfileRootViewController>(root->topViewController());
  ASSERT_TRUE(profile);
  ASSERT_TRUE(profile->personItem());
  EXPECT_EQ(profile->personItem()->qvId(), "77");

  ASSERT_TRUE(QVURLHandler::handleOpenURL("ruxizezazed://post?postId=p9001", delegate));
  // The stack already held 2 screens with the profile and holds 2 again with the post, so it is
  // the cast of the top screen below that tells the two states apart.
  ASSERT_TRUE(host.waitFor([&] { return root->viewControllers().size() == 2; }, 5));
  auto post = std::dynamic_pointer_cast<QVFeedDetailViewController>(root->topViewController());
  ASSERT_TRUE(post);
  EXPECT_EQ(post->postItem()->qvId(), "p9001");
}

TEST_F(URLHandlerTest, ATagLinkOpensTheChannelOfTheDecodedName) {
  std::vector<std::string> opened;
  // The hook takes the place of opening the channel screen and notes the tag's name, so the tabs
  // stay on top after the link and the list shows one opening with the decoded name.
  QVHomeTimelineServices::shared().pushTagScreen = [&](const QVHomeTimelineServices::Nav& nav,
                                                       const std::shared_ptr<QVTagItem>& tag) {
    EXPECT_EQ(nav, root);
    opened.push_back(tag && tag->tag() ? *tag->tag() : "(none)");
  };
  pushScreen();
  EXPECT_TRUE(QVURLHandler::handleOpenURL("ruxizezazed://tag?tag=%E6%97%85%E8%A1%8C", delegate));
  EXPECT_EQ(root->topViewController(), tabs);
  EXPECT_EQ(opened, (std::vector<std::string>{"旅行"}));
}

TEST_F(URLHandlerTest, APublishLinkStartsComposingOverTheCurrentScreenUntilTheFlowEnds) {
  signIn();
  auto over = pushScreen();
  ASSERT_TRUE(QVURLHandler::handleOpenURL("ruxizezazed://publish?tag=a&tag=b&x=1", delegate));
  host.settle();
  EXPECT_EQ(root->topViewController(), over) << "no return to the main tabs";
  auto starter = QVURLHandler::getInstance()->publishStarter();
  ASSERT_TRUE(starter);
  EXPECT_TRUE(over->presentedViewController()) << "the compose flow shows over the screen";
  // A second link while one is under way keeps the starter.
  over->dismissViewController(false);
  ASSERT_TRUE(QVURLHandler::handleOpenURL("ruxizezazed://publish?tag=c", delegate));
  EXPECT_EQ(QVURLHandler::getInstance()->publishStarter(), starter);
  // Posting the notice by hand plays the end of the flow. The handler lets go of its starter on
  // it, and a later publish link can then start afresh.
  fnd::NotificationCenter::defaultCenter().post(kQVPublishStarterDidFinishPublishNotification);
  EXPECT_FALSE(QVURLHandler::getInstance()->publishStarter());
}

TEST_F(URLHandlerTest, AWebPageLinkPresentsTheAddressAsWritten) {
  auto over = pushScreen();
  ASSERT_TRUE(QVURLHandler::handleOpenURL("ruxizezazed://embedurl?url=http%3A%2F%2Fh.example%2Fp%3Fa%3Db", delegate));
  host.settle();
  EXPECT_EQ(root->topViewController(), over) << "over the current screen";
  // The page comes inside a navigation controller of its own, so the presented screen has to be
  // unwrapped before its address can be read.
  auto nav = std::dynamic_pointer_cast<ui::NavigationController>(over->presentedViewController());
  ASSERT_TRUE(nav);
  auto page = std::dynamic_pointer_cast<QVEmbedURLViewController>(nav->viewControllers().front());
  ASSERT_TRUE(page);
  // The percent signs survive here, whereas the "tag" values of the publish and tag links are
  // decoded.
  EXPECT_EQ(page->embedURL(), "http%3A%2F%2Fh.example%2Fp%3Fa%3Db") << "not decoded";
}

TEST_F(URLHandlerTest, TheDelegateAsksTheLinkHandlerBeforeTheOutsideKits) {
  signIn();
  pushScreen();
  EXPECT_TRUE(delegate->applicationOpenURL("ruxizezazed://profile?userId=5", ""));
  host.settle();
  auto profile = std::dynamic_pointer_cast<QVProfileRootViewController>(root->topViewController());
  ASSERT_TRUE(profile);
  EXPECT_EQ(profile->personItem()->qvId(), "5");
  // A link the handler refuses goes on to the kits, whose last one refuses it too.
  EXPECT_FALSE(delegate->applicationOpenURL("ruxizezazed://dailyspank", ""));
  EXPECT_TRUE(delegate->applicationOpenURL("file:///tmp/a.caf", ""));
}

}  // namespace
