// The fixture of the journeys through the client: the application launched as
// the program launches it, on the delegate's window, against the local service
// run as a program for the suite (tools/devserver); taps and typing by the test
// driver, pictures of each step written for a person to look at.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include "Class/App/AppDelegate.h"
#include "Class/Controllers/RUXI-Common/QVIntroManager.h"
#include "Class/Controllers/RUXI-Common/QVIntroductionView.h"
#include "Class/Controllers/RUXI-Common/QVPartHitIntroductionView.h"
#include "Class/Controllers/Account/QVWeiboURLViewController.h"
#include "Class/App/QVMainSettingsViewController.h"
#include "Class/App/QVMainTabViewController.h"
#include "Class/Controllers/Account/QVCheckLoginManager.h"
#include "Class/Controllers/Account/QVLoginHomeViewController.h"
#include "Class/Controllers/Account/QVLoginManager.h"
#include "Class/Controllers/Account/QVNeedLoginIntroductionView.h"
#include "Class/Controllers/Account/QVSocialSettings.h"
#include "Class/Controllers/Discovery/QVDiscoverySearchHolderCellItem.h"
#include "Class/Controllers/Channels/QVChannelAddRootViewController.h"
#include "Class/Controllers/Publish/JXPublishCameraViewController.h"
#include "Class/Controllers/Publish/JXPublishManager.h"
#include "Class/Controllers/Publish/JXPublishRecordViewController.h"
#include "Class/Controllers/Publish/JXPublishShareViewController.h"
#include "Class/Controllers/Publish/QVPostSession.h"
#include "Class/Controllers/Publish/QVPublishShareView.h"
#include "Class/Controllers/Publish/QVPublishTitleTextView.h"
#include "Class/Controllers/Publish/QVTPublishTextView.h"
#include "Class/Controllers/RUXI-Common/JXNavigationController.h"
#include "Class/Controllers/RUXI-Common/TQTokenField.h"
#include "Class/Controllers/RUXI-Common/TQTokenFieldView.h"
#include "Class/RUXI-Common/Images/GQImageCropViewController.h"
#include "Class/RUXI-Common/Images/GQImagePicker.h"
#include "Class/RUXI-Common/Media/Audio/QVAudioFilterItem.h"
#include "Platform/Kits/WeChatKit.h"
#include "Platform/Web/WebView.h"
#include "Platform/Media/VirtualMicrophone.h"
#include "Platform/Services/PhotoLibrary.h"
#include "Class/Controllers/Gifts/QVGiftIndexRootViewController.h"
#include "Class/Controllers/Gifts/QVGiftItemLargeView.h"
#include "Class/Controllers/Gifts/QVPresentGiftListCell.h"
#include "Class/Controllers/Gifts/QVPresentGiftListViewController.h"
#include "Class/Controllers/Gifts/QVPresentGiftView.h"
#include "Class/Controllers/Offline/QVOfflineFeedItem.h"
#include "Class/Controllers/Offline/QVOfflineFeedsViewController.h"
#include "Class/Controllers/Offline/QVOfflineRootViewController.h"
#include "Class/Controllers/Share/QVAtPersonsRootViewController.h"
#include "Class/Controllers/Share/QVPersonTickItem.h"
#include "Class/Controllers/Share/QVPersonsTickListViewController.h"
#include "Class/Controllers/Share/RXShareActivityView.h"
#include "Class/RUXI-Common/ResourceLoader/QVOfflineFileManager.h"
#include "Platform/Net/Reachability.h"
#include "Platform/UI/AlertView.h"
#include "tests/support/client/AlertTaps.h"
#include "Platform/UI/Label.h"
#include "Class/Controllers/Feeds/QVPostFeedCell.h"
#include "Class/Controllers/Feeds/QVPostFeedCellItem.h"
#include "Class/Controllers/Channels/QVTimelineChannelViewController.h"
#include "Class/Controllers/Feeds/QVTimelinePostViewController.h"
#include "Class/Controllers/Feeds/QVTimelineScrollViewController.h"
#include "Class/Controllers/Messages/JXPMComposeToolBar.h"
#include "Class/Controllers/Messages/QVPMSessionDetailViewController.h"
#include "Class/Controllers/Messages/QVPrivateMessageItem.h"
#include "Class/Controllers/PostDetail/QVDetailToolBar.h"
#include "Class/Controllers/PostDetail/QVFeedDetailViewController.h"
#include "Class/Controllers/Profile/QVMyProfileFounctionCollectionCellItem.h"
#include "Class/Controllers/Profile/QVMyProfileViewController.h"
#include "Class/Controllers/Profile/QVProfileCell.h"
#include "Class/Controllers/Profile/QVProfileFeedsViewController.h"
#include "Class/Controllers/Profile/QVProfileRelationView.h"
#include "Class/Controllers/Profile/QVProfileRootViewController.h"
#include "Class/Controllers/Publish/JXPublishIndexViewController.h"
#include "Class/Controllers/RUXI-Common/QVAudioPlayButton.h"
#include "Class/Controllers/RUXI-Common/QVFlatButton.h"
#include "Class/Controllers/RUXI-Common/QVRXNavigationController.h"
#include "Class/Controllers/RUXI-Common/TZAlertCenter.h"
#include "Class/Controllers/RUXI-Common/QVTabBar.h"
#include "Class/Controllers/RUXI-Common/QVTabBarButton.h"
#include "Class/Controllers/Discovery/QVSearchPersonsResultViewController.h"
#include "Class/Controllers/Discovery/QVSearchResultRootViewController.h"
#include "Class/Controllers/Discovery/QVSearchRootViewController.h"
#include "Class/RUXI-Common/Images/QVTImageView.h"
#include "Class/Controllers/RUXI-Common/QVTextView.h"
#include "Class/RUXI-Common/Items/QVAudioItem.h"
#include "Class/RUXI-Common/Items/QVPersonItem.h"
#include "Class/RUXI-Common/Items/QVPostItem.h"
#include "Class/RUXI-Common/Lists/FWTableView.h"
#include "Class/RUXI-Common/Lists/QVDefaultCellItem.h"
#include "Class/RUXI-Common/Lists/QVSingleButtonCellItem.h"
#include "Class/RUXI-Common/Media/Player/QVTFeedPlayer.h"
#include "Class/RUXI-network/WebServicesCore/WSDownloadCache.h"
#include "Class/RUXI-network/WebServicesCore/WSQVAccountItem.h"
#include "Class/RUXI-network/WebServicesCore/WSQVUserSettings.h"
#include "Class/RUXI-network/WebServicesCore/WSServiceSettings.h"
#include "Class/RUXI-network/WebServicesCore/WSURLStringHost.h"
#include "Platform/Foundation/AppHome.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Foundation/UserDefaults.h"
#include "Platform/Media/AudioHardware.h"
#include "Platform/Media/RecordingSink.h"
#include "Platform/UI/AlertView.h"
#include "Platform/UI/Application.h"
#include "Platform/UI/BarButtonItem.h"
#include "Platform/UI/FrameBuffer.h"
#include "Platform/UI/NavigationBar.h"
#include "Platform/UI/NavigationController.h"
#include "Platform/UI/NavigationItem.h"
#include "Platform/UI/TestDriver.h"
#include "Platform/UI/TextField.h"
#include "Platform/UI/Window.h"
#include "QVCore/VyCore/Core/Database/CachedPost.h"
#include "tests/DevServer/DevServerFixture.h"
#include "tests/support/ApiRoutes.h"
#include "tests/support/ScriptedServer.h"
#include "tests/DevServer/DevServerProcess.h"
#include "tests/support/client/ScreenTest.h"

