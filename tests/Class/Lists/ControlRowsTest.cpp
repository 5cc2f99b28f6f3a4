// Control rows: badge, single-button, label-button, tip and choice rows.
#include <gtest/gtest.h>

#include "Class/Controllers/Discovery/QVSearchingCell.h"
#include "Class/Controllers/RUXI-Common/QVBadgeButton.h"
#include "Class/Controllers/Share/QVTickCell.h"
#include "Class/Controllers/RUXI-Common/QVIconRightButton.h"
#include "Class/Controllers/RUXI-Common/QVRXButton.h"
#include "Class/RUXI-Common/Lists/FWListTableView.h"
#include "Class/RUXI-Common/Lists/QVBadgeCell.h"
#include "Class/RUXI-Common/Lists/QVBadgeCellItem.h"
#include "Class/RUXI-Common/Lists/QVLabelButtonCell.h"
#include "Class/RUXI-Common/Lists/QVLabelButtonCellItem.h"
#include "Class/RUXI-Common/Lists/QVSelectCell.h"
#include "Class/RUXI-Common/Lists/QVSearchingCellItem.h"
#include "Class/RUXI-Common/Lists/QVSelectCellItem.h"
#include "Class/RUXI-Common/Lists/QVTickCellItem.h"
#include "Platform/UI/ActivityIndicatorView.h"
#include "Platform/UI/ImageView.h"
#include "Class/RUXI-Common/Lists/QVSingleButtonCell.h"
#include "Class/RUXI-Common/Lists/QVSingleButtonCellItem.h"
#include "Class/RUXI-Common/Lists/QVTipCell.h"
#include "Class/RUXI-Common/Lists/QVTipCellItem.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/TestDriver.h"
#include "Platform/UI/Window.h"
#include "QVCore/VyCore/Core/Theme/UIView+Theme.h"
#include "tests/Class/Lists/ListsTestSupport.h"

using namespace liststest;

namespace {

// Checks rows with badges, buttons, tips, ticks and spinners, mostly as a list table shows them.
// Items are added to the recording delegate, the first call of shown builds the table, and the
// cells are then read for frames, texts and themes. Button presses end up in the delegate, either
// as action entries in its log or as selector names. The badge text rule is checked on items
// alone, and the choice row on a cell made by hand, since neither needs a table.
class ControlRowsTest : public ListsTest {
 protected:
  // Shows the items in a list table and answers the cell of a row.
  template <class Cell>
  std::shared_ptr<Cell> shown(long row) {
    // The delegate is set before the table is shown, so the first load already finds the rows.
    // Items added after that are not loaded by a later call.
    if (!table) {
      table = FWTableView::make<FWListTableView>(window->bounds());
      table->setFwDelegate(d);
      show(table);
    }
    // Null when the cell is of another class than the one asked for, so the result is checked
    // before use.
    return std::dynamic_pointer_cast<Cell>(table->cellForRowAtIndexPath({0, row}));
  }
  std::shared_ptr<RecordingListDelegate> d = std::make_shared<RecordingListDelegate>();
  std::shared_ptr<FWListTableView> table;
};

}  // namespace

TEST_F(ControlRowsTest, BadgeTextDecidesTheArrow) {
  struct Case {
    unsigned long style;
    std::optional<std::string> text;
    // True where the item is expected to have no accessory theme value, which is how these tests
    // recognise the arrow.
    bool arrow;
  };
  // Only style 0 looks at the text: zero or blank text gives the arrow, and "3" takes it away. The
  // other styles listed go without the arrow even for "0".
  for (const Case& c :
       {Case{0, std::string("0"), true}, Case{0, std::string(""), true}, Case{0, std::string("  "), true},
        Case{0, std::string("3"), false}, Case{5, std::string("0"), false}, Case{6, std::string(""), false},
        Case{8, std::string("0"), false}, Case{1, std::string("new"), false}}) {
    // Starts with a text that none of the cases use, because setting an unchanged text does
    // nothing and the rule would not run.
    QVBadgeCellItem item(std::string("消息"), c.style, std::string("seed"), 19, true);
    item.setBadgeString(c.text);
    EXPECT_EQ(!item.accessoryThemeUIType().has_value(), c.arrow) << c.style << " " << c.text.value_or("nil");
  }
  QVBadgeCellItem counted(std::string("消息"), 5, true);
  EXPECT_EQ(counted.badgeString(), std::optional<std::string>("5"));
  EXPECT_EQ(counted.cellHeight(), 55);
  // A planted value that any new decision about the arrow would overwrite. That it survives the
  // next two setters shows that they stopped early at an equal count and an equal text.
  counted.setAccessoryThemeUIType(std::string("marker"));
  counted.setBadgeCount(5);
  EXPECT_EQ(counted.accessoryThemeUIType(), std::optional<std::string>("marker")) << "an unchanged count does nothing";
  counted.setBadgeString(std::string("5"));
  EXPECT_EQ(counted.accessoryThemeUIType(), std::optional<std::string>("marker"));
  // A real change from 5 to 0 rewrites the text and decides again, so the planted value is gone.
  counted.setBadgeCount(0);
  EXPECT_EQ(counted.badgeString(), std::optional<std::string>("0"));
  EXPECT_FALSE(counted.accessoryThemeUIType().has_value());
}

