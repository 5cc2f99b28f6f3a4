// A new person registers by phone number in the running client against the
// local service (tools/devserver) run as a program: signed out, the main tabs'
// publish item shows the login; "注册" opens the phone number entry; the code
// the service sends (it writes codes to its log) and a password are typed on
// the verification screen; the microblog offer comes with the skip the
// service's constants allow, and is skipped; the registration profile (drawn,
// checked by pixels) takes a name and "完成" registers and signs the new person
// in; the login closes over the home tab. The service holds the person under
// that number with the name typed and the password's digest. And the offer
// taken: the service's microblog page approves its newcomer's microblog
// account, the registration profile comes with that account's name, and the
// person is registered with the number and the microblog account bound.
#include <gtest/gtest.h>

#include "Class/App/QVDataHelper.h"
#include "Class/App/QVMainTabViewController.h"
#include "Class/Controllers/Account/QVWeiboURLViewController.h"
#include "Class/Controllers/Account/QVBindPhoneNumberViewController.h"
#include "Class/Controllers/Account/QVCheckLoginManager.h"
#include "Class/Controllers/Account/QVLoginHomeViewController.h"
#include "Class/Controllers/Account/QVLoginManager.h"
#include "Class/Controllers/Account/QVMobileBindSinaWeiboViewController.h"
#include "Class/Controllers/Account/QVRegisterUserInfoViewController.h"
#include "Class/Controllers/Account/QVVerifyPhoneNumberViewController.h"
#include "Class/Controllers/RUXI-Common/QVAvatarView.h"
#include "Class/Controllers/RUXI-Common/QVFlatButton.h"
#include "Class/Controllers/RUXI-Common/QVGreyStyleTextField.h"
#include "Class/Controllers/RUXI-Common/QVRXNavigationController.h"
#include "Class/RUXI-Common/Images/QVTImageView.h"
#include "Class/RUXI-Common/Items/QVConstantItem.h"
#include "Class/RUXI-network/WebServicesCore/WSQVAccountItem.h"
#include "Class/RUXI-network/WebServicesCore/WSQVUserSettings.h"
#include "Platform/Foundation/Clock.h"
#include "Platform/UI/BarButtonItem.h"
#include "Platform/UI/NavigationBar.h"
#include "Platform/UI/NavigationController.h"
#include "Platform/UI/NavigationItem.h"
#include "Platform/UI/TestDriver.h"
#include "Platform/UI/TextField.h"
#include "Platform/Web/WebView.h"
#include "QVCore/VyCore/Core/Categories/NSString+RuXiOriginTools.h"
#include "tests/Class/Account/AccountTestSupport.h"
#include "tests/DevServer/DevServerFixture.h"
#include "tests/support/client/ScreenHost.h"

