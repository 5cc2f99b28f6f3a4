/*
 * Drives a search bar, alone and under its display controller, with simulated taps, typing and
 * pasting, and compares the view tree, frames and delegate calls with exact values. One recorder
 * can stand behind three interfaces: it writes the calls it gets into a single list, so their
 * order can be checked, and it also feeds the results table. Results come from typed text by way
 * of the reload question, where the matches are filtered, to the table asking for its row count
 * and cells.
 */
#include <gtest/gtest.h>

#include "Platform/Foundation/RunLoop.h"
#include "Platform/UI/BarItemAppearance.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/SearchBar.h"
#include "Platform/UI/SearchDisplayController.h"
#include "Platform/UI/TableView.h"
#include "Platform/UI/ViewController.h"
#include "tests/Platform/UI/UITestSupport.h"

using namespace ui;

namespace {

class SearchTest : public uitest::UITest {
 protected:
  // Title attributes set through BarItemAppearance are static state that would outlast the test
  // that set them and reach the bars of later tests, so they are reset before the base teardown.
  void TearDown() override {
    BarItemAppearance::resetForTesting();
    uitest::UITest::TearDown();
  }
};

class SearchRecorder : public SearchBarDelegate, public SearchDisplayDelegate, public TableViewDataSource {
 public:
  std::vector<std::string> calls;
  std::vector<std::string> words{"apple", "apricot", "banana", "cherry"};
  std::vector<std::string> matches;
  // The answer to the reload question. With false the matches are still rebuilt, so the recorder
  // and the rows the table holds can differ.
  bool reload = true;
  bool searchBarShouldBeginEditing(SearchBar&) override {
    calls.push_back("shouldBegin");
    return true;
  }
  void searchBarTextDidBeginEditing(SearchBar&) override { calls.push_back("didBegin"); }
  void searchBarTextDidEndEditing(SearchBar&) override { calls.push_back("didEnd"); }
  void searchBarTextDidChange(SearchBar&, const std::string& t) override { calls.push_back("text " + t); }
  void searchBarSearchButtonClicked(SearchBar&) override { calls.push_back("search"); }
  void searchBarCancelButtonClicked(SearchBar&) override { calls.push_back("cancel"); }
  void searchDisplayControllerWillBeginSearch(SearchDisplayController&) override { calls.push_back("willBeginSearch"); }
  void searchDisplayControllerDidBeginSearch(SearchDisplayController&) override { calls.push_back("didBeginSearch"); }
  void searchDisplayControllerWillEndSearch(SearchDisplayController&) override { calls.push_back("willEndSearch"); }
  void searchDisplayControllerDidEndSearch(SearchDisplayController&) override { calls.push_back("didEndSearch"); }
  bool searchDisplayControllerShouldReloadTableForSearchString(SearchDisplayController&,
                                                               const std::string& s) override {
    calls.push_back("shouldReload " + s);
    matches.clear();
    // rfind with start 0 can only match at the beginning, so this is a prefix test: "ap" keeps
    // apple and apricot, "apr" keeps apricot alone, and an empty string keeps all four words.
    for (auto& w : words)
      if (w.rfind(s, 0) == 0) matches.push_back(w);
    return reload;
  }
  void searchDisplayControllerDidLoadSearchResultsTableView(SearchDisplayController&, TableView&) override {
    calls.push_back("didLoadTable");
  }
  void searchDisplayControllerDidShowSearchResultsTableView(SearchDisplayController&, TableView&) override {
    calls.push_back("didShowTable");
  }
  void searchDisplayControllerDidHideSearchResultsTableView(SearchDisplayController&, TableView&) override {
    calls.push_back("didHideTable");
  }
  long tableViewNumberOfRowsInSection(TableView&, long) override { return static_cast<long>(matches.size()); }
  std::shared_ptr<TableViewCell> tableViewCellForRowAtIndexPath(TableView& t, const IndexPath& p) override {
    auto cell = t.dequeueReusableCellWithIdentifier("r");
    // A reused cell still has its former text, so the text is set below for both a new and a
    // dequeued cell. The row indexes the matches directly and must be below their count.
    if (!cell) cell = std::make_shared<TableViewCell>(TableViewCellStyle::Default, "r");
    cell->textLabel()->setText(matches[static_cast<size_t>(p.row)]);
    return cell;
  }
};

}  // namespace

