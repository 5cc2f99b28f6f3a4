// The channel picker's pages against the local service: the recent titles'
// file (merged as the picker confirms, read back with Python's plistlib), the
// history page's recent and hot channels with the divider between them and a
// tapped title reaching the delegate, and the suggestion page asking once per
// keyword with only the last reply shown; the rows drawn; the picker typed
// into, suggesting the service's channels.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "Class/App/QVDataHelper.h"
#include "Class/Controllers/Channels/QVChannelAddHistoryViewController.h"
#include "Class/Controllers/Channels/QVChannelAddRootViewController.h"
#include "Class/Controllers/Channels/QVChannelItem.h"
#include "Class/Controllers/Channels/QVChannelAddSuggestCell.h"
#include "Class/Controllers/Channels/QVChannelAddSuggestCellItem.h"
#include "Class/Controllers/Channels/QVChannelAddSuggestViewController.h"
#include "Class/Controllers/Channels/QVTagButton.h"
#include "Class/Controllers/Channels/QVTagCell.h"
#include "Class/Controllers/Channels/QVTagCellItem.h"
#include "Class/Controllers/RUXI-Common/QVRXBaseViewController.h"
#include "Class/Controllers/RUXI-Common/QVRXNavigationController.h"
#include "Class/Controllers/RUXI-Common/TQTokenField.h"
#include "Class/Controllers/RUXI-Common/TQTokenFieldView.h"
#include "Class/RUXI-Common/Items/QVTagItem.h"
#include "Class/RUXI-Common/Lists/FWTableView.h"
#include "Class/RUXI-network/RequestModels/Endpoints/WSQVChannelRequestModels.h"
#include "Class/RUXI-network/RequestModels/Endpoints/WSQVTagRequestModels.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/TestDriver.h"
#include "tests/Class/Controllers/Feeds/FeedsServiceTest.h"
#include "tests/support/TestSupport.h"