namespace {

class DevServerRegistration : public devservertest::ServiceSuite<6, 12, 46> {
 protected:
  static std::string one(const std::string& sql) {
    auto rows = service().query(sql);
    return rows.empty() ? std::string() : rows[0];
  }
  std::shared_ptr<ui::NavigationController> loginNavigation() {
    return QVCheckLoginManager::getInstance()->currentNavController();
  }
  template <class Screen>
  std::shared_ptr<Screen> waitForTop() {
    std::shared_ptr<Screen> top;
    host.waitFor(
        [&] {
          auto nav = loginNavigation();
          top = nav ? std::dynamic_pointer_cast<Screen>(nav->topViewController()) : nullptr;
          return top && top->view()->window();
        },
        60);
    host.settle();
    return top;
  }
  // The code the service wrote to its log for the number (the last one).
  static std::string sentCode(const std::string& mobile) {
    const std::string log = service().log();
    const std::string marker = "verification code for " + mobile + ": ";
    size_t at = log.rfind(marker);
    return at == std::string::npos ? std::string() : log.substr(at + marker.size(), 6);
  }
  // The server constants as the running client reads them at launch.
  void readServiceConstants() {
    QVDataHelper::getInstance()->checkConstants();
    ASSERT_TRUE(host.waitFor([] { return QVDataHelper::getInstance()->constantsRequestModel() == nullptr; }, 60))
        << service().log();
  }
  // Signed out, from the publish item to the microblog offer after the number,
  // the code the service sent and a password.
  std::shared_ptr<QVMobileBindSinaWeiboViewController> registerUpToTheOffer(const std::string& mobile,
                                                                            const std::string& password) {
    host.driver().tap({375.0 / 2, 667 - 25});
    auto home = waitForTop<QVLoginHomeViewController>();
    if (!home) return nullptr;
    host.driver().tapView(*home->registerButton());
    auto entry = waitForTop<QVBindPhoneNumberViewController>();
    if (!entry) return nullptr;
    entry->phoneNumberInputField()->textField()->becomeFirstResponder();
    if (!host.driver().typeText(mobile)) return nullptr;
    // Typing eleven digits takes a person a few seconds.
    host.waitFor([] { return false; }, 3);
    host.driver().tapView(*entry->nextButton());
    auto verify = waitForTop<QVVerifyPhoneNumberViewController>();
    if (!verify) return nullptr;
    const std::string code = sentCode(mobile);
    EXPECT_EQ(code.size(), 6u) << service().log();
    host.driver().tapView(*verify->codeTextField());
    if (!host.driver().typeText(code)) return nullptr;
    host.driver().tapView(*verify->passwordTextField());
    if (!host.driver().typeText(password)) return nullptr;
    host.waitFor([] { return false; }, 3);
    host.driver().tapView(*verify->nextButton());
    auto offer = waitForTop<QVMobileBindSinaWeiboViewController>();
    // Pushed: a person taps once it has slid in.
    host.waitFor([] { return false; }, 1);
    return offer;
  }
  testsupport::ScreenHost host;
};

TEST_F(DevServerRegistration, ANewNumberRegistersSignsInAndReturnsToTheHomeTab) {
  const std::string mobile = "13912345678";
  WSQVUserSettings::getInstance()->setFirstLaunchDate(fnd::now());
  int composers = 0;
  QVMainTabViewController::services().startPublishSession = [&](QVMainTabViewController&, bool) { ++composers; };
  auto tabs = QVMainTabViewController::make();
  host.open(tabs);
  host.settle();

  readServiceConstants();

  // The number, the code, a password; then the microblog offer, skipped.
  auto offer = registerUpToTheOffer(mobile, "newpass9");
  ASSERT_TRUE(offer) << "the microblog offer follows the verification";
  ASSERT_TRUE(offer->skipButton()) << "the service's constants allow the skip";
  EXPECT_EQ(offer->skipButton()->titleForState(ui::ControlState::Normal), "跳过，暂不绑定 >");
  host.driver().tapView(*offer->skipButton());

  auto profile = waitForTop<QVRegisterUserInfoViewController>();
  ASSERT_TRUE(profile);
  EXPECT_EQ(profile->title(), "注册新用户");
  EXPECT_EQ(profile->userSource(), QVLoginManager::kSourceMobile);
  EXPECT_FALSE(QVLoginManager::getInstance()->isLoggedIn());
  host.driver().tapView(*profile->nameTextField());
  ASSERT_TRUE(host.driver().typeText("新来的朋友"));
  host.waitFor([] { return false; }, 3);
  auto picture = host.render();
  picture.write("register-profile");
  // What a person sees: the default avatar's grey-blue head in its circle, the
  // typed name in dark text, the white panel under the bar.
  auto toWindow = [](const ui::View& v) { return v.convertRectToView(v.bounds(), nullptr); };
  EXPECT_GT(picture.countWhere(toWindow(*profile->nameTextField()),
                               [](uint32_t p) {
                                 using namespace testsupport::pixels;
                                 return red(p) < 110 && green(p) < 110 && blue(p) < 110;
                               }),
            80u)
      << "the name as typed";
  EXPECT_GT(picture.countWhere(toWindow(*profile->avatarView()),
                               [](uint32_t p) {
                                 using namespace testsupport::pixels;
                                 return red(p) < 235 || green(p) < 235 || blue(p) < 235;
                               }),
            300u)
      << "the default avatar";
  EXPECT_TRUE(picture.isNear({300, 400}, 0xFFFFFF, 12)) << "the white panel";

  // "完成": the avatar goes up, the registration is made, the new person signed in.
  auto done = profile->doneButtonItem();
  ASSERT_TRUE(done);
  // "完成" at the right end of the bar.
  host.driver().tap({375 - 28, 20 + 22});
  ASSERT_TRUE(host.waitFor(
      [&] {
        return QVLoginManager::getInstance()->isLoggedIn() && !tabs->navigationController()->presentedViewController();
      },
      120))
      << service().log();
  // The login slides away.
  ASSERT_TRUE(host.waitFor([&] { return profile->view()->window() == nullptr; }, 30));
  host.settle();
  const std::string id = one("SELECT id FROM users WHERE mobile='" + mobile + "'");
  ASSERT_FALSE(id.empty());
  EXPECT_EQ(WSQVAccountItem::getInstance()->uid(), id);
  EXPECT_EQ(one("SELECT name FROM users WHERE id=" + id), "新来的朋友");
  EXPECT_EQ(one("SELECT password FROM users WHERE id=" + id).empty(), false);
  EXPECT_EQ(service().log().find("newpass9"), std::string::npos) << "the password never leaves in the clear";
  // The login is gone; the main tabs show their home tab.
  EXPECT_EQ(tabs->currentTabIndex(), 0);
  auto after = host.render();
  after.write("register-signed-in");
  EXPECT_FALSE(after.isNear({300, 400}, 0xFFFFFF, 2) && after.isNear({80, 150}, 0xFFFFFF, 2) &&
               after.isNear({200, 600}, 0xFFFFFF, 2))
      << "the tabs show again, not the white profile form";
  auto reddish = [](uint32_t p) { return testsupport::pixels::red(p) > 180 && testsupport::pixels::green(p) < 90; };
  EXPECT_GT(after.countWhere({0, 667 - 50, 375, 50}, reddish), 500u) << "the tab bar's red publish item";
  EXPECT_GT(after.countWhere({0, 20, 125, 44}, reddish), 60u) << "the home's first page, \"精选\", chosen in red";
  EXPECT_GT(after.countWhere({0, 250, 375, 200}, [](uint32_t p) { return testsupport::pixels::red(p) < 200; }), 2000u)
      << "the featured page's tiles";
}

// The offer taken: the service's microblog page, its newcomer's account
// approved by a tap, the registration profile with that account's name.
TEST_F(DevServerRegistration, TheOfferBindsTheServicesNewcomerMicroblogAccountAndRegisters) {
  const std::string mobile = "13912345679";
  WSQVUserSettings::getInstance()->setFirstLaunchDate(fnd::now());
  accounttest::startSignInKitsAt("http://127.0.0.1:" + std::to_string(service().httpPort()));
  QVMainTabViewController::services().startPublishSession = [](QVMainTabViewController&, bool) {};
  auto tabs = QVMainTabViewController::make();
  host.open(tabs);
  host.settle();
  readServiceConstants();
  auto offer = registerUpToTheOffer(mobile, "newpass8");
  ASSERT_TRUE(offer);
  host.driver().tapView(*offer->bindButton());

  // The service's microblog page over the offer.
  std::shared_ptr<QVWeiboURLViewController> page;
  ASSERT_TRUE(host.waitFor(
      [&] {
        auto nav = std::dynamic_pointer_cast<ui::NavigationController>(offer->presentedViewController());
        page = nav && !nav->viewControllers().empty()
                   ? std::dynamic_pointer_cast<QVWeiboURLViewController>(nav->viewControllers().front())
                   : nullptr;
        return page && page->webView() && !page->webView()->isLoading() &&
               page->webView()->pageSource().find("微博新朋友") != std::string::npos;
      },
      60))
      << service().log();
  host.waitFor([] { return false; }, 1);
  auto picture = host.render();
  picture.write("weibo-page-newcomer");
  // A person's tap on the blue button of the newcomer's account.
  auto isNewcomerBlue = [](uint32_t p) {
    using namespace testsupport::pixels;
    return blue(p) > 190 && red(p) < 60 && green(p) > 90 && green(p) < 130;
  };
  ui::Rect button{0, 0, 0, 0};
  for (double y = 64; y < 667 && button.height() == 0; y += 2)
    if (picture.countWhere({20, y, 335, 2}, isNewcomerBlue) > 500) button = {20, y, 335, 44};
  ASSERT_GT(button.height(), 0) << "the newcomer's account is offered";
  host.driver().tap({187, button.minY() + 20});

  // The registration profile with the microblog account's name.
  auto profile = waitForTop<QVRegisterUserInfoViewController>();
  ASSERT_TRUE(profile) << service().log();
  // The microblog page slides away over it.
  ASSERT_TRUE(host.waitFor([&] { return page->view()->window() == nullptr; }, 30));
  host.waitFor([] { return false; }, 1);
  EXPECT_EQ(profile->userSource(), QVLoginManager::kSourceSina);
  EXPECT_EQ(profile->nameTextField()->text(), "微博新朋友");
  EXPECT_FALSE(QVLoginManager::getInstance()->isLoggedIn());
  host.render().write("register-profile-weibo");
  host.driver().tap({375 - 28, 20 + 22});
  ASSERT_TRUE(host.waitFor(
      [&] {
        return QVLoginManager::getInstance()->isLoggedIn() && !tabs->navigationController()->presentedViewController();
      },
      120))
      << service().log();
  const std::string id = one("SELECT id FROM users WHERE mobile='" + mobile + "'");
  ASSERT_FALSE(id.empty()) << "the number is the new person's";
  EXPECT_EQ(WSQVAccountItem::getInstance()->uid(), id);
  EXPECT_EQ(one("SELECT name FROM users WHERE id=" + id), "微博新朋友");
  // The microblog account is bound by a request of its own once the phone
  // sign-in is done, so the row may come after the sign-in.
  const std::string bound = "SELECT open_id FROM socials WHERE grant_type='weibo' AND user_id=" + id;
  EXPECT_TRUE(host.waitFor([&] { return !one(bound).empty(); }, 120)) << service().log();
  EXPECT_EQ(one(bound), "demo-weibo-newcomer-uid");
  EXPECT_FALSE(one("SELECT password FROM users WHERE id=" + id).empty()) << "the phone sign-in works too";
}

}  // namespace
