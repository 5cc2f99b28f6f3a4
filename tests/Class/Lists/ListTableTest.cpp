// The list table and its single-section subclass: the loading, empty and
// spacer rows, cell actions and their information dictionary, selection,
// trimming, and deleting, inserting and moving rows.
#include <gtest/gtest.h>

#include <functional>

#include "Class/RUXI-Common/Lists/FWGroupTableView.h"
#include "Class/RUXI-Common/Lists/FWListTableView.h"
#include "Class/RUXI-Common/Lists/FWTableEmptyCellItem.h"
#include "Class/RUXI-Common/Lists/FWTableLoadingCellItem.h"
#include "Class/RUXI-Common/Lists/FWTableMoreCellItem.h"
#include "Class/RUXI-Common/Lists/FWTablePlaceholderCellItem.h"
#include "Class/RUXI-Common/Lists/FWTableViewEmptyCell.h"
#include "Class/RUXI-Common/Lists/FWTableViewLoadingCell.h"
#include "Class/RUXI-Common/Lists/FWTableViewPlaceholderCell.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/IndexPathObject.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/TestDriver.h"
#include "Platform/UI/Window.h"
#include "QVCore/VyCore/Core/LOG.h"
#include "tests/Class/Lists/ListsTestSupport.h"

using namespace liststest;

namespace {

// A cell that reports a tap on its button with a selector, or a plain action.
class ListTableActionCell : public FWTableViewCell {
 public:
  using FWTableViewCell::FWTableViewCell;
  RUXI_CLASS(ListTableActionCell, FWTableViewCell)
  void report(const fnd::ObjectRef& control, const fnd::Value& userInfo, const std::string& selector) {
    // The control event is fixed to TouchUpInside, whose value 64 appears in the delegate's log of
    // plain actions.
    reportAction(control, ui::ControlEvent::TouchUpInside, userInfo, selector);
  }
};

// Ties tables to one recording delegate. The delegate's list is the data source: tests fill it
// with addItem, before or after making the table, and read it back with itemAt.
class ListTableTest : public ListsTest {
 protected:
  std::shared_ptr<FWListTableView> makeTable(ui::Rect frame = {0, 0, 320, 480}, double topInset = 0) {
    auto t = FWTableView::make<FWListTableView>(frame);
    t->setFwDelegate(d);
    // Without a positive inset the setter is not called at all, so such a table keeps whatever
    // inset it was made with.
    if (topInset > 0) t->setDefaultScrollViewInsets(ui::EdgeInsets{topInset, 0, 0, 0});
    return t;
  }
  // Adds to the delegate's list only. A table that is already showing has to be reloaded before it
  // knows of the row.
  std::shared_ptr<FWTableCellItem> addItem(double height = 44) {
    auto item = std::make_shared<FWTableCellItem>();
    item->setCellHeight(height);
    d->add(item);
    return item;
  }
  // Reads the delegate's list, not the table, so it shows whether an edit reached the data itself.
  std::shared_ptr<FWTableCellItem> itemAt(size_t i) const { return FWCellItemOf((*d->list)[i]); }
  std::shared_ptr<RecordingListDelegate> d = std::make_shared<RecordingListDelegate>();
};

}  // namespace