TEST_F(SearchTest, TheBarHasItsKnownStructure) {
  TextAttributes disabled;
  disabled.foregroundColor = Color::lightGrayColor();
  BarItemAppearance::setTitleTextAttributes("UISearchBar", ControlState::Disabled, disabled);
  auto bar = std::make_shared<SearchBar>();
  bar->layoutIfNeeded();
  ASSERT_EQ(bar->subviews().size(), 1u);
  auto content = bar->subviews()[0];
  ASSERT_EQ(content->subviews().size(), 2u);  // no cancel button yet
  EXPECT_EQ(content->subviews()[0]->className(), "UISearchBarBackground");
  EXPECT_TRUE(std::dynamic_pointer_cast<TextField>(content->subviews()[1]));
  // The bar is 320 wide: 8 points on each side leave 304 for the field, and 8 above and below its
  // 28 make a bar of 44.
  EXPECT_EQ(bar->searchField()->frame(), (Rect{8, 8, 304, 28}));
  bar->setShowsCancelButton(true);
  bar->layoutIfNeeded();
  ASSERT_EQ(content->subviews().size(), 3u);
  auto cancel = std::dynamic_pointer_cast<Button>(content->subviews()[2]);
  ASSERT_TRUE(cancel);
  EXPECT_EQ(cancel->titleForState(ControlState::Normal), "Cancel");
  ASSERT_TRUE(cancel->titleColorForState(ControlState::Disabled));
  EXPECT_TRUE(cancel->titleColorForState(ControlState::Disabled)->isEqual(*Color::lightGrayColor()));
  EXPECT_EQ(bar->searchField()->frame().maxX() + 8, cancel->frame().minX());
  // Removing the band leaves the field working.
  content->subviews()[0]->removeFromSuperview();
  EXPECT_EQ(content->subviews().size(), 2u);
  bar->setShowsCancelButton(false);
  EXPECT_EQ(content->subviews().size(), 1u);
}

TEST_F(SearchTest, TheBarTellsItsDelegate) {
  auto bar = std::make_shared<SearchBar>();
  auto rec = std::make_shared<SearchRecorder>();
  bar->setDelegate(rec);
  window->addSubview(bar);
  driver->tapView(*bar->searchField());
  // Typing reports each character by itself, a paste reports once with the whole new text, and
  // Return reports a search and no text change.
  driver->typeText("ab");
  driver->pasteText("c");
  driver->pressReturn();
  driver->pressBackspace();
  bar->setShowsCancelButton(true);
  driver->tapView(*bar->cancelButton());
  // The list ends with "cancel" and has no "didEnd": the tap on the button is reported to the
  // delegate and does not end editing here.
  EXPECT_EQ(rec->calls, (std::vector<std::string>{"shouldBegin", "didBegin", "text a", "text ab", "text abc", "search",
                                                  "text ab", "cancel"}));
  bar->setText("by code");
  EXPECT_EQ(rec->calls.back(), "cancel");
}

