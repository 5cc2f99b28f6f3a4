// The search screen against the loopback API: opened from the channels page's
// search row with the keyboard up; typing switching between the history and
// the suggestion pages; the search key, chosen suggestions and recent
// searches starting the two result segments; the segment titles; and what is
// drawn, checked by pixels.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Class/Controllers/Channels/QVTimelineChannelViewController.h"
#include "Class/Controllers/Discovery/QVDiscoverySearchHolderCell.h"
#include "Class/Controllers/Discovery/QVDiscoverySearchHolderCellItem.h"
#include "Class/Controllers/Discovery/QVSearchHistoryViewController.h"
#include "Class/Controllers/Discovery/QVSearchPersonCell.h"
#include "Class/Controllers/Discovery/QVSearchPersonsResultViewController.h"
#include "Class/Controllers/Discovery/QVSearchResultRootViewController.h"
#include "Class/Controllers/Discovery/QVSearchRootViewController.h"
#include "Class/Controllers/Discovery/QVSearchSuggestViewController.h"
#include "Class/Controllers/Discovery/QVSearchTagCell.h"
#include "Class/Controllers/Discovery/QVSearchTagCellItem.h"
#include "Class/Controllers/Discovery/QVSearchTagsResultViewController.h"
#include "Class/Controllers/RUXI-Common/QVSearchBar.h"
#include "Class/Controllers/RUXI-Common/QVCharacterButton.h"
#include "Class/Controllers/RUXI-Common/QVCharactersView.h"
#include "Class/Controllers/RUXI-Common/QVViewPager.h"
#include "Class/Controllers/RUXI-Common/UIBarButtonItem+QVSearchBar.h"
#include "Class/RUXI-Common/Items/QVConstantItem.h"
#include "Class/RUXI-Common/Items/QVTagItem.h"
#include "Class/RUXI-Common/Lists/FWTableEmptyCellItem.h"
#include "Class/RUXI-Common/Lists/FWTableLoadingCellItem.h"
#include "Class/RUXI-Common/Lists/FWTableMoreCellItem.h"
#include "Class/RUXI-Common/Lists/FWTableView.h"
#include "Class/RUXI-network/RequestModels/Endpoints/WSQVSearchRequestModels.h"
#include "Class/RUXI-network/RequestModels/Endpoints/WSQVTagRequestModels.h"
#include "Class/RUXI-network/WebServicesCore/WSQVAccountItem.h"
#include "Class/RUXI-network/WebServicesCore/WSQVUserSettings.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/UI/Animation.h"
#include "Platform/UI/BarButtonItem.h"
#include "Platform/UI/Keyboard.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/NavigationController.h"
#include "Platform/UI/NavigationItem.h"
#include "Class/Controllers/RUXI-Common/QVRXNavigationController.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/TestDriver.h"
#include "tests/Class/Controllers/Discovery/SearchTestSupport.h"
#include "tests/support/client/DrawnText.h"
#include "tests/support/client/DrawnToast.h"
#include "tests/support/client/ScreenTest.h"

