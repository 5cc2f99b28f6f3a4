// The splash screen: the decision table of the online parameters, the launch
// image by screen height, the hand-over to one main tab screen 0.25 s after
// appearing (at once, or after the own splash image grew to 1.06 over its
// display time), and the timeline preload only while signed in.
#include <gtest/gtest.h>

#include "Class/App/AppDelegate.h"
#include "Class/App/QVAdItems.h"
#include "Class/App/QVMainTabViewController.h"
#include "Class/App/QVSplashViewController.h"
#include "Class/Controllers/RUXI-Common/QVRXNavigationController.h"
#include "Class/RUXI-Common/Images/QVTImageView.h"
#include "Class/RUXI-network/WebServicesCore/WSQVAccountItem.h"
#include "Class/RUXI-network/WebServicesCore/WSQVUserSettings.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/Clock.h"
#include "Platform/Foundation/Format.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Kits/OnlineConfigKit.h"
#include "Platform/UI/Image.h"
#include "tests/support/client/ScreenTest.h"

namespace {

// The version is read from the running binary's bundle, so the rows below hold for whatever
// version it reports. The key is the plain name, an underscore and the short version: for version
// 1.0, "showSplash" becomes "showSplash_1.0".
std::string splashVersioned(const std::string& name) {
  return fnd::format("%@_%@", name, fnd::Bundle::main().infoString(fnd::kBundleShortVersionKey));
}

class SplashViewControllerTest : public testsupport::ScreenTest {
 protected:
  // The fallback answers a request that has no route of its own with status 200 and an empty
  // response, so a test routes just the reply it is about.
  void SetUp() override {
    WSQVUserSettings::getInstance()->setFirstLaunchDate(fnd::now());
    api.fallback("{\"meta\":{\"status\":200,\"msg\":\"\"},\"response\":{}}");
  }
  void parameters(fnd::Dictionary d) { kits::OnlineConfigKit::shared().setParametersForTesting(std::move(d)); }
  void runFor(double seconds) { fnd::RunLoop::main().runFor(seconds); }
  // The main tab screens on the host's stack.
  size_t tabsOnStack() const {
    // Counts the tab screens instead of stopping at the first one, so that a hand-over done twice
    // shows as 2. Each cast gives a bool, which adds 0 or 1.
    size_t n = 0;
    for (const auto& vc : host.navigationController()->viewControllers())
      n += std::dynamic_pointer_cast<QVMainTabViewController>(vc) != nullptr;
    return n;
  }
};

TEST_F(SplashViewControllerTest, TheDecisionFollowsTheParametersAndTheirVersionedForms) {
  struct Row {
    fnd::Dictionary params;
    bool splash, network, self;
  };
  // A versioned key beats its plain form: row 4 has "showSplash" at "1" but the versioned key at
  // "0", and the splash is off. With the splash on, "showSelf" at "1" picks the network splash and
  // "0" the own one; "2" picks neither. Row 8 shows that "showSelf" has no effect while the splash
  // is off, since "yes" does not count as "1".
  const Row rows[] = {
      {{}, false, false, false},
      {{{"showSplash", fnd::Value("1")}}, true, false, false},
      {{{"showSplash", fnd::Value("0")}}, false, false, false},
      {{{splashVersioned("showSplash"), fnd::Value("1")}, {"showSelf", fnd::Value("0")}}, true, false, true},
      {{{"showSplash", fnd::Value("1")}, {splashVersioned("showSplash"), fnd::Value("0")}}, false, false, false},
      {{{"showSplash", fnd::Value("1")}, {"showSelf", fnd::Value("1")}}, true, true, false},
      {{{"showSplash", fnd::Value("1")}, {"showSelf", fnd::Value("1")}, {splashVersioned("showSelf"), fnd::Value("0")}},
       true,
       false,
       true},
      {{{"showSplash", fnd::Value("1")}, {"showSelf", fnd::Value("2")}}, true, false, false},
      {{{"showSplash", fnd::Value("yes")}, {"showSelf", fnd::Value("0")}}, false, false, false},
  };
  int n = 0;
  for (const Row& r : rows) {
    parameters(r.params);
    // The flags go in and come out through the same arguments, and a choice that is neither "1"
    // nor "0" leaves them as they were. Fresh values for each row keep row 7 from inheriting the
    // own splash that row 6 chose.
    bool splash = false, network = false, self = false;
    QVSplashViewController::decideSplash(splash, network, self);
    EXPECT_EQ(splash, r.splash) << "row " << n;
    EXPECT_EQ(network, r.network) << "row " << n;
    EXPECT_EQ(self, r.self) << "row " << n;
    ++n;
  }
  // Kept flags: no "1" or "0" repeats the previous choice.
  parameters({{"showSplash", fnd::Value("1")}});
  // The network flag starts as true because row 1 gave false for the same parameters; a true
  // result here can therefore come just from the value passed in.
  bool splash = true, network = true, self = false;
  QVSplashViewController::decideSplash(splash, network, self);
  EXPECT_TRUE(network);
}

TEST_F(SplashViewControllerTest, TheLaunchImageIsChosenByTheScreenHeight) {
  EXPECT_EQ(QVSplashViewController::launchImageNameForScreenHeight(480), "Default");
  EXPECT_EQ(QVSplashViewController::launchImageNameForScreenHeight(568), "Default_568h");
  EXPECT_EQ(QVSplashViewController::launchImageNameForScreenHeight(667), "Default_6");
  EXPECT_EQ(QVSplashViewController::launchImageNameForScreenHeight(736), "Default_6p");
  // A height outside the four known ones gives no name at all instead of a nearest match, so a
  // caller has to handle the empty result.
  EXPECT_FALSE(QVSplashViewController::launchImageNameForScreenHeight(1024));
  for (const char* name : {"Default", "Default_568h", "Default_6", "Default_6p"})
    EXPECT_TRUE(ui::Image::imageNamed(name)) << name;
}

TEST_F(SplashViewControllerTest, WithoutASplashTheMainTabsFollowAQuarterSecondAfterAppearingOnce) {
  auto splash = std::make_shared<QVSplashViewController>();
  host.open(splash);
  // The checks at 0.2 s and, after the next step, at 0.3 s enclose the hand-over due at 0.25 s: no
  // tabs before it, one tab screen after it.
  runFor(0.2);
  EXPECT_EQ(tabsOnStack(), 0u);
  // The launch picture covers the screen: the red of the launch image at its middle.
  EXPECT_TRUE(host.render().isNear({20, 20}, 0xDA372A, 8));
  runFor(0.1);
  EXPECT_EQ(tabsOnStack(), 1u);
  EXPECT_TRUE(splash->handedOver());
  runFor(1);  // the push's animation ends and the tabs appear
  ASSERT_EQ(host.navigationController()->viewControllers().size(), 1u) << "the main tabs stand alone";
  auto tabs = std::dynamic_pointer_cast<QVMainTabViewController>(host.navigationController()->viewControllers()[0]);
  ASSERT_TRUE(tabs);
  EXPECT_EQ(AppDelegate::sharedAppDelegate()->mainTabViewController(), tabs);
  // A second hand-over changes nothing.
  splash->dismissAndShowMainTabViewControllerAnimate(false);
  // A full second gives a wrongly repeated push time to reach the stack before the comparison
  // below.
  runFor(1);
  EXPECT_EQ(host.navigationController()->viewControllers()[0], tabs);
  EXPECT_EQ(api.requestsTo("/api/v2/timeline/post"), 0u) << "signed out: no preload";
  EXPECT_EQ(api.requestsTo("/api/v2/ad/start"), 1u);
}

TEST_F(SplashViewControllerTest, TheOwnSplashImageGrowsOverItsDisplayTimeThenTheTabsComeUnanimated) {
  parameters({{"showSplash", fnd::Value("1")}, {"showSelf", fnd::Value("0")}});
  api.route("GET", "/api/v2/ad/start",
            "{\"meta\":{\"status\":200,\"msg\":\"\"},\"response\":{\"image\":\"http://" + api.host() +
                "/img/splash.jpg\",\"showSeconds\":3}}");
  auto splash = std::make_shared<QVSplashViewController>();
  host.open(splash);
  // At 0.3 s a launch without a splash would already have handed over, so zero tabs here shows
  // that the own image holds the hand-over back.
  runFor(0.3);
  ASSERT_TRUE(splash->showSelfSplashAd());
  ASSERT_TRUE(splash->splashAdItem());
  EXPECT_EQ(tabsOnStack(), 0u);
  // The transform reads its end value of 1.06 from the start of the animation, which is why it can
  // be checked at 0.3 s, long before the 3 s are over.
  const auto t = splash->splashAdImageView()->transform();
  EXPECT_DOUBLE_EQ(t.a, 1.06);
  EXPECT_DOUBLE_EQ(t.d, 1.06);
  // The image's 3 s begin after the first 0.25 s, so the hand-over is due at about 3.25 s. This
  // check falls at 0.3 + 2.8 = 3.1 s and the next at 3.4 s.
  runFor(2.8);
  EXPECT_EQ(tabsOnStack(), 0u) << "the image stays its 3 s";
  runFor(0.3);
  EXPECT_EQ(tabsOnStack(), 1u);
  runFor(1);
  EXPECT_EQ(tabsOnStack(), 1u);
}

TEST_F(SplashViewControllerTest, AnOwnSplashWithoutDisplayTimeOrImageHandsOverAtOnce) {
  for (const char* reply : {"{\"image\":\"http://127.0.0.1:1/x.jpg\",\"showSeconds\":0}", "{\"showSeconds\":4}"}) {
    parameters({{"showSplash", fnd::Value("1")}, {"showSelf", fnd::Value("0")}});
    api.route("GET", "/api/v2/ad/start",
              std::string("{\"meta\":{\"status\":200,\"msg\":\"\"},\"response\":") + reply + "}");
    auto splash = std::make_shared<QVSplashViewController>();
    host.open(splash);
    runFor(0.3);
    EXPECT_EQ(tabsOnStack(), 1u) << reply;
    // Lets the push finish before the next round opens a new splash on the same host.
    runFor(1);
  }
}

TEST_F(SplashViewControllerTest, SignedInTheTimelineIsPreloadedOnce) {
  auto account = WSQVAccountItem::getInstance();
  // The account is filled in before the splash opens, so the signed-in state is there when the
  // screen appears. The exact count of 1 below covers both the preload and its not being repeated
  // at the hand-over.
  account->setAccessToken("tok-splash");
  account->setUid("42");
  auto splash = std::make_shared<QVSplashViewController>();
  host.open(splash);
  runFor(1);
  EXPECT_EQ(api.requestsTo("/api/v2/timeline/post"), 1u);
  EXPECT_EQ(api.requestsTo("/api/v2/profile"), 1u) << "the own person";
}

}  // namespace
