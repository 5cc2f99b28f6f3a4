// The search screen's first page: the recent keywords kept in the user's
// "london" caches file (read back with Python's plistlib), at most four,
// newest first, case-sensitive; the pair rows of recent keywords and hot
// channels; clearing after a confirmation; the hot section's failure paths;
// and a tapped recent keyword searching again without moving.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Class/App/QVDataHelper.h"
#include "Class/Controllers/Discovery/QVSearchHeaderCell.h"
#include "Class/Controllers/Discovery/QVSearchHeaderCellItem.h"
#include "Class/Controllers/Discovery/QVSearchHistoryViewController.h"
#include "Class/Controllers/Discovery/QVSearchHotTagCell.h"
#include "Class/Controllers/Discovery/QVSearchHotTagCellItem.h"
#include "Class/Controllers/Discovery/QVSearchResultRootViewController.h"
#include "Class/Controllers/Discovery/QVSearchRootViewController.h"
#include "Class/Controllers/RUXI-Common/QVRXBaseViewController.h"
#include "Class/Controllers/RUXI-Common/QVSearchBar.h"
#include "Class/RUXI-Common/Items/QVTagItem.h"
#include "Class/RUXI-Common/Lists/FWTableView.h"
#include "Class/RUXI-Common/Lists/QVSearchingCellItem.h"
#include "Class/RUXI-network/RequestModels/Endpoints/WSQVChannelRequestModels.h"
#include "Class/RUXI-network/WebServicesCore/WSQVAccountItem.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/UI/AlertView.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/Label.h"
#include "Class/Controllers/RUXI-Common/QVRXNavigationController.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/TestDriver.h"
#include "tests/Class/Controllers/Discovery/SearchTestSupport.h"
#include "tests/support/client/AlertTaps.h"
#include "tests/support/client/ScreenTest.h"

