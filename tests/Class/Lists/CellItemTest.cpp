// Cell items and cells: defaults, reuse identifiers, the item-cell links, the
// plain row and the row behaviour's pool.
#include <gtest/gtest.h>

#include "Class/RUXI-Common/Lists/FWListTableView.h"
#include "Class/RUXI-Common/Lists/FWTableDefaultCellItem.h"
#include "Class/RUXI-Common/Lists/FWTableViewBehavior.h"
#include "Class/RUXI-Common/Lists/FWTableViewDefaultCell.h"
#include "Class/RUXI-Common/Lists/FWTableViewMoreCell.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/Label.h"
#include "tests/Class/Lists/ListsTestSupport.h"

using namespace liststest;

namespace {

// Checks the agreement between items, which describe rows, and the cells that show them. A table
// gets a cell by the item's identifier, lets the behaviour act on it, and then has setItem fill
// the cell and link the two. The links are weak, so the lists and tests that hold the items decide
// how long they live. Most tests join one item and one cell by hand, and the last one runs the
// whole path in a scrolling table.
class CellItemTest : public ListsTest {};

// A second cell class, needed to show that the identifier text follows the class an item has when
// the identifier is first read.
class CellItemTestOtherCell : public FWTableViewCell {
 public:
  using FWTableViewCell::FWTableViewCell;
  RUXI_CLASS(CellItemTestOtherCell, FWTableViewCell)
};

}  // namespace

TEST_F(CellItemTest, DefaultsFollowTheScreenAndThePlatformLook) {
  auto item = std::make_shared<FWTableCellItem>();
  EXPECT_EQ(item->cellHeight(), 44);
  EXPECT_EQ(item->cellWidth(), 320);
  EXPECT_EQ(item->cellStyle(), 0);
  EXPECT_EQ(item->cellAccessoryType(), 1);
  EXPECT_EQ(item->cellSelectionStyle(), 1);
  EXPECT_EQ(item->cellClass().name, "FWTableViewCell");
  EXPECT_TRUE(item->selectable());
  EXPECT_TRUE(item->deselectAfterSelecting());
  EXPECT_FALSE(item->customHandle());
  EXPECT_FALSE(item->reuseSameCell());
  EXPECT_TRUE(item->rawObject().isNil());
  EXPECT_EQ(item->cell(), nullptr);
}

TEST_F(CellItemTest, IdentifiersArePerCellClassAndBuiltOnce) {
  auto a = std::make_shared<FWTableCellItem>();
  auto b = std::make_shared<FWTableCellItem>();
  // The first read joins "Cell", the class name and "Identifier" and keeps the result. A cell
  // class must therefore be set before anything reads the identifier, as is done for c below but
  // not for a.
  EXPECT_EQ(a->identifier(), "CellFWTableViewCellIdentifier");
  EXPECT_EQ(a->identifier(), b->identifier());
  a->setCellClass<CellItemTestOtherCell>();
  EXPECT_EQ(a->identifier(), "CellFWTableViewCellIdentifier") << "kept after the class changed";
  auto c = std::make_shared<FWTableCellItem>();
  c->setCellClass<CellItemTestOtherCell>();
  EXPECT_EQ(c->identifier(), "CellCellItemTestOtherCellIdentifier") << "first read after the change";
  c->setIdentifier("Custom");
  EXPECT_EQ(c->identifier(), "Custom");
  // One string per identifier text, however many items show it.
  EXPECT_EQ(&a->identifier(), &b->identifier());
  // Texts given through setIdentifier are shared in the same way as built ones, so two items with
  // equal custom texts answer the same string object.
  auto d = std::make_shared<FWTableCellItem>();
  d->setIdentifier("Custom");
  EXPECT_EQ(&c->identifier(), &d->identifier());
  EXPECT_NE(&c->identifier(), &a->identifier());
}

TEST_F(CellItemTest, LinksAreWeakBothWays) {
  auto item = std::make_shared<FWTableCellItem>();
  auto cell = std::make_shared<FWTableViewCell>(0, item->identifier(), item);
  // After this call each side can find the other: the item answers the cell and the cell answers
  // the item.
  cell->setItem(item);
  EXPECT_EQ(item->cell(), cell);
  EXPECT_EQ(cell->cellItem(), item);
  // This drops the only owning reference. If the cell owned its item, cellItem would still answer
  // it, so code that holds a cell must be ready for a null item.
  item.reset();
  EXPECT_EQ(cell->cellItem(), nullptr) << "a removed item is freed while its cell lives";
}

TEST_F(CellItemTest, AnUnselectableItemTurnsSelectionOff) {
  auto item = std::make_shared<FWTableCellItem>();
  item->setSelectable(false);
  auto cell = std::make_shared<FWTableViewCell>(0, "x", item);
  // Blue is set first so that the None read below can only come from setItem and not from a
  // default.
  cell->setSelectionStyle(ui::TableViewCellSelectionStyle::Blue);
  cell->setItem(item);
  EXPECT_EQ(cell->selectionStyle(), ui::TableViewCellSelectionStyle::None);
}

