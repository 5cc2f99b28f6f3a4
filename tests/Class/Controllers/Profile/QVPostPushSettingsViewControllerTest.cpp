// The new-post notice settings over the loopback API: the two sections (and a
// missing one), the switches drawn and sent, a refusal turning a switch back,
// a profile's change followed, and the search over the names on the phone.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Class/Controllers/Profile/QVPersonCell.h"
#include "Class/Controllers/Profile/QVPersonCellItem.h"
#include "Class/Controllers/Profile/QVPostPushSettingsViewController.h"
#include "Class/Controllers/Profile/QVProfileRootViewController.h"
#include "Class/Controllers/RUXI-Common/QVFlatSwitch.h"
#include "Class/Controllers/RUXI-Common/QVRXNavigationController.h"
#include "Class/Controllers/RUXI-Common/QVSearchBar.h"
#include "Class/RUXI-Common/Items/QVPersonItem.h"
#include "Class/RUXI-Common/Lists/FWTableEmptyCellItem.h"
#include "Class/RUXI-Common/Lists/FWTableMoreCellItem.h"
#include "Class/RUXI-Common/Lists/FWTablePlaceholderCellItem.h"
#include "Class/RUXI-Common/Lists/FWTableView.h"
#include "Class/RUXI-Common/Lists/QVSearchingCellItem.h"
#include "Class/RUXI-Common/Lists/QVSectionHeaderCellItem.h"
#include "Class/RUXI-network/RequestModels/Endpoints/WSQVRelationsRequestModel.h"
#include "Class/RUXI-network/WebServicesCore/WSQVAccountItem.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/UI/TestDriver.h"
#include "tests/Class/Controllers/Profile/ProfileTestSupport.h"
#include "tests/support/client/ScreenTest.h"

namespace {

// An entry without the third value has its switch off, as {"f2", "李四"} does.
struct Person {
  std::string id;
  std::string name;
  bool watched = false;
};

// Everybody is given as followed both ways, in either list; the section a person lands in follows
// from the endpoint that named them, not from these flags. With hasMore false no load-more row is
// expected. Names are not escaped, so they must hold no quotes.
std::string usersReply(const std::vector<Person>& people) {
  std::string list;
  for (const auto& p : people) {
    if (!list.empty()) list += ",";
    list += R"({"id":")" + p.id + R"(","user":{"id":")" + p.id + R"(","name":")" + p.name +
            R"(","followed":true,"followedMe":true},"watched":)" + (p.watched ? "true" : "false") + "}";
  }
  return profiletest::envelope(R"({"users":{"list":[)" + list + R"(],"hasMore":false}})");
}

constexpr const char* kFriends = "/api/v2/relation/friend";
constexpr const char* kWatched = "/api/v2/relation/following/watched";
constexpr const char* kWatch = "/api/v1/relation/friendPostPush/watch";
// Neither of the two switch paths is a prefix of the other, so the match on the start of the
// target used below cannot mix them up.
constexpr const char* kUnwatch = "/api/v1/relation/friendPostPush/unwatch";