// An empty list goes through two stages: until the first loading is over it shows a loading row
// that locks scrolling, and after the next reload an empty row with scrolling given back.
TEST_F(ListTableTest, AnEmptyListShowsTheLoadingRowThenTheEmptyRow) {
  struct Case {
    double tableHeight, inset, loadingHeight;
  };
  // The loading row fills what the inset leaves: 568 - 64 = 504, and 480 - 0 = 480. A table of 50
  // is shorter than its inset of 64, and the difference would be negative, so the row takes the
  // full 50.
  for (Case c : {Case{568, 64, 504}, Case{50, 64, 50}, Case{480, 0, 480}}) {
    auto table = makeTable({0, 0, 320, c.tableHeight}, c.inset);
    auto loading = std::dynamic_pointer_cast<FWTableLoadingCellItem>(table->itemForIndexPath({0, 0}));
    ASSERT_NE(loading, nullptr);
    EXPECT_EQ(loading->cellHeight(), c.loadingHeight) << c.tableHeight;
    EXPECT_FALSE(table->isScrollEnabled());
  }
  auto table = makeTable({0, 0, 320, 480}, 64);
  show(table);
  EXPECT_EQ(table->numberOfRowsInSection(0), 1);
  EXPECT_NE(std::dynamic_pointer_cast<FWTableViewLoadingCell>(table->cellForRowAtIndexPath({0, 0})), nullptr);
  // Showing the loading row once ends the first loading; that is why the reload below brings the
  // empty row and not the loading row again.
  EXPECT_FALSE(table->firstLoading());
  EXPECT_FALSE(table->isScrollEnabled());
  table->reloadData();
  ui::TestDriver::settle();
  auto empty = std::dynamic_pointer_cast<FWTableViewEmptyCell>(table->cellForRowAtIndexPath({0, 0}));
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(empty->tipLabel()->text(), "这里什么都没有");
  EXPECT_TRUE(table->isScrollEnabled()) << "back to the user's wish";
  EXPECT_EQ(table->emptyCellItem()->cellHeight(), 480);
  // A new table height sizes the empty row afresh: 40 is less than the inset of 64, so it stays
  // 40, while 300 gives 300 - 64 = 236. Before any change of height the row had the full 480.
  table->setHeight(40);
  EXPECT_EQ(table->emptyCellItem()->cellHeight(), 40) << "shorter than the inset: the full height";
  table->setHeight(300);
  EXPECT_EQ(table->emptyCellItem()->cellHeight(), 236);
}

TEST_F(ListTableTest, RowsPastTheEndAndForeignObjectsGetBlankSpacers) {
  addItem();
  // Row 1 exists but holds a string, while row 5 asked for below lies past the end. Both get a
  // placeholder item instead of null or a failure.
  d->list->push_back(fnd::Value("not a row"));
  auto table = makeTable();
  EXPECT_NE(std::dynamic_pointer_cast<FWTablePlaceholderCellItem>(table->itemForIndexPath({0, 1})), nullptr);
  EXPECT_NE(std::dynamic_pointer_cast<FWTablePlaceholderCellItem>(table->itemForIndexPath({0, 5})), nullptr);
  show(table);
  EXPECT_NE(std::dynamic_pointer_cast<FWTableViewPlaceholderCell>(table->cellForRowAtIndexPath({0, 1})), nullptr);
  // 50 is the placeholder's own height; the real row above it has 44.
  EXPECT_EQ(table->rectForRowAtIndexPath({0, 1}).size.height, 50);
}

TEST_F(ListTableTest, EmptinessCountsOnlyALonePlaceholderOrEmptyRow) {
  auto table = makeTable();
  // Wraps a single item into a data source, so the cases below differ only in the kind of that one
  // row.
  auto one = [](const std::shared_ptr<FWTableCellItem>& i) { return fnd::Array{fnd::Value(fnd::ObjectRef(i))}; };
  EXPECT_TRUE(table->isEmptyWithDataSource({}));
  EXPECT_TRUE(table->isEmptyWithDataSource(one(FWTablePlaceholderCellItem::defaultCellItem())));
  EXPECT_TRUE(table->isEmptyWithDataSource(one(std::make_shared<FWTableEmptyCellItem>())));
  EXPECT_FALSE(table->isEmptyWithDataSource(one(std::make_shared<FWTableCellItem>())));
  fnd::Array two = one(FWTablePlaceholderCellItem::defaultCellItem());
  // The same placeholder twice: two rows already count as content, even though neither of them
  // holds any.
  two.push_back(two.front());
  EXPECT_FALSE(table->isEmptyWithDataSource(two));
}