namespace {

using namespace searchtest;

// Google Test builds a new fixture for each test, so every test starts signed in as "me68" with
// the default routes. The tests then override only what they need: a different user, nobody signed
// in, or another reply for the hot channels.
class SearchHistoryTest : public testsupport::ScreenTest {
 protected:
  // The routes are registered before a test can open a page, because opening one starts the hot
  // channels request. The two search routes give a search started from a tapped keyword something
  // to load.
  SearchHistoryTest() {
    api.route("GET", "/api/v2/tag/hot1", hotChannels(12));
    api.route("GET", "/api/v2/search/tag", channelPage(1, 1, false, 1));
    api.route("GET", "/api/v2/search/tamsel", peoplePage(1, 1, 1));
    signIn();
  }
  // The account is one shared instance that outlives the fixture, so a token or uid left behind
  // would carry over into the next test.
  ~SearchHistoryTest() override { signOut(); }
  static void signIn(const std::string& uid = "me68") {
    auto account = WSQVAccountItem::getInstance();
    account->setAccessToken(std::string("token-68"));
    account->setUid(uid);
  }
  static void signOut() {
    auto account = WSQVAccountItem::getInstance();
    account->setAccessToken(std::nullopt);
    account->setUid(std::nullopt);
  }
  // The path is worked out again on each call and follows the user signed in at that moment, so
  // call it after signIn(). With nobody signed in it is empty.
  static std::string recentFile() {
    return QVDataHelper::cachesLogFilePath(QVSearchHistoryViewController::kRecentFileName);
  }
  // The keywords of the file as Python's plistlib reads them, comma-joined.
  static std::string keywordsByPython() {
    std::string out;
    testsupport::runCommand(
        "python3 -c \"import plistlib,sys; print(','.join(d['tag'] for d in "
        "plistlib.load(open(sys.argv[1],'rb'))['tags']))\" '" +
            recentFile() + "'",
        &out);
    while (!out.empty() && out.back() == '\n') out.pop_back();
    return out;
  }
  // Joins the page's in-memory list in the same format as keywordsByPython(), so one expected
  // string such as "e,d,c,b" serves for both. An item without a tag counts as an empty string.
  static std::string keywords(const QVSearchHistoryViewController& page) {
    std::string out;
    for (const auto& tag : page.recentTagItems()) out += (out.empty() ? "" : ",") + tag->tag().value_or("");
    return out;
  }
  // Opens a page and waits until it is usable. Both conditions matter: saved keywords can give
  // pair rows before the hot reply arrives, and a finished request alone doesn't show that rows
  // were built. A page that ends up without pair rows would fail the wait, so tests for that case
  // open theirs directly. EXPECT is used because ASSERT can't return from a function with a
  // result.
  std::shared_ptr<QVSearchHistoryViewController> openPage() {
    auto page = std::make_shared<QVSearchHistoryViewController>();
    host.open(page);
    EXPECT_TRUE(host.waitFor([&] { return !page->hotTagsRequestModel()->inProgress() && !pairRows(*page).empty(); }));
    return page;
  }
  // Type 0 matches every pair row, recent and hot alike. Headers, gaps and loading rows fail the
  // cast and are skipped.
  static std::vector<std::shared_ptr<QVSearchHotTagCellItem>> pairRows(const QVSearchHistoryViewController& page,
                                                                       unsigned long type = 0) {
    std::vector<std::shared_ptr<QVSearchHotTagCellItem>> out;
    for (const auto& item : page.rows())
      if (auto row = std::dynamic_pointer_cast<QVSearchHotTagCellItem>(item))
        if (type == 0 || row->type() == type) out.push_back(row);
    return out;
  }
};

TEST_F(SearchHistoryTest, KeepsTheLastFourKeywordsNewestFirstInTheUsersFile) {
  struct Row {
    std::vector<std::string> typed;
    std::string kept;
  };
  // Typing a to e pushes out "a", the oldest. Typing "a", "b", "a" moves "a" back to the front
  // instead of storing it twice, while "A" and "a" stay separate entries. The row with a space and
  // Chinese characters checks that both survive the file.
  const std::vector<Row> rows = {
      {{"a", "b", "c", "d", "e"}, "e,d,c,b"},
      {{"a", "b", "a"}, "a,b"},
      {{"A", "a"}, "a,A"},
      {{"雨", "晴 天", "雨"}, "雨,晴 天"},
      {{"x"}, "x"},
  };
  int user = 0;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.kept);
    // Each row's keywords in the file of a user of its own (the page of the
    // last row saves its list as it goes, before the user changes).
    host.open(std::make_shared<QVRXBaseViewController>());
    signIn("me" + std::to_string(++user));
    auto page = openPage();
    ASSERT_EQ(keywords(*page), "");
    // Each insert updates the list and the file by itself, which is why both can be checked
    // straight after the loop. Only the table rows need resetDataSource().
    for (const auto& k : row.typed) page->insertRecentTagFromSearchBar(k);
    EXPECT_EQ(keywords(*page), row.kept);
    EXPECT_EQ(keywordsByPython(), row.kept) << recentFile();
    // A new page reads the same list back.
    auto again = openPage();
    EXPECT_EQ(keywords(*again), row.kept);
  }
}

