// The main tabs in the running client against the local service while the
// account changes under them. A newcomer registers from the followed page's
// placeholder (立即登录, 注册账号, the number, the code the service sent, a
// password, the microblog offer skipped, a name, 完成, two interest
// categories, 下一步, the people who invited the number, 完成) and lands on new
// main tabs: the followed page draws the followed people's posts, and the
// first tap on the own tab draws the signed-in page, not the placeholder.
// Signed in on 动态, the cache cleared in the settings, 退出登录 and a sign-in
// again (through the + item, the page's 立即登录 or the own tab's): 动态 draws
// the posts.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "Class/App/AppDelegate.h"
#include "Class/App/QVDataHelper.h"
#include "Class/App/QVMainSettingsViewController.h"
#include "Class/App/QVMainTabViewController.h"
#include "Class/Controllers/Account/QVBindPhoneNumberViewController.h"
#include "Class/Controllers/Account/QVCheckLoginManager.h"
#include "Class/Controllers/Account/QVLoginHomeViewController.h"
#include "Class/Controllers/Account/QVLoginManager.h"
#include "Class/Controllers/Account/QVMobileBindSinaWeiboViewController.h"
#include "Class/Controllers/Account/QVNeedLoginIntroductionView.h"
#include "Class/Controllers/Account/QVRegisterUserInfoViewController.h"
#include "Class/Controllers/Account/QVVerifyPhoneNumberViewController.h"
#include "Class/Controllers/Discovery/QVRecommendCategoryCell.h"
#include "Class/Controllers/Discovery/QVRecommendCategoryCellItem.h"
#include "Class/Controllers/Discovery/QVRecommendCategoryListViewController.h"
#include "Class/Controllers/Discovery/QVRecommendPersonViewController.h"
#include "Class/Controllers/Discovery/QVRecommendPersonsGroupItem.h"
#include "Class/Controllers/Discovery/QVRrecommendCategoryView.h"
#include "Class/Controllers/Feeds/QVDiscoveryHalfCell.h"
#include "Class/Controllers/Feeds/QVDiscoveryHalfCellItem.h"
#include "Class/Controllers/Feeds/QVHalfDiscoveryView.h"
#include "Class/Controllers/Feeds/QVPostFeedCellItem.h"
#include "Class/Controllers/Feeds/QVTimelineFeatureViewController.h"
#include "Class/Controllers/PostDetail/QVFeedDetailViewController.h"
#include "Class/Controllers/Feeds/QVTimelinePostViewController.h"
#include "Class/Controllers/Feeds/QVTimelineScrollViewController.h"
#include "Class/Controllers/Profile/QVMyProfileViewController.h"
#include "Class/Controllers/RUXI-Common/QVFlatButton.h"
#include "Class/Controllers/RUXI-Common/QVGreyStyleTextField.h"
#include "Class/Controllers/RUXI-Common/QVTabBar.h"
#include "Class/Controllers/RUXI-Common/QVTabBarButton.h"
#include "Class/Controllers/RUXI-Common/QVViewPager.h"
#include "Class/Controllers/RUXI-Common/TabView.h"
#include "Class/RUXI-Common/Images/QVTImageView.h"
#include "Class/RUXI-Common/Items/QVDiscoveryItem.h"
#include "Class/RUXI-Common/Items/QVPostItem.h"
#include "Class/RUXI-Common/Lists/FWTableEmptyCellItem.h"
#include "Class/RUXI-Common/Lists/FWTableView.h"
#include "Class/RUXI-Common/Lists/QVSingleButtonCellItem.h"
#include "Class/RUXI-Common/Media/Player/QVTFeedPlayer.h"
#include "Class/RUXI-network/WebServicesCore/WSQVAccountItem.h"
#include "Class/RUXI-network/WebServicesCore/WSQVUserSettings.h"
#include "Platform/Foundation/Clock.h"
#include "Platform/UI/BarButtonItem.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/NavigationBar.h"
#include "Platform/UI/NavigationController.h"
#include "Platform/UI/NavigationItem.h"
#include "Platform/UI/TestDriver.h"
#include "Platform/UI/TextField.h"
#include "Platform/UI/Window.h"
#include "QVCore/VyCore/Core/Categories/UIView+Tools.h"
#include "tests/Class/Controllers/Feeds/FeedsServiceTest.h"
#include "tests/support/client/MainTabsInWindow.h"
#include "tests/support/client/DemoSignIn.h"