namespace {

using namespace searchtest;

// These hold the path only. targetsTo compares them with the path part of each request, and
// keywords and cursors are read from the query separately.
constexpr const char* kHotPath = "/api/v2/tag/hot1";
constexpr const char* kSuggestPath = "/api/v2/search/suggest/text";
constexpr const char* kTagSearchPath = "/api/v2/search/tag";
constexpr const char* kPeopleSearchPath = "/api/v2/search/tamsel";
constexpr const char* kChannelsPagePath = "/api/v2/tag/recommend/general/find";

// Text or lines rather than the white page.
bool inkPixel(uint32_t p) {
  // One component below 200 is enough, so a strong colour counts as ink as well as a dark grey. A
  // light grey with 200 in all three does not.
  return testsupport::pixels::red(p) < 200 || testsupport::pixels::green(p) < 200 || testsupport::pixels::blue(p) < 200;
}

// The constructor gives each path a default reply. A test that needs other data routes the same
// path again before the request is made, and later requests then get the new reply.
class SearchScreenTest : public testsupport::ScreenTest {
 protected:
  SearchScreenTest() {
    api.route("GET", kHotPath, hotChannels(12));
    api.route("GET", kSuggestPath, suggestions({"abc", "abd"}));
    // The arguments are the first channel's number, how many channels the page lists, whether more
    // follow and the total of hits. The total of 3 here and of 2 for people become the titles
    // "3频道" and "2用户".
    api.route("GET", kTagSearchPath, channelPage(1, 3, false, 3));
    api.route("GET", kPeopleSearchPath, peoplePage(1, 2, 2));
    api.route("GET", kChannelsPagePath, envelope("{\"recommends\":{\"list\":[],\"hasMore\":false}}"));
    auto account = WSQVAccountItem::getInstance();
    account->setAccessToken(std::string("token-68"));
    account->setUid(std::string("me68"));
  }
  ~SearchScreenTest() override {
    // The account is one shared instance that outlives the test, so what the constructor set is
    // taken back here. Otherwise the next test would start signed in.
    auto account = WSQVAccountItem::getInstance();
    account->setAccessToken(std::nullopt);
    account->setUid(std::nullopt);
  }
  // Both settings are made before the screen is opened, so they are in place when it first
  // appears. Settling afterwards lets the bar take the keyboard, because callers type straight
  // away through the driver.
  std::shared_ptr<QVSearchRootViewController> openSearch() {
    auto screen = QVSearchRootViewController::initWithKeyboard(true);
    screen->setFromMainTab(true);
    host.open(screen);
    host.settle();
    return screen;
  }
  // Returns the whole targets, query included, in the order the API lists its requests. Tests use
  // the size to prove that nothing more was sent, and an index to read the keyword of one request.
  std::vector<std::string> targetsTo(const std::string& path) const {
    std::vector<std::string> out;
    for (const auto& r : api.requests())
      if (testsupport::ApiRoutes::pathOf(r.target) == path) out.push_back(r.target);
    return out;
  }
  // The people title comes first and the channels title second. They carry the totals from the
  // replies, so waiting for the expected pair also waits until both searches have been answered.
  static std::vector<std::string> tabTitles(QVSearchRootViewController& screen) {
    return screen.searchResultRootViewController()->viewPager()->tabItems();
  }
};

TEST_F(SearchScreenTest, OpensFromTheChannelsRowWithTheKeyboardUpOverTheHistory) {
  auto page = std::make_shared<QVTimelineChannelViewController>();
  host.open(page);
  // The rows arrive after the page opens, so the tap has to wait until the search row is the top
  // one. The routed reply lists no recommendations, and the row is there all the same.
  ASSERT_TRUE(host.waitFor([&] {
    return std::dynamic_pointer_cast<QVDiscoverySearchHolderCellItem>(page->rows().topCellItem()) != nullptr;
  }));
  host.settle();
  auto cell = page->tableView()->cellForRowAtIndexPath({0, 0});
  ASSERT_TRUE(cell);
  // Cleared just before the tap, so that the animations looked at below can only come from opening
  // the search screen.
  ui::AnimationLog::clear();
  host.driver().tapView(*cell);
  std::shared_ptr<QVSearchRootViewController> screen;
  // Being on top of the stack does not yet mean that the first display is over, so both are waited
  // for. The keyboard and the slide are checked only after that.
  ASSERT_TRUE(host.waitFor([&] {
    screen = std::dynamic_pointer_cast<QVSearchRootViewController>(host.navigationController()->topViewController());
    return screen && !screen->isFirstDisplay();
  }));
  EXPECT_TRUE(screen->showKeyboardAtStartup());
  EXPECT_TRUE(screen->fromMainTab());
  // The cast turns the page into the delegate's type, so that both sides point to the same base
  // part of the object. The addresses of a class and one of its bases may differ.
  EXPECT_EQ(screen->deleagte().get(), static_cast<QVSearchRootViewControllerDeleagte*>(page.get()));
  EXPECT_EQ(screen->currentViewControllerIndex(), 0);
  EXPECT_TRUE(screen->searchBar()->isFirstResponder());
  EXPECT_TRUE(ui::Keyboard::shared().isVisible());
  // The bar and its button slide up into the bar in 0.25 s.
  bool slid = false;
  // 0.25 has an exact binary value, so a plain == is enough. Other animations may be in the log
  // too, and one match is all that is asked for.
  for (const auto& r : ui::AnimationLog::records()) slid = slid || r.duration == 0.25;
  EXPECT_TRUE(slid);
  auto item = screen->navigationItem()->leftBarButtonItem();
  ASSERT_TRUE(item && item->customView());
  EXPECT_FALSE(item->customView()->isHidden());
  // kRevealDrop is the offset the view must have left by now. If the slide had not moved it, its y
  // would still be that value.
  EXPECT_NE(item->customView()->frame().y(), QVSearchRootViewController::kRevealDrop);
  // The history page: recent nothing yet, the hot channels in four rows.
  ASSERT_TRUE(host.waitFor([&] { return screen->searchHistoryViewController()->rows().cellItemsCount() == 7; }));
  auto picture = host.render();
  picture.write("search_history");
  // Hot channel names are drawn in the rows below the header.
  EXPECT_GT(picture.countWhere({30, 130, 300, 140}, inkPixel), 40u);

  // "取消" tells the channels page and leaves at once.
  screen->searchBarBackButtonPressed(nullptr);
  host.settle();
  // The same page object must be on top again, not a second one like it.
  EXPECT_EQ(host.navigationController()->topViewController().get(), page.get());
}

// The text in the bar picks the page: index 0 is the history, 1 the suggestions and 2, in the
// tests below, the results.
TEST_F(SearchScreenTest, TypingShowsSuggestionsAndAnEmptiedBarTheHistory) {
  auto screen = openSearch();
  ASSERT_TRUE(screen->searchBar()->isFirstResponder());
  host.driver().typeText("a");
  EXPECT_EQ(screen->currentViewControllerIndex(), 1);
  // Two rows for the two default suggestions, "abc" and "abd", with no extra row at the end.
  ASSERT_TRUE(host.waitFor([&] { return screen->searchSuggestViewController()->rows().cellItemsCount() == 2; }));
  ASSERT_EQ(targetsTo(kSuggestPath).size(), 1u) << "each edit reaches the page twice, one request";
  EXPECT_EQ(queryValueByPython(targetsTo(kSuggestPath)[0], "keyword"), "a");
  host.driver().pressBackspace();
  EXPECT_EQ(screen->currentViewControllerIndex(), 0);
  // Blanks start nothing.
  host.driver().typeText("  ");
  // Gives a request sent by mistake time to reach the API. Without it the count below could pass
  // too early.
  host.settle();
  EXPECT_EQ(screen->currentViewControllerIndex(), 0);
  // Still the one request for "a": neither emptying the bar nor the two blanks asked for
  // suggestions.
  EXPECT_EQ(targetsTo(kSuggestPath).size(), 1u);
}

TEST_F(SearchScreenTest, TheSearchKeyStartsBothSegmentsOnceAndASecondPressOnlyLowersTheKeyboard) {
  auto screen = openSearch();
  // The keyword mixes a multi-byte character, a blank and an ampersand. Sent unencoded, the "&"
  // would end the value in the query and only the part before it would be read back.
  host.driver().typeText("雨 &b");
  host.driver().pressReturn();
  EXPECT_EQ(screen->currentViewControllerIndex(), 2);
  // This fails only when both hold at once: the keyboard is up and the bar still owns it.
  EXPECT_FALSE(ui::Keyboard::shared().isVisible() && screen->searchBar()->isFirstResponder());
  ASSERT_TRUE(
      host.waitFor([&] { return !targetsTo(kTagSearchPath).empty() && !targetsTo(kPeopleSearchPath).empty(); }));
  // The keyword travels percent-encoded as UTF-8: Python reads it back.
  EXPECT_EQ(queryValueByPython(targetsTo(kTagSearchPath)[0], "keyword"), "雨 &b");
  // The two searches name their parameter differently: "keyword" for channels and "key" for
  // people.
  EXPECT_EQ(queryValueByPython(targetsTo(kPeopleSearchPath)[0], "key"), "雨 &b");
  // The newest search stands at the front of the recent ones, in the form it was typed and not
  // encoded.
  EXPECT_EQ(screen->searchHistoryViewController()->recentTagItems().front()->tag(), "雨 &b");
  ASSERT_TRUE(host.waitFor([&] { return tabTitles(*screen) == std::vector<std::string>{"2用户", "3频道"}; }));
  host.settle();
  // Searches only: the rows' pictures may still be fetched while the test looks.
  const auto searchesSent = [&] {
    return targetsTo(kTagSearchPath).size() + targetsTo(kPeopleSearchPath).size() + targetsTo(kSuggestPath).size();
  };
  // Taken after the first search has settled, so a later rise can only come from the second press.
  const size_t sent = searchesSent();

  // The first search took the focus from the bar, so it has to get it back before the return key
  // can reach it.
  screen->searchBar()->becomeFirstResponder();
  host.driver().pressReturn();
  host.settle();
  EXPECT_FALSE(screen->searchBar()->isFirstResponder());
  EXPECT_EQ(searchesSent(), sent) << "the same keyword again sends nothing";
  EXPECT_EQ(screen->currentViewControllerIndex(), 2);

  auto picture = host.render();
  picture.write("search_results");
  // The people rows' names below the tab strip.
  EXPECT_GT(picture.countWhere({70, 115, 200, 30}, inkPixel), 20u);
}

TEST_F(SearchScreenTest, SegmentTitlesCountHitsUpTo98) {
  struct Row {
    long total;
    const char* people;
  };
  // 98 is the last total shown as it is, and 99 the first shown as "99+". Zero keeps its number
  // instead of leaving the title bare.
  for (const Row& row : {Row{98, "98用户"}, Row{99, "99+用户"}, Row{12, "12用户"}, Row{0, "0用户"}}) {
    SCOPED_TRACE(row.total);
    // The page lists one person at most whatever the total is. A title of "98用户" can therefore
    // come only from the reply's total, not from counting rows.
    api.route("GET", kPeopleSearchPath, peoplePage(1, row.total > 0 ? 1 : 0, row.total));
    api.route("GET", kTagSearchPath, channelPage(1, 0, false, 0));
    auto screen = openSearch();
    // Each turn searches for its own text, such as "k98" and then "k99", on a newly opened screen.
    host.driver().typeText("k" + std::to_string(row.total));
    host.driver().pressReturn();
    ASSERT_TRUE(host.waitFor([&] {
      return tabTitles(*screen) == std::vector<std::string>{row.people, "0频道"};
    })) << tabTitles(*screen)[0];
  }
}

TEST_F(SearchScreenTest, NoHitsShowTheEmptyRowOnBothSegments) {
  api.route("GET", kPeopleSearchPath, peoplePage(1, 0, 0));
  api.route("GET", kTagSearchPath, channelPage(1, 0, false, 0));
  auto screen = openSearch();
  host.driver().typeText("zz");
  host.driver().pressReturn();
  auto pager = screen->searchResultRootViewController();
  ASSERT_TRUE(host.waitFor([&] { return tabTitles(*screen) == std::vector<std::string>{"0用户", "0频道"}; }));
  for (long i : {0L, 1L}) {
    // Both segments are cast to the table controller they share, so the same checks serve people
    // and channels.
    auto list = std::dynamic_pointer_cast<QVRXTableViewController>(pager->viewControllerForIndex(i));
    ASSERT_TRUE(list);
    // The segment is brought to the front and settled first, so that its table is laid out before
    // a cell is asked for.
    pager->setCurrentViewControllerIndex(i);
    host.settle();
    auto cell = list->tableView()->cellForRowAtIndexPath({0, 0});
    ASSERT_TRUE(cell);
    // Having a cell is not enough, since a loading row has one too. The item's type tells that the
    // search ended without hits.
    auto empty = std::dynamic_pointer_cast<FWTableEmptyCellItem>(list->tableView()->itemForIndexPath({0, 0}));
    ASSERT_TRUE(empty) << i;
    // A failed search uses the same kind of row with another text, so the words are what tells the
    // two apart.
    EXPECT_EQ(empty->tipString(), "这里什么都没有");
  }
}

TEST_F(SearchScreenTest, ChannelHitsPageByTwentyWithALoadMoreRow) {
  api.route("GET", kTagSearchPath, channelPage(1, 20, true, 120));
  auto screen = openSearch();
  host.driver().typeText("频道");
  host.driver().pressReturn();
  auto pager = screen->searchResultRootViewController();
  auto channels = std::dynamic_pointer_cast<QVSearchTagsResultViewController>(pager->viewControllerForIndex(1));
  ASSERT_TRUE(channels);
  // 20 channels and the load-more row make 21.
  ASSERT_TRUE(host.waitFor([&] { return channels->rows().cellItemsCount() == 21; }));
  EXPECT_TRUE(std::dynamic_pointer_cast<FWTableMoreCellItem>(channels->rows().lastCellItem()));
  // The total of 120 is above 98, so the title is cut to "99+" although only 20 channels are
  // loaded.
  EXPECT_EQ(tabTitles(*screen)[1], "99+频道");
  // Routed before more is asked for, so the next request gets channels 21 to 40.
  api.route("GET", kTagSearchPath, channelPage(21, 20, true, 120));
  // Calls what the table would call for its load-more row, so the test need not scroll.
  channels->moreItemsWillLoadWithTableView(*channels->tableView());
  // 20 and 20 channels and one load-more row make 41. The second page also says that more follow,
  // so the row stays at the end and is not doubled.
  ASSERT_TRUE(host.waitFor([&] { return channels->rows().cellItemsCount() == 41; }));
  ASSERT_EQ(targetsTo(kTagSearchPath).size(), 2u);
  // The second request goes on from the cursor of the page that starts at channel 21. Without it
  // the first page would be asked for again.
  EXPECT_EQ(queryValueByPython(targetsTo(kTagSearchPath)[1], "cursor"), "c21");
  // Rows count from 0, so row 39 is the fortieth channel and the last one of the second page. This
  // shows that the pages are appended in order.
  EXPECT_EQ(channels->rows().cellItemForRow(39)->as<QVTagItem>()->tag(), "频道40");

  // The same keyword again sends nothing.
  pager->searchWithKeyword(std::string("频道"));
  host.settle();
  // The two requests are the first page and the next one. A repeated keyword must not start the
  // list over.
  EXPECT_EQ(targetsTo(kTagSearchPath).size(), 2u);
}

TEST_F(SearchScreenTest, AChannelRowShowsItsPostCountEndingFifteenPointsFromTheEdge) {
  // One channel has posts and one has none, which are the two cases of the count label: shown with
  // its number, or hidden.
  api.route("GET", kTagSearchPath,
            envelope("{\"tags\":{\"list\":[{\"tag\":\"一千\",\"count\":1234},{\"tag\":\"零\",\"count\":0}],"
                     "\"hasMore\":false},\"totalHits\":2}"));
  auto screen = openSearch();
  host.driver().typeText("q");
  host.driver().pressReturn();
  auto pager = screen->searchResultRootViewController();
  pager->setCurrentViewControllerIndex(1);
  auto channels = std::dynamic_pointer_cast<QVSearchTagsResultViewController>(pager->viewControllerForIndex(1));
  // Two channels make three rows, as this list has a further row even when nothing more follows.
  ASSERT_TRUE(host.waitFor([&] { return channels->rows().cellItemsCount() == 3; }));
  host.settle();
  auto first = std::dynamic_pointer_cast<QVSearchTagCell>(channels->tableView()->cellForRowAtIndexPath({0, 0}));
  auto second = std::dynamic_pointer_cast<QVSearchTagCell>(channels->tableView()->cellForRowAtIndexPath({0, 1}));
  ASSERT_TRUE(first && second);
  EXPECT_EQ(first->postsCountLabel()->text(), "1234条Ruxi");
  EXPECT_FALSE(first->postsCountLabel()->isHidden());
  // The screen is 375 points wide, so the label has to end at 360. The frame is in its parent's
  // coordinates, and the check relies on the row starting at the left edge.
  EXPECT_DOUBLE_EQ(first->postsCountLabel()->frame().maxX(), 375 - 15);
  // A count of 0 hides the label instead of showing a zero.
  EXPECT_TRUE(second->postsCountLabel()->isHidden());
  auto picture = host.render();
  picture.write("search_channels");
  // Converting to nullptr gives window coordinates, which are those of the rendered picture. The
  // label's own frame would count pixels in the wrong place.
  const ui::Rect label = first->postsCountLabel()->convertRectToView(first->postsCountLabel()->bounds(), nullptr);
  EXPECT_GT(picture.countWhere(label, inkPixel), 10u);
}

// The suggestion page counts the replies it hears.
class CountingSuggestPage : public QVSearchSuggestViewController {
 public:
  int replies = 0;
  void webServiceCallerDidGetResults(const std::shared_ptr<WSBaseRequestModel>& caller,
                                     const fnd::Value& results) override {
    // Counted first and then passed on. The base class has to get the reply as well, since it
    // fills the rows checked at the end of the test.
    ++replies;
    QVSearchSuggestViewController::webServiceCallerDidGetResults(caller, results);
  }
};

TEST_F(SearchScreenTest, OnlyTheReplyToTheLatestTextArrives) {
  // The last value holds the reply back until the server's release() is called, so all three
  // requests can be open at the same time.
  testsupport::RouteReply held{200, suggestions({"abc"}), {}, true};
  api.routes.add("GET", kSuggestPath, held);
  auto page = std::make_shared<CountingSuggestPage>();
  host.open(page);
  // Typed one letter at a time: each text's request leaves before the next letter.
  int sent = 0;
  for (const char* text : {"a", "ab", "abc"}) {
    // The bar's callback is called directly and without a bar, so the page is tested on its own,
    // outside the root screen.
    page->uiSearchBarSearchTextDidChange(nullptr, text);
    // Waits for the first, second and third request in turn. If the letters came faster, an
    // earlier text might be replaced before its request had left, and there would be no old reply
    // to ignore.
    ASSERT_TRUE(api.server().runMainLoopUntilRequests(++sent));
  }
  auto targets = targetsTo(kSuggestPath);
  ASSERT_EQ(targets.size(), 3u);
  EXPECT_EQ(queryValueByPython(targets[0], "keyword"), "a");
  EXPECT_EQ(queryValueByPython(targets[1], "keyword"), "ab");
  EXPECT_EQ(queryValueByPython(targets[2], "keyword"), "abc");
  // Lets all three replies go together. Those to "a" and "ab" belong to replaced texts and must
  // not reach the page.
  api.server().release();
  // Waits for a first reply and then settles, so that a second, unwanted one would still be
  // counted before the comparison with 1.
  ASSERT_TRUE(host.waitFor([&] { return page->replies > 0; }));
  host.settle();
  EXPECT_EQ(page->replies, 1);
  EXPECT_EQ(page->searchSuggestRequestModel()->keyword(), "abc");
  EXPECT_EQ(page->rows().cellItemsCount(), 1u);
}

TEST_F(SearchScreenTest, AChosenSuggestionFillsTheBarSearchesAndIsRecorded) {
  auto screen = openSearch();
  host.driver().typeText("a");
  auto suggest = screen->searchSuggestViewController();
  ASSERT_TRUE(host.waitFor([&] { return suggest->rows().cellItemsCount() == 2; }));
  host.settle();
  // The second row is "abd". Taking the second makes a mix-up with the first suggestion, or with
  // the typed "a", show in the checks below.
  auto cell = suggest->tableView()->cellForRowAtIndexPath({0, 1});
  ASSERT_TRUE(cell);
  host.driver().tapView(*cell);
  host.settle();
  EXPECT_EQ(screen->searchBar()->text(), "abd");
  EXPECT_EQ(screen->currentViewControllerIndex(), 2);
  EXPECT_EQ(targetsTo(kSuggestPath).size(), 1u) << "the bar took the text without a new suggestion request";
  // The request may leave after the tap has settled, so the test waits for it. Exactly one is
  // expected: filling the bar must not start a second search.
  ASSERT_TRUE(host.waitFor([&] { return targetsTo(kTagSearchPath).size() == 1; }));
  EXPECT_EQ(queryValueByPython(targetsTo(kTagSearchPath)[0], "keyword"), "abd");
  EXPECT_EQ(screen->searchHistoryViewController()->recentTagItems().front()->tag(), "abd");
  EXPECT_FALSE(screen->currentSearchKeyword());
}

TEST_F(SearchScreenTest, PeopleRowsShowTheVerificationOrSignatureAndTheirCountChips) {
  // A verified person with both counts, one with followers only, one with none.
  api.route("GET", kPeopleSearchPath,
            envelope(R"({"users":{"list":[)"
                     R"({"id":"r1","user":{"id":"v1","name":"认证的人","signature":"不显示的签名","verified":true,)"
                     R"("verifyInfo":"认证主播","totalPlayedCount":123456,"followerCount":99999}},)"
                     R"({"id":"r2","user":{"id":"s2","name":"普通的人","signature":"只有签名","totalPlayedCount":0,)"
                     R"("followerCount":5}},)"
                     R"({"id":"r3","user":{"id":"n3","name":"没有数字","signature":"安静"}}],"hasMore":false},)"
                     R"("totalHits":3})"));
  api.route("GET", kTagSearchPath, channelPage(1, 0, false, 0));
  auto screen = openSearch();
  host.driver().typeText("人");
  host.driver().pressReturn();
  auto people = std::dynamic_pointer_cast<QVSearchPersonsResultViewController>(
      screen->searchResultRootViewController()->viewControllerForIndex(0));
  ASSERT_TRUE(people);
  // Waits for the third row's cell, so that all three people are laid out before the picture is
  // taken.
  ASSERT_TRUE(host.waitFor([&] { return people->tableView()->cellForRowAtIndexPath({0, 2}) != nullptr; }));
  host.settle();
  struct Expected {
    const char* detail;
    std::vector<std::string> chips;
  };
  // The verified person shows the verifyInfo and not the signature. 123456 is shortened to tens of
  // thousands, 12.3 cut to "12万", while 99999 is still written out. A played count of 0 gives no
  // chip, so the second person has only "5", and missing counts give none at all.
  const std::vector<Expected> expected = {{"认证主播", {"12万", "99999"}}, {"只有签名", {"5"}}, {"安静", {}}};
  // One picture taken before the loop serves all three rows.
  auto picture = host.render();
  picture.write("search-people-rows");
  for (size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(i);
    auto cell = std::dynamic_pointer_cast<QVSearchPersonCell>(people->tableView()->cellForRowAtIndexPath({0, long(i)}));
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->contentDetailLabel()->text(), expected[i].detail);
    std::vector<std::string> chips;
    // A row has two chips at most, the played count before the followers. A chip that is absent or
    // hidden counts as not shown, so either way of leaving it out is accepted.
    for (long k = 0; k < 2; ++k) {
      auto chip = cell->contentCharactersView()->buttonWithIndex(k);
      if (chip && !chip->isHidden()) chips.push_back(chip->titleForState(ui::ControlState::Normal));
    }
    EXPECT_EQ(chips, expected[i].chips);
    // The detail line is drawn; the chips' strip holds ink only where chips are.
    const auto& detail = cell->contentDetailLabel();
    EXPECT_GT(picture.countWhere(detail->convertRectToView(detail->bounds(), nullptr),
                                 [](uint32_t c) { return testsupport::pixels::red(c) < 200; }),
              20u);
    const auto& strip = cell->contentCharactersView();
    // The limit is 220 here and not 200, so that paler parts of a chip count too. A red value of
    // 210 is ink in the strip but not in the detail line.
    const size_t ink = picture.countWhere(strip->convertRectToView(strip->bounds(), nullptr),
                                          [](uint32_t c) { return testsupport::pixels::red(c) < 220; });
    if (expected[i].chips.empty()) {
      // Without chips not a single pixel may be drawn, so an empty chip background would fail
      // here.
      EXPECT_EQ(ink, 0u);
    } else {
      EXPECT_GT(ink, 20u);
    }
    // Each chip draws its whole count beside its picture, not "…".
    for (long k = 0; k < static_cast<long>(expected[i].chips.size()); ++k) {
      SCOPED_TRACE(expected[i].chips[static_cast<size_t>(k)]);
      // The shown chips have to fill the first places. The lone "5" is looked for at index 0,
      // although it is a follower count.
      auto chip = strip->buttonWithIndex(k);
      ASSERT_TRUE(chip);
      EXPECT_TRUE(testsupport::titleDrawnWhole(host, *chip));
    }
  }
}