// An action with a selector sends a dictionary to the delegate's selector form. The plain form is
// used when the selector is empty or the delegate has no selector form.
TEST_F(ListTableTest, ActionsCarryTheirDictionaryOrReachThePlainForm) {
  for (int i = 0; i < 3; ++i) addItem()->setCellClass<ListTableActionCell>();
  auto table = makeTable();
  show(table);
  // The last of three rows, so that an index path or item wrongly taken from row 0 would be
  // noticed.
  auto cell = std::dynamic_pointer_cast<ListTableActionCell>(table->cellForRowAtIndexPath({0, 2}));
  ASSERT_NE(cell, nullptr);
  auto button = std::make_shared<ui::Button>();
  // The user info entry is there only when a value was given: without one the dictionary has 4
  // entries, with the 7 of the next call it has 5.
  cell->report(button, fnd::Value(), "swipeCellLeftSwipeGestureWithInfo:");
  cell->report(button, fnd::Value(int64_t{7}), "other:");
  ASSERT_EQ(d->infos.size(), 2u);
  EXPECT_EQ(d->selectors, (std::vector<std::string>{"swipeCellLeftSwipeGestureWithInfo:", "other:"}));
  const fnd::Value& four = d->infos[0];
  EXPECT_EQ(four.count(), 4u);
  EXPECT_EQ(four["FWTableCell"].object(), cell);
  EXPECT_EQ(four["FWTableCellItem"].object(), itemAt(2));
  EXPECT_EQ(four["FWTableControl"].object(), button);
  // An index path is a plain value, so the dictionary carries it inside an object, which has to be
  // unwrapped before comparing.
  EXPECT_EQ(four["FWTableIndexPath"].objectAs<ui::IndexPathObject>()->indexPath(), (ui::IndexPath{0, 2}));
  EXPECT_EQ(d->infos[1].count(), 5u);
  EXPECT_EQ(d->infos[1]["FWTableUserInfo"].int64Value(), 7);

  cell->report(nullptr, fnd::Value(), "other:");
  EXPECT_EQ(d->infos.size(), 2u) << "no control: nothing at all";
  EXPECT_TRUE(d->log.empty()) << "and the plain form is not tried either";
  // An empty selector leads to the plain form, logged as row, control event and user info.
  cell->report(button, fnd::Value(int64_t{1}), "");
  EXPECT_EQ(d->log, (std::vector<std::string>{"action {0, 2} 64 1"}));
  // Now the selector is given but the delegate does not take it, so the report falls back to the
  // plain form. The missing user info is logged as (null).
  d->selectorForm = false;
  cell->report(button, fnd::Value(), "other:");
  EXPECT_EQ(d->log.back(), "action {0, 2} 64 (null)") << "a delegate without the selector form";
}

TEST_F(ListTableTest, OnlySelectableRowsReachTheDelegate) {
  addItem();
  addItem()->setSelectable(false);
  auto table = makeTable();
  show(table);
  // The rows are 44 high: 22 is the middle of the first, and 66 the middle of the second, which is
  // not selectable and must leave no trace in the log.
  driver->tap({160, 22});
  EXPECT_FALSE(table->indexPathForSelectedRow()) << "deselected right after the tap";
  driver->tap({160, 66});
  EXPECT_EQ(d->log, (std::vector<std::string>{"select {0, 0}"}));
}

TEST_F(ListTableTest, TrimmingRemovesFrameworkRowsFromTheEndOnly) {
  auto table = makeTable();
  auto item = std::make_shared<FWTableCellItem>();
  auto v = [](const std::shared_ptr<FWTableCellItem>& i) { return fnd::Value(fnd::ObjectRef(i)); };
  // One real row followed by the load-more, placeholder and loading rows: trimming takes the last
  // three and stops at the real one.
  fnd::Array list{v(item), v(FWTableMoreCellItem::cellItem()), v(FWTablePlaceholderCellItem::defaultCellItem()),
                  v(std::make_shared<FWTableLoadingCellItem>())};
  table->trimDataSource(list);
  EXPECT_EQ(list, (fnd::Array{v(item)}));
  // Here the list ends in a real row, so trimming stops at once and the placeholder in front of it
  // stays.
  fnd::Array kept{v(FWTablePlaceholderCellItem::defaultCellItem()), v(item)};
  fnd::Array before = kept;
  table->trimDataSource(kept);
  EXPECT_EQ(kept, before);
}

