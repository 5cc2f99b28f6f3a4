// The two-column grids against the local service: the 6-point spacer, entries
// two a row in the service's order, a half last row completed by the next page
// with nothing repeated, rejected entries taking no place, the row heights, a
// tile's play button playing its post with the grid as playlist (and stopping a
// channel's random play), the editor badge, a post opened with a one-post
// playlist when the grid does not fill it, and a reload after an editor
// operation; what is drawn is checked by pixels.
#include <gtest/gtest.h>

#include <httplib.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "Class/Controllers/Feeds/QVHalfFeedCell.h"
#include "Class/Controllers/Feeds/QVHalfFeedCellItem.h"
#include "Class/Controllers/Feeds/QVHalfSizeFeedView.h"
#include "Class/Controllers/Feeds/QVHotFeedsViewController.h"
#include "Class/Controllers/PostDetail/QVFeedDetailViewController.h"
#include "Class/Controllers/RUXI-Common/QVAudioPlayButton.h"
#include "Class/RUXI-Common/Images/QVTImageView.h"
#include "Class/RUXI-Common/Items/QVPostFeedItem.h"
#include "Class/RUXI-Common/Items/QVPostItem.h"
#include "Class/RUXI-Common/Items/QVTagItemFactory.h"
#include "Class/RUXI-Common/Lists/FWTableMoreCellItem.h"
#include "Class/RUXI-Common/Lists/FWTablePlaceholderCellItem.h"
#include "Class/RUXI-Common/Lists/FWTableView.h"
#include "Class/RUXI-Common/Media/Player/QVPlaylist.h"
#include "Class/RUXI-Common/Media/Player/QVTFeedPlayer.h"
#include "Class/RUXI-network/RequestModels/Endpoints/WSQVFeedsRequestModels.h"
#include "Class/Controllers/RUXI-Common/QVRXNavigationController.h"
#include "Platform/Foundation/Json.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/Font.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/NavigationController.h"
#include "Platform/UI/TestDriver.h"
#include "QVCore/VyCore/Core/Categories/UIDevice+Tools.h"
#include "QVCore/VyCore/Core/Theme/NSString+Theme.h"
#include "QVCore/VyCore/Core/Theme/UIFont+Theme.h"
#include "tests/Class/Controllers/Feeds/FeedsServiceTest.h"

namespace {

using GridTest = feedstest::FeedsServiceTest;

// The hot grid with a first page of `firstPage` entries and the entries whose
// ids are listed rejected; it keeps the rows as each reply left them (the
// load-more row loads on by itself once shown).
class GridUnderTest : public QVHotFeedsViewController {
 public:
  // What the grid looked like after one reply, held as plain values. The half row is completed by
  // a later page, so looking at the live rows afterwards would no longer show the state being
  // tested.
  struct Snapshot {
    std::vector<std::vector<std::string>> rows;
    bool firstIsSpacer = false;
    bool endsWithMore = false;
  };
  GridUnderTest(int64_t firstPage, std::set<std::string> rejected)
      : firstPage_(firstPage), rejected_(std::move(rejected)) {}
  // The page size goes onto the request model after the base class has done its own set-up. The
  // expected pairs depend on it: five entries are needed to leave a half row.
  void viewDidLoad() override {
    QVHotFeedsViewController::viewDidLoad();
    requestModel()->setCount(firstPage_);
  }
  // Answers whether an entry may take a place in the grid. An entry that is no post is let
  // through; a post without an id is looked up as the empty string.
  bool itemShouldAddWithRequestModelItem(const std::shared_ptr<WSQVFeedsRequestModel>&,
                                         const std::shared_ptr<QVFeedItem>& item) override {
    auto entry = std::dynamic_pointer_cast<QVPostFeedItem>(item);
    auto post = entry ? entry->postItem() : nullptr;
    return !post || !rejected_.count(post->qvId().value_or(""));
  }
  // Called once a reply's rows are in the grid; the body follows further down because it uses
  // gridRowIds.
  void cellItemsDidAddWithRequestModelCellItems(const std::shared_ptr<WSQVFeedsRequestModel>& model,
                                                const std::vector<FWTableCellItemRef>& items) override;
  // In order of the replies: index 0 is the grid after the first page, index 1 after the second.
  std::vector<Snapshot> snapshots;

