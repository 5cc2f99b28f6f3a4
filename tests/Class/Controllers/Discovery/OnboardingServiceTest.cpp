// The onboarding in the running client over the local service: a new phone
// registration (the demo newcomer's number, whom three demo people invited by
// text message) signs in and opens the interest categories, two picked
// categories follow their people and subscribe their channels, the people who
// invited the newcomer come next, preselected, and "完成" follows them and
// opens the main tabs. A user who follows nobody gets the followed timeline's
// intro, which opens the categories in later mode. Drawn and checked by pixels.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Class/App/AppDelegate.h"
#include "Class/App/QVMainTabViewController.h"
#include "Class/Controllers/Account/QVLoginManager.h"
#include "Class/Controllers/Discovery/QVRecommendCategoryCell.h"
#include "Class/Controllers/Discovery/QVRecommendCategoryCellItem.h"
#include "Class/Controllers/Discovery/QVRecommendCategoryListViewController.h"
#include "Class/Controllers/Discovery/QVRecommendPersonViewController.h"
#include "Class/Controllers/Discovery/QVRecommendPersonsGroupItem.h"
#include "Class/Controllers/Discovery/QVRrecommendCategoryView.h"
#include "Class/Controllers/Feeds/QVRecommendIntroView.h"
#include "Class/Controllers/Feeds/QVTimelinePostViewController.h"
#include "Class/Controllers/Profile/QVPersonCell.h"
#include "Class/Controllers/Profile/QVPersonCellItem.h"
#include "Class/Controllers/Profile/QVPersonNameLabel.h"
#include "Class/Controllers/RUXI-Common/QVRXBaseViewController.h"
#include "Class/Controllers/RUXI-Common/QVRXNavigationController.h"
#include "Class/RUXI-Common/Images/QVTImageView.h"
#include "Class/RUXI-Common/Items/QVPersonItem.h"
#include "Class/RUXI-Common/Items/QVTagItem.h"
#include "Class/RUXI-Common/Lists/FWTableView.h"
#include "Class/RUXI-Common/Lists/QVGroupTableHeaderCellItem.h"
#include "Class/RUXI-network/RequestModels/Endpoints/WSQVAccountRequestModels.h"
#include "Class/RUXI-network/RequestModels/Endpoints/WSQVPeopleRequestModels.h"
#include "Class/RUXI-network/RequestModels/Endpoints/WSQVShareRequestModels.h"
#include "Class/RUXI-network/WebServicesCore/WSQVUserSettings.h"
#include "Platform/UI/BarButtonItem.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/NavigationController.h"
#include "Platform/UI/NavigationItem.h"
#include "Platform/UI/TestDriver.h"
#include "QVCore/VyCore/Core/Categories/UIView+Tools.h"
#include "tests/Class/Controllers/Feeds/FeedsServiceTest.h"