// Three cases in a row on one table: the only row, one of two rows, and two of three rows at once.
// Each begins with a reload or a first showing, so table and list agree on the rows before the
// deletion.
TEST_F(ListTableTest, DeletingRows) {
  auto table = makeTable();
  addItem();
  show(table);
  // Taking the last remaining row leaves the list empty, and after settling the table shows its
  // empty row in that place.
  table->deleteCellAtIndexPath({0, 0}, ui::TableViewRowAnimation::Fade);
  EXPECT_TRUE(d->list->empty());
  EXPECT_EQ(d->count("deleted {0, 0}"), 0u) << "the only row goes without telling the delegate";
  ui::TestDriver::settle();
  EXPECT_NE(std::dynamic_pointer_cast<FWTableViewEmptyCell>(table->cellForRowAtIndexPath({0, 0})), nullptr);

  addItem();
  auto second = addItem();
  // The two items went into the list without the table knowing; deleting before this reload would
  // work on outdated row counts.
  table->reloadData();
  ui::TestDriver::settle();
  table->deleteCellAtIndexPath({0, 0}, ui::TableViewRowAnimation::Fade);
  EXPECT_EQ(d->count("deleted {0, 0}"), 1u);
  EXPECT_EQ(*d->list, (fnd::Array{fnd::Value(fnd::ObjectRef(second))}));
  EXPECT_TRUE(fnd::RunLoop::main().hasPendingPerforms(table.get())) << "a reload 0.2 s later";

  // The list is now second, a, b.
  auto a = addItem();
  auto b = addItem();
  table->reloadData();
  ui::TestDriver::settle();
  // Both paths mean positions before the deletion, so second and a go and b stays. Removing row 0
  // first and then row 1 of what is left would take second and b instead.
  table->deleteCellAtIndexPaths({{0, 0}, {0, 1}}, ui::TableViewRowAnimation::Fade);
  EXPECT_EQ(*d->list, (fnd::Array{fnd::Value(fnd::ObjectRef(b))}));
  EXPECT_EQ(table->numberOfRowsInSection(0), 1);
  // Lets the delayed reload happen: it must find the same single row that the deletion left
  // behind.
  wait(0.3);
  EXPECT_EQ(table->numberOfRowsInSection(0), 1);
}

// Calls the table's own data source and delegate methods directly, so the table need not be shown.
// The delegate is set but has no title at first, which gives "Delete"; once it has one, its own
// title is used.
TEST_F(ListTableTest, EditingAnswersDefaultWithoutTheDelegate) {
  addItem();
  addItem();
  auto table = makeTable();
  EXPECT_EQ(table->tableViewTitleForDeleteConfirmationButtonForRowAtIndexPath(*table, {0, 0}), "Delete");
  d->deleteTitle = "删除";
  EXPECT_EQ(table->tableViewTitleForDeleteConfirmationButtonForRowAtIndexPath(*table, {0, 0}), "删除");
  // The answers do not depend on each other: the style is Delete and moving is allowed although
  // the row cannot be edited.
  EXPECT_FALSE(table->tableViewCanEditRowAtIndexPath(*table, {0, 0}));
  EXPECT_TRUE(table->tableViewCanMoveRowAtIndexPath(*table, {0, 0}));
  EXPECT_EQ(table->tableViewEditingStyleForRowAtIndexPath(*table, {0, 0}), ui::TableViewCellEditingStyle::Delete);
}

TEST_F(ListTableTest, InsertingAndAppendingReloadLater) {
  auto table = makeTable();
  show(table);
  auto first = std::make_shared<FWTableCellItem>();
  // The table is showing its row for an empty list at this point; the new item takes its place, so
  // the count stays 1 and does not become 2.
  table->appendCellItem(first, ui::TableViewRowAnimation::Fade);
  ui::TestDriver::settle();
  EXPECT_EQ(*d->list, (fnd::Array{fnd::Value(fnd::ObjectRef(first))}));
  EXPECT_EQ(table->numberOfRowsInSection(0), 1);
  // Taken after settling, so the cells asked for by the insertion itself are not mistaken for the
  // later reload.
  size_t asked = table->cellRequestCount();
  // 0.29 s is just short of the delay, and the 0.02 s below bring it to 0.31 s, just past it.
  wait(0.29);
  EXPECT_EQ(table->cellRequestCount(), asked);
  wait(0.02);
  ui::TestDriver::settle();
  EXPECT_GT(table->cellRequestCount(), asked) << "reloaded 0.3 s later";
  auto second = std::make_shared<FWTableCellItem>();
  // Inserting before the existing row moves that one to row 1. List and table count are right at
  // once, without waiting for the delayed reload.
  table->insertCellItemAtIndexPath(second, {0, 0}, ui::TableViewRowAnimation::Top);
  EXPECT_EQ(itemAt(0), second);
  EXPECT_EQ(table->numberOfRowsInSection(0), 2);
  auto x = std::make_shared<FWTableCellItem>();
  auto y = std::make_shared<FWTableCellItem>();
  // The items go in as a block and keep their order: second, first becomes second, x, y, first.
  table->insertCellItemsAtIndexPath({x, y}, {0, 1}, ui::TableViewRowAnimation::Fade);
  EXPECT_EQ(itemAt(1), x);
  EXPECT_EQ(itemAt(2), y);
  EXPECT_EQ(itemAt(3), first);
  EXPECT_EQ(table->numberOfRowsInSection(0), 4);
}

