// The nearby screen against the loopback API with the location stand-in: the
// rows (distance texts against printf, name widths, the signature line), the
// record request's "%f" coordinates against Python's, the cached "bath" page
// before the fix, empty pages, people listed once across pages, the end rows
// per page, the tips and the one alert per burst of refusals, and the header
// switching pages and keeping each page's offset; drawn and checked by pixels.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <random>
#include <utility>
#include <string>
#include <vector>

#include "Class/App/QVDataHelper.h"
#include "Class/Controllers/Discovery/QVNearByPersonCellItem.h"
#include "Class/Controllers/Discovery/QVNearByRootViewController.h"
#include "Class/Controllers/Discovery/QVNearbyFeedsViewController.h"
#include "Class/Controllers/Discovery/QVNearbyHeaderCellItem.h"
#include "Class/Controllers/Discovery/QVNearbyPersonsViewController.h"
#include "Class/Controllers/Discovery/QVTLocationManager.h"
#include "Class/Controllers/Feeds/QVHalfFeedCell.h"
#include "Class/Controllers/Feeds/QVHalfFeedCellItem.h"
#include "Class/Controllers/RUXI-Common/QVAvatarView.h"
#include "Class/RUXI-Common/Images/QVTImageView.h"
#include "Class/Controllers/Messages/QVPMSessionDetailViewController.h"
#include "Class/Controllers/Profile/QVProfileRootViewController.h"
#include "Class/Controllers/RUXI-Common/QVRXNavigationController.h"
#include "Platform/Foundation/Format.h"
#include "Platform/Kits/FirstAnalyticsKit.h"
#include "Class/RUXI-Common/Items/QVPersonItem.h"
#include "Class/RUXI-Common/Items/QVRelationItem.h"
#include "Class/RUXI-Common/Lists/FWTableEmptyCellItem.h"
#include "Class/RUXI-Common/Lists/FWTableMoreCellItem.h"
#include "Class/RUXI-Common/Lists/FWTablePlaceholderCellItem.h"
#include "Class/RUXI-Common/Lists/FWTableView.h"
#include "Class/RUXI-network/RequestModels/Endpoints/WSQVFeedsRequestModels.h"
#include "Class/RUXI-network/RequestModels/Endpoints/WSQVSearchRequestModels.h"
#include "Class/RUXI-network/WebServicesCore/WSQVAccountItem.h"
#include "Platform/Foundation/Json.h"
#include "Platform/UI/AlertView.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/TestDriver.h"
#include "QVCore/VyCore/Core/Theme/UIFont+Theme.h"
#include "Platform/UI/Font.h"
#include "tests/Class/Controllers/Discovery/SearchTestSupport.h"
#include "tests/support/TestSupport.h"
#include "tests/support/client/AlertTaps.h"
#include "tests/support/client/ScreenTest.h"

namespace {

constexpr const char* kPostsPath = "/api/v2/timeline/nearby";
constexpr const char* kPeoplePath = "/api/v2/user/nearby";
constexpr const char* kRecordPath = "/api/v1/user/nearby/recordme";

// Splices the reply of the posts list together as text. Ids run from p<first> to p<first + count -
// 1>, each with an author of the same number, so nearbyPosts(1, 5, false) lists p1 to p5. A count
// of 0 skips the loop and leaves an empty list. The cursor "c" is sent even with hasMore false, so
// it does not tell the last page from the others.
std::string nearbyPosts(int first, int count, bool hasMore) {
  std::string list;
  for (int i = first; i < first + count; ++i)
    list += std::string(list.empty() ? "" : ",") + R"({"type":"Post","post":{"id":"p)" + std::to_string(i) +
            R"(","author":{"id":"a)" + std::to_string(i) +
            R"(","name":"作者"},"audio":{"url":"http://127.0.0.1:9/a.mp3","length":2}}})";
  return searchtest::envelope(R"({"feeds":{"list":[)" + list + R"(],"hasMore":)" + (hasMore ? "true" : "false") +
                              R"(,"nextCursorId":"c"}})");
}

// People by id ("" for an entry without a person id), their distance the id's number.
std::string nearbyPeople(const std::vector<std::string>& ids, bool hasMore) {
  // A non-empty id has to be one letter followed by digits: the distance is cut from the second
  // character on and written as a bare JSON number. "u250" is therefore 250 metres away; an id
  // such as "bob" would make the reply invalid JSON.
  std::string list;
  for (const auto& id : ids) {
    // An entry without an id still gets a user with a name, and the distance 5, so what sets it
    // apart from a normal person is the missing id alone.
    const std::string user = id.empty() ? R"({"name":"无名"})" : R"({"id":")" + id + R"(","name":"人)" + id + R"("})";
    list += std::string(list.empty() ? "" : ",") + R"({"user":)" + user + R"(,"distance":)" +
            (id.empty() ? "5" : id.substr(1)) + "}";
  }
  return searchtest::envelope(R"({"users":{"list":[)" + list + R"(],"hasMore":)" + (hasMore ? "true" : "false") +
                              R"(,"nextCursorId":"c"}})");
}

