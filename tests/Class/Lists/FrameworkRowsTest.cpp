// The framework rows: spacer, loading, load-more, empty and switch rows.
#include <gtest/gtest.h>

#include "Class/RUXI-Common/Lists/FWListTableView.h"
#include "Class/RUXI-Common/Lists/FWTableEmptyCellItem.h"
#include "Class/RUXI-Common/Lists/FWTableLoadingCellItem.h"
#include "Class/RUXI-Common/Lists/FWTableMoreCellItem.h"
#include "Class/RUXI-Common/Lists/FWTablePlaceholderCellItem.h"
#include "Class/RUXI-Common/Lists/FWTableSwitchCellItem.h"
#include "Class/RUXI-Common/Lists/FWTableViewEmptyCell.h"
#include "Class/RUXI-Common/Lists/FWTableViewLoadingCell.h"
#include "Class/RUXI-Common/Lists/FWTableViewMoreCell.h"
#include "Class/RUXI-Common/Lists/FWTableViewSwitchCell.h"
#include "Platform/UI/ActivityIndicatorView.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/Image.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/Switch.h"
#include "Platform/UI/Window.h"
#include "tests/Class/Lists/ListsTestSupport.h"

using namespace liststest;

namespace {

// Checks the framework's own rows at three levels: items alone for heights and rectangles, cells
// filled by hand for layout, and whole tables where a recording delegate logs what the rows
// report. The load-more tests need the table, since it sets the spinner flag and the delayed
// request follows from configuring the row. Tests that go through a table fill the delegate's list
// first, then attach the delegate, show the table and fetch the cell by index path.
class FrameworkRowsTest : public ListsTest {};

// Wraps a plain item of the given height in the value type that data source arrays hold, so a
// height case can be written as a list of numbers.
fnd::Value rowsTestItemValue(double height) {
  auto item = std::make_shared<FWTableCellItem>();
  item->setCellHeight(height);
  return fnd::Value(fnd::ObjectRef(item));
}

}  // namespace

TEST_F(FrameworkRowsTest, SpacersFillWhatTheRowsLeave) {
  EXPECT_EQ(FWTablePlaceholderCellItem().cellHeight(), 50);
  EXPECT_EQ(FWTablePlaceholderCellItem::initWithTabbarHeight()->cellHeight(), 60);
  EXPECT_EQ(FWTablePlaceholderCellItem::itemWithHeight(12)->cellHeight(), 12);
  auto spacer = FWTablePlaceholderCellItem::defaultCellItem();
  EXPECT_FALSE(spacer->selectable());
  EXPECT_EQ(spacer->cellAccessoryType(), 0);
  EXPECT_EQ(spacer->cellSelectionStyle(), 0);

  // One spacer calculation: the rows already present, the table's height, an extra amount added on
  // top, and the spacer height that should result.
  struct Case {
    fnd::Array rows;
    double table, additional, expected;
  };
  // A nested array makes a sectioned list. The first section alone adds up to 600, more than the
  // 480 table, and the second follows it to show that the remainder does not go below 0.
  fnd::Array sectioned{fnd::Value(fnd::Array{rowsTestItemValue(100), rowsTestItemValue(500)}),
                       fnd::Value(fnd::Array{rowsTestItemValue(10)})};
  // The result is the table height less the sum of the rows, held at 0 or above, plus the extra.
  // For example 480 - (100 + 50) + 0 = 330, while 480 - 600 stops at 0 and leaves the extra 7. In
  // the last case both sections count: 480 - (100 + 30) = 350.
  std::vector<Case> cases = {
      {{}, 480, 20, 500},                                              // nothing: the table and the extra
      {{rowsTestItemValue(100), rowsTestItemValue(50)}, 480, 0, 330},  // what is left
      {{rowsTestItemValue(300), rowsTestItemValue(300)}, 480, 7, 7},   // taller than the table: only the extra
      {{rowsTestItemValue(480)}, 480, 0, 0},                           // exactly full counts as full
      {sectioned, 480, 0, 0},  // sections: once full, later sections leave it at 0
      {fnd::Array{fnd::Value(fnd::Array{rowsTestItemValue(100)}), fnd::Value(fnd::Array{rowsTestItemValue(30)})}, 480,
       0, 350},
  };
  for (size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    EXPECT_EQ(FWTablePlaceholderCellItem::itemWithDataSource(c.rows, c.table, c.additional)->cellHeight(), c.expected)
        << "case " << i;
  }
}