namespace journeytest {

using testsupport::ScreenPicture;
namespace px = testsupport::pixels;

class Journey : public testsupport::ScreenTest {
 protected:
  // A walk run as a child process of the suite's program (one test of it, to
  // be killed): the parent names its home folder and its service.
  static const char* childHome() { return std::getenv("RUXI_JOURNEY_CHILD_HOME"); }
  static void SetUpTestSuite() {
    if (!childHome()) service_ = new devservertest::DevServerProcess(8, 24, 75);
  }
  static void TearDownTestSuite() {
    delete service_;
    service_ = nullptr;
  }
  void SetUp() override {
    if (childHome()) {
      fnd::AppHome::setRoot(childHome());
      fnd::UserDefaults::resetStandardForTesting();
      setWSURLStringHost(std::string("127.0.0.1:") + std::getenv("RUXI_JOURNEY_SERVICE_PORT"));
    } else {
      ASSERT_TRUE(service_ && service_->ok()) << (service_ ? service_->log() : "");
      setWSURLStringHost("127.0.0.1:" + std::to_string(service_->httpPort()));
    }
    // The static-file host (the record screen's background loops) is the service's too, as scripts/run sets it.
    setWSStaticHost(kWS_URLString_Host());
    setWSStaticScheme("http");
    WSDownloadCache::getInstance()->reset();
    ui::AlertView::resetForTesting();
    media::AudioHardware::shared().setOutputDevice(sink);
  }
  void TearDown() override {
    media::AudioHardware::shared().setOutputDevice(nullptr);
    fnd::RunLoop::main().drain();
  }