// Makes a row item straight from JSON, without a screen or a request, for tests of measuring and
// layout. Name and signature go into the JSON unescaped, so they must hold no quote or backslash.
std::shared_ptr<QVNearByPersonCellItem> personRow(const std::string& name, const std::string& signature, long metres,
                                                  double width = 375) {
  auto relation = std::make_shared<QVRelationItem>();
  relation->initWithDict(fnd::parseJson(R"({"user":{"id":"u1","name":")" + name + R"(","signature":")" + signature +
                                        R"("},"distance":)" + std::to_string(metres) + "}"));
  auto row = std::make_shared<QVNearByPersonCellItem>();
  // The width goes in before the relation, so it is already known by the time the item receives
  // the texts it has to measure.
  row->setCellWidth(width);
  row->setRawObject(fnd::Value(std::static_pointer_cast<fnd::Object>(relation)));
  return row;
}

// Signs a made-up account in for each test and gives the helpers for reaching the two pages. The
// page helpers depend on the order of the root controller's pages: index 0 holds the posts, index
// 1 the people.
class QVNearbyTest : public testsupport::ScreenTest {
 protected:
  QVNearbyTest() {
    // Paths a test does not route get an empty envelope, and so does the record request. A test
    // therefore routes just the lists it looks at; routing the same path again later in a test
    // changes the answer for the next request.
    api.fallback(searchtest::envelope("{}"));
    api.route("POST", kRecordPath, searchtest::envelope("{}"));
    auto account = WSQVAccountItem::getInstance();
    account->setAccessToken(std::string("token-69"));
    account->setUid(std::string("me69"));
  }
  // The account is one shared instance that outlives the test, so the token and uid set in the
  // constructor are cleared here; otherwise the next test in the process would start signed in as
  // this user.
  ~QVNearbyTest() override {
    auto account = WSQVAccountItem::getInstance();
    account->setAccessToken(std::nullopt);
    account->setUid(std::nullopt);
  }
  // Settling once does not mean that a list has arrived. Tests that need the reply wait for it
  // themselves after this returns.
  std::shared_ptr<QVNearByRootViewController> openNearby() {
    auto root = host.open<QVNearByRootViewController>();
    host.settle();
    return root;
  }
  // The cast gives null when the page at this index has another type, so a caller should check the
  // result before using it.
  static std::shared_ptr<QVNearbyFeedsViewController> postsOf(QVNearByRootViewController& root) {
    return std::dynamic_pointer_cast<QVNearbyFeedsViewController>(root.viewControllerForIndex(0));
  }
  static std::shared_ptr<QVNearbyPersonsViewController> peopleOf(QVNearByRootViewController& root) {
    return std::dynamic_pointer_cast<QVNearbyPersonsViewController>(root.viewControllerForIndex(1));
  }
  // Turns a page's rows into short words, so that one vector comparison checks their number, order
  // and kind together. The first matching type decides the word. Five posts give header, grid,
  // grid, grid and then the fillers, since a grid row holds two.
  template <typename Page>
  static std::vector<std::string> rowKinds(Page& page) {
    std::vector<std::string> kinds;
    for (const auto& row : page.rows()) {
      if (std::dynamic_pointer_cast<QVNearbyHeaderCellItem>(row)) {
        kinds.push_back("header");
      } else if (std::dynamic_pointer_cast<QVHalfFeedCellItem>(row)) {
        kinds.push_back("grid");
      } else if (auto p = std::dynamic_pointer_cast<QVNearByPersonCellItem>(row)) {
        // A person row is named by its id rather than by its kind, so a comparison also shows who
        // is listed and in what order. "?" stands for a person without an id.
        kinds.push_back(p->personItem()->qvId().value_or("?"));
      } else if (std::dynamic_pointer_cast<FWTableMoreCellItem>(row)) {
        kinds.push_back("more");
      } else if (auto e = std::dynamic_pointer_cast<FWTableEmptyCellItem>(row)) {
        // The tip is part of the word, so a wrong text under the right kind of row fails the
        // comparison too.
        kinds.push_back("empty:" + e->tipString().value_or(""));
      } else if (std::dynamic_pointer_cast<FWTablePlaceholderCellItem>(row)) {
        kinds.push_back("filler");
      } else {
        kinds.push_back("other");
      }
    }
    return kinds;
  }
};