TEST_F(ListTableTest, MovingRowsAndSummingHeights) {
  auto a = addItem(44);
  auto b = addItem(50);
  auto c = addItem(70);
  auto table = makeTable();
  EXPECT_EQ(table->totalCellItemHeight(), 164);
  // The target is the position after the removal: a, b, c becomes b, c, a.
  table->moveCellFromIndexPathToIndexPath({0, 0}, {0, 2});
  EXPECT_EQ(itemAt(0), b);
  EXPECT_EQ(itemAt(2), a);
  // The same move as the table's editing would ask for it: row 1 of b, c, a goes to the front,
  // giving c, b, a.
  table->tableViewMoveRowAtIndexPathToIndexPath(*table, {0, 1}, {0, 0});
  EXPECT_EQ(itemAt(0), c);
  // Source and target are the same row, so the order must not change.
  table->tableViewMoveRowAtIndexPathToIndexPath(*table, {0, 1}, {0, 1});
  EXPECT_EQ(itemAt(1), b);
}

TEST_F(ListTableTest, ScrollSyncReachesScrollViewsInsideVisibleCells) {
  // A cell with a scroll view of its own inside, kept in a member so the test can read its state.
  struct ScrollingCell : FWTableViewCell {
    ScrollingCell(long s, const std::string& r, const std::shared_ptr<FWTableCellItem>& i) : FWTableViewCell(s, r, i) {
      inner = std::make_shared<ui::ScrollView>(ui::Rect{0, 0, 100, 40});
      addSubview(inner);
    }
    std::shared_ptr<ui::ScrollView> inner;
  };
  auto item = addItem();
  // The struct is local to this test and has no RUXI_CLASS declaration, so the row is given a name
  // and a function that creates the cell.
  item->setCellClass(FWCellClass{
      "ListTableScrollingCell", [](long s, const std::string& r, const std::shared_ptr<FWTableCellItem>& i) {
        return std::static_pointer_cast<FWTableViewCell>(std::make_shared<ScrollingCell>(s, r, i));
      }});
  auto table = makeTable();
  show(table);
  auto cell = std::dynamic_pointer_cast<ScrollingCell>(table->cellForRowAtIndexPath({0, 0}));
  ASSERT_NE(cell, nullptr);
  // By default the table changes only itself and leaves the inner scroll view enabled.
  table->setScrollEnabled(false);
  EXPECT_TRUE(cell->inner->isScrollEnabled());
  table->setSubViewsShouldSyncScrollEnabledStatus(true);
  // The value is the same as before, but now the flag is on, so the inner scroll view has to
  // follow.
  table->setScrollEnabled(false);
  EXPECT_FALSE(cell->inner->isScrollEnabled());
}

