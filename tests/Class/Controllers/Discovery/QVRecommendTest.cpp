// The onboarding over the loopback API: the recommended people (inviters and
// members, preselected, one entry per person, phone-book friends only when the
// address book names them, no title for an empty section, the count on "完成"
// following the row buttons, one follow-all with a "user" per person, the main
// tabs after it, after a failed one and when nobody is listed), and the
// interest categories (two tiles a row, the button's title and state, the
// picked people and channels as one ordered union, follow-all and
// subscribe-all, the intro flag and the destination). Drawn and checked by
// pixels.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Class/App/AppDelegate.h"
#include "Class/App/QVMainTabViewController.h"
#include "Class/Controllers/Discovery/QVClassesRecommendLabelCellItem.h"
#include "Class/Controllers/Discovery/QVRecommendCategoryCell.h"
#include "Class/Controllers/Discovery/QVRecommendCategoryCellItem.h"
#include "Class/Controllers/Discovery/QVRecommendCategoryListViewController.h"
#include "Class/Controllers/Discovery/QVRecommendPersonViewController.h"
#include "Class/Controllers/Discovery/QVRrecommendCategoryView.h"
#include "Class/Controllers/Profile/QVPersonCell.h"
#include "Class/Controllers/Profile/QVPersonCellItem.h"
#include "Class/Controllers/Profile/QVPersonNameLabel.h"
#include "Class/Controllers/Profile/QVRelationOperationButton.h"
#include "Class/Controllers/RUXI-Common/QVRXNavigationController.h"
#include "Class/Controllers/Share/QVAddressBookManager.h"
#include "Class/RUXI-Common/Images/QVTImageView.h"
#include "Class/RUXI-Common/Items/QVPersonItem.h"
#include "Class/RUXI-Common/Lists/FWTableEmptyCellItem.h"
#include "Class/RUXI-Common/Lists/FWTablePlaceholderCellItem.h"
#include "Class/RUXI-Common/Lists/FWTableView.h"
#include "Class/RUXI-Common/Lists/QVGroupTableHeaderCellItem.h"
#include "Class/RUXI-network/RequestModels/Endpoints/WSQVPeopleRequestModels.h"
#include "Class/RUXI-network/RequestModels/Endpoints/WSQVRelationsRequestModel.h"
#include "Class/RUXI-network/RequestModels/Endpoints/WSQVShareRequestModels.h"
#include "Class/RUXI-network/WebServicesCore/WSQVUserSettings.h"
#include "Platform/Foundation/Clock.h"
#include "Platform/Foundation/Format.h"
#include "Platform/Services/AddressBook.h"
#include "Platform/UI/BarButtonItem.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/NavigationController.h"
#include "Platform/UI/NavigationItem.h"
#include "Platform/UI/TestDriver.h"
#include "QVCore/VyCore/Core/Categories/UIView+Tools.h"
#include "tests/Class/Controllers/Profile/ProfileTestSupport.h"
#include "tests/support/TestSupport.h"
#include "tests/support/client/ScreenTest.h"