TEST_F(SearchHistoryTest, PairRowsHoldTwoNamesAndAtMostFourRows) {
  auto page = openPage();
  for (const char* k : {"一", "二", "三"}) page->insertRecentTagFromSearchBar(k);
  // The inserts change the list but the rows are checked next, so they are rebuilt here and the
  // layout is left to settle.
  page->resetDataSource();
  host.settle();
  auto recent = pairRows(*page, QVSearchHotTagCellItem::kRecentType);
  auto hot = pairRows(*page, QVSearchHotTagCellItem::kHotType);
  ASSERT_EQ(recent.size(), 2u);
  ASSERT_EQ(hot.size(), 4u) << "12 hot channels show as four rows of two";
  // Four rows of two show 8 of the 12 channels. The three recent keywords split into 2 and 1, so
  // the second recent row holds a single name.
  EXPECT_EQ(hot.back()->rawObject().arrayPtr()->size(), 2u);
  EXPECT_EQ(recent[1]->rawObject().arrayPtr()->size(), 1u);
  // Rows: header, gap, two pairs, gap, hot header, gap, four pairs, gap.
  EXPECT_EQ(page->rows().cellItemsCount(), 12u);
  auto header = std::dynamic_pointer_cast<QVSearchHeaderCellItem>(page->rows().cellItemForRow(0));
  ASSERT_TRUE(header);
  EXPECT_EQ(header->titleString(), "最近搜索");
  EXPECT_EQ(header->rightTitleString(), "清空");

  // Rows 0 and 1 are the header and a gap, so the recent pairs sit at rows 2 and 3. Newest first,
  // row 2 reads "三" and "二", and row 3 has only "一".
  auto single = std::dynamic_pointer_cast<QVSearchHotTagCell>(page->tableView()->cellForRowAtIndexPath({0, 3}));
  auto pair = std::dynamic_pointer_cast<QVSearchHotTagCell>(page->tableView()->cellForRowAtIndexPath({0, 2}));
  ASSERT_TRUE(single && pair);
  EXPECT_EQ(pair->defaultTitleLabel()->text(), "三");
  EXPECT_EQ(pair->rightTitleLabel()->text(), "二");
  EXPECT_EQ(single->defaultTitleLabel()->text(), "一");
  EXPECT_TRUE(single->rightTitleLabel()->isHidden());
  EXPECT_TRUE(single->sepImageView()->isHidden());
  EXPECT_FALSE(pair->sepImageView()->isHidden());
  auto picture = host.render();
  picture.write("search_history_pairs");
  // A pixel counts as ink when at least one channel is below 200, so white and very light greys
  // count as background.
  auto ink = [](uint32_t p) {
    return testsupport::pixels::red(p) < 200 || testsupport::pixels::green(p) < 200 ||
           testsupport::pixels::blue(p) < 200;
  };
  // The labels' own bounds are converted out of their cells, because the pixels are counted in the
  // picture of the whole screen.
  const ui::Rect left = pair->defaultTitleLabel()->convertRectToView(pair->defaultTitleLabel()->bounds(), nullptr);
  const ui::Rect right = pair->rightTitleLabel()->convertRectToView(pair->rightTitleLabel()->bounds(), nullptr);
  const ui::Rect empty = single->rightTitleLabel()->convertRectToView(single->rightTitleLabel()->bounds(), nullptr);
  // Asking for more than 10 pixels keeps a few stray dark ones from passing as text. The unused
  // half must have none at all.
  EXPECT_GT(picture.countWhere(left, ink), 10u);
  EXPECT_GT(picture.countWhere(right, ink), 10u);
  EXPECT_EQ(picture.countWhere(empty, ink), 0u);
}

TEST_F(SearchHistoryTest, ClearingAsksFirstAndEmptiesTheFileAtOnce) {
  auto page = openPage();
  page->insertRecentTagFromSearchBar("留");
  page->resetDataSource();
  host.settle();
  auto header = std::dynamic_pointer_cast<QVSearchHeaderCell>(page->tableView()->cellForRowAtIndexPath({0, 0}));
  ASSERT_TRUE(header);
  ASSERT_FALSE(header->rightButton()->isHidden());
  host.driver().tapView(*header->rightButton());
  EXPECT_TRUE(testsupport::alertSays(host, "", "确定要清除最近搜索记录吗？", {"取消", "确定"}));
  // Cancelling must leave both the list and the file as they were, so both are checked before the
  // second attempt.
  ASSERT_TRUE(testsupport::tapAlertButton(host, "取消"));
  EXPECT_FALSE(testsupport::alertDrawn(host.window()));
  EXPECT_EQ(keywords(*page), "留");
  EXPECT_EQ(keywordsByPython(), "留");

  host.driver().tapView(*header->rightButton());
  ASSERT_TRUE(testsupport::tapAlertButton(host, "确定"));
  EXPECT_EQ(keywords(*page), "");
  EXPECT_EQ(keywordsByPython(), "");
  // The top row is still a header, but its right title has no value at all, so there is nothing
  // left to offer clearing.
  EXPECT_FALSE(std::dynamic_pointer_cast<QVSearchHeaderCellItem>(page->rows().topCellItem())->rightTitleString());
}