namespace {

// The demo newcomer's number: three demo people invited it by text message.
constexpr const char* kNewcomer = "13800000066";

class HomeTabAccountServiceTest : public feedstest::FeedsServiceTest {
 protected:
  void SetUp() override {
    FeedsServiceTest::SetUp();
    if (HasFatalFailure()) return;
    AppDelegate::installOnboarding();
    WSQVUserSettings::getInstance()->setRecommendPersonIntroShown(false);
    // No rating prompt in the way: it was answered a moment ago.
    WSQVUserSettings::getInstance()->setFirstLaunchDate(fnd::now());
    QVMainTabViewController::services().startPublishSession = [](QVMainTabViewController&, bool) {};
  }
  void TearDown() override {
    testsupport::MainTabsInWindow::hide(host.window());
    AppDelegate::sharedAppDelegate()->setMainTabViewController(nullptr);
    QVLoginManager::getInstance()->setHandOvers({});
    QVTFeedPlayer::getInstance()->resetForTesting();
  }
  static void signOutOnTheClient() {
    auto account = WSQVAccountItem::getInstance();
    account->setAccessToken(std::nullopt);
    account->setUid(std::nullopt);
    account->setMyselfPersonItem(nullptr);
  }
  // The server constants as the running client reads them at launch.
  void readServiceConstants() {
    QVDataHelper::getInstance()->checkConstants();
    ASSERT_TRUE(host.waitFor([] { return QVDataHelper::getInstance()->constantsRequestModel() == nullptr; }, 60))
        << service_->log();
  }
  // The main tabs the application shows now (a registration makes new ones).
  std::shared_ptr<QVMainTabViewController> shownTabs() {
    auto nav = client.navigationController();
    return nav ? std::dynamic_pointer_cast<QVMainTabViewController>(nav->topViewController()) : nullptr;
  }
  static std::shared_ptr<QVTimelineScrollViewController> homeOf(QVMainTabViewController& tabs) {
    return std::dynamic_pointer_cast<QVTimelineScrollViewController>(tabs.viewControllerForIndex(0));
  }
  static std::shared_ptr<QVTimelinePostViewController> followedOf(QVMainTabViewController& tabs) {
    auto home = homeOf(tabs);
    return home ? std::dynamic_pointer_cast<QVTimelinePostViewController>(home->viewControllerForIndex(2)) : nullptr;
  }
  // A tap on a tab bar item where it is drawn (narrower while the bar shows
  // the player's wave): 0 the home, 2 the own tab.
  void tapTab(long index) {
    auto tabs = shownTabs();
    std::vector<std::shared_ptr<ui::View>> buttons;
    if (tabs)
      for (const auto& v : tabs->tabBar()->subviews())
        if (std::dynamic_pointer_cast<QVTabBarButton>(v)) buttons.push_back(v);
    std::sort(buttons.begin(), buttons.end(),
              [](const auto& a, const auto& b) { return a->frame().x() < b->frame().x(); });
    ASSERT_GT(buttons.size(), static_cast<size_t>(index));
    tapCentre(*buttons[static_cast<size_t>(index)]);
  }
  // The login flow's top screen, once it is in the window.
  template <class Screen>
  std::shared_ptr<Screen> loginTop() {
    std::shared_ptr<Screen> top;
    host.waitFor(
        [&] {
          auto nav = QVCheckLoginManager::getInstance()->currentNavController();
          top = nav ? std::dynamic_pointer_cast<Screen>(nav->topViewController()) : nullptr;
          return top && top->view()->window();
        },
        60);
    host.settle();
    // Pushed: a person taps once it has slid in.
    host.waitFor([] { return false; }, 1);
    return top;
  }
  // The code the service wrote to its log for the number (the last one).
  static std::string sentCode(const std::string& mobile) {
    const std::string log = service_->log();
    const std::string marker = "verification code for " + mobile + ": ";
    size_t at = log.rfind(marker);
    return at == std::string::npos ? std::string() : log.substr(at + marker.size(), 6);
  }
  void tapCentre(ui::View& view) {
    host.driver().tap(view.convertPointToView({UIViewTools::width(view) / 2, UIViewTools::height(view) / 2}, nullptr));
  }
  void tapRight(const std::shared_ptr<ui::ViewController>& screen) {
    auto item = screen->navigationItem()->rightBarButtonItem();
    ASSERT_TRUE(item && item->isEnabled());
    if (const auto& holder = item->customView()) {
      tapCentre(holder->subviews().empty() ? *holder : *holder->subviews().front());
    } else {
      item->sendAction();
    }
    host.settle();
  }
  // A category's tile on the onboarding's list, tapped.
  void pick(QVRecommendCategoryListViewController& list, const std::shared_ptr<QVRecommendPersonsGroupItem>& category) {
    for (const auto& row : list.rows()) {
      auto pair = std::dynamic_pointer_cast<QVRecommendCategoryCellItem>(row);
      if (!pair) continue;
      const auto categories = pair->categories();
      auto it = std::find(categories.begin(), categories.end(), category);
      if (it == categories.end()) continue;
      const long at = static_cast<long>(list.rows().rowIndexForCellItem(pair));
      list.tableView()->scrollToRowAtIndexPath({0, at}, ui::TableViewScrollPosition::Middle, false);
      host.settle();
      auto cell = std::dynamic_pointer_cast<QVRecommendCategoryCell>(list.tableView()->cellForRowAtIndexPath({0, at}));
      ASSERT_TRUE(cell);
      tapCentre(*cell->tileWithTag(QVRecommendCategoryCell::kFirstTileTag + (it - categories.begin()))->selectButton());
      host.settle();
      return;
    }
    FAIL() << "no row holds the category";
  }
  // From the login home over the tabs: 注册账号, the number, the code, a
  // password, the offer skipped, a name, 完成, two categories, 下一步, the
  // inviters, 完成; answers once the new main tabs are shown.
  void registerNewcomer(QVLoginHomeViewController& home) {
    host.driver().tapView(*home.registerButton());
    auto entry = loginTop<QVBindPhoneNumberViewController>();
    ASSERT_TRUE(entry);
    host.driver().tapView(*entry->phoneNumberInputField()->textField());
    ASSERT_TRUE(host.driver().typeText(kNewcomer));
    host.driver().tapView(*entry->nextButton());
    auto verify = loginTop<QVVerifyPhoneNumberViewController>();
    ASSERT_TRUE(verify) << service_->log();
    const std::string code = sentCode(kNewcomer);
    ASSERT_EQ(code.size(), 6u) << service_->log();
    host.driver().tapView(*verify->codeTextField());
    ASSERT_TRUE(host.driver().typeText(code));
    host.driver().tapView(*verify->passwordTextField());
    ASSERT_TRUE(host.driver().typeText("ruxi2026"));
    host.driver().tapView(*verify->nextButton());
    auto offer = loginTop<QVMobileBindSinaWeiboViewController>();
    ASSERT_TRUE(offer && offer->skipButton()) << service_->log();
    host.driver().tapView(*offer->skipButton());
    auto profile = loginTop<QVRegisterUserInfoViewController>();
    ASSERT_TRUE(profile);
    host.driver().tapView(*profile->nameTextField());
    ASSERT_TRUE(host.driver().typeText("新来的朋友"));
    // "完成" at the right end of the bar.
    host.driver().tap({375 - 28, 20 + 22});
    auto list = loginTop<QVRecommendCategoryListViewController>();
    ASSERT_TRUE(list) << service_->log();
    ASSERT_TRUE(QVLoginManager::getInstance()->isLoggedIn());
    std::vector<std::shared_ptr<QVRecommendPersonsGroupItem>> withPeople;
    ASSERT_TRUE(host.waitFor([&] {
      withPeople.clear();
      for (const auto& row : list->rows())
        if (auto pair = std::dynamic_pointer_cast<QVRecommendCategoryCellItem>(row))
          for (const auto& c : pair->categories())
            if (!c->personItems().empty()) withPeople.push_back(c);
      return withPeople.size() >= 2 && list->shouldToRecommendPersonView();
    })) << service_->log();
    pick(*list, withPeople[0]);
    pick(*list, withPeople[1]);
    tapRight(list);
    auto people = loginTop<QVRecommendPersonViewController>();
    ASSERT_TRUE(people) << service_->log();
    ASSERT_TRUE(host.waitFor([&] { return people->personItemsToFollow().size() == 3; })) << service_->log();
    tapRight(people);
    ASSERT_TRUE(host.waitFor([&] {
      auto tabs = shownTabs();
      return tabs && tabs->view()->window() && !QVCheckLoginManager::getInstance()->currentNavController() &&
             !client.navigationController()->presentedViewController();
    })) << service_->log();
    host.finishAnimations();
  }
  // The share of white in the band below the own tab's grid of items, where
  // the placeholder's picture is a dark red gradient.
  static double whiteBelowTheGrid(const testsupport::ScreenPicture& picture) {
    namespace px = testsupport::pixels;
    const ui::Rect belowItems{0, 440, 375, 170};
    const size_t white = picture.countWhere(
        belowItems, [](uint32_t c) { return px::red(c) >= 240 && px::green(c) >= 240 && px::blue(c) >= 240; });
    return static_cast<double>(white) / (belowItems.width() * belowItems.height() * 4);
  }
  size_t postRows(QVTimelinePostViewController& page) {
    size_t n = 0;
    for (const auto& row : page.rows())
      if (std::dynamic_pointer_cast<QVPostFeedCellItem>(row)) ++n;
    return n;
  }
  // The own tab's settings button, as a person taps it.
  std::shared_ptr<QVMainSettingsViewController> openSettings() {
    auto root = client.navigationController();
    tapTab(2);
    host.finishAnimations();
    auto item = root->navigationBar()->topItem() ? root->navigationBar()->topItem()->rightBarButtonItem() : nullptr;
    EXPECT_TRUE(item && item->customView()) << "the settings button";
    if (!item || !item->customView()) return nullptr;
    tapCentre(*item->customView());
    std::shared_ptr<QVMainSettingsViewController> settings;
    EXPECT_TRUE(host.waitFor([&] {
      settings = std::dynamic_pointer_cast<QVMainSettingsViewController>(root->topViewController());
      return settings && settings->view()->window();
    }));
    host.finishAnimations();
    return settings;
  }
  // The window rectangle of a settings row, scrolled into view first.
  ui::Rect rowRect(QVSettingsViewController& screen, long row) {
    auto table = screen.tableView();
    table->scrollToRowAtIndexPath({0, row}, ui::TableViewScrollPosition::Middle, false);
    host.settle();
    return table->convertRectToView(table->rectForRowAtIndexPath({0, row}), nullptr);
  }
  // 退出登录 at the end of the settings: signed out, back on the main tabs' home tab.
  void signOutFrom(QVMainSettingsViewController& settings) {
    const long logout = static_cast<long>(settings.rows().cellItemsCount()) - 2;
    ASSERT_TRUE(std::dynamic_pointer_cast<QVSingleButtonCellItem>(settings.rows().cellItemForRow(logout)));
    const ui::Rect button = rowRect(settings, logout);
    host.driver().tap({button.x() + 180, button.y() + 55});
    ASSERT_TRUE(host.waitFor([&] { return !QVLoginManager::getInstance()->isLoggedIn(); }));
    ASSERT_TRUE(host.waitFor([&] {
      auto tabs = shownTabs();
      return tabs && tabs->view()->window() && tabs->currentTabIndex() == 0;
    }));
    // The clean-up after a sign-out runs a moment later.
    host.passTime(3);
    host.finishAnimations();
  }
  // The demo account's number and password typed into the login the + item
  // shows, and 登录: signed in, the login gone.
  void signInThroughThePublishItem() {
    host.driver().tap({375.0 / 2, 667 - 25});
    signInOnTheLogin();
  }
  void signInOnTheLogin() {
    auto home = loginTop<QVLoginHomeViewController>();
    ASSERT_TRUE(home);
    // The number signed in last is offered already.
    if (home->userNameTextField()->text() != "13800000001") {
      host.driver().tapView(*home->userNameTextField());
      ASSERT_TRUE(host.driver().typeText("13800000001"));
    }
    host.driver().tapView(*home->passwordTextField());
    ASSERT_TRUE(host.driver().typeText("ruxi2026"));
    host.driver().tapView(*home->loginButton());
    ASSERT_TRUE(host.waitFor([&] {
      return QVLoginManager::getInstance()->isLoggedIn() && !client.navigationController()->presentedViewController();
    })) << service_->log();
    host.finishAnimations();
  }
  // Where the sign-in after the sign-out is made.
  enum class SignInFrom { ThePlusItem, TheFollowedPage, TheOwnTab };
  void clearSignOutAndSignInAgain(SignInFrom from);
  testsupport::MainTabsInWindow client;
};

// Signed out on 动态, a newcomer registers from the page's 立即登录 and goes
// through the onboarding: the new main tabs' followed page draws the posts of
// the people just followed, and the first tap on 我的 draws the signed-in page.
TEST_F(HomeTabAccountServiceTest, ANewcomerRegisteredFromTheFollowedPageSeesTheFollowedPostsAndTheOwnTab) {
  signOutOnTheClient();
  client.show(host.window());
  host.settle();
  readServiceConstants();
  tapTab(2);
  ASSERT_TRUE(host.waitFor([&] { return client.tabs->currentTabIndex() == 2; }));
  host.finishAnimations();
  tapTab(0);
  ASSERT_TRUE(host.waitFor([&] { return client.tabs->currentTabIndex() == 0; }));
  host.finishAnimations();
  auto home = homeOf(*client.tabs);
  ASSERT_TRUE(home);
  host.driver().tapView(*home->viewPager()->tabViewAtIndex(QVTimelineScrollViewController::kPostType));
  // The pages slide over.
  host.driver().advanceFrames(30);
  host.finishAnimations();
  auto followed = followedOf(*client.tabs);
  ASSERT_TRUE(followed);
  ASSERT_TRUE(
      host.waitFor([&] { return followed->needLoginIntrolView() && followed->needLoginIntrolView()->window(); }));
  host.finishAnimations();
  host.driver().tapView(*followed->needLoginIntrolView()->loginButton());
  auto login = loginTop<QVLoginHomeViewController>();
  ASSERT_TRUE(login);
  registerNewcomer(*login);
  if (HasFatalFailure()) return;
  const std::string me = WSQVAccountItem::getInstance()->uid().value_or("");
  ASSERT_EQ(me, q1(std::string("SELECT id FROM users WHERE mobile='") + kNewcomer + "'"));
  const size_t follows = std::stoul(q1("SELECT COUNT(*) FROM follows WHERE follower=" + me));
  ASSERT_GE(follows, 4u);

  // The new main tabs on the followed page: the followed people's posts.
  auto tabs = shownTabs();
  ASSERT_TRUE(tabs);
  auto page = followedOf(*tabs);
  ASSERT_TRUE(page);
  EXPECT_EQ(tabs->currentTabIndex(), 0);
  host.waitFor([&] { return postRows(*page) >= 3; }, 60);
  // The first post's photo comes down.
  const ui::Rect list{0, 64, 375, 667 - 64 - 50};
  host.waitFor([&] { return host.render().countWhere(list, feedstest::colourful) > 20000; }, 30);
  host.finishAnimations();
  auto timeline = host.render();
  timeline.write("newcomer-followed");
  EXPECT_GE(postRows(*page), 3u) << "the followed people's posts, not the stored empty reply";
  EXPECT_FALSE(page->rows().firstCellItemForClass<FWTableEmptyCellItem>()) << "no \"这里什么都没有\"";
  EXPECT_GT(timeline.countWhere(list, feedstest::colourful), 20000u) << "the first post's photo";

  // The first tap on 我的: the signed-in page.
  tapTab(2);
  ASSERT_TRUE(host.waitFor([&] { return tabs->currentTabIndex() == 2; }));
  host.finishAnimations();
  auto own = std::dynamic_pointer_cast<QVMyProfileViewController>(tabs->viewControllerForIndex(2));
  ASSERT_TRUE(own);
  auto picture = host.render();
  picture.write("newcomer-own-tab");
  EXPECT_FALSE(own->needLoginIntrolView()) << "no sign-in placeholder";
  EXPECT_GT(whiteBelowTheGrid(picture), 0.95) << "the signed-in page, not the placeholder";
}

}  // namespace