std::string pyPercentF(double x) {
  std::string out;
  // Seventeen significant digits are enough for a double to survive the trip through text, so
  // Python formats the very same value. 120.1499872 comes back as "120.149987" and a newline,
  // which the loop below strips.
  testsupport::runCommand("python3 -c 'import sys; print(\"%f\" % float(sys.argv[1]))' " + fnd::format("%.17g", x),
                          &out);
  while (!out.empty() && out.back() == '\n') out.pop_back();
  return out;
}

}  // namespace

// Works on row items alone, with no screen opened. Distances are checked as text, first at the
// edges and then at random; the label widths are checked against limits rather than exact values,
// as those depend on the font.
TEST_F(QVNearbyTest, PersonRowsMeasureDistanceNameAndSignature) {
  // Distances: the boundaries, then random ones against printf.
  const std::vector<std::pair<long, std::string>> fixed = {
      {0, "<100m"},   {100, "<100m"}, {101, "<200m"},    {200, "<200m"},    {201, "<500m"},     {500, "<500m"},
      {501, "501 m"}, {999, "999 m"}, {1000, "1.00 km"}, {1234, "1.23 km"}, {98765, "98.77 km"}};
  // The upper edge belongs to its band: 100 is still "<100m" and 101 is the first "<200m". From
  // 501 the metres are written out, and from 1000 on they become kilometres with two decimals, so
  // 1234 reads "1.23 km".
  for (const auto& [metres, text] : fixed) EXPECT_EQ(personRow("人", "", metres)->distanceString(), text) << metres;
  // A fixed seed gives the generator the same sequence in each run, so a failing distance comes up
  // again; the metres are also printed with the failure.
  std::mt19937 rng(68);
  for (int i = 0; i < 200; ++i) {
    // The draw starts at 501 because below it the text is a band and not a formatted number; the
    // fixed list above covers those bands.
    const long metres = std::uniform_int_distribution<long>(501, 2000000)(rng);
    char expected[64];
    if (metres >= 1000) {
      std::snprintf(expected, sizeof expected, "%.2f km", static_cast<double>(metres) / 1000.0);
    } else {
      std::snprintf(expected, sizeof expected, "%.0f m", static_cast<double>(metres));
    }
    EXPECT_EQ(personRow("人", "", metres)->distanceString(), expected) << metres;
  }
  // Names: at most 140, less when the row leaves less room.
  const std::string longName(60, 'W');
  // Sixty wide letters need far more than the limit, so at the default width of 375 the result is
  // the cap itself.
  EXPECT_DOUBLE_EQ(personRow(longName, "", 5)->nameLabelWidth(), 140);
  // In a row of 300 the name may take what is left after 120 and the distance label. With "123.46
  // km" that label is wide enough to push the name under its cap of 140, which happens once the
  // label passes 40. The 0.01 allows for rounding in the sums.
  auto narrow = personRow(longName, "", 123456, 300);
  EXPECT_LE(narrow->nameLabelWidth(), 300 - 120 - narrow->distanceLabelWidth() + 0.01);
  EXPECT_LT(narrow->nameLabelWidth(), 140);
  // A short name gets the width of its own text, not the cap, so that the distance can follow
  // right after it.
  EXPECT_LT(personRow("王", "", 5)->nameLabelWidth(), 40);
  EXPECT_GT(personRow("人", "", 5)->distanceLabelWidth(), 10);
}