namespace {

// One entry of a people list as the server would send it. The fields can be left off from the end,
// so {"a1"} is a person without a connect type or a number.
struct Person {
  std::string id;
  std::string connectType;  // "" for none
  std::string mobile;       // "" for none
};

// The parts of a person land in different places: the connect type beside the user, the number
// deep inside the user's "extra". Empty fields are left out of the JSON altogether instead of
// being sent as "". The list is a single page, as hasMore is false.
std::string relations(const std::vector<Person>& people) {
  std::string list;
  for (const auto& p : people) {
    if (!list.empty()) list += ",";
    std::string user = R"({"id":")" + p.id + R"(","name":"人)" + p.id + R"(","signature":"签名)" + p.id + R"(")";
    if (!p.mobile.empty()) user += R"(,"extra":{"mobile":{"mobile":")" + p.mobile + R"("}})";
    user += "}";
    list += R"({"id":")" + p.id + R"(","user":)" + user;
    if (!p.connectType.empty()) list += R"(,"connectType":")" + p.connectType + R"(")";
    list += "}";
  }
  return profiletest::envelope(R"({"users":{"list":[)" + list + R"(],"hasMore":false}})");
}

// The values of a form key in a request body, in order, as Python's parse_qs reads them.
std::vector<std::string> formValuesByPython(const std::string& body, const std::string& key) {
  std::string out;
  // The body is passed inside single quotes, so it must not contain one itself. parse_qs undoes
  // the percent encoding and gathers a repeated key in order; for a missing key Python prints an
  // empty line.
  testsupport::runCommand(
      "python3 -c \"import sys,urllib.parse as u; print('\\n'.join(u.parse_qs(sys.argv[1])"
      ".get(sys.argv[2], [])))\" '" +
          body + "' '" + key + "'",
      &out);
  // Splits the output at the newlines and skips empty pieces, so a missing key gives an empty
  // vector. For "a1\nb2\n" the pieces are [0, 2) and [3, 5), then start is 6, the length, and the
  // loop ends.
  std::vector<std::string> values;
  size_t start = 0;
  while (start < out.size()) {
    size_t end = out.find('\n', start);
    if (end == std::string::npos) end = out.size();
    if (end > start) values.push_back(out.substr(start, end - start));
    start = end + 1;
  }
  return values;
}

// Common ground for both onboarding screens: a signed-in user who follows 3 people and an address
// book with one contact. The settings, the address book manager and the app delegate are shared by
// the whole process, so they are put into a known state around each test.
class RecommendTest : public testsupport::ScreenTest {
 protected:
  void SetUp() override {
    me_ = profiletest::signIn("me");
    // The starting point for the counts checked later: 2 after one person is taken off, 3 again
    // after putting them back, 7 after following four.
    me_->setFollowingCount(3);
    // The book and its manager are reset as a pair, before the new contact goes in, so that the
    // manager does not keep people from an earlier test.
    svc::AddressBook::resetForTesting();
    QVAddressBookManager::getInstance()->resetForTesting();
    svc::AddressBook::setAuthorizationStatus(svc::AddressBookAuthorizationStatus::Authorized);
    // The one contact has the number that the tests give to m1. The number of m2 is not in the
    // book, which is what keeps m2 off the list.
    svc::AddressBook::setPeople({{1, "张三", {"13800000011"}}});
    WSQVUserSettings::getInstance()->setRecommendPersonIntroShown(false);
    // No rating prompt over the main tabs: it was answered a moment ago.
    WSQVUserSettings::getInstance()->setFirstLaunchDate(fnd::now());
  }
  void TearDown() override {
    // The delegate would otherwise hold on to the main tabs of this test, and the next one would
    // begin with them in place.
    AppDelegate::sharedAppDelegate()->setMainTabViewController(nullptr);
    svc::AddressBook::resetForTesting();
    QVAddressBookManager::getInstance()->resetForTesting();
    profiletest::signOut();
  }
  // Compares the path up to the "?" as a whole, so "/api/v1/relation" does not count requests to
  // "/api/v1/relation/delete". The method is not looked at. Requests add up over a test, hence the
  // before and after counts in some of them.
  std::vector<testsupport::ScriptedServer::Request> sentTo(const std::string& path) const {
    std::vector<testsupport::ScriptedServer::Request> out;
    for (const auto& r : api.requests())
      if (r.target.substr(0, r.target.find('?')) == path) out.push_back(r);
    return out;
  }
  template <class Screen>
  static std::string rightTitle(const std::shared_ptr<Screen>& screen) {
    // The title may sit on the bar item or on a button inside its custom view. The item's own
    // title goes first; failing that, the view tree is searched depth first for a button with a
    // title. No item or no such button gives "".
    auto item = screen->navigationItem()->rightBarButtonItem();
    if (!item) return "";
    if (!item->title().empty()) return item->title();
    // Declared as std::function so that the lambda can call itself through the captured name.
    std::function<std::string(const ui::View&)> find = [&](const ui::View& v) -> std::string {
      if (auto* b = dynamic_cast<const ui::Button*>(&v)) return b->titleForState(ui::ControlState::Normal);
      for (const auto& s : v.subviews())
        if (auto t = find(*s); !t.empty()) return t;
      return "";
    };
    return item->customView() ? find(*item->customView()) : "";
  }
  // Looks at the top controller, so it turns true when the main tabs are pushed and not merely
  // when they have been created.
  bool mainTabsShown() {
    return std::dynamic_pointer_cast<QVMainTabViewController>(host.navigationController()->topViewController()) !=
           nullptr;
  }
  // Taps the right bar button as a person does: a custom view's button, else the item.
  template <class Screen>
  void tapRight(const std::shared_ptr<Screen>& screen) {
    auto item = screen->navigationItem()->rightBarButtonItem();
    // A fatal assertion leaves just this helper, not the test that called it. A button that is
    // missing or disabled is reported here, and the caller then goes on to its own waits.
    ASSERT_TRUE(item);
    ASSERT_TRUE(item->isEnabled());
    if (const auto& holder = item->customView()) {
      // Lets the layout finish first, as the point to tap is worked out from the button's present
      // frame.
      host.settle();
      // The first subview is taken as the button; a custom view without subviews is tapped itself.
      auto button = holder->subviews().empty() ? holder : holder->subviews().front();
      host.driver().tap(
          button->convertPointToView({UIViewTools::width(*button) / 2, UIViewTools::height(*button) / 2}, nullptr));
    } else {
      item->sendAction();
    }
    host.settle();
  }
  std::shared_ptr<QVPersonItem> me_;
};

// ---- Recommended people -------------------------------------------------------------------------------

std::vector<std::shared_ptr<QVPersonCellItem>> personRows(const std::shared_ptr<QVRecommendPersonViewController>& s) {
  // Leaves out titles, fillers and empty rows, so an index here counts people and is not the row
  // number in the table.
  std::vector<std::shared_ptr<QVPersonCellItem>> rows;
  for (const auto& row : s->rows())
    if (auto p = std::dynamic_pointer_cast<QVPersonCellItem>(row)) rows.push_back(p);
  return rows;
}

std::vector<std::string> titles(const std::shared_ptr<QVRecommendPersonViewController>& s) {
  std::vector<std::string> out;
  for (const auto& row : s->rows())
    if (auto h = std::dynamic_pointer_cast<QVGroupTableHeaderCellItem>(row))
      out.push_back(h->titleString().value_or(""));
  return out;
}

// Goes through the whole life of the list: filtered and preselected on arrival, one person taken
// off and put back by single requests, and the rest sent in one request by the bar button. The
// counts on the button and on the user are checked after each step.
TEST_F(RecommendTest, PeopleArePreselectedListedOnceAndFollowedAllAtOnce) {
  // b2 invited the user and is a member friend too; m1's number is a contact,
  // m2's is not; M3 is "MOBILE" without a number.
  api.route("GET", "/api/v2/invite/inviters",
            relations({{"a1"}, {"b2"}, {"m1", "mobile", "13800000011"}, {"m2", "mobile", "13800000022"}}));
  // b2 is also among the inviters. The name of the phone-book type is in capitals here and in
  // small letters above, and both must be understood as the same type.
  api.route("GET", "/api/v2/recommend/internal", relations({{"b2", "weibo"}, {"c3", "qqconnect"}, {"m3", "MOBILE"}}));
  auto screen = host.open<QVRecommendPersonViewController>();
  // Seven entries come in and four stay: a1, b2 and m1 from the inviters and c3 from the members.
  // The second b2, m2 and m3 are dropped. The people are printed if the number is another one.
  ASSERT_TRUE(host.waitFor([&] { return personRows(screen).size() == 4 && !screen->requestModel()->inProgress(); }))
      << [&] {
           std::string s;
           for (auto& r : personRows(screen)) s += r->personItem()->qvId().value_or("?") + " ";
           return s;
         }();
  // Pauses for a while after the count is right, so that a row or title arriving late would still
  // be seen by the checks below.
  host.waitFor([] { return false; }, 1);
  EXPECT_EQ(titles(screen), (std::vector<std::string>{"邀请过你的好友", "已经加入Ruxi的好友"}));
  std::vector<std::string> ids;
  for (const auto& row : personRows(screen)) {
    ids.push_back(row->personItem()->qvId().value_or(""));
    // The server did not mark them as followed; the screen does so when it lists them, and the bar
    // button counts them from this.
    EXPECT_TRUE(row->personItem()->followed()) << "preselected";
    EXPECT_FALSE(row->selectable());
  }
  // Inviters come before members, each group in the server's order. b2 keeps the place in the
  // first group.
  EXPECT_EQ(ids, (std::vector<std::string>{"a1", "b2", "m1", "c3"}));
  EXPECT_EQ(screen->personItemsToFollow().size(), 4u);
  EXPECT_EQ(rightTitle(screen), "完成(4)");
  EXPECT_EQ(screen->title(), "你可能认识的好友");
  // The title row, then the rows with their unfollow buttons.
  auto picture = host.render();
  picture.write("recommend-people");
  // Row 0 holds the first title, so row 1 is the first person, a1.
  auto cell =
      std::dynamic_pointer_cast<QVPersonCell>(screen->tableView()->cellForRowAtIndexPath(ui::IndexPath::forRow(1, 0)));
  ASSERT_TRUE(cell);
  // A preselected person already shows the button for taking them off.
  EXPECT_EQ(cell->operationButton()->tag(), QVPersonCell::kUnfollowTag);
  const ui::Rect name = cell->nameTitleLabel()->convertRectToView(cell->nameTitleLabel()->bounds(), nullptr);
  EXPECT_GT(picture.countWhere(name, [](uint32_t c) { return testsupport::pixels::red(c) < 100; }), 20u)
      << "the first inviter's name is drawn";

  // Taking a1 off lowers the count; putting them back raises it.
  api.route("POST", "/api/v1/relation/delete", profiletest::envelope(R"("a1")"));
  auto button = cell->operationButton();
  host.driver().tap(button->convertPointToView({UIViewTools::width(*button) / 2, 15}, nullptr));
  ASSERT_TRUE(host.waitFor([&] { return screen->personItemsToFollow().size() == 3; }));
  EXPECT_EQ(rightTitle(screen), "完成(3)");
  // Taking a person off is a real unfollow and lowers the user's own count from 3 to 2, although
  // preselecting the four had not raised it.
  EXPECT_EQ(me_->followingCount(), 2);
  api.route("POST", "/api/v1/relation", profiletest::envelope(R"("a1")"));
  // Leaves time for the row to settle after the reply. The button is then fetched anew and must be
  // visible, or the second tap would not reach it.
  host.waitFor([] { return false; }, 0.5);
  cell =
      std::dynamic_pointer_cast<QVPersonCell>(screen->tableView()->cellForRowAtIndexPath(ui::IndexPath::forRow(1, 0)));
  button = cell->operationButton();
  ASSERT_FALSE(button->isHidden());
  host.driver().tap(button->convertPointToView({UIViewTools::width(*button) / 2, 15}, nullptr));
  ASSERT_TRUE(host.waitFor([&] { return screen->personItemsToFollow().size() == 4; }))
      << sentTo("/api/v1/relation").size() << " " << button->tag() << " "
      << personRows(screen)[0]->personItem()->followed();
  EXPECT_EQ(rightTitle(screen), "完成(4)");
  EXPECT_EQ(me_->followingCount(), 3);

  // "完成": one request with a "user" per chosen person, then the main tabs.
  const size_t follows = sentTo("/api/v1/relation").size();
  tapRight(screen);
  ASSERT_TRUE(host.waitFor([&] { return mainTabsShown(); }));
  auto sent = sentTo("/api/v1/relation");
  ASSERT_EQ(sent.size(), follows + 1);
  auto users = formValuesByPython(sent.back().body, "user");
  // Sorted because this test cares about who is sent, not in which order.
  std::sort(users.begin(), users.end());
  EXPECT_EQ(users, (std::vector<std::string>{"a1", "b2", "c3", "m1"}));
  // 3 before the tap and four people in the request make 7. a1 is among the four although the
  // single request had followed them already.
  EXPECT_EQ(me_->followingCount(), 7);
  // The tabs on screen must be the ones the app delegate knows, not a second set.
  EXPECT_EQ(AppDelegate::sharedAppDelegate()->mainTabViewController(),
            host.navigationController()->topViewController());
}

// With nobody to show, the screen opens the main tabs by itself: the test never taps anything. The
// row with the tip must be there all the same.
TEST_F(RecommendTest, NobodyListedSaysSoAndGoesOnWithoutARequest) {
  struct Case {
    const char* name;
    std::string inviters;
    std::string internal;
  };
  // The three cases reach the same end in different ways: empty lists, a list that the filter
  // empties, and two error replies. The last one shows that a failure must not leave a new user
  // stuck on this screen.
  const std::vector<Case> cases = {
      {"both empty", relations({}), relations({})},
      // The only inviter is a phone-book friend the address book does not name.
      {"hidden only", relations({{"m2", "mobile", "13800000022"}}), relations({})},
      {"both failing", R"({"meta":{"status":500,"msg":"服务器出错了"},"response":{}})",
       R"({"meta":{"status":500,"msg":"服务器出错了"},"response":{}})"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    api.route("GET", "/api/v2/invite/inviters", c.inviters);
    api.route("GET", "/api/v2/recommend/internal", c.internal);
    auto screen = host.open<QVRecommendPersonViewController>();
    ASSERT_TRUE(host.waitFor([&] { return mainTabsShown(); }));
    EXPECT_TRUE(titles(screen).empty()) << "no title without rows";
    EXPECT_TRUE(personRows(screen).empty());
    auto empty = screen->rows().lastCellItemForClass<FWTableEmptyCellItem>();
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->tipString(), "暂时没有相关好友\n请多多关注您感兴趣的Ruxi用户");
    // Requests add up over the loop, so in the later cases this also covers the earlier ones.
    EXPECT_TRUE(sentTo("/api/v1/relation").empty());
  }
}

// The bar button has two meanings. The first tap sends the follow-all; once that has failed the
// title loses its count, and the next tap goes on without trying again, so a broken server cannot
// hold the user here.
TEST_F(RecommendTest, AfterAFailedFollowAllDoneOpensTheMainTabs) {
  api.route("GET", "/api/v2/invite/inviters", relations({{"a1"}}));
  api.route("GET", "/api/v2/recommend/internal", relations({}));
  api.route("POST", "/api/v1/relation", R"({"meta":{"status":500,"msg":"服务器出错了"},"response":{}})");
  auto screen = host.open<QVRecommendPersonViewController>();
  ASSERT_TRUE(host.waitFor([&] { return personRows(screen).size() == 1 && !screen->requestModel()->inProgress(); }));
  EXPECT_EQ(titles(screen), (std::vector<std::string>{"邀请过你的好友"})) << "the empty members' section has no title";
  tapRight(screen);
  ASSERT_TRUE(host.waitFor([&] { return sentTo("/api/v1/relation").size() == 1 && rightTitle(screen) == "完成"; }));
  // Waited for apart from the title, because tapRight insists on an enabled button.
  ASSERT_TRUE(host.waitFor([&] { return screen->navigationItem()->rightBarButtonItem()->isEnabled(); }));
  // The failure alone does not leave the screen; it takes the second tap.
  EXPECT_FALSE(mainTabsShown());
  tapRight(screen);
  ASSERT_TRUE(host.waitFor([&] { return mainTabsShown(); }));
  EXPECT_EQ(sentTo("/api/v1/relation").size(), 1u) << "no second follow-all";
}

// ---- Interest categories ---------------------------------------------------------------------------------

// n categories "分类<i>", category i listing the people of `people[i]` and the channel "频道<i>".
std::string categories(const std::vector<std::vector<std::string>>& people) {
  // The size of the outer vector is the number of categories, counted from 0, and an empty inner
  // vector makes a category without people that still has its channel. The picture address holds
  // the word IMAGEHOST, which open() replaces with the address of the test server.
  std::string list;
  for (size_t i = 0; i < people.size(); ++i) {
    if (i) list += ",";
    std::string users;
    for (const auto& id : people[i]) {
      if (!users.empty()) users += ",";
      users += R"({"id":")" + id + R"(","user":{"id":")" + id + R"(","name":"人)" + id + R"("}})";
    }
    list += fnd::format(
        R"({"id":"%lu","title":"分类%lu","users":[%@],"tags":["频道%lu"],"defaultImage":{"urlPattern":"http://%@/img/c%lu.png"}})",
        i, i, users, i, std::string("IMAGEHOST"), i);
  }
  return profiletest::envelope(R"({"recommends":{"list":[)" + list + R"(],"hasMore":false}})");
}

// Adds the category screen to the setup above. The categories lie two to a row, so category i is
// tile i % 2 of category row i / 2: category 2, for example, is pick(screen, 1, 0).
class OnboardingTest : public RecommendTest {
 protected:
  std::shared_ptr<QVRecommendCategoryListViewController> open(bool fromRegister, const std::string& reply) {
    std::string body = reply;
    // Each round replaces one occurrence, 9 being the length of the word. The search starts from
    // the front again each time and ends when none is left; a reply without the word passes
    // through unchanged.
    for (size_t at; (at = body.find("IMAGEHOST")) != std::string::npos;) body.replace(at, 9, api.host());
    api.route("GET", "/api/v2/recommend/user/reg51", body);
    // Even categories get an orange picture and odd ones a blue picture, so neighbours in a row
    // can be told apart by colour. Eight pictures cover the categories used here, five at the
    // most.
    for (int i = 0; i < 8; ++i)
      api.routes.add("GET", "/img/c" + std::to_string(i) + ".png",
                     {200, profiletest::solidPng(i % 2 ? 0x3070C0 : 0xC07030, 120), {{"Content-Type", "image/png"}}});
    auto screen = std::make_shared<QVRecommendCategoryListViewController>();
    // Set before the screen is opened, since the mode decides the title and the state of the bar
    // button from the start.
    screen->setFromRegister(fromRegister);
    host.open(screen);
    host.waitFor(
        [&] { return !screen->regRecommendRequestModel()->inProgress() && screen->rows().cellItemsCount() > 0; });
    return screen;
  }
  static std::vector<std::shared_ptr<QVRecommendCategoryCellItem>> categoryRows(
      const std::shared_ptr<QVRecommendCategoryListViewController>& s) {
    // Drops the heading and other rows. The heading is row 0 of the table, so the first category
    // row found here is row 1 there.
    std::vector<std::shared_ptr<QVRecommendCategoryCellItem>> rows;
    for (const auto& row : s->rows())
      if (auto c = std::dynamic_pointer_cast<QVRecommendCategoryCellItem>(row)) rows.push_back(c);
    return rows;
  }
  // Taps the check button of tile `position` of category row `index`.
  void pick(const std::shared_ptr<QVRecommendCategoryListViewController>& s, size_t index, long position) {
    // at() throws for a row that does not exist, which ends the test at the wrong pick instead of
    // reading past the vector.
    auto row = categoryRows(s).at(index);
    // Translates the index among the category rows into the row of the table, which also counts
    // the heading.
    const uint64_t at = s->rows().rowIndexForCellItem(row);
    // A tap lands on what is on screen, so the row is brought to the middle first, and the
    // settling below lets its cell get its final place before the point is worked out.
    s->tableView()->scrollToRowAtIndexPath({0, static_cast<long>(at)}, ui::TableViewScrollPosition::Middle, false);
    host.settle();
    auto cell = std::dynamic_pointer_cast<QVRecommendCategoryCell>(
        s->tableView()->cellForRowAtIndexPath({0, static_cast<long>(at)}));
    ASSERT_TRUE(cell);
    // The tiles carry consecutive tags, so position 0 is the left tile and 1 the right one.
    // Picking a tile a second time takes it off again.
    auto button = cell->tileWithTag(QVRecommendCategoryCell::kFirstTileTag + position)->selectButton();
    host.driver().tap(
        button->convertPointToView({UIViewTools::width(*button) / 2, UIViewTools::height(*button) / 2}, nullptr));
    host.settle();
  }
};

// Covers the mode after registering, in which the button opens up at two picks. The second half
// reads the drawn tiles, so it needs the left tile picked and the right one not, as the picks
// before it leave them.
TEST_F(OnboardingTest, FiveCategoriesGiveThreeRowsAndTheButtonFollowsThePicks) {
  api.route("GET", "/api/v2/invite/inviters", relations({}));
  api.route("GET", "/api/v2/recommend/internal", relations({}));
  auto screen = open(true, categories({{"p1"}, {"p2"}, {"p3"}, {"p4"}, {"p5"}}));
  auto rows = categoryRows(screen);
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[2]->categories().size(), 1u);
  EXPECT_TRUE(std::dynamic_pointer_cast<QVClassesRecommendLabelCellItem>(screen->rows().cellItemForRow(0)));
  // Two tiles share the width with a gap of 5, and a tile is 0.68 as high as it is wide: (375 - 5)
  // * 0.5 * 0.68 = 125.8.
  EXPECT_DOUBLE_EQ(rows[0]->cellHeight(), (375 - 5) * 0.5 * 0.68);
  EXPECT_EQ(screen->title(), "推荐关注");
  EXPECT_EQ(rightTitle(screen), "下一步");
  EXPECT_FALSE(screen->navigationItem()->rightBarButtonItem()->isEnabled());