namespace {

// Signed in on 动态, 设置 -> 清除缓存与历史记录, then 退出登录, then signing
// in again (through the + item, 动态's 立即登录 or the own tab's): 动态 draws the
// timeline the service answered.
void HomeTabAccountServiceTest::clearSignOutAndSignInAgain(SignInFrom from) {
  testsupport::nameSignedInPerson(q1("SELECT name FROM users WHERE id=" + *WSQVAccountItem::getInstance()->uid()));
  client.show(host.window());
  host.settle();
  auto home = homeOf(*client.tabs);
  ASSERT_TRUE(home);
  host.driver().tapView(*home->viewPager()->tabViewAtIndex(QVTimelineScrollViewController::kPostType));
  host.driver().advanceFrames(30);
  host.finishAnimations();
  auto followed = followedOf(*client.tabs);
  ASSERT_TRUE(followed);
  ASSERT_TRUE(host.waitFor([&] { return postRows(*followed) >= 3; })) << service_->log();

  auto settings = openSettings();
  ASSERT_TRUE(settings);
  ASSERT_TRUE(settings->clearCacheCellIndexPath());
  const ui::Rect cache = rowRect(*settings, settings->clearCacheCellIndexPath()->row);
  host.driver().tap({cache.x() + 100, cache.y() + cache.height() / 2});
  ASSERT_TRUE(host.waitFor([&] { return !settings->isClearingCache(); }, 30));
  host.finishAnimations();
  signOutFrom(*settings);
  if (HasFatalFailure()) return;
  auto tabs = shownTabs();
  ASSERT_TRUE(tabs);
  home = homeOf(*tabs);
  if (from == SignInFrom::TheFollowedPage) {
    if (home->currentDisplayingType() != static_cast<unsigned long>(QVTimelineScrollViewController::kPostType)) {
      host.driver().tapView(*home->viewPager()->tabViewAtIndex(QVTimelineScrollViewController::kPostType));
      host.driver().advanceFrames(30);
      host.finishAnimations();
    }
    auto signedOut = followedOf(*tabs);
    ASSERT_TRUE(signedOut && signedOut->needLoginIntrolView());
    host.driver().tapView(*signedOut->needLoginIntrolView()->loginButton());
    signInOnTheLogin();
  } else if (from == SignInFrom::TheOwnTab) {
    tapTab(2);
    ASSERT_TRUE(host.waitFor([&] { return tabs->currentTabIndex() == 2; }));
    host.finishAnimations();
    auto own = std::dynamic_pointer_cast<QVMyProfileViewController>(tabs->viewControllerForIndex(2));
    ASSERT_TRUE(own && own->needLoginIntrolView());
    host.driver().tapView(*own->needLoginIntrolView()->loginButton());
    signInOnTheLogin();
    if (HasFatalFailure()) return;
    tapTab(0);
    ASSERT_TRUE(host.waitFor([&] { return tabs->currentTabIndex() == 0; }));
    host.finishAnimations();
  } else {
    signInThroughThePublishItem();
  }
  if (HasFatalFailure()) return;
  if (home->currentDisplayingType() != static_cast<unsigned long>(QVTimelineScrollViewController::kPostType)) {
    host.driver().tapView(*home->viewPager()->tabViewAtIndex(QVTimelineScrollViewController::kPostType));
    host.driver().advanceFrames(30);
    host.finishAnimations();
  }
  auto page = followedOf(*tabs);
  ASSERT_TRUE(page);
  host.waitFor([&] { return postRows(*page) >= 3; }, 30);
  host.finishAnimations();
  auto picture = host.render();
  picture.write("followed-after-clear-and-sign-in");
  EXPECT_GE(postRows(*page), 3u) << service_->log();
  namespace px = testsupport::pixels;
  EXPECT_GT(picture.countWhere({0, 64, 375, 667 - 64 - 50}, [](uint32_t c) { return px::red(c) < 200; }), 5000u)
      << "the posts are drawn, not a blank white page";
}

TEST_F(HomeTabAccountServiceTest, AfterTheCacheIsClearedAndASignOutTheFollowedPageFillsOnASignInThroughThePlusItem) {
  clearSignOutAndSignInAgain(SignInFrom::ThePlusItem);
}

TEST_F(HomeTabAccountServiceTest, AfterTheCacheIsClearedAndASignOutTheFollowedPageFillsOnASignInThroughItsPlaceholder) {
  clearSignOutAndSignInAgain(SignInFrom::TheFollowedPage);
}

TEST_F(HomeTabAccountServiceTest, AfterTheCacheIsClearedAndASignOutTheFollowedPageFillsOnASignInThroughTheOwnTab) {
  clearSignOutAndSignInAgain(SignInFrom::TheOwnTab);
}

}  // namespace