// Follows one visit through: the position is known, it is recorded, the posts are listed with the
// same coordinates, then the header leads to the people page and back. The later steps use the
// state the earlier ones leave behind, so their order matters.
TEST_F(QVNearbyTest, FixRecordsThePositionThenListsAndTheHeaderSwitchesPages) {
  // Set before the screen opens, so the fix is there when the page asks for it. Both numbers have
  // more than six decimals, which makes the rounding of "%f" visible: 30.2519871234 must be sent
  // as 30.251987.
  svc::LocationManager::setPosition(svc::Coordinate{30.2519871234, 120.1499872});
  api.route("GET", kPostsPath, nearbyPosts(1, 5, false));
  api.route("GET", kPeoplePath, nearbyPeople({"u10", "u250", "u1234"}, false));
  auto root = openNearby();
  auto posts = postsOf(*root);
  ASSERT_TRUE(posts);
  // Both halves are needed. The model is also idle before it has sent anything, and the request is
  // counted while its reply may still be on the way; together they mean that a request went out
  // and was finished.
  ASSERT_TRUE(host.waitFor([&] { return api.requestsTo(kPostsPath) >= 1 && !posts->requestModel()->inProgress(); }));
  host.settle();
  EXPECT_EQ(root->title(), "附近");
  // Five posts at two a row need three grid rows, the third one half full. With hasMore false no
  // "more" row follows.
  EXPECT_EQ(rowKinds(*posts), (std::vector<std::string>{"header", "grid", "grid", "grid", "filler", "filler"}));

  // The record request carries the position as "%f", as Python prints it.
  std::string record, list;
  // Keeps the last match of each kind. The record request is a POST with the coordinates in its
  // body, while the posts list carries them in the query of its target.
  for (const auto& r : api.requests()) {
    if (r.target.find("recordme") != std::string::npos) record = r.body;
    if (r.target.find("timeline/nearby") != std::string::npos) list = r.target;
  }
  ASSERT_FALSE(record.empty());
  EXPECT_NE(record.find("latitude=" + pyPercentF(30.2519871234)), std::string::npos) << record;
  EXPECT_NE(record.find("longitude=" + pyPercentF(120.1499872)), std::string::npos) << record;
  // Here the query value is decoded by Python and compared as a whole, so a seventh decimal would
  // fail.
  EXPECT_EQ(searchtest::queryValueByPython(list, "latitude"), pyPercentF(30.2519871234));
  EXPECT_EQ(searchtest::queryValueByPython(list, "longitude"), pyPercentF(120.1499872));

  // The people button switches to the people page; its fix lists the people.
  auto header = std::dynamic_pointer_cast<QVNearbyHeaderCell>(posts->tableView()->cellForRowAtIndexPath({0, 0}));
  ASSERT_TRUE(header);
  // Gives the posts table an offset of its own before the switch. The last check of this test
  // compares the offsets of the two pages with each other, not with -60.
  posts->tableView()->setContentOffset({0, -60});
  host.driver().tapView(*header->rightButton());
  host.settle();
  EXPECT_EQ(root->currentViewControllerIndex(), 1);
  // The root's page index and the index in the header item are separate values and have to move
  // together; the header item is what says which button is selected.
  EXPECT_EQ(root->nearbyHeaderCellItem()->currentIndex(), 1);
  auto people = peopleOf(*root);
  // The size of the set shows that the reply has been read into the page, which a count of
  // requests alone would not.
  ASSERT_TRUE(host.waitFor([&] { return api.requestsTo(kPeoplePath) >= 1 && people->personSet().size() == 3; }));
  host.settle();
  EXPECT_EQ(rowKinds(*people), (std::vector<std::string>{"header", "u10", "u250", "u1234", "filler"}));
  auto peopleHeader = std::dynamic_pointer_cast<QVNearbyHeaderCell>(people->tableView()->cellForRowAtIndexPath({0, 0}));
  ASSERT_TRUE(peopleHeader);
  // The people page has a header cell of its own in its own table, and it must come up with the
  // right button already current although the tap went to the posts page's cell.
  EXPECT_EQ(peopleHeader->currentTag(), QVNearbyHeaderCell::kRightTag);
  auto row = std::dynamic_pointer_cast<QVNearByPersonCell>(people->tableView()->cellForRowAtIndexPath({0, 1}));
  ASSERT_TRUE(row);
  // This is u10, so 10 metres, which falls in the lowest band. The reply holds no signature, hence
  // the hidden label below.
  EXPECT_EQ(row->distanceLabel()->text(), "<100m");
  EXPECT_TRUE(row->descriptionLabel()->isHidden()) << "no signature: no line";
  auto picture = host.render();
  picture.write("nearby-people");
  // The people button is drawn selected (the brand red) and the chat buttons show.
  auto rectOf = [](const std::shared_ptr<ui::View>& v) { return v->convertRectToView(v->bounds(), nullptr); };
  // Thresholds instead of one exact colour, so that blended pixels at the edges of the drawing
  // still count as red.
  auto red = [](uint32_t c) {
    return testsupport::pixels::red(c) > 170 && testsupport::pixels::green(c) < 110 &&
           testsupport::pixels::blue(c) < 100;
  };
  // The red is counted inside the first person's chat button. More than ten pixels are asked for,
  // so a stray one does not pass for a drawn button.
  EXPECT_GT(picture.countWhere(rectOf(row->pmButton()), red), 10u);
  EXPECT_GT(picture.countWhere(rectOf(row->nameLabel()), [](uint32_t c) { return testsupport::pixels::red(c) < 120; }),
            10u)
      << "the name is written";

  // Tapping the selected button reports it and changes nothing; posts again keeps the offset.
  host.driver().tapView(*peopleHeader->rightButton());
  EXPECT_EQ(root->currentViewControllerIndex(), 1);
  // The tap goes to the left button of the people page's header, and the root and the header item
  // must both return to 0.
  host.driver().tapView(*peopleHeader->leftButton());
  host.settle();
  EXPECT_EQ(root->currentViewControllerIndex(), 0);
  EXPECT_EQ(root->nearbyHeaderCellItem()->currentIndex(), 0);
  EXPECT_DOUBLE_EQ(posts->tableView()->contentOffset().y, people->tableView()->contentOffset().y);
}