  pick(screen, 0, 0);
  EXPECT_EQ(rightTitle(screen), "下一步(1)");
  // One pick is counted in the title but is not enough. The button is enabled at two and goes back
  // to disabled when the second is taken off.
  EXPECT_FALSE(screen->navigationItem()->rightBarButtonItem()->isEnabled());
  pick(screen, 0, 1);
  EXPECT_EQ(rightTitle(screen), "下一步(2)");
  EXPECT_TRUE(screen->navigationItem()->rightBarButtonItem()->isEnabled());
  pick(screen, 0, 1);
  EXPECT_EQ(rightTitle(screen), "下一步(1)");
  EXPECT_FALSE(screen->navigationItem()->rightBarButtonItem()->isEnabled());

  // The last row's second tile is hidden; pictures come in; the picked tile
  // is bright, the others dimmed.
  screen->tableView()->scrollToRowAtIndexPath({0, 0}, ui::TableViewScrollPosition::Top, false);
  // The cell is looked up anew in each round, as it may not exist yet or may be replaced while the
  // pictures load. Both pictures are needed, since both tiles are compared by colour.
  ASSERT_TRUE(host.waitFor([&] {
    auto cell = std::dynamic_pointer_cast<QVRecommendCategoryCell>(screen->tableView()->cellForRowAtIndexPath({0, 1}));
    return cell && cell->tileWithTag(10)->imageView()->image() && cell->tileWithTag(11)->imageView()->image();
  }));
  // Lets the display come to rest after the pictures arrive, before the one picture that the
  // colour checks read is taken.
  host.waitFor([] { return false; }, 1);
  auto picture = host.render();
  picture.write("onboarding-categories");
  auto cell = std::dynamic_pointer_cast<QVRecommendCategoryCell>(screen->tableView()->cellForRowAtIndexPath({0, 1}));
  auto left = cell->tileWithTag(10);
  auto right = cell->tileWithTag(11);
  EXPECT_TRUE(left->selected());
  EXPECT_FALSE(right->selected());
  const ui::Rect l = left->convertRectToView(left->bounds(), nullptr);
  const ui::Rect r = right->convertRectToView(right->bounds(), nullptr);
  // The points lie 10 above the bottom edge in the middle of each tile, in the coordinates of the
  // window like the rendered picture.
  const ui::Point lp{l.x() + l.width() / 2, l.y() + l.height() - 10};
  const ui::Point rp{r.x() + r.width() / 2, r.y() + r.height() - 10};
  EXPECT_TRUE(picture.isNear(lp, 0xC07030, 10)) << "the picked tile shows its picture undimmed";
  // A veil of 0.3 black leaves 0.7 of each channel of 0x3070C0: 48, 112 and 192 become about 34,
  // 78 and 134, which is 0x224E86.
  EXPECT_TRUE(picture.isNear(rp, 0x224E86, 12)) << "the unpicked tile is veiled at 0.3 black";
  // Near the bottom left corner the plain colour shows that the picture reaches the edges and is
  // not fitted in with margins.
  const ui::Point lc{l.x() + 4, l.y() + l.height() - 4};
  EXPECT_TRUE(picture.isNear(lc, 0xC07030, 10)) << "the picture fills the tile";
  // The heading's text is drawn over its pill.
  EXPECT_GT(picture.countWhere({60, 64, 255, 54}, [](uint32_t c) { return testsupport::pixels::red(c) < 200; }), 30u);
  // The last row has one tile.
  const uint64_t last = screen->rows().rowIndexForCellItem(rows[2]);
  screen->tableView()->scrollToRowAtIndexPath({0, static_cast<long>(last)}, ui::TableViewScrollPosition::Middle, false);
  host.settle();
  auto lastCell = std::dynamic_pointer_cast<QVRecommendCategoryCell>(
      screen->tableView()->cellForRowAtIndexPath({0, static_cast<long>(last)}));
  ASSERT_TRUE(lastCell);
  // The fifth category has no partner. Its row keeps both tiles and hides the second one, so the
  // left tile stays at its normal size and place.
  EXPECT_FALSE(lastCell->tileWithTag(10)->isHidden());
  EXPECT_TRUE(lastCell->tileWithTag(11)->isHidden());
}