namespace {

// The service's data must hold exactly three text-message invitations for this number; the first
// test asserts that and compares the recommended people with them.
constexpr const char* kNewcomer = "13800000066";
// Registration sends the MD5 of this text, while the login manager is given the text itself. Both
// must start from the same password or the sign-in after registering fails.
constexpr const char* kPassword = "ruxi2026";

// Holds the steps the onboarding tests share. The ASSERT macros in these helpers leave only the
// helper, not the test that called it, so a test goes on after a failed helper and its own next
// assertion has to stop it.
class OnboardingServiceTest : public feedstest::FeedsServiceTest {
 protected:
  // The intro flag is cleared for each test because one test expects the flow to set it and the
  // other expects it to stay false.
  void SetUp() override {
    FeedsServiceTest::SetUp();
    AppDelegate::installOnboarding();
    WSQVUserSettings::getInstance()->setRecommendPersonIntroShown(false);
  }
  // The app delegate and the login manager are shared objects that outlive a test, so the main
  // tabs and the hand-overs are emptied here to keep them from reaching the next one.
  void TearDown() override {
    AppDelegate::sharedAppDelegate()->setMainTabViewController(nullptr);
    QVLoginManager::getInstance()->setHandOvers({});
  }
  // Registers the number on the service through the client's requests: the
  // text-message code (read from the service's log), then the registration.
  void registerNumber(const std::string& mobile) {
    // 0 means pending, 1 success and -1 failure, so the wait also ends on a failure and the check
    // after it tells the two apart. The callbacks share ownership of the number, which keeps it
    // valid even if one runs after this function has returned.
    auto done = std::make_shared<int>(0);
    auto verify = std::make_shared<WSQVMobileVerifyRequestModel>();
    verify->initWithSuccessBlockFailureBlock([done] { *done = 1; }, [done] { *done = -1; });
    verify->setMobileNumber(mobile);
    verify->load();
    ASSERT_TRUE(host.waitFor([done] { return *done != 0; }));
    ASSERT_EQ(*done, 1) << service_->log();
    const std::string log = service_->log();
    const std::string marker = "verification code for " + mobile + ": ";
    // Searches from the end, because the log may hold earlier codes for the same number and the
    // latest is the one wanted.
    const size_t at = log.rfind(marker);
    ASSERT_NE(at, std::string::npos);
    *done = 0;
    // The result has to be back at 0 before this request loads; otherwise the second wait would
    // end at once on the first request's success.
    auto reg = std::make_shared<WSQVRegisterWithMobileRequestModel>();
    reg->initWithSuccessBlockFailureBlock([done] { *done = 1; }, [done] { *done = -1; });
    reg->setMobileNumber(mobile);
    reg->setMobilePassword(testsupport::md5HexForTest(kPassword));
    // The code is the six characters right after the marker. For an 11-digit number the marker is
    // 22 + 11 + 2 = 35 characters long, so a marker found at 100 puts the code at 135.
    reg->setMobileVerifyCode(log.substr(at + marker.size(), 6));
    reg->load();
    ASSERT_TRUE(host.waitFor([done] { return *done != 0; }));
    ASSERT_EQ(*done, 1) << service_->log();
  }
  // Returns null when no screen of the wanted type reaches the top in time. The wait's own result
  // is dropped, so callers must check the pointer before using it.
  template <class Screen>
  std::shared_ptr<Screen> waitForTop() {
    std::shared_ptr<Screen> top;
    host.waitFor([&] {
      top = std::dynamic_pointer_cast<Screen>(host.navigationController()->topViewController());
      return top != nullptr;
    });
    return top;
  }
  void tapRight(const std::shared_ptr<QVRXBaseViewController>& screen) {
    auto item = screen->navigationItem()->rightBarButtonItem();
    ASSERT_TRUE(item && item->isEnabled());
    // An item with a custom view gets a real tap, aimed at the first subview if the view is a
    // wrapper or at the view itself if it is empty. An item without one offers no view to aim at,
    // so its action is sent directly.
    if (const auto& holder = item->customView()) {
      auto button = holder->subviews().empty() ? holder : holder->subviews().front();
      // The driver taps in window coordinates, so the button's centre is converted from its own: a
      // 60 by 44 button is tapped at {30, 22} plus its place in the window.
      host.driver().tap(
          button->convertPointToView({UIViewTools::width(*button) / 2, UIViewTools::height(*button) / 2}, nullptr));
    } else {
      item->sendAction();
    }
    host.settle();
  }
  // Selects a category by tapping its button in the list, scrolling to its row first. The table is
  // left at that row, so a caller that looks at other rows must scroll back.
  void pick(const std::shared_ptr<QVRecommendCategoryListViewController>& list,
            const std::shared_ptr<QVRecommendPersonsGroupItem>& category) {
    for (const auto& row : list->rows()) {
      auto pair = std::dynamic_pointer_cast<QVRecommendCategoryCellItem>(row);
      if (!pair) continue;
      const auto categories = pair->categories();
      // Compares pointers, not contents, so the category must be the very object held by the
      // list's rows; an equal copy would not be found.
      auto it = std::find(categories.begin(), categories.end(), category);
      if (it == categories.end()) continue;
      const long at = static_cast<long>(list->rows().rowIndexForCellItem(pair));
      list->tableView()->scrollToRowAtIndexPath({0, at}, ui::TableViewScrollPosition::Middle, false);
      host.settle();
      auto cell = std::dynamic_pointer_cast<QVRecommendCategoryCell>(list->tableView()->cellForRowAtIndexPath({0, at}));
      ASSERT_TRUE(cell);
      // A tile's tag is the first tag plus the category's place in its row, so the second category
      // of a pair is at kFirstTileTag + 1.
      auto button =
          cell->tileWithTag(QVRecommendCategoryCell::kFirstTileTag + (it - categories.begin()))->selectButton();
      host.driver().tap(
          button->convertPointToView({UIViewTools::width(*button) / 2, UIViewTools::height(*button) / 2}, nullptr));
      host.settle();
      return;
    }
    FAIL() << "no row holds the category";
  }
};

// Follows one new account through the whole flow, comparing each step with the service's tables.
// The follows add up from screen to screen, so the last check depends on the set gathered after
// the categories.
TEST_F(OnboardingServiceTest, ANewRegistrationPicksCategoriesThenFollowsThePeopleWhoInvitedIt) {
  // Signed out, on a screen of the login flow.
  auto account = WSQVAccountItem::getInstance();
  // Token, id and person are all cleared, so the id read further down can only come from the new
  // sign-in.
  account->setAccessToken(std::nullopt);
  account->setUid(std::nullopt);
  account->setMyselfPersonItem(nullptr);
  // A plain screen gives the navigation controller something to start from; the onboarding screens
  // are then recognised as they come to its top.
  host.open(std::make_shared<QVRXBaseViewController>());
  registerNumber(kNewcomer);
  // Registering only created the account through bare requests. This sign-in is what leads to the
  // category list, which must then report that it came from a registration.
  QVLoginManager::getInstance()->loginWithPhoneNumberPasswordAfterRegisterSuccessBlock(kNewcomer, kPassword, true,
                                                                                       nullptr);
  auto list = waitForTop<QVRecommendCategoryListViewController>();
  ASSERT_TRUE(list) << service_->log();
  ASSERT_TRUE(list->fromRegister());
  const std::string me = account->uid().value_or("");
  ASSERT_EQ(me, q1(std::string("SELECT id FROM users WHERE mobile='") + kNewcomer + "'"));

  // One category per channel, with the channel's most active authors.
  std::vector<std::shared_ptr<QVRecommendPersonsGroupItem>> categories;
  // The list is rebuilt on every poll, or categories seen earlier would be counted again. The
  // second condition matters for later: the test expects the right button to lead to the people
  // screen.
  ASSERT_TRUE(host.waitFor([&] {
    categories.clear();
    for (const auto& row : list->rows())
      if (auto pair = std::dynamic_pointer_cast<QVRecommendCategoryCellItem>(row))
        for (const auto& c : pair->categories()) categories.push_back(c);
    return !categories.empty() && list->shouldToRecommendPersonView();
  })) << service_->log();
  EXPECT_EQ(categories.size(), std::stoul(q1("SELECT COUNT(*) FROM tags")));
  ASSERT_TRUE(host.waitFor([&] {
    auto cell = std::dynamic_pointer_cast<QVRecommendCategoryCell>(list->tableView()->cellForRowAtIndexPath({0, 1}));
    return cell && cell->tileWithTag(10)->imageView()->image() && cell->tileWithTag(11)->imageView()->image();
  }));
  std::vector<std::shared_ptr<QVRecommendPersonsGroupItem>> withPeople;
  // Categories without people are left out, because picking one would follow nobody and say
  // nothing about the follow step.
  for (const auto& c : categories)
    if (!c->personItems().empty()) withPeople.push_back(c);
  ASSERT_GE(withPeople.size(), 2u);
  pick(list, withPeople[0]);
  pick(list, withPeople[1]);
  // Picking may have scrolled the table away, and the pixel check below needs the first row of
  // tiles on screen.
  list->tableView()->scrollToRowAtIndexPath({0, 0}, ui::TableViewScrollPosition::Top, false);
  host.waitFor([] { return false; }, 1);
  auto picture = host.render();
  picture.write("onboarding-service");
  auto cell = std::dynamic_pointer_cast<QVRecommendCategoryCell>(list->tableView()->cellForRowAtIndexPath({0, 1}));
  ASSERT_TRUE(cell);
  size_t colourful = 0;
  // The two tiles are counted together, so 1500 pixels in one and 700 in the other are enough.
  for (long tag : {10, 11}) {
    auto tile = cell->tileWithTag(tag);
    colourful += picture.countWhere(tile->convertRectToView(tile->bounds(), nullptr), feedstest::colourful);
  }
  EXPECT_GT(colourful, 2000u) << "the categories' pictures";

  // Going on: the picked categories' people followed, their channels subscribed.
  std::set<std::string> picked;
  // Read before going on, while the list still holds the selection. A set is used because one
  // person can be in both categories but is followed once: {A, B} and {B, C} give three follows.
  for (const auto& p : list->selectedArray()) picked.insert(p->qvId().value_or(""));
  tapRight(list);
  auto people = waitForTop<QVRecommendPersonViewController>();
  ASSERT_TRUE(people) << service_->log();
  EXPECT_TRUE(WSQVUserSettings::getInstance()->recommendPersonIntroShown());
  std::set<std::string> followed;
  // Read without waiting, so this also checks that the follows are stored by the time the people
  // screen is on top.
  for (const auto& id : service_->query("SELECT followee FROM follows WHERE follower=" + me)) followed.insert(id);
  EXPECT_EQ(followed, picked);
  // Waited for, unlike the follows, since the people screen may open before the subscriptions are
  // stored. The two are the two picked categories.
  ASSERT_TRUE(
      host.waitFor([&] { return std::stoul(q1("SELECT COUNT(*) FROM tag_subscriptions WHERE user_id=" + me)) == 2; }));

  // The three members who invited the newcomer, preselected.
  const auto inviters =
      service_->query(std::string("SELECT user_id FROM invites WHERE network='mobile' AND invitee='") + kNewcomer +
                      "' ORDER BY user_id");
  ASSERT_EQ(inviters.size(), 3u);
  // Gathers the ids of the person rows, skipping headers, and sorts them so that the order on
  // screen does not matter to the comparison.
  auto rows = [&] {
    std::vector<std::string> ids;
    for (const auto& row : people->rows())
      if (auto p = std::dynamic_pointer_cast<QVPersonCellItem>(row))
        ids.push_back(p->personItem()->qvId().value_or(""));
    std::sort(ids.begin(), ids.end());
    return ids;
  };
  // The rows alone do not show the preselection, so the three people to follow are part of the
  // condition.
  ASSERT_TRUE(host.waitFor([&] { return rows() == inviters && people->personItemsToFollow().size() == 3; }))
      << service_->log();
  auto title = people->rows().firstCellItemForClass<QVGroupTableHeaderCellItem>();
  ASSERT_TRUE(title);
  EXPECT_EQ(title->titleString(), "邀请过你的好友");
  host.waitFor([] { return false; }, 1);
  auto drawn = host.render();
  drawn.write("recommended-people-service");
  // forRow takes the row first and the section second, the reverse of the braced {section, row}
  // form used elsewhere; this is row 1 of section 0, below the title.
  auto personCell =
      std::dynamic_pointer_cast<QVPersonCell>(people->tableView()->cellForRowAtIndexPath(ui::IndexPath::forRow(1, 0)));
  ASSERT_TRUE(personCell);
  const ui::Rect name =
      personCell->nameTitleLabel()->convertRectToView(personCell->nameTitleLabel()->bounds(), nullptr);
  // Dark pixels inside the label's rectangle stand for the text, so a blank label fails even if
  // its string is set.
  EXPECT_GT(drawn.countWhere(name, [](uint32_t c) { return testsupport::pixels::red(c) < 100; }), 20u)
      << "the inviter's name is drawn";

  // "完成(3)" follows them all and opens the main tabs.
  tapRight(people);
  ASSERT_TRUE(waitForTop<QVMainTabViewController>()) << service_->log();
  // Added to the earlier follows, because the second step must keep what the first one stored. An
  // inviter already followed through a category adds nothing to the set.
  for (const auto& id : inviters) followed.insert(id);
  std::set<std::string> now;
  for (const auto& id : service_->query("SELECT followee FROM follows WHERE follower=" + me)) now.insert(id);
  EXPECT_EQ(now, followed);
}

// Covers the other way into the categories, from the followed timeline instead of a registration,
// and leaves without picking anything.
TEST_F(OnboardingServiceTest, TheFollowedTimelinesIntroOpensTheCategoriesInLaterMode) {
  // A fresh account is needed because the intro appears only for someone who follows nobody.
  registerNumber("13800000077");
  signInDemo("13800000077");
  host.open(std::make_shared<QVTimelinePostViewController>());
  auto timeline =
      std::dynamic_pointer_cast<QVTimelinePostViewController>(host.navigationController()->topViewController());
  ASSERT_TRUE(timeline);
  // The intro view is null until the timeline has decided to show it, so the test waits before
  // reaching for its button.
  ASSERT_TRUE(host.waitFor([&] { return timeline->recommendIntroView() != nullptr; })) << service_->log();
  host.waitFor([] { return false; }, 0.5);
  host.driver().tapView(*timeline->recommendIntroView()->okButton());
  auto list = waitForTop<QVRecommendCategoryListViewController>();
  ASSERT_TRUE(list);
  // This is what tells later mode from the list opened after registering.
  EXPECT_FALSE(list->fromRegister());
  ASSERT_TRUE(host.waitFor([&] { return list->rows().cellItemsCount() > 2; }));
  host.waitFor([] { return false; }, 1);
  auto picture = host.render();
  picture.write("onboarding-later-service");
  // "完成" in red, enabled, with nothing picked.
  auto item = list->navigationItem()->rightBarButtonItem();
  ASSERT_TRUE(item && item->isEnabled());
  // Nothing picked: the main tabs without a request.
  const size_t follows = loggedRequests("/api/v1/relation");
  tapRight(list);
  ASSERT_TRUE(waitForTop<QVMainTabViewController>());
  // The count is compared with the one taken just before the tap, so relation requests made
  // earlier in the test do not matter.
  EXPECT_EQ(loggedRequests("/api/v1/relation"), follows);
  // SetUp cleared this flag, and it stays false because the people screen was skipped.
  EXPECT_FALSE(WSQVUserSettings::getInstance()->recommendPersonIntroShown());
}

}  // namespace