class QVPostPushSettingsTest : public testsupport::ScreenTest {
 protected:
  // Signed in before a test opens the screen, because the lists asked for are those of the account
  // itself.
  QVPostPushSettingsTest() { profiletest::signIn("me"); }
  ~QVPostPushSettingsTest() override { profiletest::signOut(); }
  // Returns without waiting for the lists, so a test has to wait before it reads the rows. Each
  // call makes a new screen, and the request counts go on across them.
  std::shared_ptr<QVPostPushSettingsViewController> open() {
    auto screen = std::make_shared<QVPostPushSettingsViewController>();
    host.open(screen);
    return screen;
  }
  // What the rows are, in order: "+" blank, "#title" a header, a person's id, "…" more, "_" end blank.
  static std::vector<std::string> shape(const std::shared_ptr<QVPostPushSettingsViewController>& screen) {
    // Two more marks exist: "?" with its text for a searching row and "*" for a kind not known
    // here. A blank is "+" only as the very first row and "_" anywhere later. The first cast that
    // fits decides the mark.
    std::vector<std::string> out;
    for (const auto& row : screen->rows()) {
      if (auto person = std::dynamic_pointer_cast<QVPersonCellItem>(row)) {
        out.push_back(person->personItem()->qvId().value_or("?"));
      } else if (auto header = std::dynamic_pointer_cast<QVSectionHeaderCellItem>(row)) {
        out.push_back("#" + header->titleString().value_or(""));
      } else if (std::dynamic_pointer_cast<FWTableMoreCellItem>(row)) {
        out.push_back("…");
      } else if (auto searching = std::dynamic_pointer_cast<QVSearchingCellItem>(row)) {
        out.push_back("?" + searching->titleString().value_or(""));
      } else if (std::dynamic_pointer_cast<FWTablePlaceholderCellItem>(row)) {
        out.push_back(out.empty() ? "+" : "_");
      } else {
        out.push_back("*");
      }
    }
    return out;
  }
  std::shared_ptr<QVFlatSwitch> switchOf(const std::shared_ptr<QVPostPushSettingsViewController>& screen, long row) {
    auto cell = std::dynamic_pointer_cast<QVPersonCell>(
        screen->tableView()->cellForRowAtIndexPath(ui::IndexPath::forRow(row, 0)));
    // Null while the row has no person cell, which lets a wait use the switch itself as its
    // condition.
    return cell ? cell->watchedSwitch() : nullptr;
  }
};

TEST_F(QVPostPushSettingsTest, ListsTheFriendsThenTheFollowedWithTheirSwitches) {
  api.route("GET", kFriends, usersReply({{"f1", "张三", true}, {"f2", "李四"}}));
  api.route("GET", kWatched, usersReply({{"w1", "王五", true}}));
  auto screen = open();
  // The count shows that the request was made, not that its reply is in. The size settles that:
  // the friends alone give a blank, a header and two people, and only the second section brings
  // the list to six or more.
  ASSERT_TRUE(host.waitFor([&] { return api.requestsTo(kWatched) == 1 && shape(screen).size() >= 6; }));
  host.settle();
  EXPECT_EQ(screen->title(), "新动态提醒");
  EXPECT_EQ(shape(screen), (std::vector<std::string>{"+", "#互相关注的好友", "f1", "f2", "#已关注用户", "w1", "_"}));
  // The lists are the signed-in user's: no person is named.
  for (const auto& request : api.requests())
    EXPECT_EQ(request.target.find("user="), std::string::npos) << request.target;
  EXPECT_FALSE(screen->searchPanel()->isHidden());
  // The panel rides on the blank first row, under the navigation bar.
  const auto blank =
      screen->tableView()->convertRectToView(screen->tableView()->rectForRowAtIndexPath({0, 0}), nullptr);
  const auto panel = screen->searchPanel()->convertRectToView(screen->searchPanel()->bounds(), nullptr);
  // The two belong to different parents, so both are converted to window coordinates before their
  // tops are compared.
  EXPECT_DOUBLE_EQ(panel.y(), blank.y());
  // Row 0 is the blank and row 1 the header, so the friends start at row 2: f1, whose switch is
  // on, then f2.
  auto on = switchOf(screen, 2), off = switchOf(screen, 3);
  ASSERT_TRUE(on && off);
  EXPECT_TRUE(on->isOn());
  EXPECT_FALSE(off->isOn());
  auto picture = host.render();
  picture.write("post-push-settings");
  // An on switch is drawn in colour, an off one is not.
  auto coloured = [](uint32_t p) { return testsupport::pixels::isColourful(p, 60); };
  auto area = [](const std::shared_ptr<QVFlatSwitch>& s) { return s->convertRectToView(s->bounds(), nullptr); };
  EXPECT_GT(picture.countWhere(area(on), coloured), 100u);
  // Set against the on switch instead of zero, so a little colour at the edges of the off switch
  // does no harm.
  EXPECT_LT(picture.countWhere(area(off), coloured), picture.countWhere(area(on), coloured) / 4);
}