TEST_F(ControlRowsTest, BadgeSitsAtTheRight) {
  d->add(std::make_shared<QVBadgeCellItem>(std::string("消息"), 7, true));
  auto cell = shown<QVBadgeCell>(0);
  ASSERT_NE(cell, nullptr);
  auto badge = cell->badgeView()->frame();
  // The badge's centre is 26 points from the right end of the 320 point wide row, at 294.
  EXPECT_DOUBLE_EQ(badge.midX(), 320 - 26);
  EXPECT_EQ(badge.minY(), 18);
  EXPECT_EQ(cell->badgeView()->badgeString(), "7");
  EXPECT_TRUE(cell->defaultTitleLabel()->font()->isBold());
}

TEST_F(ControlRowsTest, SingleButtonAndLabelButtonReport) {
  auto single =
      std::make_shared<QVSingleButtonCellItem>(std::string("退出登录"), std::string("|Root|Button|DefaultRedButton"));
  d->add(single);
  auto labelled = std::make_shared<QVLabelButtonCellItem>(std::string("我的频道"));
  d->add(labelled);
  auto singleCell = shown<QVSingleButtonCell>(0);
  ASSERT_NE(singleCell, nullptr);
  EXPECT_EQ(singleCell->defaultButton()->frame(), (ui::Rect{0, 0, 320, 50}));
  EXPECT_EQ(singleCell->defaultButton()->currentTitle(), "退出登录");
  singleCell->defaultButton()->sendActionsForControlEvents(ui::ControlEvent::TouchUpInside);
  EXPECT_EQ(d->log, (std::vector<std::string>{"action {0, 0} 64 (null)"}));
  // The button's title is read when the cell is made, and filling the cell again does not touch
  // it. A row that needs another title needs a new cell.
  single->setButtonTitle(std::string("别的"));
  singleCell->setItem(single);
  EXPECT_EQ(singleCell->defaultButton()->currentTitle(), "退出登录") << "fixed at creation";

  auto labelCell = shown<QVLabelButtonCell>(1);
  ASSERT_NE(labelCell, nullptr);
  EXPECT_EQ(labelCell->rightButton()->frame().maxX(), 310);
  // The button is centred at a height of 17 and ends 10 points before the row's right end.
  EXPECT_DOUBLE_EQ(labelCell->rightButton()->frame().midY(), 17);
  EXPECT_EQ(labelCell->rightButton()->currentTitle(), "更改排序");
  labelCell->rightButton()->sendActionsForControlEvents(ui::ControlEvent::TouchUpInside);
  // This row reports through a selector of its own, while the single button above reports as a
  // general action in the log.
  EXPECT_EQ(d->selectors, (std::vector<std::string>{"labelButtonCellRightButtonPressedWithInfo:"}));
  labelled->setRightButtonHidden(true);
  // Unlike the single button's title, the hidden flag is read on every fill, so setting the item
  // again is enough.
  labelCell->setItem(labelled);
  EXPECT_TRUE(labelCell->rightButton()->isHidden());
}