 private:
  int64_t firstPage_;
  std::set<std::string> rejected_;
};

// The grid's rows as lists of post ids.
std::vector<std::vector<std::string>> gridRowIds(const QVDoubleFeedsTableViewController& grid) {
  // The spacer and the load-more row fail the cast and are skipped, so indexes here are not table
  // rows: with the spacer at table row 0, the first pair is index 0 here and row 1 in the table. A
  // half row gives a list of one id.
  std::vector<std::vector<std::string>> out;
  for (const auto& item : grid.rows()) {
    auto row = std::dynamic_pointer_cast<QVHalfFeedCellItem>(item);
    if (!row) continue;
    std::vector<std::string> ids;
    for (const auto& entry : row->entries()) ids.push_back(entry->postItem()->qvId().value_or(""));
    out.push_back(ids);
  }
  return out;
}

// The service's hot order: the first n post ids.
std::vector<std::string> serviceHotIds(int port, size_t n) {
  // Asks the service directly, past the app's own code, so the expected order does not depend on
  // what is being tested. A failed request gives an empty list, which the callers catch by
  // asserting the size.
  httplib::Client client("127.0.0.1", port);
  auto res = client.Get(("/api/v2/timeline/recommend?count=" + std::to_string(n)).c_str());
  std::vector<std::string> ids;
  if (!res) return ids;
  auto body = fnd::parseJson(res->body);
  // A feed without a string id still adds an empty entry, so the positions keep matching the
  // service's order.
  if (const fnd::Array* feeds = body["response"]["feeds"]["list"].arrayPtr())
    for (const auto& feed : *feeds) ids.push_back(feed["post"]["id"].isString() ? feed["post"]["id"].string() : "");
  return ids;
}

void GridUnderTest::cellItemsDidAddWithRequestModelCellItems(const std::shared_ptr<WSQVFeedsRequestModel>&,
                                                             const std::vector<FWTableCellItemRef>&) {
  auto rows = this->rows();
  Snapshot shot;
  shot.rows = gridRowIds(*this);
  // The emptiness test comes first because row 0 is read next. The row must be both a placeholder
  // and 6 points high to count as the spacer.
  shot.firstIsSpacer = !rows.isEmpty() &&
                       std::dynamic_pointer_cast<FWTablePlaceholderCellItem>(rows.cellItemForRow(0)) &&
                       rows.cellItemForRow(0)->cellHeight() == 6;
  // The same guard keeps the count minus one from falling below zero on an empty grid.
  shot.endsWithMore =
      !rows.isEmpty() && std::dynamic_pointer_cast<FWTableMoreCellItem>(rows.cellItemForRow(rows.cellItemsCount() - 1));
  snapshots.push_back(shot);
}

// Joins the rows left to right and top to bottom, which is the order the service sent the posts
// in.
std::vector<std::string> flatten(const std::vector<std::vector<std::string>>& rows) {
  std::vector<std::string> out;
  for (const auto& row : rows) out.insert(out.end(), row.begin(), row.end());
  return out;
}

TEST_F(GridTest, FivePostsMakeTwoPairsAndAHalfThatTheNextPageCompletes) {
  // Covers the five posts of the first page and the first twenty of those that follow.
  auto expected = serviceHotIds(service_->httpPort(), 25);
  ASSERT_EQ(expected.size(), 25u);
  auto grid = std::make_shared<GridUnderTest>(5, std::set<std::string>{});
  host.open(grid);
  // The first page, then the next one the load-more row asks.
  ASSERT_TRUE(host.waitFor([&] { return !grid->snapshots.empty() && !grid->requestModel()->inProgress(); }));
  // The load-more row may already have asked for the next page by itself once shown; the test asks
  // just when that has not happened, so one page is not requested twice.
  if (grid->snapshots.size() == 1) grid->moreItemsWillLoadWithTableView(*grid->tableView());
  ASSERT_TRUE(host.waitFor([&] { return grid->snapshots.size() >= 2 && !grid->requestModel()->inProgress(); }));
  const auto& first = grid->snapshots[0];
  EXPECT_TRUE(first.firstIsSpacer);
  EXPECT_TRUE(first.endsWithMore);
  // Five posts make 2 + 2 + 1, so the third row holds one.
  ASSERT_EQ(first.rows.size(), 3u);
  EXPECT_EQ(first.rows[0], (std::vector<std::string>{expected[0], expected[1]}));
  EXPECT_EQ(first.rows[1], (std::vector<std::string>{expected[2], expected[3]}));
  EXPECT_EQ(first.rows[2], (std::vector<std::string>{expected[4]}));
  // The next page completes the half row and pairs on; nothing repeats.
  auto all = flatten(grid->snapshots[1].rows);
  ASSERT_GE(all.size(), 25u);
  EXPECT_EQ(std::vector<std::string>(all.begin(), all.begin() + 25), expected);
  // A set drops duplicates, so equal sizes mean that no id came twice.
  EXPECT_EQ(std::set<std::string>(all.begin(), all.end()).size(), all.size());
  // The row that held the fifth post alone now has the sixth beside it; the new page did not start
  // a row of its own.
  EXPECT_EQ(grid->snapshots[1].rows[2].size(), 2u);

  // What is drawn: both photos of the first two rows once loaded.
  const double w = QVHalfFeedCellItem::tileWidth();
  // Takes a table row, where 0 is the spacer, and a side, where 0 is left. A row without a cell
  // gives an empty rectangle, which holds no pixels, so the wait simply goes on.
  auto tileArea = [&](int row, int side) {
    auto cell = std::dynamic_pointer_cast<QVHalfFeedCell>(grid->tableView()->cellForRowAtIndexPath({0, row}));
    if (!cell) return ui::Rect{};
    auto tile = side == 0 ? cell->leftView() : cell->rightView();
    return tile->photoImageView()->convertRectToView(tile->photoImageView()->bounds(), nullptr);
  };
  // Photos load on their own time, so each poll renders afresh. The limit is the tile width
  // squared, in points: on a 375-point screen 172.5 * 172.5, about 29756 pixels. Passing it takes
  // a picture with more than one pixel per point. The right tile of the second row is checked as
  // well.
  ASSERT_TRUE(host.waitFor([&] {
    auto picture = host.render();
    return picture.countWhere(tileArea(1, 0), feedstest::colourful) > w * w &&
           picture.countWhere(tileArea(1, 1), feedstest::colourful) > w * w &&
           picture.countWhere(tileArea(2, 1), feedstest::colourful) > w * w;
  }));
  auto picture = host.render();
  picture.write("grid");
  // The description under a photo is drawn dark on white.
  auto cell = std::dynamic_pointer_cast<QVHalfFeedCell>(grid->tableView()->cellForRowAtIndexPath({0, 1}));
  ASSERT_TRUE(cell);
  auto label = cell->leftView()->descriptionLabel();
  EXPECT_FALSE(label->text().empty());
  // White has a red value of 255, so pixels below 100 belong to the dark lettering.
  EXPECT_GT(picture.countWhere(label->convertRectToView(label->bounds(), nullptr),
                               [](uint32_t rgba) { return testsupport::pixels::red(rgba) < 100; }),
            20u);
}

TEST_F(GridTest, RejectedEntriesTakeNoPlace) {
  // Ten ids cover the first page of five and the start of the next, which the second half of this
  // test needs.
  auto expected = serviceHotIds(service_->httpPort(), 10);
  ASSERT_EQ(expected.size(), 10u);
  // Rejecting the second entry pairs the first with the third.
  auto grid = std::make_shared<GridUnderTest>(5, std::set<std::string>{expected[1]});
  host.open(grid);
  ASSERT_TRUE(host.waitFor([&] { return !grid->snapshots.empty(); }));
  // Of five entries four remain, and they close up into two full rows: the first with the third,
  // the fourth with the fifth. No gap is left where the second was.
  EXPECT_EQ(grid->snapshots[0].rows,
            (std::vector<std::vector<std::string>>{{expected[0], expected[2]}, {expected[3], expected[4]}}));

  // A page whose entries are all rejected adds no row; the next page starts the rows.
  auto all = std::set<std::string>(expected.begin(), expected.begin() + 5);
  auto empty = std::make_shared<GridUnderTest>(5, all);
  host.open(empty);
  // Nothing asks for the second page here: with no posts to show, the load-more row is visible and
  // loads it by itself.
  ASSERT_TRUE(host.waitFor([&] { return empty->snapshots.size() >= 2; }));
  EXPECT_TRUE(empty->snapshots[0].rows.empty());
  EXPECT_TRUE(empty->snapshots[0].endsWithMore);
  ASSERT_FALSE(empty->snapshots[1].rows.empty());
  // Rejected posts still count for the paging, so the next page begins with the sixth post, and
  // with no half row waiting it pairs with the seventh.
  EXPECT_EQ(empty->snapshots[1].rows[0], (std::vector<std::string>{expected[5], expected[6]}));
}

TEST_F(GridTest, RowHeightsFollowTheDescriptions) {
  const double w = QVHalfFeedCellItem::tileWidth();
  EXPECT_DOUBLE_EQ(w, (UIDeviceTools::screenWidth() - 30) / 2);
  auto font = UIFontTheme::fontWithThemeUIType(QVHalfSizeView::kCaptionTheme);
  ASSERT_TRUE(font);
  // What one caption line takes up, from the theme font: the line height rounded down, plus 2.
  const double oneLine = std::floor(font->lineHeight()) + 2;
  // Builds an entry around an empty post; the flag chooses whether the text is stored as the
  // editor's summary or as the description.
  auto entry = [](const std::string& text, bool summary) {
    auto post = std::make_shared<QVPostItem>();
    auto e = std::make_shared<QVPostFeedItem>();
    e->setPostItem(post);
    if (summary) {
      e->setSummary(text);
    } else {
      e->setDescribeText(text);
    }
    return fnd::Value(std::static_pointer_cast<fnd::Object>(e));
  };
  const std::string shortText = "短", longText(400, 'x');
  struct Case {
    std::vector<fnd::Value> entries;
    double height;
  };
  // On a 375-point screen the width is 172.5. A single entry gives 217.5 whatever its text, and a
  // pair gives 221.5. A line comes off the pair when both texts are short; one long text, as a
  // description or as a summary, keeps the room for both tiles.
  const std::vector<Case> cases = {
      {{entry(longText, false)}, w + 45},
      {{entry(shortText, false), entry(shortText, false)}, w + 49 - oneLine},
      {{entry(shortText, false), entry(longText, false)}, w + 49},
      {{entry(longText, true), entry(shortText, false)}, w + 49},
  };
  for (const auto& c : cases) {
    auto row = std::make_shared<QVHalfFeedCellItem>();
    // The row takes its entries as one raw array value, from which it works out its height.
    row->setRawObject(fnd::Value(fnd::Array(c.entries.begin(), c.entries.end())));
    EXPECT_DOUBLE_EQ(row->cellHeight(), c.height) << c.entries.size();
  }
  // The summary form leaves room for the badge.
  auto summarized = std::make_shared<QVPostFeedItem>();
  summarized->setSummary(std::string("编辑的话"));
  // Compared as a whole, so the exact number of leading blanks is part of what is checked.
  EXPECT_EQ(QVHalfFeedCellItem::descriptionTextOfEntry(*summarized), "             编辑的话");
}

TEST_F(GridTest, ATilePlaysItsPostWithTheGridAsPlaylistAndStopsAChannelPlay) {
  auto grid = host.open<QVHotFeedsViewController>();
  ASSERT_TRUE(host.waitFor([&] { return gridRowIds(*grid).size() >= 2 && !grid->requestModel()->inProgress(); }));
  // Table row 1 is the first pair, as row 0 is the spacer.
  auto cell = std::dynamic_pointer_cast<QVHalfFeedCell>(grid->tableView()->cellForRowAtIndexPath({0, 1}));
  ASSERT_TRUE(cell);
  auto row = std::dynamic_pointer_cast<QVHalfFeedCellItem>(grid->rows().cellItemForRow(1));
  auto button = cell->rightView()->playButton();
  ASSERT_FALSE(button->isHidden());
  host.driver().tapView(*button);
  EXPECT_TRUE(row->playType() & QVHalfFeedCellItem::kPlayTypeRight);
  EXPECT_FALSE(row->playType() & QVHalfFeedCellItem::kPlayTypeLeft);
  EXPECT_FALSE(row->isPlayingLeft());
  auto player = QVTFeedPlayer::getInstance();
  // Compared with the list the grid itself builds, so the test holds whatever posts the service
  // returns.
  EXPECT_EQ(player->playlist()->playlistPostItems(), grid->playlistPostItemsFromIndex(7));
  // The tap returns before the sound is loaded, so the playing state has to be waited for.
  ASSERT_TRUE(host.waitFor([&] { return player->playerPlayStateWithObject(*row->playingObject()) == 2; }));
  EXPECT_EQ(row->playingObject()->playerPostItem(), row->entries().back()->postItem());
  // The button is waited for separately from the player, since it shows the state and does not
  // define it.
  ASSERT_TRUE(host.waitFor([&] { return cell->rightView()->playButton()->playerState() == 2; }));
  EXPECT_EQ(cell->leftView()->playButton()->playerState(), 0u);
  // The right tile draws its playing face; the left one its stopped face.
  auto picture = host.render();
  picture.write("grid-playing");

  // During a channel's random play the playing tile stops it and ends it.
  player->setPlaylistTag(QVTagItemFactory::getInstance()->tagItemWithTag(std::string("随机")));
  // The same button is tapped again, now with a channel set on the player. The tap must both clear
  // the channel and bring the post's state back to 0.
  host.driver().tapView(*cell->rightView()->playButton());
  EXPECT_EQ(player->playlistTag(), nullptr);
  EXPECT_EQ(player->playerPlayStateWithObject(*row->playingObject()), 0);
  // The player is shared, so it is stopped here to leave nothing playing for the next test.
  player->stop();
}

TEST_F(GridTest, WithoutAutoGeneratedPlaylistsAPostOpensAlone) {
  auto grid = std::make_shared<QVHotFeedsViewController>();
  grid->setPlaylistAutoGenerateSupporting(false);
  host.open(grid);
  ASSERT_TRUE(host.waitFor([&] { return gridRowIds(*grid).size() >= 2 && !grid->requestModel()->inProgress(); }));
  auto cell = std::dynamic_pointer_cast<QVHalfFeedCell>(grid->tableView()->cellForRowAtIndexPath({0, 1}));
  ASSERT_TRUE(cell);
  // The tap goes to the photo, not to the play button: it opens the post's screen.
  host.driver().tapView(*cell->leftView()->photoImageView());
  auto nav = host.navigationController();
  ASSERT_TRUE(host.waitFor(
      [&] { return std::dynamic_pointer_cast<QVFeedDetailViewController>(nav->topViewController()) != nullptr; }));
  auto detail = std::dynamic_pointer_cast<QVFeedDetailViewController>(nav->topViewController());
  auto row = std::dynamic_pointer_cast<QVHalfFeedCellItem>(grid->rows().cellItemForRow(1));
  // The list may be absent, so its presence is asserted before its size is read.
  ASSERT_TRUE(detail->playlistPostItems());
  ASSERT_EQ(detail->playlistPostItems()->size(), 1u);
  // This compares the post objects, not their ids: the screen was given the very post that the
  // left tile holds.
  EXPECT_EQ(detail->playlistPostItems()->front(), row->entries().front()->postItem());
  QVTFeedPlayer::getInstance()->stop();
}

TEST_F(GridTest, AnEditorOperationOnThePostScreenReloadsFromTheService) {
  auto grid = host.open<QVHotFeedsViewController>();
  ASSERT_TRUE(host.waitFor([&] { return gridRowIds(*grid).size() >= 2 && !grid->requestModel()->inProgress(); }));
  // Counted after the first load has finished, so that the difference at the end belongs to the
  // reload alone.
  const size_t before = loggedRequests("/api/v2/timeline/recommend");
  // The report from the post screen just marks the grid; the reload waits until the grid is about
  // to appear, which the direct viewWillAppear call below imitates. That call also clears the
  // mark, so the next appearance does not load again.
  grid->qvFeedDetailViewControllerDelegateEditorOperation();
  EXPECT_TRUE(grid->needRefresh());
  grid->viewWillAppear(false);
  EXPECT_FALSE(grid->needRefresh());
  ASSERT_TRUE(host.waitFor([&] { return !grid->requestModel()->inProgress(); }));
  // Exactly one more request: a missing reload and a doubled one both fail here.
  EXPECT_EQ(loggedRequests("/api/v2/timeline/recommend"), before + 1);
}

}  // namespace