namespace {

// Signed in on 精选, a post's tile opened and the post screen left again, then
// 退出登录 in the settings: back on 精选 the tile still draws its play count,
// as the service holds it.
TEST_F(HomeTabAccountServiceTest, AfterASignOutTheFeaturedTilesOfOpenedPostsKeepTheirPlayCounts) {
  testsupport::nameSignedInPerson(q1("SELECT name FROM users WHERE id=" + *WSQVAccountItem::getInstance()->uid()));
  client.show(host.window());
  host.settle();
  auto home = homeOf(*client.tabs);
  ASSERT_TRUE(home);
  auto featured = std::dynamic_pointer_cast<QVTimelineFeatureViewController>(home->viewControllerForIndex(0));
  ASSERT_TRUE(featured);
  // The first row of tiles whose left tile is a post with plays.
  auto firstPostTiles = [&]() -> std::pair<long, std::shared_ptr<QVPostItem>> {
    auto rows = featured->rows();
    for (uint64_t i = 0; i < rows.cellItemsCount(); ++i) {
      auto tiles = std::dynamic_pointer_cast<QVDiscoveryHalfCellItem>(rows.cellItemForRow(i));
      if (!tiles || tiles->entries().empty() || tiles->entries()[0]->type() != 2) continue;
      auto post = std::dynamic_pointer_cast<QVPostItem>(tiles->entries()[0]->baseItem());
      if (post && post->playedCount() > 0) return {static_cast<long>(i), post};
    }
    return {-1, nullptr};
  };
  ASSERT_TRUE(host.waitFor([&] { return firstPostTiles().first >= 0; })) << service_->log();
  auto [row, post] = firstPostTiles();
  const std::string id = post->qvId().value_or("");
  featured->tableView()->scrollToRowAtIndexPath({0, row}, ui::TableViewScrollPosition::Middle, false);
  host.settle();
  // The count's white figures at the foot of the tile's photo.
  auto countArea = [&]() -> ui::Rect {
    auto cell = std::dynamic_pointer_cast<QVDiscoveryHalfCell>(featured->tableView()->cellForRowAtIndexPath({0, row}));
    if (!cell) return {};
    const auto& photo = cell->leftView()->photoImageView();
    const ui::Rect r = photo->convertRectToView(photo->bounds(), nullptr);
    return {r.x() + 4, r.maxY() - 22, 60, 20};
  };
  namespace px = testsupport::pixels;
  auto whiteFigures = [](uint32_t c) { return px::red(c) > 235 && px::green(c) > 235 && px::blue(c) > 235; };
  host.finishAnimations();
  auto before = host.render();
  before.write("featured-before");
  const ui::Rect area = countArea();
  ASSERT_GT(area.width(), 0);
  const size_t drawnBefore = before.countWhere(area, whiteFigures);
  ASSERT_GT(drawnBefore, 40u) << "the play count is drawn on the tile";

  // The post opened from its tile, listened to a moment, and left.
  auto root = client.navigationController();
  {
    auto cell = std::dynamic_pointer_cast<QVDiscoveryHalfCell>(featured->tableView()->cellForRowAtIndexPath({0, row}));
    ASSERT_TRUE(cell);
    tapCentre(*cell->leftView()->photoImageView());
  }
  std::shared_ptr<QVFeedDetailViewController> detail;
  ASSERT_TRUE(host.waitFor([&] {
    detail = std::dynamic_pointer_cast<QVFeedDetailViewController>(root->topViewController());
    return detail && detail->view()->window();
  }));
  host.waitFor([] { return false; }, 5);
  host.finishAnimations();
  root->popViewController(true);
  ASSERT_TRUE(host.waitFor([&] { return root->topViewController() == client.tabs; }));
  host.finishAnimations();

  auto settings = openSettings();
  ASSERT_TRUE(settings);
  signOutFrom(*settings);
  if (HasFatalFailure()) return;
  auto tabs = shownTabs();
  ASSERT_TRUE(tabs);
  home = homeOf(*tabs);
  if (home->currentDisplayingType() != static_cast<unsigned long>(QVTimelineScrollViewController::kFeatureType)) {
    host.driver().tapView(*home->viewPager()->tabViewAtIndex(QVTimelineScrollViewController::kFeatureType));
    host.driver().advanceFrames(30);
    host.finishAnimations();
  }
  featured = std::dynamic_pointer_cast<QVTimelineFeatureViewController>(home->viewControllerForIndex(0));
  ASSERT_TRUE(featured);
  host.waitFor([&] { return firstPostTiles().first >= 0; });
  host.passTime(3);
  auto rows = featured->rows();
  long again = -1;
  for (uint64_t i = 0; i < rows.cellItemsCount() && again < 0; ++i) {
    auto tiles = std::dynamic_pointer_cast<QVDiscoveryHalfCellItem>(rows.cellItemForRow(i));
    if (!tiles || tiles->entries().empty()) continue;
    auto p = std::dynamic_pointer_cast<QVPostItem>(tiles->entries()[0]->baseItem());
    if (p && p->qvId() == id) again = static_cast<long>(i);
  }
  ASSERT_GE(again, 0) << "the opened post's tile is on 精选 again";
  row = again;
  featured->tableView()->scrollToRowAtIndexPath({0, row}, ui::TableViewScrollPosition::Middle, false);
  host.settle();
  host.finishAnimations();
  auto after = host.render();
  after.write("featured-after-sign-out");
  EXPECT_GT(after.countWhere(countArea(), whiteFigures), drawnBefore / 2)
      << "the opened post's tile keeps its play count (" << q1("SELECT played FROM posts WHERE id=" + id)
      << " at the service)";
}

}  // namespace

