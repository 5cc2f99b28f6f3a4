// The profile screen over the loopback API: the header and pages for another
// person and for the user; a follow counted at once and rolled back when the
// service refuses it; the more menu per relation and reminder state; the
// reminder's toasts and notification; the blacklist's flags and confirmation;
// the report's reason; the albums page first; the header's picture replaced on
// the own profile; a deleted post of the shown person counted down.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Class/Controllers/Profile/QVProfileCell.h"
#include "Class/Controllers/Profile/QVProfileCellItem.h"
#include "Class/Controllers/Profile/QVProfileInfoView.h"
#include "Class/Controllers/Profile/QVProfileFeedsViewController.h"
#include "Class/Controllers/Profile/QVProfileRelationView.h"
#include "Class/Controllers/Profile/QVProfileRootViewController.h"
#include "Class/Controllers/PostDetail/QVPreviewImageButton.h"
#include "Class/Controllers/RUXI-Common/QVAvatarView.h"
#include "Class/RUXI-Common/Images/QVTImageView.h"
#include "Platform/UI/BarButtonItem.h"
#include "Platform/UI/NavigationItem.h"
#include "Class/Controllers/RUXI-Common/QVOperationCollectionCellItem.h"
#include "Class/Controllers/RUXI-Common/QVRXNavigationController.h"
#include "Class/RUXI-Common/Items/QVPersonItem.h"
#include "Class/RUXI-Common/Items/QVPostItem.h"
#include "Class/RUXI-Common/Lists/FWTableView.h"
#include "Class/RUXI-Common/Lists/QVViewPagerCellItem.h"
#include "Class/RUXI-network/RequestModels/Endpoints/WSQVUploadRequestModels.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/UI/ActionSheet.h"
#include "Platform/UI/AlertView.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/Image.h"
#include "Platform/UI/ProgressHUD.h"
#include "Platform/UI/TestDriver.h"
#include "Platform/UI/Window.h"
#include "Class/Controllers/RUXI-Common/TZAlertCenter.h"
#include <algorithm>
#include "tests/Class/Controllers/Profile/ProfileTestSupport.h"
#include "tests/support/client/AlertTaps.h"
#include "tests/support/client/ScreenTest.h"
#include "tests/support/client/DrawnToast.h"

