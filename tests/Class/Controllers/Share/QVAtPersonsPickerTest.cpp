// The mention picker and its rows: the people followed on the local service
// under the recent mentions (one object per person across sections, the
// caller's picks ticked with the set's own objects), ticking by tap with the
// boxes checked by pixels, done handing back the picking order and writing
// the recent file (read with python's plistlib), the limit of 20 and the
// server's own limit, the delayed search on the virtual clock, an emptied
// search field, "没有搜索到任何结果", paging, and the contact rows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Class/App/QVDataHelper.h"
#include "Class/Controllers/RUXI-Common/QVAvatarView.h"
#include "Class/Controllers/RUXI-Common/QVRXNavigationController.h"
#include "Class/Controllers/RUXI-Common/QVSearchBar.h"
#include "Class/Controllers/Share/QVAddressBookPersonItem.h"
#include "Class/Controllers/Share/QVAtPersonsRootViewController.h"
#include "Class/Controllers/Share/QVAtPersonsView.h"
#include "Class/Controllers/Share/QVPersonTickCellItem.h"
#include "Class/Controllers/Share/QVPersonTickItem.h"
#include "Class/Controllers/Share/QVTickCell.h"
#include "Class/Controllers/Share/QVTickedPersonsItem.h"
#include "Class/RUXI-Common/Images/QVTImageView.h"
#include "Class/RUXI-Common/Items/QVConstantItem.h"
#include "Class/RUXI-Common/Items/QVPersonItem.h"
#include "Class/RUXI-Common/Items/QVRelationItem.h"
#include "Class/RUXI-Common/Lists/FWTableMoreCellItem.h"
#include "Class/RUXI-Common/Lists/FWTablePlaceholderCellItem.h"
#include "Class/RUXI-Common/Lists/FWTableView.h"
#include "Class/RUXI-Common/Lists/QVGroupTableHeaderCellItem.h"
#include "Class/RUXI-Common/Lists/QVSearchingCellItem.h"
#include "Class/RUXI-network/RequestModels/Endpoints/WSQVPeopleRequestModels.h"
#include "Class/RUXI-network/WebServicesCore/WSQVUserSettings.h"
#include "Class/RUXI-network/WebServicesCore/WSURLStringHost.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/PropertyList.h"
#include "Platform/Services/AddressBook.h"
#include "Platform/UI/AlertView.h"
#include "Platform/UI/BarButtonItem.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/NavigationController.h"
#include "Platform/UI/NavigationItem.h"
#include "Platform/UI/TestDriver.h"
#include "Class/Controllers/RUXI-Common/TZAlertCenter.h"
#include "tests/Class/Controllers/Feeds/FeedsServiceTest.h"
#include "tests/support/TestSupport.h"
#include "tests/support/client/DrawnToast.h"