namespace {

// Tests the recent-title store, the history page and the suggestion page apart, then the picker
// that joins them. The page tests open a page in the host, wait for its reply, let the host
// settle, and compare the rows with what the file or the service holds. A view's rectangle is
// converted to window space before it is used to aim a tap or to count pixels in the rendered
// picture. Titles have to be stored, and the service address changed, before a page opens, because
// the page loads from both.
class ChannelAddPagesTest : public feedstest::FeedsServiceTest {};

// Serves as the delegate of both child pages, so one type covers the history and the suggestion
// tests. Titles are kept in call order, and a tag without one is kept as an empty string, so a
// surplus or nameless callback shows up in the comparison.
class PickedTags : public QVChannelAddHistoryViewControllerDelegate, public QVChannelAddSuggestViewControllerDelegate {
 public:
  void channelAddHistoryViewControllerDidSelectTagItem(const std::shared_ptr<QVTagItem>& tag) override {
    picked.push_back(tag->tag().value_or(""));
  }
  void channelAddSuggestViewControllerDidSelectTagItem(const std::shared_ptr<QVTagItem>& tag) override {
    picked.push_back(tag->tag().value_or(""));
  }
  std::vector<std::string> picked;
};

TEST_F(ChannelAddPagesTest, RecentTitlesMergeAsConfirmedAndReadBackWithPlistlib) {
  using H = QVChannelAddHistoryViewController;
  ASSERT_TRUE(H::saveRecentTagTitles({"b", "x", "y", "z", "u", "v"}));
  ASSERT_TRUE(H::saveRecentTagTitles(H::mergedRecentTagTitles(H::recentTagTitles(), {"a", "b"})));
  // The result is as if each confirmed title moved to the front in turn: "a" gives a, b, x, y, z,
  // u, v, and "b" then gives b, a, x, y, z, u, v. "b" stays single although it was already stored,
  // and the cut to six drops "v" from the end.
  EXPECT_EQ(H::recentTagTitles(), (std::vector<std::string>{"b", "a", "x", "y", "z", "u"}));
  const std::string path = QVDataHelper::cachesLogFilePath(H::kRecentTitlesFileName);
  ASSERT_FALSE(path.empty());
  std::string out;
  // An independent reader proves that the file is a real property list, which a round trip through
  // the app's own reader would not.
  ASSERT_EQ(testsupport::runCommand("python3 -c 'import plistlib,sys; print(\"|\".join(plistlib.load(open(sys.argv[1],"
                                    "\"rb\"))))' '" +
                                        path + "'",
                                    &out),
            0);
  // The final newline comes from Python's print, not from the file.
  EXPECT_EQ(out, "b|a|x|y|z|u\n");
  // Entries that are not strings are skipped; a damaged file reads as none.
  ASSERT_TRUE(QVDataHelper::writeDataToCachesLogFile(
      fnd::Value(fnd::Array{fnd::Value(std::string("p")), fnd::Value(int64_t{3}), fnd::Value(std::string("q"))}),
      H::kRecentTitlesFileName));
  // The integer sits between the two strings, so reading has to go on past it and not stop there.
  EXPECT_EQ(H::recentTagTitles(), (std::vector<std::string>{"p", "q"}));
  // The temporary stream is closed at the end of this statement, so the cut text is on disk before
  // the next read.
  std::ofstream(path, std::ios::trunc) << "<plist><array><string>cut";
  EXPECT_TRUE(H::recentTagTitles().empty());
}

TEST_F(ChannelAddPagesTest, HistoryShowsRecentThenHotChannelsAndATapReachesTheDelegate) {
  using H = QVChannelAddHistoryViewController;
  // Saved before the page exists, so both titles are there when it builds its row. Two stored
  // titles also fix the expected start of the hot channels at index 2.
  ASSERT_TRUE(H::saveRecentTagTitles({"旅行", "自己的频道"}));
  auto page = std::make_shared<H>();
  auto delegate = std::make_shared<PickedTags>();
  page->setDelegate(delegate);
  host.open(page);
  ASSERT_TRUE(host.waitFor([&] { return !page->hotRecommendTagsRequestModel()->inProgress(); }));
  host.settle();
  auto row = page->recentTagCellItem();
  // All the titles share a single row, which is why recent and hot ones are told apart by an index
  // within it.
  ASSERT_EQ(page->rows().cellItemsCount(), 1u);
  EXPECT_EQ(page->rows().cellItemForRow(0), row);
  EXPECT_EQ(row->hotTagBeginIndex(), 2);
  auto names = row->tagNames();
  // More than two names means at least one hot channel arrived. Without this the tails compared
  // below could both be empty and prove nothing, and the two index reads could run past the end.
  ASSERT_GT(names.size(), 2u);
  EXPECT_EQ(names[0], "旅行");
  EXPECT_EQ(names[1], "自己的频道");
  std::vector<std::string> hot;
  for (const auto& channel : page->hotRecommendTagsRequestModel()->channelItems())
    hot.push_back(channel->tagName().value_or(""));
  EXPECT_EQ(std::vector<std::string>(names.begin() + 2, names.end()), hot);

  auto cell = std::dynamic_pointer_cast<QVTagCell>(page->tableView()->cellForRowAtIndexPath({0, 0}));
  ASSERT_TRUE(cell);
  EXPECT_FALSE(cell->vlineView()->isHidden());
  auto picture = host.render();
  picture.write("history");
  // The tag buttons are drawn in the brand red (outline and text).
  const ui::Rect first = cell->tagButtons()[0]->convertRectToView(cell->tagButtons()[0]->bounds(), nullptr);
  // The thresholds are loose so that blended edge pixels count too, and the low minimum proves
  // drawing without depending on exact glyph shapes.
  EXPECT_GT(picture.countWhere(first,
                               [](uint32_t rgba) {
                                 return testsupport::pixels::red(rgba) > 180 && testsupport::pixels::green(rgba) < 120;
                               }),
            20u);
  // The middle of the first button, in window coordinates; one tap must give exactly one callback.
  host.driver().tap({first.origin.x + first.size.width / 2, first.origin.y + first.size.height / 2});
  host.settle();
  EXPECT_EQ(delegate->picked, (std::vector<std::string>{"旅行"}));
}

TEST_F(ChannelAddPagesTest, NothingStoredAndNoHotChannelsLeavesOnlyTheInvisibleEmptyRow) {
  // Points requests at the loopback API, where the hot list can be made empty. This must come
  // before the page opens and asks.
  setWSURLStringHost(api.host());
  api.route("GET", "/api/v2/tag/hot/recommendTag", R"({"meta":{"status":200,"msg":"OK"},"response":{"tags":[]}})");
  auto page = std::make_shared<QVChannelAddHistoryViewController>();
  host.open(page);
  // Waits on the server's own count, which proves the request was sent; settling then lets the
  // page take in the empty reply.
  ASSERT_TRUE(host.waitFor([&] { return api.requestsTo("/api/v2/tag/hot/recommendTag") == 1; }));
  host.settle();
  ASSERT_EQ(page->rows().cellItemsCount(), 1u);
  EXPECT_DOUBLE_EQ(page->rows().cellItemForRow(0)->cellHeight(), 0);
  // The optional itself is empty here, not a list of size zero, so users of it have to test it
  // first.
  EXPECT_TRUE(page->recentTagItems() == std::nullopt);
}

TEST_F(ChannelAddPagesTest, EveryKeywordAsksAtOnceAndOnlyTheLastReplyShows) {
  auto page = std::make_shared<QVChannelAddSuggestViewController>();
  auto delegate = std::make_shared<PickedTags>();
  page->setDelegate(delegate);
  host.open(page);
  host.settle();
  // Before any keyword: the blank row as high as the table, nothing asked.
  ASSERT_EQ(page->rows().cellItemsCount(), 1u);
  EXPECT_DOUBLE_EQ(page->rows().cellItemForRow(0)->cellHeight(), page->tableView()->bounds().height());
  // Taken as a baseline so that the later check does not depend on what the log already holds.
  const size_t before = loggedRequests("/api/v2/search/tag?");
  // Spaces alone are no keyword, so the model must still be idle right after the call.
  page->searchWithKeyword("   ");
  EXPECT_FALSE(page->searchRequestModel()->inProgress());
  // The two searches run back to back with no turn of the run loop between them, so the first has
  // no chance to show its reply.
  page->searchWithKeyword("美");
  page->searchWithKeyword("旅");
  ASSERT_TRUE(host.waitFor([&] { return !page->searchRequestModel()->inProgress(); }));
  host.settle();
  // An upper bound, since the first request may be dropped before it reaches the service: with 5
  // logged before, 6 or 7 passes and 8 fails.
  EXPECT_LE(loggedRequests("/api/v2/search/tag?"), before + 2);
  std::vector<std::string> shown;
  for (const auto& row : page->rows())
    if (auto s = std::dynamic_pointer_cast<QVChannelAddSuggestCellItem>(row))
      shown.push_back(s->tagItem()->tag().value_or(""));
  EXPECT_EQ(shown, (std::vector<std::string>{"旅行"}));
  auto first = std::dynamic_pointer_cast<QVChannelAddSuggestCellItem>(page->rows().cellItemForRow(0));
  ASSERT_TRUE(first);
  EXPECT_EQ(first->tagCountStr(), std::to_string(first->tagItem()->count()) + "条Ruxi");
  auto cell = std::dynamic_pointer_cast<QVChannelAddSuggestCell>(page->tableView()->cellForRowAtIndexPath({0, 0}));
  ASSERT_TRUE(cell);
  // The count label must end 15 points before the cell's right edge: in a cell 375 points wide, at
  // 360.
  EXPECT_DOUBLE_EQ(cell->tagCountLable()->frame().origin.x + cell->tagCountLable()->frame().size.width,
                   cell->bounds().width() - 15);
  host.render().write("suggestions");
  const ui::Rect r = page->tableView()->convertRectToView(page->tableView()->rectForRowAtIndexPath({0, 0}), nullptr);
  host.driver().tap({r.origin.x + 40, r.origin.y + r.size.height / 2});
  host.settle();
  EXPECT_EQ(delegate->picked, (std::vector<std::string>{"旅行"}));
  // Clearing leaves one row that is not a suggestion, so the failed cast below is the expected
  // result.
  page->clearSearchResult();
  ASSERT_EQ(page->rows().cellItemsCount(), 1u);
  EXPECT_FALSE(std::dynamic_pointer_cast<QVChannelAddSuggestCellItem>(page->rows().cellItemForRow(0)));
}

// The picker itself over the service, as the send screen opens it: typing part
// of a channel's name lists the service's matches under the field (drawn), and
// tapping one makes it a token.
TEST_F(ChannelAddPagesTest, ThePickerSuggestsTheServicesChannelsAsTheUserTypes) {
  auto opener = std::make_shared<QVRXBaseViewController>();
  host.open(opener);
  host.settle();
  auto picker = std::make_shared<QVChannelAddRootViewController>();
  // Set up before the push, so the empty preset and the maximum of 3 are in place when the picker
  // appears.
  picker->initWithTagTitlesMaxChannelCount({}, 3);
  host.navigationController()->pushViewController(picker, false);
  host.settle();
  auto field = picker->tokenFieldView()->tokenField();
  field->becomeFirstResponder();
  field->insertText("旅");
  auto suggest = picker->suggestViewController();
  // Reads the rows afresh on each call, because a reply replaces them. Rows of other types are
  // skipped, so an empty result means no suggestions yet.
  auto shown = [&] {
    std::vector<std::string> names;
    for (const auto& row : suggest->rows())
      if (auto s = std::dynamic_pointer_cast<QVChannelAddSuggestCellItem>(row))
        names.push_back(s->tagItem()->tag().value_or(""));
    return names;
  };
  // The service's own matches, in its order.
  const auto expected = service_->query(
      "SELECT name FROM tags WHERE instr(name, '旅')>0 OR instr(description, '旅')>0 ORDER BY instr(name, '旅')=0, id "
      "LIMIT 20");
  // Guards the wait below, which two empty lists would satisfy at once. In the query, instr(...)=0
  // is 0 for a match in the name and 1 for a match in the description only, so name matches come
  // first, each group by id.
  ASSERT_FALSE(expected.empty());
  ASSERT_TRUE(host.waitFor([&] { return shown() == expected; })) << ::testing::PrintToString(shown());
  // The matches must be on the page the picker is showing, not just loaded in a hidden one.
  EXPECT_EQ(picker->currentChildViewController(), suggest);
  host.settle();
  auto picture = host.render();
  picture.write("picker-suggestions");
  const ui::Rect row =
      suggest->tableView()->convertRectToView(suggest->tableView()->rectForRowAtIndexPath({0, 0}), nullptr);
  EXPECT_GT(picture.countWhere(row,
                               [](uint32_t p) {
                                 using namespace testsupport::pixels;
                                 // All three channels must be dark, which picks out text and
                                 // leaves out coloured or light pixels.
                                 return red(p) < 110 && green(p) < 110 && blue(p) < 110;
                               }),
            40u)
      << "the first channel's name is drawn";
  host.driver().tap({row.origin.x + 40, row.origin.y + row.size.height / 2});
  host.settle();
  EXPECT_EQ(picker->tokenTitles(), (std::vector<std::string>{shown().front()}));
}

}  // namespace