namespace {

// The person most tests get from the service: not followed, no followers, not blocked. The follow
// test counts from this followerCount of 0.
const char* kPersonJson =
    R"({"id":"u7","name":"小七","signature":"一行签名","followed":false,"followedMe":false,"blocking":false,)"
    R"("followerCount":0,"followingCount":2,"totalPlayedCount":30,"registerTime":1425700000000})";

// The reply is put together as text, so `person` must be a complete JSON object. The postCount is
// fixed at 3, and both the header test and the deleted-post test expect that number.
std::string profileReply(bool watched, int albums, const std::string& person = kPersonJson) {
  return profiletest::envelope(R"({"user":)" + person + R"(,"postCount":3,"watched":)" + (watched ? "true" : "false") +
                               R"(,"albumCount":)" + std::to_string(albums) + "}");
}

const std::string kEmptyFeeds = profiletest::envelope(R"({"feeds":{"list":[],"hasMore":false}})");

class QVProfileRootViewControllerTest : public testsupport::ScreenTest {
 protected:
  // Signing out in the destructor also happens when a test stops early at an ASSERT. The body runs
  // before the base class and its members are destroyed, so `me`, `host` and `api` still exist
  // here.
  ~QVProfileRootViewControllerTest() override { profiletest::signOut(); }
  // The user is signed in before a screen is opened. The feeds and albums answer with empty lists,
  // so a test adds just the routes it is about; the profile itself is left to the tests, since
  // their replies differ.
  void SetUp() override {
    me = profiletest::signIn("me");
    api.route("GET", "/api/v2/timeline/profile/postandlike", kEmptyFeeds);
    api.route("GET", "/api/v2/timeline/profile/post", kEmptyFeeds);
    api.route("GET", "/api/v2/timeline/profile/post/top", kEmptyFeeds);
    api.route("GET", "/api/v2/timeline/profile/album", profiletest::envelope(R"({"albums":[],"hasMore":false})"));
  }
  // The item carries an id and a name and nothing else. Tests keep the pointer they pass to the
  // screen and read the service's facts and later changes back from it.
  std::shared_ptr<QVPersonItem> person(const std::string& id = "u7") {
    auto p = std::make_shared<QVPersonItem>();
    p->setQvId(id);
    p->setName("小七");
    return p;
  }
  // The tab is set before the host opens the screen, because it decides which page comes first.
  // The profile reply may not have arrived when this returns, so tests wait for it themselves.
  std::shared_ptr<QVProfileRootViewController> open(const std::shared_ptr<QVPersonItem>& p, long tab = 0) {
    auto screen = QVProfileRootViewController::initWithPersonItem(p);
    screen->setInitialTabIndex(tab);
    host.open(screen);
    return screen;
  }
  // The header cell of the page shown.
  std::shared_ptr<QVProfileCell> header(const std::shared_ptr<QVProfileRootViewController>& screen) {
    // Null when the current page is not a feeds page or has no header cell yet, which lets callers
    // poll this inside waitFor. Asking again after a change avoids relying on a cell from before
    // it.
    auto page = std::dynamic_pointer_cast<QVProfileFeedsViewController>(screen->currentChildViewController());
    if (!page) return nullptr;
    return std::dynamic_pointer_cast<QVProfileCell>(
        page->tableView()->cellForRowAtIndexPath(ui::IndexPath::forRow(0, 0)));
  }
  // Reads the last of the visible sheets, in button order and with the cancel button included, so
  // comparing the whole list checks the order too. With no sheet up the result is empty.
  std::vector<std::string> sheetTitles() {
    std::vector<std::string> titles;
    auto sheets = ui::ActionSheet::visibleSheets();
    if (sheets.empty()) return titles;
    for (long i = 0; i < sheets.back()->numberOfButtons(); ++i) titles.push_back(sheets.back()->buttonTitleAtIndex(i));
    return titles;
  }
  // A sheet must already be visible, which is why callers settle the host first. The title is
  // looked up by index, and the same index picks the button view that gets a real tap at its
  // centre.
  void chooseInSheet(const std::string& title) {
    auto sheet = ui::ActionSheet::visibleSheets().back();
    for (long i = 0; i < sheet->numberOfButtons(); ++i) {
      if (sheet->buttonTitleAtIndex(i) != title) continue;
      const auto& button = sheet->buttonViews()[static_cast<size_t>(i)];
      auto frame = button->convertRectToView(button->bounds(), nullptr);
      host.driver().tap({frame.x() + frame.width() / 2, frame.y() + frame.height() / 2});
      // A condition that is never true makes waitFor run its full time, here half a second, so the
      // sheet can go and the chosen action can start. The tests use the same form wherever there
      // is no state to wait for.
      host.waitFor([] { return false; }, 0.5);
      return;
    }
    // This marks the test as failed but does not stop it, so checks further down may fail as a
    // consequence.
    ADD_FAILURE() << "no sheet item " << title;
  }
  // The screen's confirmation drawn asking this, confirmed by a tap on "确定".
  void confirmAlert(const std::string& question) {
    // A wrong question is recorded and the tap is still tried. The ASSERT below leaves this helper
    // and not the calling test.
    EXPECT_TRUE(testsupport::alertSays(host, "", question, {"取消", "确定"}));
    ASSERT_TRUE(testsupport::tapAlertButton(host, "确定"));
  }
  // Shared body of the two tests about a late profile reply. It returns void because the ASSERT
  // macros need that.
  void changeRelationBeforeTheProfileReply(bool followedBefore);
  std::shared_ptr<QVPersonItem> me;
};

TEST_F(QVProfileRootViewControllerTest, ShowsAnotherPersonsHeaderAndEmptyPosts) {
  api.route("GET", "/api/v2/profile", profileReply(false, 1));
  auto p = person();
  auto screen = open(p);
  // The watched state is 0 until the profile reply has been handled, then 1 for not watched and 2
  // for watched. Waiting for it to leave 0 is how these tests know that the facts are in.
  ASSERT_TRUE(host.waitFor([&] { return screen->profileWatchedState() != 0; }));
  EXPECT_EQ(screen->title(), "个人主页");
  EXPECT_EQ(p->signature(), "一行签名");
  // This test's reply has an albumCount of 1, where the other tests pass 0.
  EXPECT_TRUE(screen->viewPagerCellItem()->showAlbumNewView());
  // The header can be redrawn later than the reply is handled, so the count is polled. The list is
  // checked for being empty before its first item is read; "3" is the postCount of profileReply.
  ASSERT_TRUE(host.waitFor([&] {
    auto cell = header(screen);
    return cell && !cell->bottomView()->items().empty() && cell->bottomView()->items()[0]->firstTitle == "3";
  }));
  auto cell = header(screen);
  EXPECT_FALSE(cell->relationView()->isHidden());
  EXPECT_EQ(cell->relationView()->operationButton()->currentTitle(), "关注");
  auto picture = host.render();
  picture.write("profile-other");
  // The header's picture under the bar: the placeholder's dark red.
  EXPECT_GT(
      picture.countWhere({0, 70, 375, 40},
                         [](uint32_t p) { return testsupport::pixels::red(p) > testsupport::pixels::green(p) + 30; }),
      1000u);
}

TEST_F(QVProfileRootViewControllerTest, FollowCountsAtOnceAndRollsBackOnFailure) {
  api.route("GET", "/api/v2/profile", profileReply(false, 0));
  // The refusal waits until the test has seen the count change at once.
  api.routes.add("POST", "/api/v1/relation", {500, R"({"meta":{"status":500,"msg":"关注失败"}})", {}, true});
  auto p = person();
  auto screen = open(p);
  ASSERT_TRUE(host.waitFor([&] { return screen->profileWatchedState() != 0; }));
  ASSERT_TRUE(host.waitFor([&] { return header(screen) != nullptr; }));
  const auto& bar = header(screen)->relationView();
  auto frame = bar->operationButton()->convertRectToView(bar->operationButton()->bounds(), nullptr);
  host.driver().tap({frame.x() + 10, frame.y() + 12});
  // The tap's action runs at the next turn; the request is still on its way.
  host.settle();
  // The reply is still held, so a change seen within this tenth of a second can't come from the
  // service. Both counts go from 0 to 1 before there is an answer.
  fnd::RunLoop::main().runUntil([&] { return p->followed(); }, 0.1);
  EXPECT_TRUE(p->followed());
  EXPECT_EQ(p->followerCount(), 1);
  EXPECT_EQ(me->followingCount(), 1);
  // Lets the held 500 go out. The person's followed flag and follower count then return to false
  // and 0.
  api.server().release();
  ASSERT_TRUE(host.waitFor([&] { return !p->followed(); }));
  EXPECT_EQ(p->followerCount(), 0);
  // The own count keeps its change.
  EXPECT_EQ(me->followingCount(), 1);
  // The item is rolled back first and the button may follow later, so the title is polled through
  // a fresh look-up of the header.
  ASSERT_TRUE(host.waitFor([&] {
    auto cell = header(screen);
    return cell && cell->relationView()->operationButton()->currentTitle() == "关注";
  }));
  // One request in all: the rollback is made on the client and sends nothing to the service.
  ASSERT_EQ(api.requestsTo("/api/v1/relation"), 1u);
  auto request = api.requests();
  for (const auto& r : request) {
    if (r.target == "/api/v1/relation") {
      EXPECT_EQ(profiletest::formOf(r.body)["user"], "u7");
    }
  }
}

// The person's facts, asked for when the screen appears, can come back after
// the person tapped the relation button: the reply read the relation before the
// change, and the button keeps what the person chose (its pixels stay as the
// tap drew them; the person item and its count keep the change).
void QVProfileRootViewControllerTest::changeRelationBeforeTheProfileReply(bool followedBefore) {
  // The tap does the opposite of the state before it, so a person already followed leads to the
  // delete path.
  const std::string path = followedBefore ? "/api/v1/relation/delete" : "/api/v1/relation";
  // The facts as the service read them before the change, held until the change is made.
  api.routes.add("GET", "/api/v2/profile",
                 {200,
                  profileReply(false, 0,
                               std::string(R"({"id":"u7","name":"小七","followed":)") +
                                   (followedBefore ? "true" : "false") + R"(,"followerCount":5,"followingCount":2})"),
                  {},
                  true});
  api.route("POST", path, profiletest::envelope("{}"));
  auto p = person();
  // The item starts with the same relation and count as the held reply, so the header draws the
  // right button while the reply is still out.
  p->setFollowed(followedBefore);
  p->setFollowerCount(5);
  auto screen = open(p);
  // The profile request must have reached the service before the tap; otherwise its reply would
  // not be older than the change.
  ASSERT_TRUE(host.waitFor([&] { return api.requestsTo("/api/v2/profile") == 1 && header(screen) != nullptr; }));
  const auto& bar = header(screen)->relationView();
  ASSERT_EQ(bar->operationButton()->currentTitle(), followedBefore ? "已关注" : "关注");
  host.settle();
  // Worked out anew at each use, so the picture is cut where the bar is at that moment.
  auto box = [&] { return bar->convertRectToView(bar->bounds(), nullptr); };
  const auto before = host.render().pixelsIn(box());
  auto frame = bar->operationButton()->convertRectToView(bar->operationButton()->bounds(), nullptr);
  host.driver().tap({frame.x() + 10, frame.y() + 12});
  // Both are needed: the request shows that the change was sent, the flag that the item took it,
  // while the older profile reply is still held.
  ASSERT_TRUE(host.waitFor([&] { return api.requestsTo(path) == 1 && p->followed() != followedBefore; }));
  host.settle();
  const auto changed = host.render().pixelsIn(box());
  // Guards the last comparison of this test. If the tap drew nothing new, "same as after the tap"
  // would also hold for a button that had gone back to its old look.
  EXPECT_FALSE(changed == before) << "the tap redraws the button";
  api.server().release();
  // The state leaving 0 shows that the older reply has now been handled, so the checks below look
  // at the screen after it and not before.
  ASSERT_TRUE(host.waitFor([&] { return screen->profileWatchedState() != 0; }));
  host.settle();
  EXPECT_EQ(p->followed(), !followedBefore);
  // The count starts at 5 and the late reply says 5 again. An unfollow must leave 4 and a follow
  // 6; a 5 here would mean that the reply had overwritten the change.
  EXPECT_EQ(p->followerCount(), followedBefore ? 4 : 6);
  EXPECT_EQ(bar->operationButton()->currentTitle(), followedBefore ? "关注" : "已关注");
  auto picture = host.render();
  // Comparing pixels catches a redraw that the title alone would not show. The picture is written
  // to disk just when this check fails, since gtest evaluates the streamed part on failure.
  EXPECT_TRUE(picture.pixelsIn(box()) == changed)
      << "the button is drawn as before the tap " << picture.write("profile-relation-after-reply");
}

// The held reply still says followed with 5 followers; after the tap the person must stay
// unfollowed with 4.
TEST_F(QVProfileRootViewControllerTest, AnOlderProfileReplyKeepsTheUnfollow) {
  changeRelationBeforeTheProfileReply(true);
}

// The mirror case: the reply says not followed with 5 followers, and the follow with 6 must stay.
TEST_F(QVProfileRootViewControllerTest, AnOlderProfileReplyKeepsTheFollow) {
  changeRelationBeforeTheProfileReply(false);
}

// The reminder item depends on two flags. It is offered for a followed person, worded by
// `watched`, and left out for one not followed even when `watched` is true. `blocking` swaps the
// blacklist item.
TEST_F(QVProfileRootViewControllerTest, MoreMenuPerState) {
  struct Row {
    bool followed, watched, blocking;
    std::vector<std::string> titles;
  };
  const std::vector<Row> rows = {
      {true, false, false, {"Ta有新动态时提醒我", "加入黑名单", "举报该用户", "取消"}},
      {true, true, false, {"取消动态提醒", "加入黑名单", "举报该用户", "取消"}},
      {false, true, false, {"加入黑名单", "举报该用户", "取消"}},
      {false, false, true, {"解除黑名单", "举报该用户", "取消"}},
  };
  for (const auto& row : rows) {
    // The first title differs in all four rows, so it is enough to name the failing one.
    SCOPED_TRACE(row.titles.front());
    std::string json = std::string(R"({"id":"u7","name":"小七","followed":)") + (row.followed ? "true" : "false") +
                       R"(,"blocking":)" + (row.blocking ? "true" : "false") + "}";
    // Each row sets its own reply and opens a new screen on a new person, so no flag is carried
    // over from the row before.
    api.route("GET", "/api/v2/profile", profileReply(row.watched, 0, json));
    auto screen = open(person());
    ASSERT_TRUE(host.waitFor([&] { return screen->profileWatchedState() != 0; }));
    screen->moreButtonPressed(nullptr);
    host.settle();
    EXPECT_EQ(sheetTitles(), row.titles);
    // Closes the sheet, so the next row does not start with this one still up.
    chooseInSheet("取消");
  }
}

TEST_F(QVProfileRootViewControllerTest, ReminderToastsAndNotifies) {
  // The person has to be followed, or the menu would have no reminder item to choose.
  api.route("GET", "/api/v2/profile", profileReply(false, 0, R"({"id":"u7","name":"小七","followed":true})"));
  api.route("POST", "/api/v1/relation/friendPostPush/watch", profiletest::envelope("{}"));
  api.route("POST", "/api/v1/relation/friendPostPush/unwatch", profiletest::envelope("{}"));
  auto p = person();
  auto screen = open(p);
  ASSERT_TRUE(host.waitFor([&] { return screen->profileWatchedState() == 1; }));
  // The raw pointer serves to compare identity and is not followed; `p` keeps the person alive.
  // The callback writes here by reference, and being declared before `token` this list outlives
  // it.
  std::vector<std::pair<const fnd::Object*, bool>> heard;
  auto token = fnd::NotificationCenter::defaultCenter().observe(
      kQVNotificationFriendPostPushChanged, [&](const fnd::Notification& n) {
        // A notification without the key is noted as false, so the check on the first entry would
        // fail.
        const fnd::Value* watched = n.userInfo.find("watched");
        heard.emplace_back(n.object.get(), watched && watched->boolValue());
      });
  screen->moreButtonPressed(nullptr);
  host.settle();
  chooseInSheet("Ta有新动态时提醒我");
  ASSERT_TRUE(host.waitFor([&] { return screen->profileWatchedState() == 2; }));
  ASSERT_TRUE(testsupport::anyToastReads(host, "设置成功", 30));
  screen->moreButtonPressed(nullptr);
  host.settle();
  chooseInSheet("取消动态提醒");
  // Turning the reminder off asks first, while turning it on above went through without a
  // question.
  confirmAlert("确定取消动态提醒吗？");
  ASSERT_TRUE(host.waitFor([&] { return screen->profileWatchedState() == 1; }));
  ASSERT_TRUE(testsupport::anyToastReads(host, "已取消", 30));
  // An ASSERT because the lines below index both entries. One change on and one off must give
  // exactly two notifications.
  ASSERT_EQ(heard.size(), 2u);
  EXPECT_EQ(heard[0].first, p.get());
  EXPECT_TRUE(heard[0].second);
  EXPECT_FALSE(heard[1].second);
}

TEST_F(QVProfileRootViewControllerTest, BlacklistFlagsAndUnblockConfirmation) {
  api.route("GET", "/api/v2/profile",
            profileReply(false, 0, R"({"id":"u7","name":"小七","followed":true,"followedMe":true})"));
  api.route("POST", "/api/v1/blacklist/add", profiletest::envelope("{}"));
  api.route("POST", "/api/v1/blacklist/delete", profiletest::envelope("{}"));
  auto p = person();
  auto screen = open(p);
  ASSERT_TRUE(host.waitFor([&] { return screen->profileWatchedState() != 0; }));
  screen->moreButtonPressed(nullptr);
  host.settle();
  chooseInSheet("加入黑名单");
  confirmAlert("确定加入黑名单吗？");
  // After the confirmation the item turns to blocked, and by then the follow in both directions
  // must be gone.
  ASSERT_TRUE(host.waitFor([&] { return p->blocking(); }));
  EXPECT_FALSE(p->followed());
  EXPECT_FALSE(p->followedMe());
  // The bar marks the blocked state with tag 1 and the unblock title; both are awaited together,
  // as the cell may be redrawn after the item changes.
  ASSERT_TRUE(host.waitFor([&] {
    auto cell = header(screen);
    return cell && cell->relationView()->tag() == 1 &&
           cell->relationView()->operationButton()->currentTitle() == "解除黑名单";
  }));
  EXPECT_TRUE(testsupport::anyToastReads(host, "已加入黑名单", 30));
  // Toasts closer than a second to the last are dropped.
  host.waitFor([] { return false; }, 1.5);
  // The relation button now unblocks, after a confirmation.
  const auto& bar = header(screen)->relationView();
  auto frame = bar->operationButton()->convertRectToView(bar->operationButton()->bounds(), nullptr);
  host.driver().tap({frame.x() + 10, frame.y() + 12});
  // Gives the question time to appear before confirmAlert looks for it.
  host.waitFor([] { return false; }, 0.2);
  confirmAlert("确定解除黑名单吗？");
  ASSERT_TRUE(host.waitFor([&] { return !p->blocking(); }));
  ASSERT_TRUE(testsupport::anyToastReads(host, "已解除黑名单", 30));
}

TEST_F(QVProfileRootViewControllerTest, ReportSendsTheReason) {
  api.route("GET", "/api/v2/profile", profileReply(false, 0));
  api.route("POST", "/api/v1/report/user", profiletest::envelope("{}"));
  // In the order of the service's codes: the reason at index i is sent as type i + 1, so the first
  // gives "1" and the last "4".
  const std::vector<std::string> reasons = {"广告垃圾或色情淫秽信息", "骚扰或人身攻击", "疑似侵权内容",
                                            "激进时政、敏感内容"};
  auto screen = open(person());
  ASSERT_TRUE(host.waitFor([&] { return screen->profileWatchedState() != 0; }));
  for (size_t i = 0; i < reasons.size(); ++i) {
    screen->moreButtonPressed(nullptr);
    host.settle();
    chooseInSheet("举报该用户");
    // Choosing the report item brings up a second sheet, which is the one read here: the four
    // reasons and one more button.
    EXPECT_EQ(sheetTitles().size(), 5u);
    chooseInSheet(reasons[i]);
    // Waiting for this report before the next round keeps the requests in the order of the
    // reasons, which the comparison of types below relies on.
    ASSERT_TRUE(host.waitFor([&] { return api.requestsTo("/api/v1/report/user") == i + 1; }));
  }
  std::vector<std::string> types;
  for (const auto& r : api.requests())
    if (r.target == "/api/v1/report/user") {
      auto form = profiletest::formOf(r.body);
      EXPECT_EQ(form["id"], "u7");
      types.push_back(form["type"]);
    }
  EXPECT_EQ(types, (std::vector<std::string>{"1", "2", "3", "4"}));
  ASSERT_TRUE(testsupport::anyToastReads(host, "举报成功！会尽快处理", 30));
}

TEST_F(QVProfileRootViewControllerTest, InitialTabOneOpensAlbums) {
  api.route("GET", "/api/v2/profile", profileReply(false, 0));
  auto screen = open(person(), 1);
  // The album list is asked for without a tap on the tab, so the starting index alone brought the
  // page up.
  ASSERT_TRUE(host.waitFor([&] { return api.requestsTo("/api/v2/timeline/profile/album") == 1; }));
  EXPECT_EQ(screen->currentViewControllerIndex(), 1);
  EXPECT_EQ(screen->viewPagerCellItem()->currentIndex(), 1);
  EXPECT_EQ(screen->currentChildViewController()->className(), "QVProfilePostAlbumViewController");
}

TEST_F(QVProfileRootViewControllerTest, OwnProfileReplacesTheBackground) {
  api.route("GET", "/api/v2/profile",
            profileReply(false, 0, R"({"id":"me","name":"我","bgUrl":"http://127.0.0.1:1/bg0.jpg"})"));
  api.route("POST", "/api/v1/upload/image", profiletest::envelope(R"("img-42")"));
  api.route("POST", "/api/v1/update", profiletest::envelope(R"({"id":"me","name":"我"})"));
  auto screen = open(me);
  // The state is used as a truth value here: anything but 0 means the reply was handled. The count
  // of 1 is the base for the second profile request awaited below.
  ASSERT_TRUE(host.waitFor([&] { return api.requestsTo("/api/v2/profile") == 1 && screen->profileWatchedState(); }));
  EXPECT_EQ(screen->title(), "我的主页");
  // The background tap offers the album only (no camera here).
  screen->actionWithUserInfoControl(fnd::Value("bgButtonPressed:"), nullptr);
  host.settle();
  EXPECT_EQ(sheetTitles(), (std::vector<std::string>{"从相册上传", "取消"}));
  // The sheet is cancelled and a picture made in memory is handed straight to the upload, so the
  // test needs no photo album.
  chooseInSheet("取消");
  auto picture = ui::Image::filled({800, 800}, 0.2, 0.5, 0.3, 1);
  screen->uploadPicture(picture);
  // Checked right after the call, with no turn of the run loop between: the screen must be locked
  // before the upload can answer.
  EXPECT_TRUE(ui::ProgressHUD::isVisible());
  EXPECT_FALSE(screen->view()->isUserInteractionEnabled());
  // The steps run in a chain: upload the image, send the update, ask for the profile again. A
  // second profile request therefore means the whole chain went through.
  ASSERT_TRUE(host.waitFor([&] { return api.requestsTo("/api/v2/profile") == 2; }));
  std::string update;
  for (const auto& r : api.requests())
    if (r.target == "/api/v1/update") update = r.body;
  // The update must carry the id from the upload's reply, "img-42", as its background.
  EXPECT_EQ(profiletest::formOf(update)["background"], "img-42");
  EXPECT_TRUE(screen->view()->isUserInteractionEnabled());
  host.waitFor([] { return false; }, 0.5);
  EXPECT_FALSE(ui::ProgressHUD::isVisible());
}

TEST_F(QVProfileRootViewControllerTest, FailedUpdateAfterUploadUnlocksTheScreen) {
  api.route("GET", "/api/v2/profile", profileReply(false, 0, R"({"id":"me","name":"我"})"));
  api.route("POST", "/api/v1/upload/image", profiletest::envelope(R"("img-42")"));
  // The upload succeeds and the step after it fails, so the lock set at the start has to be
  // released on the update's error path.
  api.route("POST", "/api/v1/update", R"({"meta":{"status":500,"msg":"x"}})", 500);
  auto screen = open(me);
  ASSERT_TRUE(host.waitFor([&] { return screen->profileWatchedState() != 0; }));
  screen->uploadPicture(ui::Image::filled({100, 100}, 1, 0, 0, 1));
  // The request is awaited first, so the unlocking seen next belongs to the failed update.
  ASSERT_TRUE(host.waitFor([&] { return api.requestsTo("/api/v1/update") == 1; }));
  ASSERT_TRUE(host.waitFor([&] { return screen->view()->isUserInteractionEnabled(); }));
  host.waitFor([] { return false; }, 0.5);
  EXPECT_FALSE(ui::ProgressHUD::isVisible());
}

TEST_F(QVProfileRootViewControllerTest, DeletedPostOfTheShownPersonLowersTheCount) {
  api.route("GET", "/api/v2/profile", profileReply(false, 0));
  auto p = person();
  auto screen = open(p);
  ASSERT_TRUE(host.waitFor([&] { return screen->profileWatchedState() != 0; }));
  ASSERT_EQ(p->postCount(), 3);
  // Builds a post whose author is a new person item with nothing but an id, so a match with the
  // shown person has to come from the id and not from the same object.
  auto post = [&](const std::string& author) {
    auto item = std::make_shared<QVPostItem>();
    auto a = std::make_shared<QVPersonItem>();
    a->setQvId(author);
    item->setAuthor(a);
    return item;
  };
  auto& nc = fnd::NotificationCenter::defaultCenter();
  nc.post("kN_Post_Delete", post("someone-else"));
  EXPECT_EQ(p->postCount(), 3);
  // Five deletions against a count of 3 go 2, 1, 0 and then stay at 0. The count is read with no
  // wait, so the notification has to be handled within the post call.
  for (int i = 0; i < 5; ++i) nc.post("kN_Post_Delete", post("u7"));
  EXPECT_EQ(p->postCount(), 0);
}

TEST_F(QVProfileRootViewControllerTest, UnknownActionNamesDoNothing) {
  api.route("GET", "/api/v2/profile", profileReply(false, 0));
  auto screen = open(person());
  ASSERT_TRUE(host.waitFor([&] { return screen->profileWatchedState() != 0; }));
  // These names look like methods but are not actions of the screen. They must be ignored, without
  // a crash or a sheet.
  screen->actionWithUserInfoControl(fnd::Value("viewDidLoad"), nullptr);
  screen->actionWithUserInfoControl(fnd::Value("dealloc:"), nullptr);
  host.waitFor([] { return false; }, 0.2);
  EXPECT_TRUE(ui::ActionSheet::visibleSheets().empty());
  // Pins the size of the action list; adding or removing an action means changing this number too.
  EXPECT_EQ(QVProfileRootViewController::actionNames().size(), 8u);
}

}  // namespace

TEST_F(QVProfileRootViewControllerTest, TheAvatarOpensTheLargeAvatarUntilATapOrTheBackground) {
  api.route("GET", "/api/v2/profile", profileReply(false, 0));
  // The two avatars differ in size and colour, so both the pixel width and the drawn picture tell
  // which one is shown.
  api.routes.add("GET", "/avatar/320.png",
                 {200, profiletest::solidPng(0x30A050, 320), {{"Content-Type", "image/png"}}});
  api.routes.add("GET", "/avatar/70.png", {200, profiletest::solidPng(0xD0A020, 70), {{"Content-Type", "image/png"}}});
  auto p = person();
  p->setAvatarUrlH("http://" + api.host() + "/avatar/320.png");
  p->setAvatarUrlL("http://" + api.host() + "/avatar/70.png");
  auto screen = open(p);
  ASSERT_TRUE(host.waitFor([&] { return screen->profileWatchedState() != 0 && header(screen); }));
  host.waitFor([] { return false; }, 0.5);
  auto avatar = header(screen)->profileInfoView()->avatarView();
  ASSERT_TRUE(avatar);
  host.driver().tapView(*avatar);
  ASSERT_TRUE(host.waitFor([&] { return screen->previewButton() != nullptr; }));
  auto preview = screen->previewButton();
  // The preview hangs on the window itself and not on the screen's view.
  EXPECT_EQ(preview->superview().get(), &host.window());
  // The large avatar ends in the preview, fetched once.
  auto picture = preview->previewImageView();
  // The width is awaited and not just any image, since an image of another size may be there
  // before the 320 one arrives.
  ASSERT_TRUE(host.waitFor([&] { return picture->image() && picture->image()->pixelWidth() == 320; }));
  EXPECT_EQ(api.requestsTo("/avatar/320.png"), 1u);
  // While the preview is up the left bar button must not react. Without such a button the check is
  // skipped.
  if (auto left = screen->navigationItem()->leftBarButtonItem()) {
    EXPECT_FALSE(left->isEnabled());
  }
  host.waitFor([] { return false; }, 0.5);
  auto shot = host.render();
  shot.write("profile-avatar-preview");
  // One point in the middle of the width must have the large avatar's green, and one near the top
  // the black around it.
  EXPECT_TRUE(shot.isNear({187, 333}, 0x30A050, 8)) << std::hex << shot.rgbaAt({187, 333});
  EXPECT_TRUE(shot.isNear({187, 60}, 0x000000, 8));

  host.driver().tap({187, 60});
  host.waitFor([] { return false; }, 0.5);
  // `preview` still holds the button, so it can be asked for its superview after leaving the
  // window.
  EXPECT_EQ(preview->superview(), nullptr);
  if (auto left = screen->navigationItem()->leftBarButtonItem()) {
    EXPECT_TRUE(left->isEnabled());
  }

  // Going to the background closes the preview too.
  host.driver().tapView(*avatar);
  // The second preview must be a new object. Because `preview` keeps the first one alive, a new
  // button can't share its address and pass for the old one.
  ASSERT_TRUE(host.waitFor([&] { return screen->previewButton() && screen->previewButton() != preview; }));
  auto again = screen->previewButton();
  host.waitFor([] { return false; }, 0.5);
  host.driver().enterBackground();
  // The screen lets go of the button as soon as it enters the background, while the view may take
  // a little longer to leave the window. That is why `again` is kept for the check after the wait.
  EXPECT_FALSE(screen->previewButton());
  host.waitFor([] { return false; }, 0.5);
  EXPECT_EQ(again->superview(), nullptr);
  // Returns the host to the foreground, undoing the state this test changed.
  host.driver().enterForeground();
}