TEST_F(CellItemTest, ReloadRawObjectRunsTheSetterAgain) {
  // Counts the calls of the virtual setter. Subclasses may do work in their override, and a reload
  // that went round it would leave the count at 1 instead of 2.
  struct Counting : FWTableCellItem {
    int sets = 0;
    void setRawObject(const fnd::Value& o) override {
      ++sets;
      FWTableCellItem::setRawObject(o);
    }
  };
  auto item = std::make_shared<Counting>();
  item->setRawObject(fnd::Value("post"));
  item->reloadRawObject();
  EXPECT_EQ(item->sets, 2);
  EXPECT_EQ(item->rawObject().string(), "post");
}

TEST_F(CellItemTest, ThePlainRowFillsThePlatformViews) {
  auto item = std::make_shared<FWTableDefaultCellItem>(1, "Title", std::nullopt, std::nullopt);
  EXPECT_EQ(item->cellClass().name, "FWTableViewDefaultCell");
  EXPECT_EQ(item->cellStyle(), 1);
  auto cell = std::make_shared<FWTableViewDefaultCell>(item->cellStyle(), item->identifier(), item);
  cell->setItem(item);
  EXPECT_EQ(cell->textLabel()->text(), "Title");
  // Style 1 has a detail label, and a missing detail text is shown as empty text.
  ASSERT_NE(cell->detailTextLabel(), nullptr);
  EXPECT_EQ(cell->detailTextLabel()->text(), "");
  EXPECT_EQ(cell->imageView()->image(), nullptr);
  item->setImageName("th_arrow_red_14");
  // The same cell is filled a second time, as happens when an item changes while its row is shown,
  // and the picture is looked up from the new name.
  cell->setItem(item);
  EXPECT_NE(cell->imageView()->image(), nullptr);
}

TEST_F(CellItemTest, BehaviourPoolIsMadeOnceAndOwnerIsWeak) {
  auto behavior = std::make_shared<FWTableViewBehavior>();
  // Taken by reference, because the address comparison below has to show that both calls answer
  // the same pool and not an equal copy.
  auto& pool = behavior->requestModelPool();
  EXPECT_TRUE(pool.empty());
  EXPECT_EQ(&pool, &behavior->requestModelPool());
  auto owner = std::make_shared<RecordingListDelegate>();
  behavior->setOwner(owner);
  owner.reset();
  // The behaviour does not keep its owner alive, so owner() can turn null at any time and must be
  // checked.
  EXPECT_EQ(behavior->owner(), nullptr);
}

TEST_F(CellItemTest, TheTableReusesCellsByIdentifierAndConsultsTheBehaviourFirst) {
  struct OrderBehavior : FWTableViewBehavior {
    std::vector<std::string>* log = nullptr;
    void tableViewSetItemforCellAtIndexPathWithCellItem(FWTableView&, FWTableViewCell& cell, const ui::IndexPath& p,
                                                        const std::shared_ptr<FWTableCellItem>&) override {
      // Notes whether the cell already had an item when the behaviour was called. A new cell has
      // none at that moment, and a reused one may still be linked to an earlier item.
      log->push_back("behavior " + p.description() + (cell.cellItem() ? " linked" : " fresh"));
    }
  };
  auto d = std::make_shared<RecordingListDelegate>();
  // Thirty rows of the default height of 44 make 1320 points in a table 200 high, so five rows
  // show at first, and an offset of 600 shows rows 13 to 18.
  for (int i = 0; i < 30; ++i) d->add(std::make_shared<FWTableCellItem>());
  auto table = FWTableView::make<FWListTableView>(ui::Rect{0, 0, 320, 200});
  table->setFwDelegate(d);
  auto behavior = std::make_shared<OrderBehavior>();
  // The behaviour writes to the delegate's own log, so the first entry shows which of the two was
  // asked first.
  behavior->log = &d->log;
  table->setBehavior(behavior);
  show(table);
  EXPECT_EQ(d->log.front(), "behavior {0, 0} fresh");
  size_t made = table->cellRequestCount();
  table->setContentOffset({0, 600});
  ui::TestDriver::settle();
  EXPECT_GT(table->cellRequestCount(), made);
  // At most six rows of 44 points can touch a view 200 high, and twice that is 12, far below the
  // thirty rows.
  EXPECT_LE(table->reusableCellCount("CellFWTableViewCellIdentifier") + table->visibleCells().size(), 12u)
      << "cells are reused, not made per row";
  auto cell = std::dynamic_pointer_cast<FWTableViewCell>(table->visibleCells().front());
  ASSERT_NE(cell, nullptr);
  // The cast picks the delegate part of the table, whose address can differ from that of the table
  // object itself.
  EXPECT_EQ(cell->delegate().get(), static_cast<FWTableViewCellActionDelegate*>(table.get()));
  // After scrolling, the cell's index path must lead to the very item it is linked to. A reused
  // cell that kept its old item or old path would fail here.
  EXPECT_EQ(cell->cellItem(), FWCellItemOf((*d->list)[static_cast<size_t>(cell->indexPath()->row)]));
}