TEST_F(FrameworkRowsTest, LoadingRowCentresItsSpinner) {
  FWTableLoadingCellItem item(100, 320);
  // Centred by halving what the 20 point spinner leaves: (320 - 20) / 2 = 150 across and (100 -
  // 20) / 2 = 40 down.
  EXPECT_EQ(item.spinnerRect(), (ui::Rect{150, 40, 20, 20}));
  EXPECT_EQ(item.tipLabelRect(), ui::Rect{});
  EXPECT_FALSE(item.selectable());
  EXPECT_TRUE(item.showLoadingSpinner());
  // An odd remainder shows the rounding: (51 - 20) / 2 is 15.5, which becomes 15.
  item.setCellHeight(51);
  EXPECT_EQ(item.spinnerRect(), (ui::Rect{150, 15, 20, 20})) << "halves taken to the whole point below";
  item.setLoadingTip(std::string("tip"));
  // Without the tip this width would move the spinner to (100 - 20) / 2 = 40, so an unchanged 150
  // proves that the rectangles were left alone.
  item.setCellWidth(100);
  EXPECT_EQ(item.spinnerRect(), (ui::Rect{150, 15, 20, 20})) << "a row with a tip keeps its rectangles";
  FWTableLoadingCellItem screen;
  EXPECT_EQ(screen.cellHeight(), 480);
  EXPECT_EQ(screen.cellWidth(), 320);

  auto narrow = std::make_shared<FWTableLoadingCellItem>(100, 200);
  auto cell = std::make_shared<FWTableViewLoadingCell>(0, narrow->identifier(), narrow);
  cell->setItem(narrow);
  // The cell takes the item's width and not the screen's: (200 - 20) / 2 = 90.
  EXPECT_EQ(cell->spinner()->frame(), (ui::Rect{90, 40, 20, 20}));
  EXPECT_TRUE(cell->spinner()->isAnimating());
  EXPECT_TRUE(cell->backgroundColor()->isEqual(*ui::Color::whiteColor())) << "narrower than the screen";
}

TEST_F(FrameworkRowsTest, LoadMoreButtonReportsOncePerPress) {
  auto d = std::make_shared<RecordingListDelegate>();
  auto item = FWTableMoreCellItem::cellItemWithTitle("更多");
  // A plain row goes first so that the load-more row is at {0, 1}; a report that always gave the
  // first row would then be noticed.
  d->add(std::make_shared<FWTableCellItem>());
  d->add(item);
  auto table = FWTableView::make<FWListTableView>(window->bounds());
  table->setFwDelegate(d);
  show(table);
  auto cell = std::dynamic_pointer_cast<FWTableViewMoreCell>(table->cellForRowAtIndexPath({0, 1}));
  ASSERT_NE(cell, nullptr);
  EXPECT_TRUE(item->showSpinner()) << "the table sets it for every configured load-more row";
  EXPECT_EQ(cell->moreButton()->currentTitle(), "正在加载...");
  EXPECT_FALSE(cell->moreButton()->isEnabled());
  // Clears the loading state on the item. The cell is then filled directly and not through the
  // table, because the table would set the spinner flag again and the button would stay disabled.
  item->reset();
  cell->setItem(item);
  EXPECT_EQ(cell->moreButton()->currentTitle(), "更多");
  EXPECT_TRUE(cell->moreButton()->isEnabled());
  EXPECT_EQ(cell->spinner()->superview(), nullptr);
  // The first press puts the row into its loading state and disables the button, which is why the
  // same event sent again adds no second report.
  cell->moreButton()->sendActionsForControlEvents(ui::ControlEvent::TouchUpInside);
  cell->moreButton()->sendActionsForControlEvents(ui::ControlEvent::TouchUpInside);
  // 64 is the value of the TouchUpInside event, and {0, 1} is the path of the pressed row.
  EXPECT_EQ(d->count("action {0, 1} 64 (null)"), 1u) << "the second press finds the button disabled";
  EXPECT_EQ(cell->moreButton()->currentTitle(), "正在加载...");
  item->reset();
  // With no title of its own the row falls back to a default prompt, so the button is never left
  // blank after a reset.
  item->setTitle(std::nullopt);
  cell->setItem(item);
  EXPECT_EQ(cell->moreButton()->currentTitle(), "点击加载更多...");
}

TEST_F(FrameworkRowsTest, LoadMoreAsksAfterEachConfigurationButTheFakeRowNever) {
  auto d = std::make_shared<RecordingListDelegate>();
  for (int i = 0; i < 3; ++i) d->add(std::make_shared<FWTableCellItem>());
  d->add(FWTableMoreCellItem::cellItem());
  auto table = FWTableView::make<FWListTableView>(window->bounds());
  table->setFwDelegate(d);
  show(table);
  // Stops just short of the 0.35 s delay; the further 0.02 s brings the total to 0.36 and past it.
  // The two waits together pin the delay from both sides.
  wait(0.34);
  EXPECT_EQ(d->count("more"), 0u);
  wait(0.02);
  EXPECT_EQ(d->count("more"), 1u) << "0.35 s after the row was configured";
  // Reloading configures the row again and starts a new delay, so one more wait of 0.36 s is
  // enough for a second request.
  table->reloadData();
  ui::TestDriver::settle();
  wait(0.36);
  EXPECT_EQ(d->count("more"), 2u) << "configured again, asks again";

  // Takes the place of the real load-more row at index 3, after the three plain rows, so the cell
  // fetched below is at {0, 3}.
  auto fake = FWTableMoreCellItem::fakeLoadMoreCellItem();
  (*d->list)[3] = fnd::Value(fnd::ObjectRef(fake));
  table->reloadData();
  ui::TestDriver::settle();
  // Nearly three times the delay, so a request that was merely late would still raise the count
  // above 2.
  wait(1);
  EXPECT_EQ(d->count("more"), 2u);
  auto cell = std::dynamic_pointer_cast<FWTableViewMoreCell>(table->cellForRowAtIndexPath({0, 3}));
  ASSERT_NE(cell, nullptr);
  EXPECT_EQ(cell->moreButton()->currentTitle(), "正在加载...");
}