TEST_F(QVPostPushSettingsTest, WithoutFriendsOnlyTheFollowedSectionShowsAndWithNobodyTheEmptyText) {
  api.route("GET", kFriends, usersReply({}));
  api.route("GET", kWatched, usersReply({{"w1", "王五"}}));
  auto screen = open();
  ASSERT_TRUE(host.waitFor([&] { return api.requestsTo(kWatched) == 1 && shape(screen).size() >= 3; }));
  host.settle();
  // An empty section loses its header as well, and the followed people move up directly under the
  // blank row.
  EXPECT_EQ(shape(screen), (std::vector<std::string>{"+", "#已关注用户", "w1", "_"}));

  api.route("GET", kWatched, usersReply({}));
  auto empty = open();
  // The first screen made one request already, so the second one brings the total to 2.
  ASSERT_TRUE(host.waitFor([&] { return api.requestsTo(kWatched) == 2; }));
  host.settle();
  // With nobody to list, even the blank first row is gone. The search panel has nothing to ride on
  // and is hidden.
  EXPECT_TRUE(empty->rows().isEmpty());
  EXPECT_TRUE(empty->searchPanel()->isHidden());
  EXPECT_EQ(empty->tableView()->emptyCellItem()->tipString(), "还没有关注过任何人");
}

TEST_F(QVPostPushSettingsTest, ASwitchIsSentAtOnceAndARefusalTurnsItBack) {
  api.route("GET", kFriends, usersReply({{"f1", "张三", true}, {"f2", "李四"}}));
  api.route("GET", kWatched, usersReply({}));
  api.route("POST", kWatch, profiletest::envelope("{}"));
  // The refusal is held until the test has seen the switch turned.
  api.routes.add(
      "POST", kUnwatch,
      testsupport::RouteReply{200, R"({"meta":{"status":500,"msg":"服务器出错了"},"response":{}})", {}, true});
  auto screen = open();
  // Both lists in: the followed list's reply has been taken in, not only asked for.
  ASSERT_TRUE(host.waitFor(
      [&] { return api.requestsTo(kWatched) == 1 && !screen->requestModel()->inProgress() && switchOf(screen, 3); }));
  host.settle();
  auto f2 = std::dynamic_pointer_cast<QVPersonCellItem>(screen->rows().cellItemForRow(3));
  // Row 3 is f2, whose switch is off, so this tap turns it on; row 2 is f1, whose switch is on,
  // for the opposite tap later.
  auto s2 = switchOf(screen, 3);
  ASSERT_TRUE(f2 && s2);
  host.driver().tapView(*s2);
  // Read straight after the tap, before a reply can have been waited for.
  EXPECT_TRUE(f2->watched()) << "the row turns at once";
  ASSERT_TRUE(host.waitFor([&] { return api.requestsTo(kWatch) == 1; }));
  bool sent = false;
  // The path alone would not show who was meant; the body must name f2.
  for (const auto& r : api.requests())
    if (r.target.find(kWatch) == 0 && r.body.find("user=f2") != std::string::npos) sent = true;
  EXPECT_TRUE(sent);
  host.settle();
  // Looked at again after the reply, since an accepted switch must stay as the user set it.
  EXPECT_TRUE(f2->watched());

  auto f1 = std::dynamic_pointer_cast<QVPersonCellItem>(screen->rows().cellItemForRow(2));
  host.driver().tapView(*switchOf(screen, 2));
  EXPECT_FALSE(f1->watched());
  ASSERT_TRUE(host.waitFor([&] { return api.requestsTo(kUnwatch) == 1; }));
  host.settle();
  EXPECT_FALSE(f1->watched()) << "off while the request is on its way";
  // This refusal arrives with HTTP status 200 and says 500 only in its envelope, so the screen has
  // to read meta.status to turn the switch back.
  api.server().release();
  ASSERT_TRUE(host.waitFor([&] { return f1->watched(); })) << "the refusal turns it back";
  host.settle();
  EXPECT_TRUE(switchOf(screen, 2)->isOn());

  // A profile's own switch for the person is followed.
  fnd::NotificationCenter::defaultCenter().post(kQVNotificationFriendPostPushChanged, f2->personItem(),
                                                fnd::Dictionary{{"watched", fnd::Value(false)}});
  // f2 was on since its accepted switch, so this is a real change. The flag is read right after
  // the post, without waiting, and no tap is involved.
  EXPECT_FALSE(f2->watched());
}