// Picks overlap on purpose, to show that a person is held once, that the order follows the picks,
// and that the requests carry precisely what is left at the end.
TEST_F(OnboardingTest, PickedPeopleAndChannelsAreOneOrderedUnionSentOnce) {
  api.route("GET", "/api/v2/invite/inviters", relations({{"i1"}}));
  api.route("GET", "/api/v2/recommend/internal", relations({}));
  api.route("POST", "/api/v1/relation", profiletest::envelope(R"("p1")"));
  api.route("POST", "/api/v1/tag/subscribe/enhance", profiletest::envelope("{}"));
  // Categories 0 and 1 share p2.
  auto screen = open(true, categories({{"p1", "p2"}, {"p2", "p3"}, {"p4"}}));
  // The inviter i1 has to be known before the button is tapped, for this answer decides whether
  // the recommended people come next.
  ASSERT_TRUE(host.waitFor([&] { return screen->shouldToRecommendPersonView(); }));
  // Category 1 is picked first and brings p2 and p3; category 0 then adds p1 alone, because p2 is
  // already there. The channels follow the same order, 1 before 0.
  pick(screen, 0, 1);
  pick(screen, 0, 0);
  auto ids = [&] {
    std::vector<std::string> out;
    for (const auto& p : screen->selectedArray()) out.push_back(p->qvId().value_or(""));
    return out;
  };
  EXPECT_EQ(ids(), (std::vector<std::string>{"p2", "p3", "p1"}));
  EXPECT_EQ(screen->selectedTagArray(), (std::vector<std::string>{"频道1", "频道0"}));
  // Unpicking one keeps the shared person while the other is picked.
  pick(screen, 0, 1);
  // p2 stays, as category 0 lists it too, but now stands after p1: the order is that of the picks
  // that remain, not of the first time a person was added. p3 goes with category 1.
  EXPECT_EQ(ids(), (std::vector<std::string>{"p1", "p2"}));
  // Row 1, tile 0 is category 2, which adds p4 and its own channel.
  pick(screen, 1, 0);
  EXPECT_EQ(ids(), (std::vector<std::string>{"p1", "p2", "p4"}));
  EXPECT_EQ(rightTitle(screen), "下一步(2)");

  tapRight(screen);
  ASSERT_TRUE(host.waitFor([&] {
    return std::dynamic_pointer_cast<QVRecommendPersonViewController>(
               host.navigationController()->topViewController()) != nullptr;
  }));
  EXPECT_TRUE(WSQVUserSettings::getInstance()->recommendPersonIntroShown());
  auto follow = sentTo("/api/v1/relation");
  ASSERT_EQ(follow.size(), 1u);
  // Not sorted here, unlike in the test of the people screen: the order of the union is part of
  // what is checked.
  EXPECT_EQ(formValuesByPython(follow[0].body, "user"), (std::vector<std::string>{"p1", "p2", "p4"}));
  ASSERT_TRUE(host.waitFor([&] { return sentTo("/api/v1/tag/subscribe/enhance").size() == 1; }));
  // The channel of category 1 was taken off with it, so just two are sent.
  EXPECT_EQ(formValuesByPython(sentTo("/api/v1/tag/subscribe/enhance")[0].body, "tag"),
            (std::vector<std::string>{"频道0", "频道2"}));
}