// Needs two visits: the first one fills the store, the second one opens without a position and can
// show nothing but what was stored, until a position arrives and the server's answer replaces it.
TEST_F(QVNearbyTest, TheCachedPageShowsBeforeTheFixAndEmptyPagesSayNothingIsHere) {
  // A stored first page ("bath") shows while the user is being located.
  api.route("GET", kPostsPath, nearbyPosts(1, 4, false));
  {
    // The inner scope drops the test's own handle on the first screen before the screen is popped.
    auto root = openNearby();
    ASSERT_TRUE(
        host.waitFor([&] { return api.requestsTo(kPostsPath) >= 1 && !postsOf(*root)->requestModel()->inProgress(); }));
    host.settle();
  }
  host.navigationController()->popToRootViewController(false);
  host.settle();
  // Makes sure that the first visit left its page in the store; without it the rows expected below
  // would have no source.
  ASSERT_TRUE(QVDataHelper::dataReadFromCachesLogFile("bath"));
  // Two changes keep the source of the rows clear: no position is available, and the server would
  // now answer with no posts. Grid rows on the second visit can thus come from the store alone.
  svc::LocationManager::setPosition(std::nullopt);
  api.route("GET", kPostsPath, nearbyPosts(1, 0, false));
  auto root = openNearby();
  auto posts = postsOf(*root);
  // Four stored posts make two grid rows.
  EXPECT_EQ(rowKinds(*posts), (std::vector<std::string>{"header", "grid", "grid", "filler", "filler"}))
      << "the stored page, with no fix yet";
  // The first visit already sent requests to this path, so the wait below asks for one more than
  // this count instead of at least one.
  const size_t asked = api.requestsTo(kPostsPath);

  // The fix brings an empty page: the header and "这里什么都没有".
  svc::LocationManager::setPosition(svc::Coordinate{30.25, 120.15});
  ASSERT_TRUE(host.waitFor([&] { return api.requestsTo(kPostsPath) > asked && !posts->requestModel()->inProgress(); }));
  host.settle();
  EXPECT_EQ(rowKinds(*posts), (std::vector<std::string>{"header", "empty:这里什么都没有"}));
  auto empty = std::dynamic_pointer_cast<FWTableEmptyCellItem>(posts->rows().lastCellItem());
  // The empty row is sized from the table: its height less 114, rounded down. A table 553.5 high
  // would give 439.
  EXPECT_EQ(empty->cellHeight(), std::floor(posts->tableView()->frame().size.height - 114));
  EXPECT_FALSE(empty->tipImageName());

  api.route("GET", kPeoplePath, nearbyPeople({}, false));
  // Changes the page through the root controller instead of the header button; the people page
  // must load in this way as well.
  root->setCurrentViewControllerIndex(1);
  auto people = peopleOf(*root);
  ASSERT_TRUE(host.waitFor(
      [&] { return api.requestsTo(kPeoplePath) >= 1 && !people->nearbyPersonRequestModel()->inProgress(); }));
  host.settle();
  EXPECT_EQ(rowKinds(*people), (std::vector<std::string>{"header", "empty:这里什么都没有"}));
  auto picture = host.render();
  picture.write("nearby-people-empty");
  // Counts pixels darker than a light background in the area where the tip lies, so an empty row
  // that exists but draws no text fails.
  EXPECT_GT(picture.countWhere({0, 120, 375, 500}, [](uint32_t c) { return testsupport::pixels::red(c) < 200; }), 50u)
      << "the tip is written";
}