  // ---- The service ----
  static std::string one(const std::string& sql) {
    auto rows = service_->query(sql);
    return rows.empty() ? std::string() : rows.front();
  }
  static long count(const std::string& sql) {
    const std::string n = one(sql);
    return n.empty() ? -1 : std::stol(n);
  }

  // ---- The program's window ----
  void launch() {
    delegate = AppDelegate::sharedAppDelegate();
    delegate->setStartScreenMaker(nullptr);
    ui::Application::shared().setDelegate(delegate);
    ui::Application::shared().finishLaunching();
    fnd::RunLoop::main().drain();
    ASSERT_TRUE(delegate->window());
    driver = std::make_unique<ui::TestDriver>(delegate->window());
  }
  // The rating prompt a fresh installation shows over the main tabs (the
  // launch's upgrade from no version clears any stored reference date),
  // answered as a person answers it: a tap on its drawn cancel button.
  void answerRatingPrompt() {
    const std::string title = "为了Ruxi变得更好，去赏个评价吧，您的支持是Ruxi成长的动力";
    ASSERT_TRUE(waitFor([&] { return testsupport::alertDrawn(*delegate->window()); }, 30))
        << "the rating prompt over the main tabs";
    ASSERT_TRUE(testsupport::alertSays(*delegate->window(), title, "",
                                       {"😟残忍拒绝，下次再说", "👍感觉不错，鼓励鼓励", "👎做的一般，提个意见"}));
    ASSERT_TRUE(testsupport::tapAlertButton(*delegate->window(), *driver, "😟残忍拒绝，下次再说"));
  }
  ScreenPicture render() const { return ScreenPicture(ui::FrameBuffer::renderFull(*delegate->window(), 2), 2); }
  // Writes the picture for a person to look at (screens/DayJourney.*-<n>-<name>.png).
  ScreenPicture shot(const std::string& name) {
    auto picture = render();
    picture.write(std::to_string(++shots) + "-" + name);
    return picture;
  }
  bool waitFor(const std::function<bool()>& pred, double timeout = 60) { return host.waitFor(pred, timeout); }
  void pause(double seconds) {
    host.waitFor([] { return false; }, seconds);
  }
  void tapCentre(const ui::View& view) { driver->tapView(view); }