// In the mode without registration the button can be used with any number of picks, and the main
// tabs follow in each case. What differs is whether anything is sent and whether the intro counts
// as shown.
TEST_F(OnboardingTest, LaterModeDestinationsAndTheIntroFlag) {
  struct Case {
    const char* name;
    std::vector<std::vector<std::string>> people;
    std::vector<std::pair<size_t, long>> picks;
    std::string inviters;
    bool sends;
    bool introShown;
    bool recommended;  // the recommended people, else the main tabs
  };
  // The second case picks two categories that do have channels but no people, and still sends
  // nothing. Comparing the last two cases shows when the intro flag is set: with two picks and
  // somebody to recommend, and not with one pick and nobody.
  const std::vector<Case> cases = {
      {"nothing picked", {{"p1"}, {"p2"}}, {}, relations({{"i1"}}), false, false, false},
      {"two picked without people", {{}, {}}, {{0, 0}, {0, 1}}, relations({{"i1"}}), false, false, false},
      {"one picked with people", {{"p1"}, {"p2"}}, {{0, 0}}, relations({}), true, false, false},
      // Later mode never shows the recommended people after a follow.
      {"two picked, somebody to recommend", {{"p1"}, {"p2"}}, {{0, 0}, {0, 1}}, relations({{"i1"}}), true, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // SetUp runs once for the whole loop, so the flag that a case may set is cleared again for the
    // next one.
    WSQVUserSettings::getInstance()->setRecommendPersonIntroShown(false);
    api.route("GET", "/api/v2/invite/inviters", c.inviters);
    api.route("GET", "/api/v2/recommend/internal", relations({}));
    api.route("POST", "/api/v1/relation", profiletest::envelope(R"("p1")"));
    api.route("POST", "/api/v1/tag/subscribe/enhance", profiletest::envelope("{}"));
    // Requests from earlier cases are still counted, so the check below uses the difference.
    const size_t before = sentTo("/api/v1/relation").size() + sentTo("/api/v1/tag/subscribe/enhance").size();
    auto screen = open(false, categories(c.people));
    // The inviters must be in before the button is tapped, or the outcome would depend on which
    // came first, the reply or the tap.
    host.waitFor([&] { return !screen->invitersRequestModel()->inProgress(); });
    host.waitFor([] { return false; }, 0.5);
    EXPECT_EQ(rightTitle(screen), "完成");
    for (const auto& [row, position] : c.picks) pick(screen, row, position);
    tapRight(screen);
    ASSERT_TRUE(host.waitFor([&] { return mainTabsShown(); }));
    const size_t after = sentTo("/api/v1/relation").size() + sentTo("/api/v1/tag/subscribe/enhance").size();
    // Two means one follow-all and one subscribe-all, whatever the number of picks.
    EXPECT_EQ(after - before, c.sends ? 2u : 0u);
    EXPECT_EQ(WSQVUserSettings::getInstance()->recommendPersonIntroShown(), c.introShown);
  }
}

// Without categories nothing can be picked, so the rule of two picks must not apply here, or a
// newly registered user could not get past this screen.
TEST_F(OnboardingTest, AFailedCategoryListStillLetsTheUserGoOn) {
  api.route("GET", "/api/v2/invite/inviters", relations({{"i1"}}));
  api.route("GET", "/api/v2/recommend/internal", relations({}));
  auto screen = open(true, R"({"meta":{"status":500,"msg":"服务器出错了"},"response":{}})");
  // Enabled with no pick at all, which in this mode happens because the list failed. The title
  // below has no number, as nothing is picked.
  ASSERT_TRUE(host.waitFor([&] { return screen->navigationItem()->rightBarButtonItem()->isEnabled(); }));
  // The tap must come after the inviters are known, because they send the user on to the
  // recommended people.
  ASSERT_TRUE(host.waitFor([&] { return screen->shouldToRecommendPersonView(); }));
  EXPECT_EQ(rightTitle(screen), "下一步");
  tapRight(screen);
  // Both requests are refused before sending; the follow failure leads on.
  ASSERT_TRUE(host.waitFor([&] {
    return std::dynamic_pointer_cast<QVRecommendPersonViewController>(
               host.navigationController()->topViewController()) != nullptr;
  }));
  // The user has moved on, and yet neither path received anything: with no people and no channels
  // there is no request for the server to see.
  EXPECT_TRUE(sentTo("/api/v1/relation").empty());
  EXPECT_TRUE(sentTo("/api/v1/tag/subscribe/enhance").empty());
}

}  // namespace
