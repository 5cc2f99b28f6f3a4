// The grouped table: sections and their questions, the sectioned-list
// operations, trimming, editing across sections and the header and footer views.
#include <gtest/gtest.h>

#include "Class/RUXI-Common/Lists/FWGroupTableFooterView.h"
#include "Class/RUXI-Common/Lists/FWGroupTableHeaderView.h"
#include "Class/RUXI-Common/Lists/FWGroupTableView.h"
#include "Class/RUXI-Common/Lists/FWTableEmptyCellItem.h"
#include "Class/RUXI-Common/Lists/FWTableLoadingCellItem.h"
#include "Class/RUXI-Common/Lists/FWTableMoreCellItem.h"
#include "Class/RUXI-Common/Lists/FWTablePlaceholderCellItem.h"
#include "Class/RUXI-Common/Lists/NSMutableArray+FWGroupTableView.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/TestDriver.h"
#include "tests/Class/Lists/ListsTestSupport.h"

using namespace liststest;
namespace Sections = NSMutableArrayFWGroupTableView;

namespace {

// Checks the grouped table and the helper functions that edit its list, which is an array of
// sections, each an array of items. The table and the tests work on one list held by the recording
// delegate, so an edit made through the table can be read back there, and questions about sections
// are logged in sectionAsks. Some tests ask the table directly without showing it; those that
// depend on loading or on row animations show it first.
class GroupTableTest : public ListsTest {
 protected:
  // Attaches the delegate but does not show the table, so a test can fill the list or ask
  // questions before anything is laid out. The fixture holds the delegate for the whole test.
  std::shared_ptr<FWGroupTableView> makeTable() {
    auto t = FWTableView::make<FWGroupTableView>(ui::Rect{0, 0, 320, 480}, 1);
    t->setFwDelegate(d);
    return t;
  }
  static std::shared_ptr<FWTableCellItem> item() { return std::make_shared<FWTableCellItem>(); }
  static fnd::Value v(const std::shared_ptr<FWTableCellItem>& i) { return fnd::Value(fnd::ObjectRef(i)); }
  std::shared_ptr<RecordingListDelegate> d = std::make_shared<RecordingListDelegate>();
};

}  // namespace

TEST_F(GroupTableTest, NoSectionsShowOneRowAndAskNoSectionQuestionsWhileLoading) {
  auto table = makeTable();
  EXPECT_EQ(table->sectionHeaderHeight(), 0);
  // An empty list still counts as one section with one row, which gives the loading row, and later
  // the empty row, a place to stand.
  EXPECT_EQ(table->numberOfSectionsInTableView(*table), 1);
  EXPECT_EQ(table->tableViewNumberOfRowsInSection(*table, 0), 1);
  auto loading = std::dynamic_pointer_cast<FWTableLoadingCellItem>(table->itemForIndexPath({0, 0}));
  ASSERT_NE(loading, nullptr);
  EXPECT_EQ(loading->cellHeight(), 480) << "the full height, no inset subtracted";
  show(table);
  EXPECT_TRUE(d->sectionAsks.empty());
  // This reload ends the first loading: the same path {0, 0} now gives the empty row in place of
  // the loading row.
  table->reloadData();
  ui::TestDriver::settle();
  EXPECT_NE(std::dynamic_pointer_cast<FWTableEmptyCellItem>(table->itemForIndexPath({0, 0})), nullptr);
  EXPECT_FALSE(d->sectionAsks.empty()) << "asked once the loading row is gone";
}

TEST_F(GroupTableTest, FootersWaitForTheFirstCellButHeadersDoNot) {
  Sections::appendSecionWithCellItem(*d->list, item());
  auto table = makeTable();
  EXPECT_EQ(table->tableViewHeightForHeaderInSection(*table, 0), 20);
  table->tableViewViewForFooterInSection(*table, 0);
  // The footer was requested just above, yet only the header question reached the delegate.
  EXPECT_EQ(d->sectionAsks, (std::vector<std::string>{"header height 0"}));
  // Lifts the hold by hand, so the same footer call now goes through without the table being
  // shown.
  table->setFirstLoading(false);
  table->tableViewViewForFooterInSection(*table, 0);
  EXPECT_EQ(d->sectionAsks.back(), "footer view 0");
  EXPECT_EQ(table->tableViewTitleForHeaderInSection(*table, 0), "") << "not answered";
}