// Compares how the two pages close their lists. When a further page adds nothing, the posts end in
// the empty row and the people end in a filler.
TEST_F(QVNearbyTest, PeopleAreListedOnceAndEachPageEndsItsOwnWay) {
  // Four entries, of which two may be listed: the second has no id and the fourth repeats u1. The
  // rows must be u1 and u2, in the order of their first appearance.
  api.route("GET", kPeoplePath, nearbyPeople({"u1", "", "u2", "u1"}, true));
  api.route("GET", kPostsPath, nearbyPosts(1, 2, true));
  auto root = openNearby();
  auto posts = postsOf(*root);
  ASSERT_TRUE(host.waitFor([&] { return api.requestsTo(kPostsPath) >= 1 && !posts->requestModel()->inProgress(); }));
  host.settle();
  // Two posts fill one grid row, and hasMore true puts the "more" row after it.
  EXPECT_EQ(rowKinds(*posts), (std::vector<std::string>{"header", "grid", "more", "filler"}));
  // A next page of posts adding no row and ending: the empty row under the posts.
  api.route("GET", kPostsPath, nearbyPosts(1, 0, false));
  // Calls the table's load-more hook directly, so the test does not depend on scrolling the "more"
  // row into view.
  posts->moreItemsWillLoadWithTableView(*posts->tableView());
  ASSERT_TRUE(host.waitFor([&] { return api.requestsTo(kPostsPath) >= 2 && !posts->requestModel()->inProgress(); }));
  host.settle();
  // The grid row of the first page stays, while the "more" row and the filler after it give way to
  // the empty row.
  EXPECT_EQ(rowKinds(*posts), (std::vector<std::string>{"header", "grid", "empty:这里什么都没有"}));

  root->setCurrentViewControllerIndex(1);
  auto people = peopleOf(*root);
  // Two people in the set, not four: the set already leaves out the repeated and the nameless id,
  // before any row is looked at.
  ASSERT_TRUE(host.waitFor(
      [&] { return people->personSet().size() == 2 && !people->nearbyPersonRequestModel()->inProgress(); }));
  host.settle();
  EXPECT_EQ(rowKinds(*people), (std::vector<std::string>{"header", "u1", "u2", "more"}));
  // The next page repeats both and ends: a filler of free height + 70, not the empty row.
  api.route("GET", kPeoplePath, nearbyPeople({"u2", "u1"}, false));
  people->moreItemsWillLoadWithTableView(*people->tableView());
  ASSERT_TRUE(host.waitFor(
      [&] { return api.requestsTo(kPeoplePath) >= 2 && !people->nearbyPersonRequestModel()->inProgress(); }));
  host.settle();
  EXPECT_EQ(rowKinds(*people), (std::vector<std::string>{"header", "u1", "u2", "filler"}));
  // Adds up the rows that are not fillers. With 250 used in a table 553 high, the filler must be
  // 303 + 70 = 373. If the rows were higher than the table, the difference would count as 0 and
  // the filler would be 70.
  double used = 0;
  for (const auto& row : people->rows())
    if (!std::dynamic_pointer_cast<FWTablePlaceholderCellItem>(row)) used += row->cellHeight();
  EXPECT_DOUBLE_EQ(people->rows().lastCellItem()->cellHeight(),
                   std::max(0.0, people->tableView()->frame().size.height - used) + 70);
}

// The permission prompt is answered with a refusal, so no position ever arrives. The posts page
// must show its tip, the two refusals must share one alert, and nothing may be sent.
TEST_F(QVNearbyTest, RefusalsAndFailuresShowTheTipsAndOneAlert) {
  svc::LocationManager::setPromptAnswer(svc::LocationAuthorizationStatus::Denied);
  auto root = openNearby();
  auto posts = postsOf(*root);
  const std::string postsTip =
      "无法查看附近的内容\n\n请到 设置 - 隐私 - 定位服务 中\n打开定位服务功能，\n并允许Ruxi访问此功能。\n\n\n\n\n\n\n";
  ASSERT_TRUE(host.waitFor([&] { return rowKinds(*posts).back() == "empty:" + postsTip; }));
  // A second refusal within 0.2 s: still one alert.
  posts->startLocationServiceWithDeniedAdjustment();
  host.settle();
  // The condition never holds, so this simply lets the host run for the whole limit. A second
  // alert that comes up late would appear in this time.
  host.waitFor([] { return false; }, 1);
  // The alert has an empty title and a single button, so there is one way to answer it.
  EXPECT_TRUE(testsupport::alertSays(host, "", nearby::kAlertMessage, {"好"}));
  host.render().write("nearby-refused-alert");
  // One alert: answered, none is left over the screen.
  ASSERT_TRUE(testsupport::tapAlertButton(host, "好"));
  // Alerts can lie on top of each other, and the check before the tap sees just the front one.
  // Another one under it would come to light now.
  EXPECT_FALSE(testsupport::alertDrawn(host.window())) << "a second alert under the first";
  // Without coordinates there is nothing to ask for or to record, so both counts stay at zero even
  // though the page was started twice.
  EXPECT_EQ(api.requestsTo(kPostsPath), 0u);
  EXPECT_EQ(api.requestsTo(kRecordPath), 0u);
  auto picture = host.render();
  picture.write("nearby-refused");

  // The people page's own tip; a failure's tip on both.
  root->setCurrentViewControllerIndex(1);
  auto people = peopleOf(*root);
  const std::string peopleTip =
      "无法查看附近的人\n\n请到 设置 - 隐私 - 定位服务 中\n打开定位服务功能，\n并允许Ruxi访问此功能。\n\n\n\n\n\n\n";
  ASSERT_TRUE(host.waitFor([&] { return rowKinds(*people).back() == "empty:" + peopleTip; }));
  // The flag false selects the text of the posts page; this ties the text written out above to the
  // function that supplies it.
  EXPECT_EQ(nearby::deniedTip(false), postsTip);
  // Calls the failure callback by hand, since a refusal does not lead to it. The short failure tip
  // must replace the long one about the settings, not be added below it.
  people->locationDidFailed(*QVTLocationManager::getInstance());
  host.settle();
  EXPECT_EQ(rowKinds(*people), (std::vector<std::string>{"header", "empty:暂时无法获取你的位置, 请稍后重试"}));
}