namespace {

// The own tab seen signed out, then a sign-in that ends without the tab
// appearing again (the login manager's phone sign-in, as a sign-in made from
// another screen ends): the tab draws the signed-in page, and its
// placeholder, were it left, would not be a dead 立即登录.
TEST_F(HomeTabAccountServiceTest, SignedInWhileTheOwnTabShowsItsPlaceholderTheTabShowsThePerson) {
  signOutOnTheClient();
  client.show(host.window());
  host.settle();
  tapTab(2);
  ASSERT_TRUE(host.waitFor([&] { return client.tabs->currentTabIndex() == 2; }));
  host.finishAnimations();
  auto own = std::dynamic_pointer_cast<QVMyProfileViewController>(client.tabs->viewControllerForIndex(2));
  ASSERT_TRUE(own && own->needLoginIntrolView());
  ASSERT_LT(whiteBelowTheGrid(host.render()), 0.05) << "the placeholder's picture";

  ASSERT_TRUE(testsupport::signInDemoThroughLogin(host, client.tabs)) << service_->log();
  host.finishAnimations();
  // What a person does on a placeholder still shown: 立即登录.
  if (auto placeholder = own->needLoginIntrolView(); placeholder && placeholder->window()) {
    host.driver().tapView(*placeholder->loginButton());
    host.finishAnimations();
  }
  auto picture = host.render();
  picture.write("own-tab-signed-in-meanwhile");
  EXPECT_FALSE(own->needLoginIntrolView()) << "no sign-in placeholder";
  EXPECT_GT(whiteBelowTheGrid(picture), 0.95) << "the signed-in page, not the placeholder";
  EXPECT_FALSE(client.navigationController()->presentedViewController()) << "no login over a signed-in account";
}

}  // namespace