// The Return key is offered to the delegate as a change of "\n" (the text stays as it is), then it searches; a
// delegate that refuses the change takes the key for itself.
TEST_F(SearchTest, ReturnIsOfferedAsANewLineBeforeItSearches) {
  struct ReturnRecorder : SearchBarDelegate {
    std::vector<std::string> calls;
    bool allowReturn = true;
    bool searchBarShouldChangeTextInRangeReplacementText(SearchBar& bar, TextRange, const std::string& t) override {
      // The bar's text is recorded at the moment of the question, which shows that it is still
      // "ab" while the new line is on offer.
      if (t == "\n") calls.push_back("return over \"" + bar.text() + "\"");
      // Changes other than a new line pass, so typing "ab" goes through and leaves no entry.
      return t != "\n" || allowReturn;
    }
    void searchBarSearchButtonClicked(SearchBar&) override { calls.push_back("search"); }
  };
  auto bar = std::make_shared<SearchBar>();
  auto rec = std::make_shared<ReturnRecorder>();
  bar->setDelegate(rec);
  window->addSubview(bar);
  driver->tapView(*bar->searchField());
  driver->typeText("ab");
  driver->pressReturn();
  EXPECT_EQ(rec->calls, (std::vector<std::string>{"return over \"ab\"", "search"}));
  EXPECT_EQ(bar->text(), "ab");
  rec->calls.clear();
  rec->allowReturn = false;
  driver->pressReturn();
  EXPECT_EQ(rec->calls, (std::vector<std::string>{"return over \"ab\""}));
}

TEST_F(SearchTest, TheDisplayControllerShowsResultsWhileSearching) {
  auto controller = std::make_shared<ViewController>();
  window->setRootViewController(controller);
  auto bar = std::make_shared<SearchBar>();
  controller->view()->addSubview(bar);
  auto rec = std::make_shared<SearchRecorder>();
  auto search = std::make_shared<SearchDisplayController>(bar, controller);
  // The recorder is the controller's delegate and not the bar's here, so the list holds no
  // "shouldBegin" or "text" entries.
  search->setDelegate(rec);
  search->setSearchResultsDataSource(rec);
  driver->settle();
  driver->tapView(*bar->searchField());
  EXPECT_TRUE(search->isActive());
  ASSERT_TRUE(bar->cancelButton());
  ASSERT_TRUE(search->dimmingView());
  // The dimming view starts under the 44-point bar and fills the rest of the 480 points, which is
  // 436.
  EXPECT_EQ(search->dimmingView()->frame(), (Rect{0, 44, 320, 436}));
  driver->typeText("ap");
  EXPECT_TRUE(search->isShowingResults());
  auto table = search->searchResultsTableView();
  EXPECT_EQ(table->superviewPtr(), controller->view().get());
  EXPECT_EQ(table->frame(), (Rect{0, 44, 320, 436}));
  ASSERT_EQ(table->visibleCells().size(), 2u);
  EXPECT_EQ(table->cellForRowAtIndexPath({0, 1})->textLabel()->text(), "apricot");
  rec->reload = false;  // told not to reload: the table keeps its rows
  // "apr" leaves one match in the recorder, yet the table still counts the two rows it loaded for
  // "ap".
  driver->typeText("r");
  EXPECT_EQ(table->numberOfRowsInSection(0), 2);
  driver->pressBackspace(3);
  EXPECT_FALSE(search->isShowingResults());
  // The table comes back for the new text. It was loaded once, so the list below has a second
  // "didShowTable" but no second "didLoadTable".
  driver->typeText("b");
  driver->tapView(*bar->cancelButton());
  EXPECT_FALSE(search->isActive());
  EXPECT_FALSE(table->superviewPtr());
  EXPECT_FALSE(search->dimmingView());
  EXPECT_FALSE(bar->cancelButton());
  EXPECT_EQ(bar->text(), "");
  EXPECT_FALSE(bar->isFirstResponder());
  // Cancelling hides the table between the two end calls, and clearing the text at that point asks
  // no further reload question.
  EXPECT_EQ(rec->calls,
            (std::vector<std::string>{"willBeginSearch", "didBeginSearch", "shouldReload a", "didLoadTable",
                                      "didShowTable", "shouldReload ap", "shouldReload apr", "shouldReload ap",
                                      "shouldReload a", "shouldReload ", "didHideTable", "shouldReload b",
                                      "didShowTable", "willEndSearch", "didHideTable", "didEndSearch"}));
}