// One row has two targets: the chat button leads to the conversation and the rest of the row to
// the profile. Both screens must receive the person of the row, and each tap is counted under its
// own event name.
TEST_F(QVNearbyTest, APersonRowOpensTheProfileAndItsChatButtonTheConversation) {
  api.route("GET", kPeoplePath, nearbyPeople({"u7"}, false));
  auto root = openNearby();
  root->setCurrentViewControllerIndex(1);
  auto people = peopleOf(*root);
  ASSERT_TRUE(host.waitFor([&] { return people->personSet().size() == 1; }));
  host.settle();
  // Counts the timed events begun under one name. Comparing with exactly 1 below catches a missing
  // event as well as one sent twice.
  auto timed = [](const std::string& name) {
    size_t n = 0;
    for (const auto& call : kits::FirstAnalyticsKit::shared().callsNamed("beginTimedEvent"))
      if (call.arguments.get("name") == fnd::Value(name)) ++n;
    return n;
  };
  auto cell = std::dynamic_pointer_cast<QVNearByPersonCell>(people->tableView()->cellForRowAtIndexPath({0, 1}));
  ASSERT_TRUE(cell);
  host.driver().tapView(*cell->pmButton());
  host.settle();
  auto chat =
      std::dynamic_pointer_cast<QVPMSessionDetailViewController>(host.navigationController()->topViewController());
  ASSERT_TRUE(chat);
  EXPECT_EQ(chat->personItem()->qvId(), "u7");
  EXPECT_EQ(timed("nearbyPersonPMPressedCount"), 1u);
  host.navigationController()->popViewController(false);
  host.settle();

  // Fetched again after coming back, because the table may have given the row another cell in the
  // meantime.
  cell = std::dynamic_pointer_cast<QVNearByPersonCell>(people->tableView()->cellForRowAtIndexPath({0, 1}));
  ASSERT_TRUE(cell);
  // The name label lies outside the chat button, so this tap counts as one on the row.
  host.driver().tapView(*cell->nameLabel());
  host.settle();
  auto profile =
      std::dynamic_pointer_cast<QVProfileRootViewController>(host.navigationController()->topViewController());
  ASSERT_TRUE(profile);
  EXPECT_EQ(profile->personItem()->qvId(), "u7");
  EXPECT_EQ(timed("nearbyPersonToProfilePressedCount"), 1u);
}

// Builds the cell without a table and checks its frames in both layouts. Three spaces are the
// harder case: the text is not empty, yet it must be treated as no signature.
TEST_F(QVNearbyTest, ASignatureTakesItsLineAndABlankOneCentresTheName) {
  for (const auto& [signature, shown] : std::vector<std::pair<std::string, bool>>{{"喜欢清晨", true}, {"   ", false}}) {
    auto item = personRow("马天佑", signature, 1310);
    auto cell = std::make_shared<QVNearByPersonCell>(0, "nearby", item);
    cell->setItem(item);
    EXPECT_EQ(cell->descriptionLabel()->isHidden(), !shown) << signature;
    const ui::Rect name = cell->nameLabel()->frame();
    const ui::Rect badge = cell->distanceBgimageView()->frame();
    // Holds in both layouts: the distance badge starts 5 after the name ends, and the name is as
    // wide as the item measured it, so a longer name pushes the badge to the right.
    EXPECT_DOUBLE_EQ(badge.origin.x, name.maxX() + 5);
    EXPECT_DOUBLE_EQ(name.size.width, item->nameLabelWidth());
    if (shown) {
      EXPECT_DOUBLE_EQ(name.origin.y, 20) << "a signature of one line";
      EXPECT_DOUBLE_EQ(badge.origin.y, 23);
      EXPECT_DOUBLE_EQ(cell->descriptionLabel()->frame().origin.y, name.maxY() + 5);
      EXPECT_EQ(cell->descriptionLabel()->text(), signature);
    } else {
      // The row is 75 high, so without a signature both name and badge are centred on 37.5.
      EXPECT_DOUBLE_EQ(name.midY(), 75 / 2.0);
      EXPECT_DOUBLE_EQ(badge.midY(), 75 / 2.0);
    }
  }
}