TEST_F(GroupTableTest, SectionedListOperations) {
  fnd::Array list;
  auto a = item(), b = item(), c = item();
  // Adding to section 2 of an empty list creates sections 0 and 1 as empty arrays, so the list
  // becomes [[], [], [a]].
  Sections::appendCellItemForSection(list, a, 2);
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(Sections::sectionDataSourceWithSection(list, 0)->size(), 0u);
  EXPECT_EQ(Sections::cellItemAtIndexPath(list, {2, 0}), a);
  // A missing row or section gives null and not an error, so callers can probe a path without
  // checking the sizes first.
  EXPECT_EQ(Sections::cellItemAtIndexPath(list, {2, 1}), nullptr);
  EXPECT_EQ(Sections::cellItemAtIndexPath(list, {5, 0}), nullptr);
  EXPECT_EQ(Sections::sectionDataSourceWithSection(list, 9), nullptr);
  EXPECT_EQ(Sections::lastCellItem(list), a);
  // Null although a is in section 2: the search does not go on past an empty first section.
  EXPECT_EQ(Sections::firstCellItem(list), nullptr);
  Sections::appendSecionWithCellItems(list, {v(b), v(c), v(b)});
  EXPECT_TRUE(Sections::containsCellItem(list, c));
  Sections::removeCellItem(list, b);
  EXPECT_EQ(*Sections::sectionDataSourceWithSection(list, 3), (fnd::Array{v(c)})) << "every occurrence";
  // Of four sections, only the one that a leaves empty is dropped. Sections 0 and 1 were empty
  // before and stay, giving [[], [], [c]].
  Sections::removeCellItem(list, a);
  EXPECT_EQ(list.size(), 3u) << "an emptied section goes";
  Sections::insertSectionWithCellItems(list, {v(a)}, 0);
  EXPECT_EQ(Sections::firstCellItem(list), a);
  // Takes out the whole section that holds the item, here the one just inserted at 0, so the count
  // goes from 4 back to 3.
  Sections::removeSectionIfContainsCellItem(list, a);
  EXPECT_EQ(list.size(), 3u);
  // Unlike removing an item, clearing a section keeps its empty array, so the indexes of other
  // sections do not shift.
  Sections::removeAllCellItemsFromSection(list, 2);
  EXPECT_EQ(Sections::sectionDataSourceWithSection(list, 2)->size(), 0u);
  list.push_back(fnd::Value("not a section"));
  EXPECT_EQ(Sections::sectionDataSourceWithSection(list, 3), nullptr);
  // No expectation follows: the call only has to return, with a null item and an entry in the list
  // that is not a section.
  Sections::removeCellItem(list, nullptr);
}

TEST_F(GroupTableTest, TrimmingRemovesTrailingFrameworkRowsAndEmptiedSections) {
  auto table = makeTable();
  auto a = item(), b = item(), c = item();
  // The second section ends in two framework rows, and both must go, not just the last; c stops
  // the trimming.
  fnd::Array list{fnd::Value(fnd::Array{v(a), v(b)}),
                  fnd::Value(fnd::Array{v(c), v(FWTableMoreCellItem::cellItem()),
                                        v(FWTablePlaceholderCellItem::defaultCellItem())})};
  table->trimDataSource(list);
  EXPECT_EQ(list, (fnd::Array{fnd::Value(fnd::Array{v(a), v(b)}), fnd::Value(fnd::Array{v(c)})}));
  // Here the last section holds nothing but a framework row, so it is emptied and removed as well.
  fnd::Array two{fnd::Value(fnd::Array{v(a)}), fnd::Value(fnd::Array{v(FWTableMoreCellItem::cellItem())})};
  table->trimDataSource(two);
  EXPECT_EQ(two, (fnd::Array{fnd::Value(fnd::Array{v(a)})}));
}

TEST_F(GroupTableTest, DeletingInsertingAndMovingAcrossSections) {
  auto a = item(), b = item(), c = item();
  Sections::appendSecionWithCellItems(*d->list, {v(a), v(b)});
  Sections::appendSecionWithCellItem(*d->list, c);
  auto table = makeTable();
  show(table);
  // Leaves [[a, b], []]. The empty section has to stay, since the insertion below addresses {1,
  // 0}.
  table->deleteCellAtIndexPath({1, 0}, ui::TableViewRowAnimation::Fade);
  EXPECT_EQ(d->count("deleted {1, 0}"), 1u);
  EXPECT_EQ(d->list->size(), 2u) << "a section left empty stays";
  EXPECT_EQ(table->numberOfRowsInSection(1), 0);
  table->insertCellItemAtIndexPath(c, {1, 0}, ui::TableViewRowAnimation::Fade);
  EXPECT_EQ(Sections::cellItemAtIndexPath(*d->list, {1, 0}), c);
  // From [[a, b], [c]] this takes a out of the first section and puts it after c, giving [[b], [c,
  // a]].
  table->tableViewMoveRowAtIndexPathToIndexPath(*table, {0, 0}, {1, 1});
  EXPECT_EQ(Sections::cellItemAtIndexPath(*d->list, {0, 0}), b);
  EXPECT_EQ(Sections::cellItemAtIndexPath(*d->list, {1, 1}), a);
  // Counts the rows of both sections: b, c and a at 44 points each, 132 in all.
  EXPECT_EQ(table->totalCellItemHeight(), 3 * 44);
  // Neither this call nor the append below changes the list: section 0 still holds only b, and
  // there are still two sections.
  table->deleteCellAtIndexPaths({{0, 0}}, ui::TableViewRowAnimation::Fade);
  table->appendCellItem(item(), ui::TableViewRowAnimation::Fade);
  EXPECT_EQ(Sections::sectionDataSourceWithSection(*d->list, 0)->size(), 1u) << "those do nothing here";
  EXPECT_EQ(d->list->size(), 2u);
}

TEST_F(GroupTableTest, HeaderAndFooterLabelsTakeTwoThirds) {
  auto header = std::make_shared<FWGroupTableHeaderView>(ui::Rect{0, 0, 320, 60});
  auto footer = std::make_shared<FWGroupTableFooterView>(ui::Rect{0, 0, 320, 60});
  // Two thirds of 60 is 40. The header puts the spare 20 points above its label and the footer
  // puts them below; both leave 20 at each side, 320 - 40 = 280.
  EXPECT_EQ(header->textLabel()->frame(), (ui::Rect{20, 20, 280, 40}));
  EXPECT_EQ(footer->textLabel()->frame(), (ui::Rect{20, 0, 280, 40}));
  EXPECT_EQ(header->textLabel()->superview(), header);
}