  std::shared_ptr<QVRXNavigationController> root() const { return delegate->navigationController(); }
  std::shared_ptr<ui::ViewController> top() const { return root()->topViewController(); }
  template <class T>
  std::shared_ptr<T> waitForTop(double timeout = 30) {
    std::shared_ptr<T> screen;
    waitFor(
        [&] {
          screen = std::dynamic_pointer_cast<T>(top());
          return screen != nullptr;
        },
        timeout);
    if (screen) pause(0.5);  // the push's animation
    return screen;
  }
  std::shared_ptr<QVMainTabViewController> tabs() const {
    auto stack = root()->viewControllers();
    return stack.empty() ? nullptr : std::dynamic_pointer_cast<QVMainTabViewController>(stack.front());
  }
  // A tab's button of the tab bar (0 home, 1 publish, 2 own), wherever the
  // now-playing wave has moved it.
  void tapTab(long index) {
    auto button = tabs()->tabBar() ? tabs()->tabBar()->tabBarButtonForIndex(index) : nullptr;
    ASSERT_TRUE(button) << "tab " << index;
    tapCentre(*button);
  }
  std::shared_ptr<QVTimelineScrollViewController> home() const {
    return std::dynamic_pointer_cast<QVTimelineScrollViewController>(tabs()->viewControllerForIndex(0));
  }
  // The home tab's channels page, its search row tapped once the page has
  // loaded: the search screen (nil when the page or the search did not come).
  std::shared_ptr<QVSearchRootViewController> openSearchFromChannels() {
    home()->switchToTypeAnimated(1, false);
    auto channels = std::dynamic_pointer_cast<QVTimelineChannelViewController>(home()->viewControllerForIndex(1));
    if (!channels || !waitFor([&] {
          return channels->rows().cellItemsCount() > 1 &&
                 std::dynamic_pointer_cast<QVDiscoverySearchHolderCellItem>(channels->rows().topCellItem());
        }))
      return nullptr;
    host.settle();
    tapCentre(*channels->tableView()->cellForRowAtIndexPath({0, 0}));
    return waitForTop<QVSearchRootViewController>();
  }
  // The screen of class T presented over the root stack (at any depth, from
  // any screen of a presented stack), or nil.
  template <class T>
  std::shared_ptr<T> presented() const {
    return findPresented<T>(root()->presentedViewController());
  }
  template <class T>
  static std::shared_ptr<T> findPresented(const std::shared_ptr<ui::ViewController>& shown) {
    if (!shown) return nullptr;
    if (auto screen = std::dynamic_pointer_cast<T>(shown)) return screen;
    if (auto nav = std::dynamic_pointer_cast<ui::NavigationController>(shown))
      for (const auto& inside : nav->viewControllers())
        if (auto screen = findPresented<T>(inside)) return screen;
    return findPresented<T>(shown->presentedViewController());
  }
  // Signed out: the own tab's placeholder's button presents the login.
  void openLoginFromOwnTab(std::shared_ptr<QVLoginHomeViewController>& login) {
    tapTab(2);
    std::shared_ptr<QVMyProfileViewController> own;
    ASSERT_TRUE(waitFor([&] {
      own = std::dynamic_pointer_cast<QVMyProfileViewController>(tabs()->currentChildViewController());
      return own && own->needLoginIntrolView() && own->needLoginIntrolView()->window();
    }));
    tapCentre(*own->needLoginIntrolView()->loginButton());
    ASSERT_TRUE(waitFor([&] {
      login = presented<QVLoginHomeViewController>();
      return login && login->view()->window();
    }));
    pause(0.5);
  }
  // The own tab's settings button, then the red button at the settings' end.
  void signOutFromSettings() {
    tapTab(2);
    pause(1);
    auto item = root()->navigationBar()->topItem() ? root()->navigationBar()->topItem()->rightBarButtonItem() : nullptr;
    ASSERT_TRUE(item && item->customView()) << "the own tab's settings button";
    tapCentre(*item->customView());
    auto settings = waitForTop<QVMainSettingsViewController>();
    ASSERT_TRUE(settings);
    const long logout = static_cast<long>(settings->rows().cellItemsCount()) - 2;
    ASSERT_TRUE(std::dynamic_pointer_cast<QVSingleButtonCellItem>(settings->rows().cellItemForRow(logout)));
    auto table = settings->tableView();
    table->scrollToRowAtIndexPath({0, logout}, ui::TableViewScrollPosition::Middle, false);
    host.settle();
    ui::Rect button = table->convertRectToView(table->rectForRowAtIndexPath({0, logout}), nullptr);
    driver->tap({button.x() + 180, button.y() + 55});
    ASSERT_TRUE(waitFor([&] { return !QVLoginManager::getInstance()->isLoggedIn(); }, 30));
    ASSERT_TRUE(waitFor([&] { return top() == tabs(); }, 30));
    pause(1);
  }

  // Signs in from the own tab's placeholder with a demo number, as a person
  // does; back on the own tab.
  void signInFromOwnTab(const std::string& number) {
    tapTab(2);
    std::shared_ptr<QVMyProfileViewController> own;
    ASSERT_TRUE(waitFor([&] {
      own = std::dynamic_pointer_cast<QVMyProfileViewController>(tabs()->currentChildViewController());
      return own && own->needLoginIntrolView() && own->needLoginIntrolView()->window();
    }));
    std::shared_ptr<QVLoginHomeViewController> login;
    ASSERT_NO_FATAL_FAILURE(openLoginFromOwnTab(login));
    tapCentre(*login->userNameTextField());
    ASSERT_TRUE(driver->typeText(number));
    tapCentre(*login->passwordTextField());
    ASSERT_TRUE(driver->typeText("ruxi2026"));
    tapCentre(*login->loginButton());
    ASSERT_TRUE(waitFor([&] { return QVLoginManager::getInstance()->isLoggedIn() && !login->view()->window(); }, 120));
    ASSERT_TRUE(waitFor([&] { return !own->needLoginIntrolView() || !own->needLoginIntrolView()->window(); }));
    pause(1);
  }
  // A row's middle, scrolled into view, in window points.
  ui::Rect rowOnScreen(const std::shared_ptr<FWTableView>& table, long row, long section = 0) {
    table->scrollToRowAtIndexPath({section, row}, ui::TableViewScrollPosition::Middle, false);
    host.settle();
    return table->convertRectToView(table->rectForRowAtIndexPath({section, row}), nullptr);
  }