TEST_F(FrameworkRowsTest, EmptyRowCentresItsTextAndImage) {
  // One short and one tall row, since the text must be centred at any height: midY is 35 for 70
  // and 150 for 300.
  for (double height : {70.0, 300.0}) {
    auto item =
        FWTableEmptyCellItem::itemWithTipStringCellHeightEmptyIcon("没有", static_cast<unsigned long>(height), false);
    auto cell = std::make_shared<FWTableViewEmptyCell>(0, item->identifier(), item);
    cell->setItem(item);
    auto label = cell->tipLabel();
    EXPECT_EQ(label->text(), "没有");
    EXPECT_DOUBLE_EQ(label->frame().midY(), height / 2) << height;
    EXPECT_DOUBLE_EQ(label->frame().midX(), 160);
    EXPECT_TRUE(label->textColor()->isEqual(*ui::Color::rgb(180.0 / 255, 180.0 / 255, 180.0 / 255)));
  }
  auto comment = FWTableEmptyCellItem::itemWithEmptyCommentCellItem();
  EXPECT_EQ(comment->tipString().value_or(""), "还没有人评论~");
  EXPECT_EQ(comment->cellHeight(), 70);
}

TEST_F(FrameworkRowsTest, EmptyRowCellAddsItsImageViewWhenALaterItemNamesOne) {
  auto plain = FWTableEmptyCellItem::itemWithTipString("没有");
  auto cell = std::make_shared<FWTableViewEmptyCell>(0, plain->identifier(), plain);
  cell->setItem(plain);
  // The image view exists from the start but has no superview while the item names no image.
  EXPECT_EQ(cell->tipImageView()->superview(), nullptr);
  auto withImage = FWTableEmptyCellItem::itemWithTipString("没有");
  withImage->setTipImageName(std::string("th_arrow_red_14"));
  withImage->setCellHeight(200);
  cell->setItem(withImage);
  ASSERT_NE(cell->tipImageView()->superview(), nullptr);
  auto image = cell->tipImageView();
  ASSERT_NE(image->image(), nullptr);
  // The view takes the size of the loaded image, and its lower edge stays 15 points above the
  // text.
  EXPECT_EQ(image->frame().size, image->image()->size());
  EXPECT_DOUBLE_EQ(image->frame().maxY(), cell->tipLabel()->frame().minY() - 15);
  EXPECT_DOUBLE_EQ(image->frame().midX(), 160);
  // Going back to the first item imitates a reused cell: the earlier image must not remain in a
  // row that names none.
  cell->setItem(plain);
  EXPECT_EQ(image->image(), nullptr) << "an item without an image shows none";
}

TEST_F(FrameworkRowsTest, SwitchRowReportsValueChangedAndLeavesItsItem) {
  auto d = std::make_shared<RecordingListDelegate>();
  auto item = std::make_shared<FWTableSwitchCellItem>();
  item->setSwitchName(std::string("声音"));
  item->setSwitchOn(false);
  d->add(item);
  auto table = FWTableView::make<FWListTableView>(window->bounds());
  table->setFwDelegate(d);
  show(table);
  auto cell = std::dynamic_pointer_cast<FWTableViewSwitchCell>(table->cellForRowAtIndexPath({0, 0}));
  ASSERT_NE(cell, nullptr);
  EXPECT_EQ(item->cellHeight(), 40);
  EXPECT_FALSE(cell->mySwitch()->isOn());
  EXPECT_EQ(cell->textLabel()->text(), "声音");
  EXPECT_EQ(cell->mySwitch()->frame().origin, (ui::Point{209, 7}));
  cell->mySwitch()->setOn(true);
  // Sent by hand after setOn. The single report expected below shows that setOn did not add one
  // itself; 4096 is the value of ValueChanged.
  cell->mySwitch()->sendActionsForControlEvents(ui::ControlEvent::ValueChanged);
  EXPECT_EQ(d->count("action {0, 0} 4096 (null)"), 1u);
  EXPECT_FALSE(item->switchOn()) << "the screen updates the item itself";
}