// The channels page on a 320-point-wide screen.
class SearchRowTest : public ::testing::Test {
 protected:
  SearchRowTest() { api.route("GET", kChannelsPagePath, envelope("{\"recommends\":{\"list\":[],\"hasMore\":false}}")); }
  // Members are built in this order and destroyed in reverse, so the screen host goes first, while
  // the API, the clock and the home folder still exist.
  testsupport::TempAppHome home;
  testsupport::VirtualTime time;
  testsupport::LoopbackApi api;
  testsupport::ScreenHost narrow{testsupport::ScreenHost::Options{{320, 568}, 2}};
};

TEST_F(SearchRowTest, ShowsTheServerHintOrOnlyTheIcon) {
  for (bool withHint : {true, false}) {
    SCOPED_TRACE(withHint);
    // The constants are set before the page is made, so the hint is there when the search row is
    // built. Without a hint the field is left unset, not set to an empty text.
    auto constants = std::make_shared<QVConstantItem>();
    if (withHint) constants->setSearchDefaultHint(std::string("搜索用户或频道"));
    WSQVUserSettings::getInstance()->setConstantItem(constants);
    auto page = std::make_shared<QVTimelineChannelViewController>();
    narrow.open(page);
    ASSERT_TRUE(narrow.waitFor([&] { return page->rows().cellItemsCount() > 0; }));
    narrow.settle();
    auto cell =
        std::dynamic_pointer_cast<QVDiscoverySearchHolderCell>(page->tableView()->cellForRowAtIndexPath({0, 0}));
    ASSERT_TRUE(cell);
    // 290 is 30 points less than the 320-point screen. The title's right edge is also 290, so the
    // text ends inside the narrow row.
    EXPECT_DOUBLE_EQ(cell->searchImageView()->frame().width(), 290);
    EXPECT_DOUBLE_EQ(cell->titleLabel()->frame().maxX(), 290);
    EXPECT_EQ(cell->titleLabel()->text(), withHint ? "搜索用户或频道" : "");
    auto picture = narrow.render();
    picture.write(withHint ? "search_row_hint" : "search_row_icon");
    const ui::Rect icon =
        cell->searchIcomImageView()->convertRectToView(cell->searchIcomImageView()->bounds(), nullptr);
    const ui::Rect text = cell->titleLabel()->convertRectToView(cell->titleLabel()->bounds(), nullptr);
    auto greyInk = inkPixel;
    EXPECT_GT(picture.countWhere(icon, greyInk), 5u);
    if (withHint) {
      EXPECT_GT(picture.countWhere(text, greyInk), 20u);
    } else {
      // Exactly zero: with no hint from the server, no default text may be drawn in its place.
      EXPECT_EQ(picture.countWhere(text, greyInk), 0u);
    }
  }
  // The settings are shared by the whole process, so the constants are taken out again for the
  // tests that follow.
  WSQVUserSettings::getInstance()->setConstantItem(nullptr);
}

}  // namespace