  // ---- Publishing ----
  // The publishing flow presented over the main tabs, while it shows.
  std::shared_ptr<JXNavigationController> publishFlow() const {
    auto index = JXPublishManager::getInstance()->publishIndexViewController();
    auto nav = index ? std::dynamic_pointer_cast<JXNavigationController>(index->navigationController()) : nullptr;
    return nav && nav->presentingViewController() ? nav : nullptr;
  }
  std::shared_ptr<ui::ViewController> publishFlowTop() const {
    return publishFlow() ? publishFlow()->topViewController() : nullptr;
  }
  // The publish tab tapped, then the publish home's record button: the record
  // screen once it has settled (nil when publishing or the screen did not open).
  std::shared_ptr<JXPublishRecordViewController> openRecordFromPublishTab() {
    tapTab(1);
    if (!waitFor([&] { return publishFlow() != nullptr; })) return nullptr;
    pause(1);
    tapCentre(*JXPublishManager::getInstance()->publishIndexViewController()->recordButton());
    std::shared_ptr<JXPublishRecordViewController> record;
    if (!waitFor([&] {
          return (record = std::dynamic_pointer_cast<JXPublishRecordViewController>(publishFlowTop())) != nullptr;
        }))
      return nullptr;
    pause(1);
    return record;
  }
  // A take of the virtual microphone's sound: the record button pressed, the
  // seconds passing, pressed again, and a moment for the take to be kept.
  void recordTake(JXPublishRecordViewController& record, double seconds) {
    tapCentre(*record.recordButton());
    fnd::RunLoop::main().runFor(seconds);
    tapCentre(*record.recordButton());
    fnd::RunLoop::main().runFor(0.5);
  }
  void tapPublishFlowBar(bool right) {
    const auto& bar = publishFlow()->navigationBar();
    bar->layoutIfNeeded();
    const auto& views = right ? bar->rightItemViews() : bar->leftItemViews();
    ASSERT_FALSE(views.empty());
    tapCentre(*views.front());
    host.settle();
  }
  // On the cover step: the library's one photo, through the cropper, becomes the job's.
  void pickCoverFromLibrary(JXPublishCameraViewController& cover, const QVPostSession& job) {
    tapCentre(*cover.captureButton());
    host.settle();
    driver->chooseActionSheetButton(1);
    ASSERT_TRUE(waitFor([&] { return cover.imagePicker() != nullptr; }));
    pause(1);
    auto assets = svc::PhotoLibrary().assets();
    ASSERT_EQ(assets.size(), 1u);
    cover.imagePicker()->imagePickerController()->pickAsset(assets.front());
    std::shared_ptr<GQImageCropViewController> crop;
    ASSERT_TRUE(waitFor([&] {
      auto shown = cover.imagePicker() ? cover.imagePicker()->imagePickerController()->topViewController() : nullptr;
      crop = std::dynamic_pointer_cast<GQImageCropViewController>(shown);
      return crop && crop->useButton() && crop->useButton()->isEnabled();
    }));
    pause(1);
    tapCentre(*crop->useButton());
    ASSERT_TRUE(waitFor([&] { return job.imageFilePath().has_value() && cover.imagePicker() == nullptr; }));
    pause(1);
  }

  // The post's menu sheet over the root stack, while it shows.
  std::shared_ptr<RXShareActivityView> menuSheet() const {
    for (const auto& v : root()->view()->subviews())
      if (auto sheet = std::dynamic_pointer_cast<RXShareActivityView>(v)) return sheet;
    return nullptr;
  }
  void back() {
    auto before = top();
    root()->popViewController(true);
    waitFor([&] { return top() != before; });
    pause(0.5);
  }

  static inline devservertest::DevServerProcess* service_ = nullptr;
  std::shared_ptr<media::RecordingSink> sink = std::make_shared<media::RecordingSink>(44100, 2);
  std::shared_ptr<AppDelegate> delegate;
  std::unique_ptr<ui::TestDriver> driver;
  int shots = 0;
  testsupport::ApiRoutes outsideRoutes;
  testsupport::ScriptedServer outside{testsupport::answeringFrom(outsideRoutes)};
};

}  // namespace journeytest
