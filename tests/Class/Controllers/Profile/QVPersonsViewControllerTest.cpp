// The people lists over the loopback API: a stored first page shown without
// buttons and with a load-more row that never loads, then the network page
// with the buttons fading in; the empty lists' texts; a follow signed out opens
// the login and sends nothing; spinner, success (own following count + 1) and
// rollback on a refusal; unfollowing a mutual follower; unblocking; the unread
// dot cleared by a tap; a follow still ending after the list is left; the
// followers page no earlier than 0.5 s. Then the lists against the local
// service, reached from a profile's counters.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Class/Controllers/Account/QVLoginHomeViewController.h"
#include "Class/Controllers/Messages/QVNotificationPersonCell.h"
#include "Class/Controllers/Profile/QVBlacklistViewController.h"
#include "Class/Controllers/Profile/QVPersonCell.h"
#include "Class/Controllers/Profile/QVPersonCellItem.h"
#include "Class/Controllers/Profile/QVPersonNameLabel.h"
#include "Class/Controllers/Profile/QVProfileCell.h"
#include "Class/Controllers/Profile/QVProfileFeedsViewController.h"
#include "Class/Controllers/Profile/QVProfileFollowersViewController.h"
#include "Class/Controllers/Profile/QVProfileFollowingsViewController.h"
#include "Class/Controllers/Profile/QVProfileRootViewController.h"
#include "Class/Controllers/Profile/QVRelationOperationButton.h"
#include "Class/Controllers/RUXI-Common/QVFeedActionRequest.h"
#include "Class/Controllers/RUXI-Common/QVOperationCollectionView.h"
#include "Class/Controllers/RUXI-Common/QVRXNavigationController.h"
#include "Class/RUXI-Common/Items/QVPersonItem.h"
#include "Class/RUXI-Common/Lists/FWTableEmptyCellItem.h"
#include "Class/RUXI-Common/Lists/FWTableMoreCellItem.h"
#include "Class/RUXI-Common/Lists/FWTableView.h"
#include "Class/RUXI-network/WebServicesCore/WSQVAccountItem.h"
#include "Class/RUXI-network/WebServicesCore/WSURLStringHost.h"
#include "Platform/Foundation/Clock.h"
#include "Platform/UI/ActivityIndicatorView.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/NavigationController.h"
#include "Platform/UI/TestDriver.h"
#include "QVCore/VyCore/Core/Categories/UIView+Tools.h"
#include "tests/Class/Controllers/Profile/ProfileTestSupport.h"
#include "tests/DevServer/DevServerFixture.h"
#include "tests/support/HttpTestServer.h"
#include "tests/support/client/ScreenTest.h"
#include "tests/support/client/ServiceScreenTest.h"