TEST_F(ControlRowsTest, TipRowCentresInItsOwnBoundsWhereverItStands) {
  // Twelve rows of 200 points and one of 120 make 2520 points, so the last rows come into view
  // only by scrolling, and their cells may come from the reuse pool.
  for (int i = 0; i < 12; ++i) {
    auto both = std::make_shared<QVTipCellItem>(std::string("去看看"), std::string("|Root|Button|DefaultRedButton"),
                                                ui::Rect{0, 0, 100, 30}, std::string("没有内容"), std::nullopt,
                                                ui::Rect{0, 0, 100, 20}, 200, false);
    d->add(both);
  }
  auto only = std::make_shared<QVTipCellItem>(std::nullopt, std::nullopt, ui::Rect{}, std::string("只有文字"),
                                              std::nullopt, ui::Rect{0, 0, 10, 10}, 120, false);
  // The other twelve rows share the default identifier. Without one of its own this row could be
  // given a reused cell that already has a button.
  only->setIdentifier("ControlRowsTipTextOnly");
  d->add(only);
  auto first = shown<QVTipCell>(0);
  ASSERT_NE(first, nullptr);
  // With a button in the row, it is the button that stands in the middle, at 200 / 2 = 100, and
  // the label goes above it.
  EXPECT_DOUBLE_EQ(first->defaultButton()->frame().midY(), 100);
  EXPECT_DOUBLE_EQ(first->defaultButton()->frame().midX(), 160);
  EXPECT_NEAR(first->tipLabel()->frame().midY(), 50, 0.5) << "50 points above the button";
  table->scrollToRowAtIndexPath({0, 12}, ui::TableViewScrollPosition::Bottom, false);
  // Lets the scrolling and layout finish before the cells at the bottom are asked for.
  ui::TestDriver::settle();
  auto reused = shown<QVTipCell>(11);
  ASSERT_NE(reused, nullptr);
  // Row 11 starts 2200 points down the table, yet its button is at 100 as in row 0, because frames
  // are measured inside the cell. Centring on the cell's frame in the table would push the button
  // far out of the row.
  EXPECT_DOUBLE_EQ(reused->defaultButton()->frame().midY(), 100) << "in the row, not at the table's offset";
  auto lone = shown<QVTipCell>(12);
  ASSERT_NE(lone, nullptr);
  EXPECT_EQ(lone->defaultButton(), nullptr);
  // Without a button the label itself takes the middle of the row, at 120 / 2 = 60.
  EXPECT_NEAR(lone->tipLabel()->frame().midY(), 60, 0.5);
  reused->defaultButton()->sendActionsForControlEvents(ui::ControlEvent::TouchUpInside);
  // The press is reported with the row the cell shows now, even if the cell served another row
  // before.
  EXPECT_EQ(d->log.back(), "action {0, 11} 64 (null)");
}

TEST_F(ControlRowsTest, ChoiceRowShowsAnEmptyTick) {
  auto item = std::make_shared<QVSelectCellItem>(std::string("公开"));
  EXPECT_EQ(item->cellHeight(), 48);
  auto cell = std::make_shared<QVSelectCell>(0, item->identifier(), item);
  cell->setItem(item);
  // The accessory view exists even when the row is not chosen, with a theme for the empty state.
  ASSERT_NE(cell->accessoryView(), nullptr);
  EXPECT_EQ(UIViewTheme::themeType(*cell->accessoryView()), "|Root|TableView|TickAccessoryImageViewNone");
}

TEST_F(ControlRowsTest, TickAndSearchingRowsGetTheirScreensCells) {
  auto tick = std::make_shared<QVTickCellItem>(std::string("小明"), false);
  auto searching = std::make_shared<QVSearchingCellItem>();
  // Set before the table is shown, so the very first fill has to start the spinner.
  searching->setShowSpinner(true);
  d->add(tick);
  d->add(searching);
  // The item chooses its own cell class, and the identifier is built from that class's name.
  EXPECT_EQ(tick->identifier(), "CellQVTickCellIdentifier");
  EXPECT_EQ(tick->cellHeight(), 65);
  auto tickCell = shown<QVTickCell>(0);
  ASSERT_NE(tickCell, nullptr);
  EXPECT_EQ(tickCell->defaultTitleLabel()->text(), "小明");
  EXPECT_EQ(tickCell->defaultTitleLabel()->frame().minX(), 16);
  EXPECT_EQ(tickCell->tickImageView()->frame().maxX(), 306);
  auto searchingCell = shown<QVSearchingCell>(1);
  ASSERT_NE(searchingCell, nullptr);
  EXPECT_TRUE(searchingCell->spinner()->isAnimating());
  EXPECT_EQ(searchingCell->spinner()->frame().maxX(), 300);
  searching->setShowSpinner(false);
  // Filling the cell again must both hide the spinner and stop its animation, since hiding alone
  // would leave it running unseen.
  searchingCell->setItem(searching);
  EXPECT_TRUE(searchingCell->spinner()->isHidden());
  EXPECT_FALSE(searchingCell->spinner()->isAnimating());
}