namespace {

using testsupport::pixels::blue;
using testsupport::pixels::green;
using testsupport::pixels::red;

// Tells the brand's red from white and grey by channel: red must be strong while green and blue
// stay weak. A grey of 200, 200, 200 passes on red but fails on green, so an empty grey box does
// not count.
bool brandRed(uint32_t rgba) { return red(rgba) > 180 && green(rgba) < 110 && blue(rgba) < 110; }

// Records what the picker reports. The counters show that a callback ran, and how often; picked
// holds the result of the latest done, replacing the one before. The fixture keeps it for the
// whole test, so several pickers can report to the same object.
class Picked : public QVAtPersonsRootViewControllerDelegate {
 public:
  void atPersonsRootViewControllerDidSelectPersonItems(
      QVAtPersonsRootViewController*, const std::vector<std::shared_ptr<QVPersonTickItem>>& persons) override {
    picked = persons;
    ++done;
  }
  void atPersonsRootViewControllerDidCancel(QVAtPersonsRootViewController*) override { ++cancelled; }
  std::vector<std::shared_ptr<QVPersonTickItem>> picked;
  int done = 0;
  int cancelled = 0;
};

// Puts a response into the reply frame with status 200, so that the tests spell out just the part
// that differs.
std::string envelope(const std::string& response) {
  return R"({"meta":{"status":200,"msg":"OK"},"response":)" + response + "}";
}

// A page of followed people p<from>..p<from+n-1>.
std::string followingsPage(int from, int n, bool hasMore) {
  // Relation and user share one id, and the name carries the same number, so a row can be matched
  // to its position: followingsPage(20, 5, false) gives p20 to p24, named 人20 to 人24.
  std::string list;
  for (int i = from; i < from + n; ++i) {
    if (!list.empty()) list += ",";
    const std::string id = "p" + std::to_string(i);
    list += R"({"id":")" + id + R"(","user":{"id":")" + id + R"(","name":"人)" + std::to_string(i) + R"("}})";
  }
  // The cursor is the id of the page's last person: a page from 0 with 20 people ends in "p19". A
  // page therefore needs at least one person for the cursor to make sense.
  return envelope(R"({"users":{"list":[)" + list + R"(],"hasMore":)" + (hasMore ? "true" : "false") +
                  R"(,"nextCursorId":"p)" + std::to_string(from + n - 1) + R"("}})");
}

// Builds a person from the same kind of dictionary that the recent file stores, so the result
// serves both as a pick of the caller and, through rawDictionary(), as an entry of that file.
std::shared_ptr<QVPersonTickItem> person(const std::string& id, const std::string& name, const char* type = "tamsel") {
  return QVRawItem::createWithDict<QVPersonTickItem>(
      fnd::Value::dict({{"id", id}, {"name", name}, {"type", std::string(type)}}));
}

class AtPersonsPickerTest : public feedstest::FeedsServiceTest {
 protected:
  void SetUp() override {
    FeedsServiceTest::SetUp();
    me_ = WSQVAccountItem::getInstance()->uid().value_or("");
  }
  // The constants sit in process-wide settings; the limit set by one test must not hold for the
  // next.
  void TearDown() override { WSQVUserSettings::getInstance()->setConstantItem(nullptr); }