namespace {

// Values are pasted in without JSON escaping, so an id or name must hold no quote or backslash.
// The signature comes from the id: "a1" gives "签名a1".
std::string personJson(const std::string& id, const std::string& name, bool followed = false, bool followedMe = false,
                       bool blocking = false) {
  return R"({"id":")" + id + R"(","name":")" + name + R"(","signature":"签名)" + id + R"(","followed":)" +
         (followed ? "true" : "false") + R"(,"followedMe":)" + (followedMe ? "true" : "false") + R"(,"blocking":)" +
         (blocking ? "true" : "false") + "}";
}

// The tests fill this by position, so the member order is part of its use: {"d1", false, false,
// true} sets blocking and {"e1", false, false, false, true} sets unread. A new flag belongs at the
// end, or those lists silently change meaning.
struct Entry {
  std::string id;
  bool followed = false;
  bool followedMe = false;
  bool blocking = false;
  bool unread = false;
};

// The row and the user inside it share one id. The cursor is the last entry's id, so people(20)
// gives "p19", and an empty list gives an empty cursor instead of reading back() of an empty
// vector.
std::string usersReply(const std::vector<Entry>& entries, bool hasMore) {
  std::string list;
  for (const auto& e : entries) {
    if (!list.empty()) list += ",";
    list += R"({"id":")" + e.id + R"(","user":)" + personJson(e.id, "人" + e.id, e.followed, e.followedMe, e.blocking) +
            R"(,"unread":)" + (e.unread ? "true" : "false") + "}";
  }
  return profiletest::envelope(R"({"users":{"list":[)" + list + R"(],"hasMore":)" + (hasMore ? "true" : "false") +
                               R"(,"nextCursorId":")" + (entries.empty() ? "" : entries.back().id) + R"("}})");
}

// people(3) gives p0, p1 and p2, with all flags at their false defaults: nobody followed, blocked
// or unread.
std::vector<Entry> people(int n, const std::string& prefix = "p") {
  std::vector<Entry> out;
  for (int i = 0; i < n; ++i) out.push_back({prefix + std::to_string(i)});
  return out;
}

// The refusal is stated in the envelope's meta.status; the rollback test also hands 500 to the
// route itself.
const std::string kRefusal = R"({"meta":{"status":500,"msg":"服务器出错了"},"response":{}})";

class QVPersonsViewControllerTest : public testsupport::ScreenTest {
 protected:
  // Signing out here keeps an account from leaking into the next test, even when an ASSERT left
  // the test early. It runs before the ScreenTest base is torn down.
  ~QVPersonsViewControllerTest() override { profiletest::signOut(); }
  // The default id differs from the "me" the tests sign in with, so the lists shown belong to
  // somebody else.
  std::shared_ptr<QVPersonItem> person(const std::string& id = "u1") {
    auto p = std::make_shared<QVPersonItem>();
    p->setQvId(id);
    p->setName("小一");
    return p;
  }
  // Drops rows of other kinds, such as load-more, and keeps the order. An index in the result
  // equals the table row only while the person rows come first. The returned pointers keep the
  // rows alive after the list has replaced them.
  template <class List>
  static std::vector<std::shared_ptr<QVPersonCellItem>> personRows(const std::shared_ptr<List>& list) {
    std::vector<std::shared_ptr<QVPersonCellItem>> rows;
    for (const auto& row : list->rows())
      if (auto p = std::dynamic_pointer_cast<QVPersonCellItem>(row)) rows.push_back(p);
    return rows;
  }
  // Gives null when the table has no cell for the row or the cell is of another class, so callers
  // that cannot rule this out check it first. The row is a table row of section 0, not an index
  // into personRows.
  template <class List>
  std::shared_ptr<QVPersonCell> cellOf(const std::shared_ptr<List>& list, long row) {
    return std::dynamic_pointer_cast<QVPersonCell>(
        list->tableView()->cellForRowAtIndexPath(ui::IndexPath::forRow(row, 0)));
  }
  // Taps the relation button of the row.
  template <class List>
  void tapButton(const std::shared_ptr<List>& list, long row) {
    // An ASSERT in a helper returns from the helper only. After a failure here the test is marked
    // failed but goes on without the tap.
    auto cell = cellOf(list, row);
    ASSERT_TRUE(cell);
    auto& button = cell->operationButton();
    ASSERT_FALSE(button->isHidden());
    // Converting to a null view gives window coordinates, which is what the driver taps. The tap
    // therefore goes through the screen as a finger would, instead of calling the button's action.
    host.driver().tap(button->convertPointToView({UIViewTools::width(*button) / 2, 15}, nullptr));
  }
  template <class List>
  bool waitForNetworkRows(const std::shared_ptr<List>& list, size_t n) {
    return host.waitFor([&] {
      // The count alone cannot tell a stored page from the network page, since both may hold 20
      // rows; the shown button does. The count is tested first so that front() is reached only
      // with rows present, which also means n must be at least 1.
      auto rows = personRows(list);
      return rows.size() == n && !rows.front()->operationButtonHidden();
    });
  }
};

TEST_F(QVPersonsViewControllerTest, StoredPageFirstThenTheNetworkPageWithButtons) {
  profiletest::signIn("me");
  auto entries = people(20);
  api.route("GET", "/api/v2/relation/following", usersReply(entries, true));
  // A first visit stores the page.
  auto first = QVProfileFollowingsViewController::initWithPersonItem(person());
  host.open(first);
  ASSERT_TRUE(waitForNetworkRows(first, 20));
  // Counted after the first visit, so the check further down sees only what the second visit
  // sends.
  const size_t asked = api.requestsTo("/api/v2/relation/following");

  auto second = QVProfileFollowingsViewController::initWithPersonItem(person());
  host.open(second);
  ASSERT_TRUE(host.waitFor([&] { return !personRows(second).empty(); }));
  // The stored page: no buttons, a load-more row that never asks.
  auto stored = personRows(second);
  ASSERT_EQ(stored.size(), 20u);
  // The rows are kept in a local vector, so they can still be compared after the network page has
  // replaced them.
  for (const auto& row : stored) EXPECT_TRUE(row->operationButtonHidden());
  auto more = std::dynamic_pointer_cast<FWTableMoreCellItem>(second->rows().lastCellItem());
  ASSERT_TRUE(more);
  EXPECT_FALSE(more->shouldLoadMore());
  EXPECT_EQ(second->title(), "关注");
  // Then the network page replaces it; its buttons fade in.
  ASSERT_TRUE(waitForNetworkRows(second, 20));
  // Exactly one more request: the page itself. Had the stored load-more row asked too, the count
  // would be asked + 2.
  EXPECT_EQ(api.requestsTo("/api/v2/relation/following"), asked + 1);
  auto fresh = personRows(second);
  // The network page brings new row objects and does not update the stored ones. As the old rows
  // are still held here, a new one cannot reuse an old address and make this comparison
  // meaningless.
  EXPECT_NE(fresh.front(), stored.front());
  EXPECT_TRUE(fresh.front()->shouldFadeInOperationButton());
  EXPECT_TRUE(std::dynamic_pointer_cast<FWTableMoreCellItem>(second->rows().lastCellItem())->shouldLoadMore());
  // Two lines of detail per row.
  EXPECT_TRUE(fresh.front()->showSignature());
  EXPECT_EQ(fresh.front()->customSingatureThemeUIType(),
            std::optional<std::string>(QVPersonCellItem::kDoubleLineSignatureType));
  // A condition that is never true simply lets the screen run for the given time; the result is
  // ignored on purpose. Here it lets the buttons finish fading in, since a half-transparent red
  // would miss the colour check.
  host.waitFor([] { return false; }, 0.5);
  auto picture = host.render();
  picture.write("followings");
  // The first row's follow button is drawn red at the right end.
  EXPECT_TRUE(picture.isNear({375 - 55 + 6, 64 + fresh.front()->cellHeight() / 2 - 10}, 0xDA372A, 16));
}

TEST_F(QVPersonsViewControllerTest, EmptyListsShowTheirTexts) {
  api.route("GET", "/api/v2/relation/following", usersReply({}, false));
  api.route("GET", "/api/v2/relation/follower", usersReply({}, false));
  auto followings = QVProfileFollowingsViewController::initWithPersonItem(person());
  host.open(followings);
  // The count rises when the request reaches the server, which is before the screen has taken in
  // the reply. The pause that follows covers the rest.
  ASSERT_TRUE(host.waitFor([&] { return api.requestsTo("/api/v2/relation/following") == 1; }));
  host.waitFor([] { return false; }, 1);
  EXPECT_TRUE(followings->rows().isEmpty());
  EXPECT_EQ(followings->tableView()->emptyCellItem()->tipString(), std::optional<std::string>("还没有关注过任何人"));
  // The empty row fills what is left under the bars: 667 - 64 = 603 points, the same height as the
  // area searched for ink below.
  EXPECT_DOUBLE_EQ(followings->tableView()->emptyCellItem()->cellHeight(), 667 - 64);
  auto picture = host.render();
  picture.write("followings-empty");
  // The text is written in the middle of the screen.
  size_t ink = picture.countWhere({60, 64, 255, 603}, [](uint32_t rgba) {
    // Counts pixels darker than 200 in both red and green, so a white or nearly white background
    // adds nothing and only the drawn text counts.
    return testsupport::pixels::red(rgba) < 200 && testsupport::pixels::green(rgba) < 200;
  });
  EXPECT_GT(ink, 20u);
  auto followers = QVProfileFollowersViewController::initWithPersonItem(person());
  host.open(followers);
  ASSERT_TRUE(host.waitFor([&] { return api.requestsTo("/api/v2/relation/follower") == 1; }));
  // No pause comes before this, unlike for the followings, so the text and title must be in place
  // by the time the request has reached the server.
  EXPECT_EQ(followers->tableView()->emptyCellItem()->tipString(),
            std::optional<std::string>("还没有任何粉丝, 多多与Ru友互动吧!"));
  EXPECT_EQ(followers->title(), "粉丝");
}

TEST_F(QVPersonsViewControllerTest, FollowSignedOutOpensTheLoginAndSendsNothing) {
  // Signed out explicitly, so the result does not depend on what ran before.
  profiletest::signOut();
  api.route("GET", "/api/v2/relation/following", usersReply({{"a1"}}, false));
  auto list = QVProfileFollowingsViewController::initWithPersonItem(person());
  host.open(list);
  ASSERT_TRUE(waitForNetworkRows(list, 1));
  // The buttons come in with a fade; the tap waits until that is over.
  host.waitFor([] { return false; }, 0.5);
  auto row = personRows(list).front();
  tapButton(list, 0);
  ASSERT_TRUE(host.waitFor([&] { return host.navigationController()->presentedViewController() != nullptr; }));
  // The login is on screen by now, so a follow sent alongside it would show up here. The flag and
  // spinner checks below make sure the row was not changed in advance either.
  EXPECT_EQ(api.requestsTo("/api/v1/relation"), 0u);
  EXPECT_FALSE(row->personItem()->followed());
  EXPECT_FALSE(row->showSpinner());
}

TEST_F(QVPersonsViewControllerTest, FollowShowsTheSpinnerAndCountsOnSuccess) {
  auto me = profiletest::signIn("me");
  me->setFollowingCount(4);
  api.route("GET", "/api/v2/relation/following", usersReply({{"a1"}, {"a2"}}, false));
  // The last argument holds the reply back until release() is called. Without it the reply could
  // arrive before the state in between has been looked at.
  api.routes.add("POST", "/api/v1/relation", {200, profiletest::envelope(R"("a1")"), {}, true});
  auto list = QVProfileFollowingsViewController::initWithPersonItem(person());
  host.open(list);
  ASSERT_TRUE(waitForNetworkRows(list, 2));
  host.waitFor([] { return false; }, 0.5);
  auto row = personRows(list).front();
  // The checks after this tap run without waiting, so the row has to change within the tap itself
  // and not when the reply comes.
  tapButton(list, 0);
  // At once: the flag flipped, the spinner where the button was.
  EXPECT_TRUE(row->personItem()->followed());
  EXPECT_TRUE(row->showSpinner());
  auto cell = cellOf(list, 0);
  EXPECT_TRUE(cell->operationButton()->isHidden());
  EXPECT_TRUE(cell->spinner()->superview() != nullptr);
  // Only the person's flag is changed ahead of the reply. The account's own count stays at 4 until
  // the service agrees, then becomes 5.
  EXPECT_EQ(me->followingCount(), 4);
  api.server().release();
  ASSERT_TRUE(host.waitFor([&] { return !row->showSpinner(); }));
  EXPECT_TRUE(row->personItem()->followed());
  EXPECT_EQ(me->followingCount(), 5);
  // This is a copy of the request list, so the iterator found in it stays valid whatever the
  // server records meanwhile.
  const auto sent = api.requests();
  auto follow = std::find_if(sent.begin(), sent.end(), [](const auto& r) { return r.target == "/api/v1/relation"; });
  // Checked before the iterator is dereferenced, since find_if gives end() when no follow was
  // sent.
  ASSERT_NE(follow, sent.end());
  EXPECT_EQ(profiletest::formOf(follow->body)["user"], "a1");
  // Asked for again, because the row may have been given another cell when its state changed.
  cell = cellOf(list, 0);
  EXPECT_FALSE(cell->operationButton()->isHidden());
  // The tag names what the next tap will do, not the present relation: a followed person carries
  // kUnfollowTag.
  EXPECT_EQ(cell->operationButton()->tag(), QVPersonCell::kUnfollowTag);
  EXPECT_EQ(cell->spinner()->superview(), nullptr);
  host.waitFor([] { return false; }, 0.5);
  auto picture = host.render();
  picture.write("followings-followed");
  // The followed row's button is white now, the second row's still red.
  EXPECT_FALSE(picture.isNear({375 - 55 + 6, 64 + 37.5 - 10}, 0xDA372A, 60));
  // With rows 75 points high the two points lie at y = 91.5 and 166.5. The wide tolerance of 60
  // above makes "not red" a strict check, while 16 here makes "red" a strict one.
  EXPECT_TRUE(picture.isNear({375 - 55 + 6, 64 + personRows(list)[0]->cellHeight() + 37.5 - 10}, 0xDA372A, 16));
}

// A person row has no swipe menu: a swipe across a row, either way, moves
// nothing, and the rows are drawn as before.
TEST_F(QVPersonsViewControllerTest, ASwipeOnAPersonRowMovesNothing) {
  profiletest::signIn("me");
  api.route("GET", "/api/v2/relation/follower", usersReply(people(4), false));
  auto list = QVProfileFollowersViewController::initWithPersonItem(person());
  host.open(list);
  ASSERT_TRUE(waitForNetworkRows(list, 4));
  // The buttons must have finished fading in before the reference picture is taken, or the fade
  // itself would show up as a difference.
  ASSERT_TRUE(host.finishAnimations());
  // Covers exactly the four rows, 4 * 75 = 300 points from y 64 down, so changes in the bars or
  // below the list do not count.
  const ui::Rect rows{0, 64, 375, 4 * 75};
  const auto before = host.render();
  auto cell = cellOf(list, 1);
  ASSERT_TRUE(cell);
  const ui::Rect container = cell->containerView()->frame();
  // About the middle of a 75 point row, so the swipe stays clear of the neighbouring rows.
  const double y = cell->convertPointToView({0, 37}, nullptr).y;
  for (double distance : {-200.0, 200.0}) {
    SCOPED_TRACE(distance);
    // The start depends on the direction so that both swipes stay on the 375 point screen: 300 to
    // 100 going left, 75 to 275 going right.
    host.driver().swipe({distance < 0 ? 300.0 : 75.0, y}, distance);
    ASSERT_TRUE(host.finishAnimations());
    // The frame catches a container left shifted after the swipe, and the pixel comparison catches
    // anything else that was drawn differently.
    EXPECT_EQ(cell->containerView()->frame(), container);
    const auto after = host.render();
    after.write(distance < 0 ? "follower-row-swiped-left" : "follower-row-swiped-right");
    EXPECT_TRUE(after.pixelsIn(rows) == before.pixelsIn(rows)) << "the rows are drawn as before the swipe";
  }
}

TEST_F(QVPersonsViewControllerTest, RefusedActionsRollBack) {
  // Each case gives the person's relation at the start and the endpoint the tap must reach.
  struct Case {
    const char* name;
    Entry entry;
    const char* path;
  };
  // The two cases start from opposite flags: b1 is not followed, so the tap follows; b2 is
  // followed both ways, so the tap unfollows. The rollback thus has to restore false in the first
  // pass and true in the second.
  for (const auto& c :
       {Case{"follow", {"b1"}, "/api/v1/relation"}, Case{"unfollow", {"b2", true, true}, "/api/v1/relation/delete"}}) {
    SCOPED_TRACE(c.name);
    auto me = profiletest::signIn("me");
    // Set again in each pass, so the count check below starts from 0 both times.
    me->setFollowingCount(0);
    api.route("GET", "/api/v2/relation/following", usersReply({c.entry}, false));
    api.route("POST", c.path, kRefusal, 500);
    auto list = QVProfileFollowingsViewController::initWithPersonItem(person());
    host.open(list);
    ASSERT_TRUE(waitForNetworkRows(list, 1));
    host.waitFor([] { return false; }, 0.5);
    auto row = personRows(list).front();
    const bool before = row->personItem()->followed();
    tapButton(list, 0);
    // The tap puts up the spinner before it returns, as the follow test checks, so waiting for it
    // to go cannot succeed before the request has ended.
    ASSERT_TRUE(host.waitFor([&] { return !row->showSpinner(); }));
    EXPECT_EQ(row->personItem()->followed(), before);
    EXPECT_EQ(me->followingCount(), 0);
    // One request means that a refusal is not tried again.
    EXPECT_EQ(api.requestsTo(c.path), 1u);
    EXPECT_FALSE(cellOf(list, 0)->operationButton()->isHidden());
  }
}

TEST_F(QVPersonsViewControllerTest, UnfollowingAMutualFollowerGivesTheFollowState) {
  auto me = profiletest::signIn("me");
  // Starts at 0 although the person is followed, so that taking one off would give -1 and the
  // lower bound is put to the test.
  me->setFollowingCount(0);
  api.route("GET", "/api/v2/relation/follower", usersReply({{"c1", true, true}}, false));
  api.route("POST", "/api/v1/relation/delete", profiletest::envelope(R"("c1")"));
  auto list = QVProfileFollowersViewController::initWithPersonItem(person());
  host.open(list);
  ASSERT_TRUE(waitForNetworkRows(list, 1));
  host.waitFor([] { return false; }, 0.5);
  auto row = personRows(list).front();
  EXPECT_EQ(cellOf(list, 0)->operationButton()->tag(), QVPersonCell::kUnfollowTag);
  tapButton(list, 0);
  ASSERT_TRUE(host.waitFor([&] { return !row->showSpinner(); }));
  EXPECT_FALSE(row->personItem()->followed());
  // Unfollowing ends only my side of the relation; the person still follows me, yet the button
  // goes back to offering a follow.
  EXPECT_TRUE(row->personItem()->followedMe());
  EXPECT_EQ(me->followingCount(), 0);  // never below 0
  EXPECT_EQ(cellOf(list, 0)->operationButton()->tag(), QVPersonCell::kFollowTag);
}

TEST_F(QVPersonsViewControllerTest, UnblockingClearsBothFlags) {
  profiletest::signIn("me");
  api.route("GET", "/api/v2/blacklist", usersReply({{"d1", false, false, true}}, false));
  api.route("POST", "/api/v1/blacklist/delete", profiletest::envelope("{}"));
  // The blacklist is built without a person, unlike the followings and followers lists.
  auto list = std::make_shared<QVBlacklistViewController>();
  host.open(list);
  ASSERT_TRUE(waitForNetworkRows(list, 1));
  EXPECT_EQ(list->title(), "黑名单");
  host.waitFor([] { return false; }, 0.5);
  auto row = personRows(list).front();
  // Blacklist rows leave out the signature, whereas the followings rows show it on two lines.
  EXPECT_FALSE(row->showSignature());
  EXPECT_EQ(cellOf(list, 0)->operationButton()->titleForState(ui::ControlState::Normal), "解除黑名单");
  host.render().write("blacklist");
  tapButton(list, 0);
  ASSERT_TRUE(host.waitFor([&] { return !row->showSpinner(); }));
  // The unblocking is the latest request at this point, so back() finds it without a search by
  // path.
  EXPECT_EQ(profiletest::formOf(api.requests().back().body)["user"], "d1");
  EXPECT_FALSE(row->personItem()->blocking());
  EXPECT_FALSE(row->personItem()->followed());
  // Somebody unblocked is left as a person not followed, so the same button now offers a follow.
  EXPECT_EQ(cellOf(list, 0)->operationButton()->tag(), QVPersonCell::kFollowTag);
}

TEST_F(QVPersonsViewControllerTest, UnreadDotClearsOnTapAndTheProfileOpens) {
  profiletest::signIn("me");
  api.route("GET", "/api/v2/relation/follower", usersReply({{"e1", false, false, false, true}, {"e2"}}, false));
  // The tap on the row opens this person's profile, which asks for the user again; the route gives
  // it an answer.
  api.route("GET", "/api/v2/profile", profiletest::envelope(R"({"user":)" + personJson("e1", "人e1") + "}"));
  auto list = QVProfileFollowersViewController::initWithPersonItem(person());
  host.open(list);
  ASSERT_TRUE(waitForNetworkRows(list, 2));
  // The followers list draws its rows with the cell that carries the unread dot; the cast fails if
  // another person cell is used.
  auto cell = std::dynamic_pointer_cast<QVNotificationPersonCell>(cellOf(list, 0));
  ASSERT_TRUE(cell);
  EXPECT_FALSE(cell->unreadImageView()->isHidden());
  EXPECT_TRUE(std::dynamic_pointer_cast<QVNotificationPersonCell>(cellOf(list, 1))->unreadImageView()->isHidden());
  host.waitFor([] { return false; }, 0.5);
  auto picture = host.render();
  picture.write("followers-unread");
  // The red dot at the avatar's top left corner.
  auto dot = cell->unreadImageView()->convertPointToView({4, 4}, nullptr);
  EXPECT_TRUE(picture.isNear(dot, 0xDA372A, 40));
  auto row = personRows(list).front();
  // The tap lands on the name and not on the relation button, which would act on the relation
  // instead of opening the profile.
  host.driver().tap(cell->nameTitleLabel()->convertPointToView({10, 10}, nullptr));
  ASSERT_TRUE(host.waitFor([&] {
    return std::dynamic_pointer_cast<QVProfileRootViewController>(host.navigationController()->topViewController()) !=
           nullptr;
  }));
  // The row is held by the test, so its flag can be read although another screen is now on top.
  EXPECT_FALSE(row->unread());
}

TEST_F(QVPersonsViewControllerTest, AFollowEndsAfterTheListIsLeft) {
  auto me = profiletest::signIn("me");
  me->setFollowingCount(1);
  api.route("GET", "/api/v2/relation/following", usersReply({{"f1"}}, false));
  // Held back so that the list can be left while the follow is still under way.
  api.routes.add("POST", "/api/v1/relation", {200, profiletest::envelope(R"("f1")"), {}, true});
  auto list = QVProfileFollowingsViewController::initWithPersonItem(person());
  host.open(list);
  ASSERT_TRUE(waitForNetworkRows(list, 1));
  host.waitFor([] { return false; }, 0.5);
  auto row = personRows(list).front();
  tapButton(list, 0);
  // The request is kept in the list's running requests as soon as the tap returns. This proves it
  // was under way before the list is dropped.
  ASSERT_EQ(list->runningActionRequests().size(), 1u);
  // The list goes away at once.
  host.open(std::make_shared<profiletest::HostScreen>());
  // Gives up the test's own reference too, so the screen is not kept alive from here. The row
  // stays, because the test holds it separately.
  list.reset();
  // Leaving the list neither cancels the request nor clears the row early.
  EXPECT_TRUE(row->showSpinner());
  api.server().release();
  ASSERT_TRUE(host.waitFor([&] { return !row->showSpinner(); }));
  EXPECT_TRUE(row->personItem()->followed());
  // The account's count goes from 1 to 2 with the list off screen, so counting must not depend on
  // the list being shown.
  EXPECT_EQ(me->followingCount(), 2);
  EXPECT_EQ(api.requestsTo("/api/v1/relation"), 1u);
}

TEST_F(QVPersonsViewControllerTest, FollowersFirstPageComesNoEarlierThanHalfASecond) {
  api.route("GET", "/api/v2/relation/follower", usersReply({{"g1"}}, false));
  auto list = QVProfileFollowersViewController::initWithPersonItem(person());
  // Taken before the screen opens, so the measured time covers the whole wait as the user sees it.
  const double opened = fnd::now();
  host.open(list);
  // Waits for a person row of either kind, stored or fetched, so neither may appear before the
  // half second is over.
  ASSERT_TRUE(host.waitFor([&] { return !personRows(list).empty(); }));
  EXPECT_GE(fnd::now() - opened, 0.5);
}

TEST_F(QVPersonsViewControllerTest, MyselfSignedOutFailsBeforeSending) {
  profiletest::signOut();
  auto list = QVProfileFollowersViewController::initWithMyself();
  host.open(list);
  // Longer than the half second the followers page is held back, so a request that was merely
  // delayed would still be counted below.
  host.waitFor([] { return false; }, 1);
  EXPECT_EQ(api.requestsTo("/api/v2/relation/follower"), 0u);
  EXPECT_TRUE(list->rows().isEmpty());
}

// ---- Against the local service -----------------------------------------------------------------

class PeopleListsOnTheService : public testsupport::ServiceScreenTest<8, 20, 62> {
 protected:
  ~PeopleListsOnTheService() override { profiletest::signOut(); }
  // Values come back as text, which is why a COUNT is compared with the string "1" further down. A
  // static function can reach only static members, so service_ belongs to the class and not to a
  // single test.
  static std::vector<std::string> column(const std::string& sql) { return service_->query(sql); }
};

TEST_F(PeopleListsOnTheService, ProfileCountersOpenTheListsAndARowFollows) {
  const std::string me = signInDemo("13800000001");
  // The id goes unquoted into the SQL below; an empty one would leave a broken statement.
  ASSERT_FALSE(me.empty());
  // Somebody the demo user does not follow yet, who follows somebody.
  auto candidates = column("SELECT f.follower FROM follows f WHERE f.follower<>" + me +
                           " GROUP BY f.follower ORDER BY COUNT(*) DESC LIMIT 1");
  // The query picks whoever follows the most people, the demo user aside, which gives the list the
  // best chance of holding somebody left to follow.
  ASSERT_FALSE(candidates.empty());
  const std::string subject = candidates.front();
  // The list is later compared id by id, so this order has to be the service's own: newest first,
  // equal times by followee, and 20 for the first page.
  auto expected = column("SELECT followee FROM follows WHERE follower=" + subject +
                         " ORDER BY create_time DESC, followee LIMIT 20");
  ASSERT_FALSE(expected.empty());

  // Only the id is set; whatever else the profile shows has to come from the service.
  auto p = std::make_shared<QVPersonItem>();
  p->setQvId(subject);
  auto profile = QVProfileRootViewController::initWithPersonItem(p);
  host.open(profile);
  std::shared_ptr<QVProfileCell> header;
  ASSERT_TRUE(host.waitFor(
      [&] {
        auto page = std::dynamic_pointer_cast<QVProfileFeedsViewController>(profile->currentChildViewController());
        if (!page) return false;
        // The cell is fetched anew on each try, since the table may replace it while the profile
        // loads. The four counters in its bottom view mark it as ready to be tapped.
        header = std::dynamic_pointer_cast<QVProfileCell>(
            page->tableView()->cellForRowAtIndexPath(ui::IndexPath::forRow(0, 0)));
        return header && header->bottomView()->items().size() == 4;
      },
      120));
  host.waitFor([] { return false; }, 1);
  // The following counter (second of four) opens the followings.
  const double quarter = 375 / 4.0;
  // Each counter is 93.75 points wide, so the second one's middle is at x = 140.6 and the third
  // one's, used later, at 234.4.
  host.driver().tap(header->bottomView()->convertPointToView({quarter * 1 + quarter / 2, 25}, nullptr));
  std::shared_ptr<QVProfileFollowingsViewController> list;
  ASSERT_TRUE(host.waitFor([&] {
    // Assigned to the outer variable, so the list that ends the wait is the one used afterwards. A
    // null from the cast simply means another try.
    list =
        std::dynamic_pointer_cast<QVProfileFollowingsViewController>(host.navigationController()->topViewController());
    // Being on top of the navigation stack is not enough: the view must also be in a window before
    // rows are tapped.
    return list && !list->rows().isEmpty() && list->isViewLoaded() && list->view()->window();
  }));
  ASSERT_TRUE(host.waitFor(
      [&] {
        std::vector<std::string> ids;
        for (const auto& row : list->rows())
          if (auto r = std::dynamic_pointer_cast<QVPersonCellItem>(row))
            ids.push_back(r->personItem()->qvId().value_or(""));
        // Other rows, such as load-more, were skipped, so the comparison covers the people alone.
        // It is repeated until it holds, because the rows on screen may still change as the page
        // arrives.
        return ids == expected;
      },
      60));
  host.waitFor([] { return false; }, 1);
  host.render().write("service-followings");

  // Follow the first person the demo user does not follow from a row.
  long target = -1;
  auto rows = list->rows();
  for (uint64_t i = 0; i < rows.cellItemsCount() && target < 0; ++i) {
    auto r = std::dynamic_pointer_cast<QVPersonCellItem>(rows.cellItemForRow(i));
    if (r && !r->personItem()->followed() && !r->personItem()->isMyself() && i < 6) target = static_cast<long>(i);
  }
  // With no row that fits, target stays -1, which must not go into the unsigned row lookup below.
  ASSERT_GE(target, 0) << "every listed person is followed already";
  auto row = std::dynamic_pointer_cast<QVPersonCellItem>(rows.cellItemForRow(static_cast<uint64_t>(target)));
  const std::string followee = row->personItem()->qvId().value_or("");
  auto cell = std::dynamic_pointer_cast<QVPersonCell>(
      list->tableView()->cellForRowAtIndexPath(ui::IndexPath::forRow(target, 0)));
  ASSERT_TRUE(cell);
  host.driver().tap(cell->operationButton()->convertPointToView({20, 15}, nullptr));
  ASSERT_TRUE(host.waitFor([&] { return !row->showSpinner(); }));
  EXPECT_TRUE(row->personItem()->followed());
  // Asks the database itself, so the follow must have been stored once and not merely shown on the
  // row.
  EXPECT_EQ(column("SELECT COUNT(*) FROM follows WHERE follower=" + me + " AND followee=" + followee),
            std::vector<std::string>{"1"});

  // Back on the profile, the followers counter (third) opens the followers.
  host.navigationController()->popViewController(false);
  host.waitFor([] { return false; }, 1);
  host.driver().tap(header->bottomView()->convertPointToView({quarter * 2 + quarter / 2, 25}, nullptr));
  ASSERT_TRUE(host.waitFor([&] {
    return std::dynamic_pointer_cast<QVProfileFollowersViewController>(
               host.navigationController()->topViewController()) != nullptr;
  }));
}

}  // namespace