TEST_F(QVPostPushSettingsTest, TheSearchFindsNamesAndTheirPinyinOnThePhone) {
  api.route("GET", kFriends, usersReply({{"f1", "张三"}, {"f2", "李四"}}));
  api.route("GET", kWatched, usersReply({{"w1", "Zoe"}}));
  auto screen = open();
  ASSERT_TRUE(host.waitFor([&] { return api.requestsTo(kWatched) == 1 && shape(screen).size() >= 6; }));
  host.settle();
  // Taken once both lists are in, so anything above this number would come from the search.
  const size_t asked = api.requests().size();
  struct Case {
    std::string keyword;
    std::vector<std::string> rows;
  };
  // "ZS" finds 张三 by the initials of zhang san, whatever the case. "z" also finds Zoe by the name
  // itself, so both sections are searched. "  ls " finds 李四 once the spaces are trimmed. Results
  // have no blank first row and no headers, and no match leaves a single row with the text.
  for (const auto& c : {Case{"ZS", {"f1", "_"}}, Case{"z", {"f1", "w1", "_"}}, Case{"李", {"f2", "_"}},
                        Case{"  ls ", {"f2", "_"}}, Case{"xyz", {"?没有搜索到任何结果"}}}) {
    SCOPED_TRACE(c.keyword);
    // Called directly, without the keyboard, and the rows are read at once: the search must be
    // finished when the call returns.
    screen->searchBarTextDidChange(c.keyword);
    EXPECT_TRUE(screen->isSearching());
    EXPECT_EQ(shape(screen), c.rows);
  }
  EXPECT_EQ(api.requests().size(), asked) << "the search never asks the service";
  // Spaces alone trim to nothing and end the search, as an empty keyword would.
  screen->searchBarTextDidChange("   ");
  EXPECT_FALSE(screen->isSearching());
}

TEST_F(QVPostPushSettingsTest, TheKeyboardPinsTheSearchUnderTheStatusBarAndDoneGoesBack) {
  api.route("GET", kFriends, usersReply({{"f1", "张三"}, {"f2", "李四"}}));
  api.route("GET", kWatched, usersReply({}));
  auto screen = open();
  ASSERT_TRUE(host.waitFor([&] { return api.requestsTo(kWatched) == 1; }));
  host.waitFor([] { return false; }, 0.5);
  screen->searchBar()->becomeFirstResponder();
  host.waitFor([] { return false; }, 1);
  // Focus alone starts the search mode, although the keyword is still empty.
  EXPECT_TRUE(screen->isSearching());
  EXPECT_TRUE(host.navigationController()->isNavigationBarHidden());
  // 20 is the height of the status bar; the navigation bar is hidden, so the panel takes its
  // place.
  EXPECT_DOUBLE_EQ(screen->searchPanel()->frame().y(), 20);
  // The table is switched to a second data source while searching. The lists stay untouched in the
  // first one and are back as soon as the search ends.
  EXPECT_EQ(screen->dataSource(), screen->searchDataSource());
  EXPECT_EQ(shape(screen), std::vector<std::string>{"+"}) << "nothing typed yet";
  // Typed through the driver this time, so the text has to reach the search by way of the focused
  // search bar.
  host.driver().typeText("zs");
  host.settle();
  EXPECT_EQ(shape(screen), (std::vector<std::string>{"f1", "_"}));
  host.render().write("post-push-search");
  screen->searchBarCancelButtonClicked();
  host.waitFor([] { return false; }, 1);
  EXPECT_FALSE(screen->isSearching());
  EXPECT_FALSE(host.navigationController()->isNavigationBarHidden());
  // Ending the search must undo all three changes: the mode, the hidden navigation bar and the
  // data source.
  EXPECT_EQ(screen->dataSource(), screen->personDataSource());
  // The empty second section took the trailing rows with it.
  EXPECT_EQ(shape(screen), (std::vector<std::string>{"+", "#互相关注的好友", "f1", "f2"}));
}

}  // namespace