// The grid's round avatars sit on the photo: the red ring laid over them is a
// ring alone (its corners transparent, read from the picture itself), so the
// photo shows round the avatar instead of a white square.
TEST_F(QVNearbyTest, GridAvatarsAreRoundOverThePhoto) {
  // The same rules hold for the normal and the double-size picture, so the points are taken as
  // fractions of the width and height; the trace names the file that failed.
  for (const char* name : {"th_avatarmask_40_red.png", "th_avatarmask_40_red@2x.png"}) {
    SCOPED_TRACE(name);
    auto ring = ui::Image::fromFile(testsupport::sourceDir() + "/resources/" + name);
    ASSERT_TRUE(ring);
    const int w = ring->pixelWidth(), h = ring->pixelHeight();
    // The low byte of a pixel is its alpha. The fifth point lies a tenth in from the corner and is
    // still outside the circle: in a picture of 40 by 40 it is (4, 4), about 22.6 from the centre,
    // where the radius is 20.
    for (auto [x, y] : {std::pair{0, 0}, {w - 1, 0}, {0, h - 1}, {w - 1, h - 1}, {w / 10, h / 10}})
      EXPECT_EQ(ring->rgbaAt(x, y) & 0xFF, 0u) << "corner " << x << "," << y;
    EXPECT_EQ(ring->rgbaAt(w / 2, h / 2) & 0xFF, 0u) << "the avatar shows in the middle";
    // One pixel in from the left at half height is on the ring itself, so it must be nearly opaque
    // and red.
    const uint32_t edge = ring->rgbaAt(1, h / 2);
    EXPECT_GT(edge & 0xFF, 200u) << "the ring";
    EXPECT_GT(testsupport::pixels::red(edge), 180);
  }

  svc::LocationManager::setPosition(svc::Coordinate{30.25, 120.15});
  api.route("GET", kPostsPath, nearbyPosts(1, 2, false));
  auto root = openNearby();
  auto posts = postsOf(*root);
  ASSERT_TRUE(posts);
  ASSERT_TRUE(host.waitFor([&] { return api.requestsTo(kPostsPath) >= 1 && !posts->requestModel()->inProgress(); }));
  host.settle();
  auto row = std::dynamic_pointer_cast<QVHalfFeedCell>(posts->tableView()->cellForRowAtIndexPath({0, 1}));
  ASSERT_TRUE(row);
  auto tile = row->leftView();
  ASSERT_FALSE(tile->avatarView()->isHidden()) << "the nearby grid shows the authors";
  // A blue photo and a green avatar, as loaded pictures.
  tile->photoImageView()->setImage(ui::Image::filled({100, 100}, 0.1, 0.2, 0.8, 1));
  tile->avatarView()->avatarImageView()->setImage(ui::Image::filled({35, 35}, 0.1, 0.7, 0.2, 1));
  host.settle();
  auto picture = host.render();
  picture.write("nearby-avatar");
  const auto& avatar = *tile->avatarView();
  const ui::Rect box = avatar.convertRectToView(avatar.bounds(), nullptr);
  // The blue photo (darker under the tile's shadow), not a white square.
  auto isPhoto = [](uint32_t c) {
    // Compares the channels with each other, so the shadow may darken the photo. Unshaded it is
    // about (26, 51, 204) and passes easily; at half the brightness the gaps are still 89 and 76.
    // White has no gap and fails.
    return testsupport::pixels::blue(c) > testsupport::pixels::red(c) + 60 &&
           testsupport::pixels::blue(c) > testsupport::pixels::green(c) + 40;
  };
  // Two points in from each corner of the avatar's square is inside its frame but outside its
  // circle, the place where a square mask would cover the photo.
  for (ui::Point corner : {ui::Point{box.x() + 2, box.y() + 2}, ui::Point{box.maxX() - 2, box.y() + 2},
                           ui::Point{box.x() + 2, box.maxY() - 2}, ui::Point{box.maxX() - 2, box.maxY() - 2}})
    EXPECT_TRUE(isPhoto(picture.rgbaAt(corner))) << "the photo round the avatar at " << corner.x << "," << corner.y
                                                 << ": " << std::hex << picture.rgbaAt(corner);
  // The green fill as bytes: 0.1, 0.7 and 0.2 of 255 round to 26, 179 and 51, which is 0x1AB333.
  EXPECT_TRUE(picture.isNear({box.midX(), box.midY()}, 0x1AB333, 12))
      << std::hex << picture.rgbaAt({box.midX(), box.midY()});
}