TEST_F(SearchHistoryTest, NobodySignedInReadsAndWritesNothing) {
  // Undoes the fixture's sign-in before the page opens, so the page never sees a user.
  signOut();
  auto page = openPage();
  page->insertRecentTagFromSearchBar("无");
  EXPECT_EQ(recentFile(), "");
  // A second page starts from storage alone, so an empty list here shows that the keyword wasn't
  // kept anywhere.
  auto again = openPage();
  EXPECT_EQ(keywords(*again), "");
}

TEST_F(SearchHistoryTest, HotChannelsFailingHideTheSectionAndAnEmptyReplySaysSo) {
  // Replaces the fixture's route and must come before the page opens and sends its request. The
  // reply succeeds but lists no channels, which leaves the loading row in place with a retry text
  // and no spinner.
  api.route("GET", "/api/v2/tag/hot1", envelope("{\"tags\":{\"list\":[]}}"));
  auto page = std::make_shared<QVSearchHistoryViewController>();
  host.open(page);
  ASSERT_TRUE(host.waitFor([&] { return page->hotTagLoadingCellItem()->titleString() == "加载失败, 请重试"; }));
  EXPECT_FALSE(page->hotTagLoadingCellItem()->showSpinner());

  api.route("GET", "/api/v2/tag/hot1", "{\"meta\":{\"status\":500,\"msg\":\"坏了\"},\"response\":{}}", 500);
  auto failing = std::make_shared<QVSearchHistoryViewController>();
  host.open(failing);
  // The count can reach 0 only because this user has no recent keywords either; a recent section
  // would keep its own rows.
  ASSERT_TRUE(host.waitFor([&] { return failing->rows().cellItemsCount() == 0; }));
  // Gives an alert time to appear, so that finding none means something.
  host.settle();
  EXPECT_FALSE(testsupport::alertDrawn(host.window())) << "nothing is shown to the user";
}

TEST_F(SearchHistoryTest, ATappedRecentKeywordSearchesAgainWithoutMoving) {
  // Written before the screen opens, since the page reads its list from the file. The shape, a
  // "tags" array of dictionaries each with a "tag", is the one keywordsByPython() reads, newest
  // first.
  QVDataHelper::writeDataToCachesLogFile(
      fnd::Value::dict({{"tags", fnd::Value(fnd::Array{fnd::Value::dict({{"tag", fnd::Value("新")}}),
                                                       fnd::Value::dict({{"tag", fnd::Value("旧")}})})}}),
      QVSearchHistoryViewController::kRecentFileName);
  auto screen = QVSearchRootViewController::initWithKeyboard(false);
  host.open(screen);
  auto page = screen->searchHistoryViewController();
  // One recent pair plus four hot pairs make 5, so this waits for both sections.
  ASSERT_TRUE(host.waitFor([&] { return pairRows(*page).size() == 5; }));
  host.settle();
  auto cell = std::dynamic_pointer_cast<QVSearchHotTagCell>(page->tableView()->cellForRowAtIndexPath({0, 2}));
  ASSERT_TRUE(cell);
  host.driver().tapView(*cell->rightTitleLabel());
  host.settle();
  EXPECT_EQ(screen->searchBar()->text(), "旧");
  EXPECT_EQ(screen->currentViewControllerIndex(), 2);
  // Typing "旧" in the search bar would have moved it to the front, giving "旧,新". A tap runs the
  // search but leaves the order alone.
  EXPECT_EQ(keywords(*page), "新,旧");
  EXPECT_EQ(screen->searchResultRootViewController()->currentSearchKeyword(), "旧");
}

}  // namespace