  // Opens the picker pushed over a plain screen, as the send screen pushes it.
  std::shared_ptr<QVAtPersonsRootViewController> openPicker(std::shared_ptr<QVTickedPersonsItem> set) {
    // A plain screen goes underneath first, so that done has something to pop back to. The set and
    // the delegate are handed over before the push, and setIsPush tells the picker that it was
    // pushed rather than presented.
    host.open(std::make_shared<QVRXBaseViewController>());
    auto picker = std::make_shared<QVAtPersonsRootViewController>();
    picker->initWithTickedPersonsItemDelegate(std::move(set), delegate_);
    picker->setIsPush(true);
    host.navigationController()->pushViewController(picker, false);
    host.settle();
    return picker;
  }
  // Picks the person rows out of the list and skips headers, placeholder and load-more row, so
  // indexes count people instead of table rows. The row objects are the list's own, which lets the
  // tests select them and compare their people by identity.
  static std::vector<std::shared_ptr<QVPersonTickCellItem>> personRows(const QVRXTableViewController& list) {
    std::vector<std::shared_ptr<QVPersonTickCellItem>> out;
    for (const auto& row : list.rows())
      if (auto p = std::dynamic_pointer_cast<QVPersonTickCellItem>(row)) out.push_back(p);
    return out;
  }
  // Selects a row through the table's callback instead of a tap, so the row need not be on the
  // screen; with 25 people many are not. The row must be in the list, because its index is used
  // unchecked, and the section is 0.
  static void select(QVPersonsTickListViewController& list, const std::shared_ptr<FWTableCellItem>& row) {
    auto index = list.rows().rowIndexForCellItem(row);
    list.tableViewDidSelectRowAtIndexPathWithCellItem(*list.tableView(),
                                                      ui::IndexPath::forRow(static_cast<long>(index), 0), row);
  }
  std::string doneTitle(QVAtPersonsRootViewController& picker) const {
    auto item = picker.navigationItem()->rightBarButtonItem();
    return item ? item->title() : "";
  }
  // The recent file as plistlib reads it: the ids joined by "|".
  std::string recentIdsByPython() const {
    // Reads the file from the caches folder with python and returns the ids in stored order, as
    // the order is part of what is tested. Error text is merged into the output and shows up in
    // the failing comparison.
    const std::string path = QVDataHelper::cachesLogFilePath(QVAtTamselPersonsViewController::kRecentFileName);
    std::string out;
    int rc = testsupport::runCommand(
        "python3 -c 'import plistlib,sys; print(\"|\".join(e[\"id\"] for e in "
        "plistlib.load(open(sys.argv[1],\"rb\"))))'"
        " '" +
            path + "' 2>&1",
        &out);
    return rc == 0 ? out : "python failed: " + out;
  }
  std::shared_ptr<Picked> delegate_ = std::make_shared<Picked>();
  std::string me_;
};

// Runs the whole way against the local service: recent file and caller's set in, one tap, then the
// picks and the rewritten file out. The people come from the seed, so the expectations are built
// from the query and the model instead of fixed ids.
TEST_F(AtPersonsPickerTest, RecentMentionsHeadTheLocalServicesFollowingsAndDoneHandsBackThePickingOrder) {
  auto followed = service_->query("SELECT followee FROM follows WHERE follower=" + me_ + " ORDER BY followee");
  ASSERT_GE(followed.size(), 2u) << "the seed gives the demo account people to follow";
  // The recent file names one followed person and one other.
  ASSERT_TRUE(QVDataHelper::writeDataToCachesLogFile(
      fnd::Value(fnd::Array{fnd::Value(person(followed[0], "旧名字")->rawDictionary()),
                            fnd::Value(person("9999", "远方的人")->rawDictionary())}),
      QVAtTamselPersonsViewController::kRecentFileName));
  // The caption already mentions the second followed person.
  auto set = std::make_shared<QVTickedPersonsItem>();
  // This object is kept to compare by identity later: the list has to show the caller's own
  // object, not a second one with the same id.
  auto mentioned = person(followed[1], "已提到");
  set->tickAndAddItem(mentioned);

  auto picker = openPicker(set);
  auto list = picker->tamselViewController();
  ASSERT_TRUE(list);
  auto model = std::dynamic_pointer_cast<WSQVRelationsRequestModel>(list->requestModel());
  ASSERT_TRUE(model);
  // The header of the followed people joins the rows once their page has arrived, so its presence
  // marks the end of loading.
  ASSERT_TRUE(host.waitFor([&] { return list->rows().containsCellItem(list->friendListGroupHeader()); }))
      << service_->log();
  EXPECT_EQ(picker->title(), "");
  EXPECT_EQ(list->title(), "选择要@的人");
  // The one person already in the caller's set counts from the start, before anything is tapped.
  EXPECT_EQ(doneTitle(*picker), "完成(1)");

  // Rows: the recent header and people, the list header, the followed people, a 50-point placeholder.
  auto rows = list->rows();
  EXPECT_EQ(rows.cellItemForRow(0), list->recentAtGroupHeader());
  EXPECT_EQ(list->recentAtGroupHeader()->titleString(), std::optional<std::string>("最近@的好友"));
  EXPECT_EQ(rows.cellItemForRow(3), list->friendListGroupHeader());
  EXPECT_EQ(list->friendListGroupHeader()->titleString(), std::optional<std::string>("好友列表"));
  auto placeholder = std::dynamic_pointer_cast<FWTablePlaceholderCellItem>(rows.lastCellItem());
  ASSERT_TRUE(placeholder);
  EXPECT_DOUBLE_EQ(placeholder->cellHeight(), 50);
  auto people = personRows(*list);
  // Index 0 and 1 are the two recent people, and the followed ones start at 2. followed[0]
  // therefore has two rows, which is why the lookups below begin their search at 2.
  ASSERT_EQ(people.size(), 2 + model->relationItems().size());
  std::vector<std::string> listed, served;
  for (size_t i = 2; i < people.size(); ++i) listed.push_back(*people[i]->personTickItem()->qvId());
  for (const auto& relation : model->relationItems()) served.push_back(*relation->personItem()->qvId());
  EXPECT_EQ(listed, served);
  // One object per person: the recent row and the list row of followed[0] are
  // the same object, refreshed with the service's name; the caller's pick is the
  // set's own object, ticked.
  auto rowOf = [&](const std::string& id, size_t from) {
    for (size_t i = from; i < people.size(); ++i)
      if (people[i]->personTickItem()->qvId() == id) return people[i]->personTickItem();
    return std::shared_ptr<QVPersonTickItem>();
  };
  EXPECT_EQ(people[0]->personTickItem(), rowOf(followed[0], 2));
  // "旧名字" came from the recent file. The shared object was refreshed by the service's reply, so
  // the recent row shows the new name too.
  EXPECT_NE(people[0]->personTickItem()->personName(), std::optional<std::string>("旧名字"));
  EXPECT_EQ(rowOf(followed[1], 2), mentioned);
  EXPECT_TRUE(mentioned->ticked());

  // A tap on the recent row ticks both rows of that person.
  host.settle();
  // Row 0 is the recent header, so row 1 is the recent entry of followed[0].
  auto cell = list->tableView()->cellForRowAtIndexPath(ui::IndexPath::forRow(1, 0));
  ASSERT_TRUE(cell);
  // Converting to a null view gives window coordinates, which the tap and the pixel checks use.
  // The tap lands at half the row's height, near its left side and away from the box.
  const ui::Rect frame = cell->convertRectToView(cell->bounds(), nullptr);
  host.driver().tap({60, frame.origin.y + frame.size.height / 2});
  // A condition that is never true turns the wait into a plain 0.3 seconds, time for the tap and
  // the redraw to finish before pixels are read.
  host.waitFor([] { return false; }, 0.3);
  EXPECT_TRUE(people[0]->personTickItem()->ticked());
  EXPECT_EQ(doneTitle(*picker), "完成(2)");
  auto picture = host.render();
  picture.write("mention-picker");
  // The ticked box is drawn red at the right of the tapped row; the unticked
  // "远方的人" row shows only the grey empty box.
  auto boxArea = [&](long row) {
    // The box sits in the last 40 points of a row, so that strip over the full row height is what
    // is searched for red.
    auto c = list->tableView()->cellForRowAtIndexPath(ui::IndexPath::forRow(row, 0));
    const ui::Rect f = c->convertRectToView(c->bounds(), nullptr);
    return ui::Rect{f.maxX() - 40, f.origin.y, 40, f.size.height};
  };
  // A lower bound instead of an exact count leaves room for smoothed edges. The row of the
  // unticked person must have no red pixel at all, which shows that the colour comes from the
  // tick.
  EXPECT_GT(picture.countWhere(boxArea(1), brandRed), 40u);
  EXPECT_EQ(picture.countWhere(boxArea(2), brandRed), 0u);
  // The search bar under the navigation bar shows its placeholder.
  EXPECT_EQ(picker->searchBar()->placeholder(), "搜索人");

  picker->doneButtonPressed();
  host.settle();
  EXPECT_EQ(delegate_->done, 1);
  ASSERT_EQ(delegate_->picked.size(), 2u);
  // The caller's pick was in the set before the tap, so it comes first; the result holds the same
  // objects the rows show.
  EXPECT_EQ(delegate_->picked[0], mentioned);
  EXPECT_EQ(delegate_->picked[1], people[0]->personTickItem());
  // Latest pick first, the old entry of followed[0] replaced, "9999" kept.
  EXPECT_EQ(recentIdsByPython(), followed[0] + "|" + followed[1] + "|9999\n");
  // Popped back to the screen under it.
  EXPECT_EQ(host.navigationController()->viewControllers().size(), 1u);
}

// Runs the same steps for three server values. 0 and -3 are no usable limits and fall back to 20,
// while 3 is taken as it is. The 25 people leave rows beyond the limit in each case.
TEST_F(AtPersonsPickerTest, TheTwentyFirstTickToastsAndTheServersLimitIsFollowed) {
  setWSURLStringHost(api.host());
  api.route("GET", "/api/v2/relation/following", followingsPage(0, 25, false));
  struct Case {
    int64_t serverLimit;
    size_t limit;
  };
  for (const Case& c : {Case{0, 20}, Case{-3, 20}, Case{3, 3}}) {
    SCOPED_TRACE(c.serverLimit);
    auto constants = std::make_shared<QVConstantItem>();
    constants->setPostMaxAtCount(c.serverLimit);
    WSQVUserSettings::getInstance()->setConstantItem(constants);
    // A toast from the round before could be mistaken for this round's, or spoil the check that
    // none appears while ticking up to the limit.
    ASSERT_TRUE(testsupport::toastGone()) << "the last case's toast";
    // The round before wrote its picks to this file. They would come back as recent rows, and the
    // wait for exactly 25 person rows would not be met.
    fnd::FileManager::removeItem(QVDataHelper::cachesLogFilePath(QVAtTamselPersonsViewController::kRecentFileName));
    auto set = std::make_shared<QVTickedPersonsItem>();
    auto picker = openPicker(set);
    auto list = picker->tamselViewController();
    ASSERT_TRUE(host.waitFor([&] { return personRows(*list).size() == 25; }));
    auto people = personRows(*list);
    for (size_t i = 0; i < c.limit; ++i) select(*list, people[i]);
    EXPECT_EQ(set->count(), c.limit);
    // Reaching the limit is allowed and stays silent; the tick after it is the one that is
    // refused.
    EXPECT_TRUE(testsupport::noToastWithin(1.2));
    // Indexes start at 0, so people[c.limit] is the first one too many: with a limit of 20 it is
    // the twenty-first person.
    select(*list, people[c.limit]);
    EXPECT_FALSE(people[c.limit]->personTickItem()->ticked());
    EXPECT_EQ(set->count(), c.limit);
    EXPECT_TRUE(testsupport::toastReads(host, "每个Ruxi最多只能@" + std::to_string(c.limit) + "个人"));
    // An untick is allowed at the limit, and makes room for another.
    select(*list, people[0]);
    EXPECT_FALSE(people[0]->personTickItem()->ticked());
    select(*list, people[c.limit]);
    EXPECT_TRUE(people[c.limit]->personTickItem()->ticked());
    // Done: the picking order, the untick and re-tick at the end.
    picker->doneButtonPressed();
    host.settle();
    ASSERT_EQ(delegate_->picked.size(), c.limit);
    // With a limit of 3, the ticks are p0, p1, p2; p0 is unticked and p3 ticked, so the order is
    // p1, p2, p3. The front is then p1 and the back p3.
    EXPECT_EQ(delegate_->picked.back(), people[c.limit]->personTickItem());
    EXPECT_EQ(delegate_->picked.front(), c.limit > 1 ? people[1]->personTickItem() : people[c.limit]->personTickItem());
    // The recent file keeps five, the last picked first.
    std::string expected;
    // Walks the picks from the back and stops after five: a limit of 20 gives p20 to p16, a limit
    // of 3 gives p3, p2, p1.
    for (size_t i = 0; i < 5 && i < c.limit; ++i)
      expected += (i ? "|" : "") + *delegate_->picked[c.limit - 1 - i]->qvId();
    EXPECT_EQ(recentIdsByPython(), expected + "\n");
  }
}

// Two pages must end up in one unbroken list: the second takes the place of the load-more row
// instead of following it.
TEST_F(AtPersonsPickerTest, PagesComeBeforeTheNewLoadMoreRow) {
  setWSURLStringHost(api.host());
  api.route("GET", "/api/v2/relation/following", followingsPage(0, 20, true));
  auto picker = openPicker(nullptr);
  auto list = picker->tamselViewController();
  ASSERT_TRUE(host.waitFor([&] { return personRows(*list).size() == 20; }));
  EXPECT_TRUE(std::dynamic_pointer_cast<FWTableMoreCellItem>(list->rows().lastCellItem()));
  // The picker was opened without a set and has made one of its own, so callers need not supply
  // one.
  EXPECT_TRUE(picker->tickedPersonsItem());
  // The stub answers by path, so the second page has to be put in place before the next load is
  // asked for; otherwise the first would come again.
  api.route("GET", "/api/v2/relation/following", followingsPage(20, 5, false));
  list->moreItemsWillLoadWithTableView(*list->tableView());
  ASSERT_TRUE(host.waitFor([&] { return personRows(*list).size() == 25; }));
  size_t mores = 0;
  for (const auto& row : list->rows()) mores += std::dynamic_pointer_cast<FWTableMoreCellItem>(row) ? 1 : 0;
  // The second page says there is no more, so the old load-more row is gone and no new one
  // follows; the placeholder closes the list instead.
  EXPECT_EQ(mores, 0u);
  auto people = personRows(*list);
  for (size_t i = 0; i < people.size(); ++i) EXPECT_EQ(people[i]->personTickItem()->qvId(), "p" + std::to_string(i));
  EXPECT_TRUE(std::dynamic_pointer_cast<FWTablePlaceholderCellItem>(list->rows().lastCellItem()));
}

// Checks two things in a row: that typing restarts the one-second delay, and that a person found
// by the search is the same object as in the list, so that a tick made in one place shows in the
// other.
TEST_F(AtPersonsPickerTest, TwoLettersWithinASecondSendOneSearchAndTheTickShowsInTheList) {
  setWSURLStringHost(api.host());
  api.route("GET", "/api/v2/relation/following", followingsPage(0, 3, false));
  api.route("GET", "/api/v2/search/at",
            envelope(R"({"users":{"list":[{"id":"p1","name":"人1","type":"tamsel"},)"
                     R"({"id":"s9","name":"搜到的人","type":"tamsel"}],"hasMore":false}})"));
  auto set = std::make_shared<QVTickedPersonsItem>();
  auto picker = openPicker(set);
  auto list = picker->tamselViewController();
  ASSERT_TRUE(host.waitFor([&] { return personRows(*list).size() == 3; }));
  auto search = picker->searchViewController();
  ASSERT_TRUE(search);

  // Typing switches to the results; "a" then "ab" half a second later.
  picker->searchBar()->becomeFirstResponder();
  ASSERT_TRUE(host.driver().typeText("a"));
  host.settle();
  EXPECT_EQ(picker->currentChildViewController(), search);
  EXPECT_TRUE(picker->inSearchMode());
  time.clock().advanceBy(0.5);
  ASSERT_TRUE(host.driver().typeText("b"));
  host.settle();
  // The waiting row already names the new text while the request is still held back.
  EXPECT_EQ(search->searchingCellItem()->titleString(), std::optional<std::string>("正在搜索\"ab\""));
  // This is 1.4 seconds after "a" but 0.9 after "b". Had the first letter kept its own timer, its
  // search would have gone out by now; that there is no request shows the delay starts over.
  time.clock().advanceBy(0.9);
  host.settle();
  EXPECT_EQ(api.requestsTo("/api/v2/search/at"), 0u);
  // Brings the time since "b" to 1.05 seconds, just past the delay.
  time.clock().advanceBy(0.15);
  ASSERT_TRUE(host.waitFor([&] { return personRows(*search).size() == 2; }));
  ASSERT_EQ(api.requestsTo("/api/v2/search/at"), 1u);
  EXPECT_NE(api.requests().back().target.find("key=ab"), std::string::npos);
  EXPECT_FALSE(search->rows().containsCellItem(search->searchingCellItem()));

  // The list's person p1 found again is ticked here and shows ticked in the list.
  auto found = personRows(*search);
  // Ticks p1 by way of the search result; s9, who is not in the list, stays unticked.
  select(*search, found[0]);
  EXPECT_TRUE(found[0]->personTickItem()->ticked());
  picker->searchBarCancelButtonClicked();
  host.settle();
  EXPECT_FALSE(picker->inSearchMode());
  EXPECT_EQ(picker->currentChildViewController(), list);
  EXPECT_EQ(doneTitle(*picker), "完成(1)");
  auto p1 = personRows(*list)[1]->personTickItem();
  EXPECT_EQ(p1->qvId(), "p1");
  EXPECT_TRUE(p1->ticked());
  // Equal by identity: the set holds the list's own object for p1, not a copy made for the search
  // result.
  EXPECT_EQ(set->orderedItems().front(), p1);
}

// Covers the ends a search can come to without people to show: dropped before it is sent, answered
// with nobody, and refused because the text is blank.
TEST_F(AtPersonsPickerTest, AnEmptiedFieldDropsThePendingSearchAndNobodyFoundSaysSo) {
  setWSURLStringHost(api.host());
  api.route("GET", "/api/v2/relation/following", followingsPage(0, 1, false));
  api.route("GET", "/api/v2/search/at", envelope(R"({"users":{"list":[],"hasMore":false}})"));
  auto picker = openPicker(nullptr);
  auto search = picker->searchViewController();
  // The bar's callbacks are called directly here, as the keyboard is not what is tested.
  picker->searchBarTextDidChange("zz");
  host.settle();
  EXPECT_TRUE(search->searchPending());
  // Emptied before the second passed: nothing is asked.
  picker->searchBarTextDidChange("");
  // 1.5 seconds is past the delay that "zz" had started, so its request would have been sent by
  // now had the search not been dropped.
  time.clock().advanceBy(1.5);
  host.settle();
  EXPECT_FALSE(search->searchPending());
  EXPECT_EQ(api.requestsTo("/api/v2/search/at"), 0u);
  EXPECT_TRUE(search->dropRequestModelResult());
  EXPECT_FALSE(search->rows().containsCellItem(search->searchingCellItem()));
  // A search that finds nobody: exactly the one row.
  picker->searchBarTextDidChange("没人");
  time.clock().advanceBy(1.0);
  ASSERT_TRUE(host.waitFor([&] { return api.requestsTo("/api/v2/search/at") == 1; }));
  // The row with the spinner is the same item that later says nobody was found, so the stopped
  // spinner, not a new row, marks the end of the search.
  ASSERT_TRUE(host.waitFor([&] { return !search->searchingCellItem()->showSpinner(); }));
  ASSERT_EQ(search->rows().cellItemsCount(), 1u);
  EXPECT_EQ(search->rows().cellItemForRow(0), search->searchingCellItem());
  EXPECT_EQ(search->searchingCellItem()->titleString(), std::optional<std::string>("没有搜索到任何结果"));
  // A blank search with the keyboard's key: the toast, the bar cleared.
  picker->searchBar()->setText("   ");
  // Three blanks count as no text: the bar is emptied and the toast asks for a keyword.
  picker->searchBarSearchButtonClicked();
  EXPECT_EQ(picker->searchBar()->text(), "");
  EXPECT_TRUE(testsupport::toastReads(host, "请输入要搜索的关键字"));
}

TEST_F(AtPersonsPickerTest, SignedOutNoRecentFileIsWrittenAndAPresentedPickerCancels) {
  setWSURLStringHost(api.host());
  auto account = WSQVAccountItem::getInstance();
  // The base fixture has set up an account; token and uid are both cleared before the picker is
  // made, so it starts signed out.
  account->setAccessToken(std::nullopt);
  account->setUid(std::nullopt);
  auto picker = std::make_shared<QVAtPersonsRootViewController>();
  picker->initWithTickedPersonsItemDelegate(nullptr, delegate_);
  host.open(picker);
  host.settle();
  // Without an account there is nobody whose followed people could be listed, so opening the
  // picker sends no request.
  EXPECT_EQ(api.requestsTo("/api/v2/relation/following"), 0u);
  picker->doneButtonPressed();
  host.settle();
  EXPECT_EQ(delegate_->done, 1);
  EXPECT_TRUE(delegate_->picked.empty());
  // Signed out, the helper gives an empty path for the recent file, so done has nowhere to write
  // it; the delegate is told all the same.
  EXPECT_EQ(QVDataHelper::cachesLogFilePath(QVAtTamselPersonsViewController::kRecentFileName), "");
  // Presented as the first screen: "关闭" cancels.
  auto presented = std::make_shared<QVAtPersonsRootViewController>();
  presented->initWithTickedPersonsItemDelegate(nullptr, delegate_);
  host.open(presented);
  // Opened as the first screen there is nothing to pop back to, and the cancel goes to the
  // delegate. The button's sender plays no part, so null is passed.
  presented->cancelButtonPressed(nullptr);
  host.settle();
  EXPECT_EQ(delegate_->cancelled, 1);
}

// Builds the rows and cells by hand and places them on a plain screen, so drawing and ticking are
// checked without reading an address book.
TEST_F(AtPersonsPickerTest, ContactRowsShowTheirPictureOrTheDefaultAndEachNumberIsARow) {
  auto list = std::make_shared<QVRXBaseViewController>();
  host.open(list);
  auto none = QVAddressBookPersonItem::addressBookPersonWithUserName("无图", {"+86 138-0000-0001"}, {"13800000001"}, 1);
  auto second = QVAddressBookPersonItem::addressBookPersonWithUserName("无图", {"(010) 6552-9988"}, {"01065529988"}, 1);
  // Name and record number are the same for both; the differing phone numbers give them their own
  // ids, which is what lets each number be a row.
  EXPECT_NE(none->qvId(), second->qvId());
  auto row = std::make_shared<QVAddressbookPersonCellItem>(none);
  row->setCellWidth(375);
  EXPECT_DOUBLE_EQ(row->cellHeight(), 55);
  auto cell = std::make_shared<QVAddressbookPersonCell>(0, row->identifier(), row);
  cell->setFrame({0, 100, 375, 55});
  cell->setItem(row);
  list->view()->addSubview(cell);
  host.settle();
  // A person without a picture gets the bundled default avatar.
  EXPECT_EQ(cell->avatarView()->avatarImageView()->image(), ui::Image::imageNamed("login_avatar_default"));
  EXPECT_EQ(cell->defaultTitleLabel()->text(), "无图");
  EXPECT_EQ(cell->signatureLabel()->text(), "13800000001");
  EXPECT_FALSE(cell->checkboxImageView()->isHidden());
  EXPECT_TRUE(cell->tickImageView()->isHidden());
  row->setTicked(true);
  // Ticking the item does not touch a cell that is already showing; setting the item again carries
  // the new state over. Of the two images exactly one is visible in each state.
  cell->setItem(row);
  EXPECT_TRUE(cell->checkboxImageView()->isHidden());
  EXPECT_FALSE(cell->tickImageView()->isHidden());
  auto picture = host.render();
  picture.write("contact-row");
  // The cell was placed at y = 100 with a height of 55, so this is its last 40 points, from x =
  // 335 to 375.
  EXPECT_GT(picture.countWhere({375 - 40, 100, 40, 55}, brandRed), 40u);
  // The person-row items: 65 and 75 points; the row tick also ticks the person.
  auto p = person("7", "某人");
  auto personRow = std::make_shared<QVPersonTickCellItem>(p);
  EXPECT_DOUBLE_EQ(personRow->cellHeight(), 65);
  EXPECT_DOUBLE_EQ(std::make_shared<QVExternalPersonCellItem>(p)->cellHeight(), 75);
  // The tick is passed on from the row to its person, which is how two rows of one person stay in
  // step.
  personRow->setTicked(true);
  EXPECT_TRUE(p->ticked());
  // The addressee bar fades in and out and stays in place.
  auto bar = std::make_shared<QVAtPersonsView>(ui::Rect{0, 300, 375, 25});
  list->view()->addSubview(bar);
  bar->appearWithAnimated(true);
  host.waitFor([] { return false; }, 0.3);
  EXPECT_DOUBLE_EQ(bar->alpha(), 1);
  bar->dismissWithAnimated(false);
  host.waitFor([] { return false; }, 0.3);
  EXPECT_DOUBLE_EQ(bar->alpha(), 0);
  // Dismissing takes the alpha to 0 but leaves the bar in its superview, so it can appear again
  // without being added a second time.
  EXPECT_TRUE(bar->superviewPtr());
}

}  // namespace