TEST_F(SearchScreenTest, AFailedSearchIsToldApartFromNoHitsAndEverySegmentEndsItsLoading) {
  // What a segment without hits draws, to tell a failure apart from it.
  api.route("GET", kPeopleSearchPath, peoplePage(1, 0, 0));
  api.route("GET", kTagSearchPath, channelPage(1, 0, false, 0));
  auto none = openSearch();
  host.driver().typeText("zz");
  host.driver().pressReturn();
  ASSERT_TRUE(host.waitFor([&] { return tabTitles(*none) == std::vector<std::string>{"0用户", "0频道"}; }));
  // Starts at y 120, below the tab strip, so only the rows are compared and not the segment
  // titles.
  const ui::Rect listArea{0, 120, 375, 300};
  std::vector<std::vector<uint32_t>> noHits;
  for (long i : {0L, 1L}) {
    none->searchResultRootViewController()->setCurrentViewControllerIndex(i);
    host.settle();
    // Kept in segment order, so noHits[0] is the people list and noHits[1] the channels list.
    noHits.push_back(host.render().pixelsIn(listArea));
  }

  // Declared outside the loop because the search is repeated afterwards on the screen and with the
  // keyword of the last fault.
  std::shared_ptr<QVSearchRootViewController> screen;
  std::string keyword;
  for (testsupport::ReplyFault fault : testsupport::kReplyFaults) {
    SCOPED_TRACE(testsupport::replyFaultName(fault));
    // Both segments get the same fault around a reply that would otherwise mean no hits. The fault
    // is then the only difference from the pictures taken above.
    api.routes.add("GET", kPeopleSearchPath, testsupport::faulty(fault, {200, peoplePage(1, 0, 0), {}}));
    api.routes.add("GET", kTagSearchPath, testsupport::faulty(fault, {200, channelPage(1, 0, false, 0), {}}));
    screen = openSearch();
    // A keyword of its own: no reply kept from another search answers for it.
    keyword = std::string("k") + testsupport::replyFaultName(fault);
    host.driver().typeText(keyword);
    host.driver().pressReturn();
    auto pager = screen->searchResultRootViewController();
    for (long i : {0L, 1L}) {
      SCOPED_TRACE(i);
      auto list = std::dynamic_pointer_cast<QVRXTableViewController>(pager->viewControllerForIndex(i));
      ASSERT_TRUE(list);
      pager->setCurrentViewControllerIndex(i);
      host.settle();
      // A held reply ends by the client's time-out.
      auto searching = [&] {
        // The two lists keep different request models, so the cast finds out which one to ask. A
        // list that is not the people list is the channels list here.
        if (auto people = std::dynamic_pointer_cast<QVSearchPersonsResultViewController>(list))
          return people->searchTamselRequestModel()->inProgress();
        return std::dynamic_pointer_cast<QVSearchTagsResultViewController>(list)
            ->searchTagsRequestModel()
            ->inProgress();
      };
      // Both are needed: the request has ended and the first row is no longer the loading row.
      // advanceWhileBusy lets the clock move on while a request is open, which is how a held reply
      // gets to its time-out.
      ASSERT_TRUE(fnd::RunLoop::main().runUntil(
          [&] {
            auto row = list->tableView()->itemForIndexPath({0, 0});
            return !searching() && row && !std::dynamic_pointer_cast<FWTableLoadingCellItem>(row);
          },
          90, fnd::RunLoop::RunOptions{.advanceWhileBusy = true}))
          << "the segment still loads";
      // A toast still lying over the list would make the picture differ from the no-hits one by
      // itself, so it has to be gone before rendering.
      testsupport::toastsDone();
      host.settle();
      auto row = std::dynamic_pointer_cast<FWTableEmptyCellItem>(list->tableView()->itemForIndexPath({0, 0}));
      ASSERT_TRUE(row) << list->tableView()->itemForIndexPath({0, 0})->className();
      EXPECT_EQ(row->tipString(), "加载失败, 请重试");
      auto picture = host.render();
      picture.write(std::string(testsupport::replyFaultName(fault)) + "-" + std::to_string(i));
      // The text was checked on the item. This checks that the user also sees something other than
      // the no-hits row.
      EXPECT_NE(picture.pixelsIn(listArea), noHits[static_cast<size_t>(i)]) << "drawn as no hits";
    }
  }
  // Lets go of any replies still held back before the routes are changed for the repeated search.
  api.server().release();

  // The same keyword typed and searched again asks again, and its hits replace the failure rows.
  api.route("GET", kPeopleSearchPath, peoplePage(1, 2, 2));
  api.route("GET", kTagSearchPath, channelPage(1, 3, false, 3));
  screen->searchBar()->becomeFirstResponder();
  // Removing and retyping the last character changes the text and brings back the same keyword.
  // Taking one byte is enough as long as the name ends in an ASCII character, and the check below
  // confirms the result.
  host.driver().pressBackspace();
  host.driver().typeText(keyword.substr(keyword.size() - 1));
  ASSERT_EQ(screen->searchBar()->text(), keyword);
  host.driver().pressReturn();
  // After a successful search the same keyword sends nothing, but a failed one must not count as
  // done. These titles can only come from new replies.
  ASSERT_TRUE(host.waitFor([&] { return tabTitles(*screen) == std::vector<std::string>{"2用户", "3频道"}; }));
  auto channels = std::dynamic_pointer_cast<QVSearchTagsResultViewController>(
      screen->searchResultRootViewController()->viewControllerForIndex(1));
  ASSERT_TRUE(channels);
  EXPECT_EQ(channels->rows().cellItemForRow(0)->as<QVTagItem>()->tag(), "频道1");
}