// Checks each edit from both sides of its delay: no cell is asked for shortly before it, and some
// are shortly after. Deletions reload after 0.2 s, inserting or appending one item after 0.3 s,
// and inserting several has no delayed reload.
TEST_F(ListTableTest, EditsReloadTheTableAfterTheirOwnDelay) {
  struct Case {
    const char* name;
    size_t items;
    std::function<void(FWListTableView&)> edit;
    double delay;  // 0: no delayed reload
  };
  // Each edit creates its items when it runs, so no item is shared between cases.
  auto fresh = [] { return std::make_shared<FWTableCellItem>(); };
  const Case cases[] = {
      {"delete one of three", 3,
       [](FWListTableView& t) {
         t.deleteCellAtIndexPath({0, 1}, ui::TableViewRowAnimation::Fade);
       },
       0.2},
      {"delete two of three", 3,
       [](FWListTableView& t) {
         t.deleteCellAtIndexPaths({{0, 0}, {0, 1}}, ui::TableViewRowAnimation::Fade);
       },
       0.2},
      {"insert at the top", 2,
       [fresh](FWListTableView& t) {
         t.insertCellItemAtIndexPath(fresh(), {0, 0}, ui::TableViewRowAnimation::Top);
       },
       0.3},
      {"append to an empty list", 0,
       [fresh](FWListTableView& t) { t.appendCellItem(fresh(), ui::TableViewRowAnimation::Fade); }, 0.3},
      {"insert several", 2,
       [fresh](FWListTableView& t) {
         t.insertCellItemsAtIndexPath({fresh(), fresh()}, {0, 1}, ui::TableViewRowAnimation::Fade);
       },
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The delegate and its list are shared by the cases, so the rows left by the previous one have
    // to go first.
    d->list->clear();
    for (size_t i = 0; i < c.items; ++i) addItem();
    auto table = makeTable();
    show(table);
    // Takes the table past its first loading, so that the edit starts from a table at rest.
    table->reloadData();
    ui::TestDriver::settle();
    c.edit(*table);
    ui::TestDriver::settle();
    // Counted after the edit has settled; otherwise the cells it asks for itself would look like
    // an early reload.
    size_t asked = table->cellRequestCount();
    // For a delay of 0.2 s this waits 0.19 s and later 0.02 s more, 0.21 s in total. Without a
    // delay a full second has to pass with no cell request.
    double before = c.delay > 0 ? c.delay - 0.01 : 1.0;
    wait(before);
    ui::TestDriver::settle();
    EXPECT_EQ(table->cellRequestCount(), asked) << "nothing reloads before " << before << " s";
    if (c.delay > 0) {
      wait(0.02);
      ui::TestDriver::settle();
      EXPECT_GT(table->cellRequestCount(), asked) << "reloaded " << c.delay << " s later";
    }
    // A reload still waiting here would run during the next case, so none may be left.
    EXPECT_FALSE(fnd::RunLoop::main().hasPendingPerforms(table.get()));
    table->removeFromSuperview();
  }
}

TEST_F(ListTableTest, ARowHoldingNoCellItemGetsABlankSpacerAndALogLine) {
  // Puts the level back when the test ends, also when a failed ASSERT leaves it early; otherwise
  // later tests would log at this level.
  struct LogLevelGuard {
    LogLevelGuard() { LOG::sharedLOG()->setLogLevel(LOG::kLevelError); }  // every message becomes a record
    ~LogLevelGuard() { LOG::sharedLOG()->setLogLevel(LOG::kLevelInfo); }
  } guard;
  struct Case {
    const char* name;
    std::function<std::shared_ptr<FWTableView>()> make;
    std::string logLine;
  };
  auto good = std::make_shared<FWTableCellItem>();
  auto v = [](const std::shared_ptr<FWTableCellItem>& i) { return fnd::Value(fnd::ObjectRef(i)); };
  // Each make function sets the delegate's list itself when its case runs, so the list is in place
  // before the table asks for rows. The expected lines differ only in the table class.
  const Case cases[] = {
      {"single section",
       [&] {
         d->list = std::make_shared<fnd::Array>(fnd::Array{v(good), fnd::Value("not a row")});
         return std::static_pointer_cast<FWTableView>(makeTable());
       },
       "[Debug] [FWListTableView] row {0, 1} holds no cell item: a blank row stands in"},
      {"grouped",
       [&] {
         // The grouped table expects one array per section: the outer list has a single entry, the
         // section, whose second row is a number and not a cell item.
         d->list = std::make_shared<fnd::Array>(fnd::Array{fnd::Value(fnd::Array{v(good), fnd::Value(int64_t{5})})});
         auto t = FWTableView::make<FWGroupTableView>(ui::Rect{0, 0, 320, 480}, 1);
         t->setFwDelegate(d);
         return std::static_pointer_cast<FWTableView>(t);
       },
       "[Debug] [FWGroupTableView] row {0, 1} holds no cell item: a blank row stands in"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Drops what earlier cases and the setup logged, so the line found below belongs to this
    // table.
    stats->records.clear();
    auto table = c.make();
    show(table);
    // The foreign value still counts as a row; skipping it would shift the index paths of the rows
    // behind it.
    EXPECT_EQ(table->numberOfRowsInSection(0), 2);
    auto blank = std::dynamic_pointer_cast<FWTableViewPlaceholderCell>(table->cellForRowAtIndexPath({0, 1}));
    ASSERT_NE(blank, nullptr) << "a cell all the same";
    EXPECT_EQ(table->rectForRowAtIndexPath({0, 1}).size.height, 50);
    auto lines = stats->ofType(9);
    // The whole line has to match, but other lines may stand around it, so neither their number
    // nor their order matters.
    EXPECT_NE(std::find(lines.begin(), lines.end(), fnd::Value(c.logLine)), lines.end());
    table->removeFromSuperview();
  }
}
