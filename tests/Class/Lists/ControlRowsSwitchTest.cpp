// Control rows carrying a control of the UI kit: the switch row, the
// button-accessory row and the segmented row.
#include <gtest/gtest.h>

#include "Class/Controllers/RUXI-Common/QVFlatButton.h"
#include "Class/Controllers/RUXI-Common/QVFlatSwitch.h"
#include "Class/Controllers/RUXI-Common/QVSegmentedControl.h"
#include "Class/RUXI-Common/Lists/FWListTableView.h"
#include "Class/RUXI-Common/Lists/QVButtonAccessoryCell.h"
#include "Class/RUXI-Common/Lists/QVButtonAccessoryCellItem.h"
#include "Class/RUXI-Common/Lists/QVSegmentedControlCell.h"
#include "Class/RUXI-Common/Lists/QVSegmentedControlCellItem.h"
#include "Class/RUXI-Common/Lists/QVSwitchCell.h"
#include "Class/RUXI-Common/Lists/QVSwitchCellItem.h"
#include "Platform/UI/ActivityIndicatorView.h"
#include "Platform/UI/Font.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/TestDriver.h"
#include "Platform/UI/Window.h"
#include "QVCore/VyCore/Core/Theme/UIColor+RUXI.h"
#include "QVCore/VyCore/Core/Theme/UIView+Theme.h"
#include "tests/Class/Lists/ListsTestSupport.h"

using namespace liststest;

namespace {

// Shows rows that carry a switch, an accessory button or a segmented control in a list table, and
// checks their frames, looks and reports. Items go into the recording delegate first, the table
// builds their cells, and taps sent through the window come back as entries in the delegate's log
// or selector list. State flows from item to cell when setItem runs. For the switch and segmented
// rows a tap changes the cell but leaves the item as it was, so a later setItem brings the item's
// state back.
class SwitchRowsTest : public ListsTest {
 protected:
  // The table is made on the first call only, and later calls do not reload it, so a test must add
  // its items before it asks for a cell.
  template <class Cell>
  std::shared_ptr<Cell> shown(long row) {
    if (!table) {
      table = FWTableView::make<FWListTableView>(window->bounds());
      table->setFwDelegate(d);
      show(table);
    }
    // The cast answers null when the row's cell is of another class, which is why the tests check
    // the pointer before using it.
    return std::dynamic_pointer_cast<Cell>(table->cellForRowAtIndexPath({0, row}));
  }
  // A tap at a point of a view, in its own coordinates.
  void tapIn(const ui::View& view, ui::Point p) { driver->tap(view.convertPointToView(p, nullptr)); }
  // The test framework makes a new fixture object for each test, so every log starts empty.
  std::shared_ptr<RecordingListDelegate> d = std::make_shared<RecordingListDelegate>();
  // Stays null until shown makes it, or until a test that needs another width sets its own.
  std::shared_ptr<FWListTableView> table;
};

}  // namespace

TEST_F(SwitchRowsTest, SwitchRowSitsRightReportsAChangeAndYieldsToItsSpinner) {
  auto item = std::make_shared<QVSwitchCellItem>(std::string("声音"));
  EXPECT_EQ(item->cellHeight(), 50);
  EXPECT_FALSE(item->selectable());
  EXPECT_TRUE(item->showSeperatorLine());
  EXPECT_EQ(item->accessoryThemeUIType(), std::optional<std::string>("")) << "no accessory view";
  item->setSwitchOn(true);
  d->add(item);
  auto cell = shown<QVSwitchCell>(0);
  ASSERT_NE(cell, nullptr);
  auto sw = cell->mySwitch();
  ASSERT_NE(std::dynamic_pointer_cast<QVFlatSwitch>(sw), nullptr);
  // Centred in the content view as it is at creation, before the row height.
  EXPECT_EQ(sw->frame(), (ui::Rect{255, 7, 50, 30}));
  EXPECT_TRUE(ui::colorsEqual(sw->onTintColor(), UIColorRUXI::ruxiGreenColor()));
  // The title stops 10 points before the switch, which begins at 255, so a long title cannot run
  // under it.
  EXPECT_EQ(cell->defaultTitleLabel()->frame().maxX(), 245);
  EXPECT_TRUE(cell->switchOn());
  EXPECT_FALSE(sw->isHidden());
  EXPECT_TRUE(cell->spinner()->isHidden());
  // The spinner has the switch's frame, so the row does not shift when one replaces the other.
  EXPECT_EQ(cell->spinner()->frame(), sw->frame());

  // The middle of the 50 by 30 switch. The tap turns the cell's switch off and adds one entry to
  // the log.
  tapIn(*sw, {25, 15});
  EXPECT_FALSE(cell->switchOn());
  EXPECT_EQ(d->log, (std::vector<std::string>{"action {0, 0} 4096 (null)"}));
  EXPECT_TRUE(item->switchOn()) << "the screen decides what the change means";
  cell->setSwitchOn(true);
  EXPECT_TRUE(sw->isOn());
  EXPECT_EQ(d->log.size(), 1u) << "a change by code is not reported";

  item->setShowSpinner(true);
  // The new state is set while the spinner covers the switch, and it must be there when the switch
  // shows again.
  item->setSwitchOn(false);
  cell->setItem(item);
  EXPECT_TRUE(sw->isHidden());
  EXPECT_FALSE(cell->spinner()->isHidden());
  EXPECT_TRUE(cell->spinner()->isAnimating());
  item->setShowSpinner(false);
  cell->setItem(item);
  EXPECT_FALSE(sw->isHidden());
  EXPECT_TRUE(cell->spinner()->isHidden());
  EXPECT_FALSE(cell->switchOn()) << "back with the item's state";
}

TEST_F(SwitchRowsTest, ButtonAccessoryRowLooksFollowTheState) {
  auto item = std::make_shared<QVButtonAccessoryCellItem>(std::string("手机号"), std::string("close_button"));
  EXPECT_EQ(item->cellHeight(), 60);
  EXPECT_TRUE(item->selectable());
  EXPECT_EQ(item->cellSelectionStyle(), 1);
  // The icon keeps x 15 and lies 12 points lower than the given y, so 6 becomes 18.
  item->setIconOffsetForLeftCenterPoint({15, 6});
  item->setShowButton(true);
  item->setButtonTitleOn(std::string("绑定"));
  item->setButtonTitleOff(std::string("解除"));
  d->add(item);
  auto cell = shown<QVButtonAccessoryCell>(0);
  ASSERT_NE(cell, nullptr);
  EXPECT_EQ(cell->iconView()->frame(), (ui::Rect{15, 18, 18, 18})) << "12 points under the offset";
  // The icon ends at 15 + 18 = 33, and the title starts 5 points after it.
  EXPECT_EQ(cell->defaultTitleLabel()->frame().minX(), 38);
  EXPECT_TRUE(cell->defaultTitleLabel()->font()->isBold());
  auto button = cell->button();
  // The button sits directly in the cell and not in the content view, so its frame is measured in
  // the cell's coordinates.
  EXPECT_EQ(button->superviewPtr(), cell.get());
  EXPECT_TRUE(button->borderless());

  struct Case {
    unsigned long state;
    ui::Rect frame;
    std::string theme;
    std::string title;
  };
  // All the states are filled into one cell in turn, so each must undo the look of the one before.
  // State 2 alone has the light theme, the off title and a height of 30. States 0 and 1 use the on
  // title, and 3 and 7 share a title the item was not given here. Both heights are centred in the
  // 60 point row: 17 + 13 and 15 + 15 are both 30.
  for (const Case& c : {Case{0, {248, 17, 57, 26}, "|Root|Button|DefaultRedButton", "绑定"},
                        Case{2, {248, 15, 57, 30}, "|Root|Button|DefaultLightButton", "解除"},
                        Case{1, {248, 17, 57, 26}, "|Root|Button|DefaultRedButton", "绑定"},
                        Case{3, {248, 17, 57, 26}, "|Root|Button|DefaultRedButton", "重新绑定"},
                        Case{7, {248, 17, 57, 26}, "|Root|Button|DefaultRedButton", "重新绑定"}}) {
    item->setButtonState(c.state);
    cell->setItem(item);
    EXPECT_EQ(button->frame(), c.frame) << c.state;
    EXPECT_EQ(UIViewTheme::themeType(*button), c.theme) << c.state;
    EXPECT_EQ(button->currentTitle(), c.title) << c.state;
    EXPECT_TRUE(button->titleLabel()->font()->isBold());
    EXPECT_EQ(button->titleLabel()->font()->pointSize(), 12);
    // The title keeps 10 points free before the button, which starts at 248 in every state.
    EXPECT_EQ(cell->defaultTitleLabel()->frame().maxX(), 238) << c.state;
    EXPECT_FALSE(button->isHidden());
    EXPECT_TRUE(cell->spinner()->isHidden());
  }

  // Sent straight to the button, so this checks the way from button to delegate without depending
  // on where a tap lands.
  button->sendActionsForControlEvents(ui::ControlEvent::TouchUpInside);
  EXPECT_EQ(d->log, (std::vector<std::string>{"action {0, 0} 64 (null)"}));

  // A disabled button is hidden, and a turning spinner takes its place at the same centre.
  item->setButtonDisabled(true);
  cell->setItem(item);
  EXPECT_TRUE(button->isHidden());
  EXPECT_FALSE(cell->spinner()->isHidden());
  EXPECT_TRUE(cell->spinner()->isAnimating());
  EXPECT_EQ(cell->spinner()->center(), button->center());
  item->setButtonDisabled(false);
  // With the button switched off altogether the spinner must stay away too, so the row shows
  // neither.
  item->setShowButton(false);
  cell->setItem(item);
  EXPECT_TRUE(button->isHidden());
  EXPECT_TRUE(cell->spinner()->isHidden());
}

// A cell is made 320 points wide and takes the table's width when placed: its
// button follows to the right end, so a tap there binds even when no second
// fill of the cell came (a table reloaded only once).
TEST_F(SwitchRowsTest, ButtonAccessoryRowKeepsItsButtonAtTheRightEndOfATableOfAnotherWidth) {
  auto item = std::make_shared<QVButtonAccessoryCellItem>(std::string("微博"), std::string("close_button"));
  item->setShowButton(true);
  item->setButtonState(2);
  item->setButtonTitleOff(std::string("解除"));
  d->add(item);
  table = FWTableView::make<FWListTableView>({0, 0, 280, 300});
  table->setFwDelegate(d);
  show(table);
  auto cell = std::dynamic_pointer_cast<QVButtonAccessoryCell>(table->cellForRowAtIndexPath({0, 0}));
  ASSERT_NE(cell, nullptr);
  // The place follows from the table's width: 280 - 15 - 57 = 208, where a 320 point wide cell
  // would give 248. The title's end moves along, to 208 - 10 = 198.
  EXPECT_EQ(cell->button()->frame(), (ui::Rect{208, 15, 57, 30})) << "15 points from the right end, centred";
  EXPECT_EQ(cell->defaultTitleLabel()->frame().maxX(), 198);
  // A person's tap at the button's left part (where a button left at its first place is not).
  tapIn(*table, {220, 30});
  // The tap at x 220 is inside the button's 208 to 265 but left of 248, so the entry appears only
  // if the button really moved.
  EXPECT_EQ(d->log, (std::vector<std::string>{"action {0, 0} 64 (null)"}));
  // Spinning, the spinner takes the button's place.
  item->setButtonDisabled(true);
  cell->setItem(item);
  EXPECT_EQ(cell->spinner()->center(), cell->button()->center());
}

TEST_F(SwitchRowsTest, ButtonAccessoryItemHoldsItsColoursWeakly) {
  QVButtonAccessoryCellItem item(std::string("微博"), std::nullopt);
  auto colour = UIColorRUXI::ruxiGreenColor();
  // The item does not keep the colour alive. Whoever sets one must hold it for as long as the row
  // needs it, since the getter answers null once the last owner lets go.
  item.setButtonTitleColorOn(colour);
  EXPECT_EQ(item.buttonTitleColorOn(), colour);
  colour.reset();
  EXPECT_EQ(item.buttonTitleColorOn(), nullptr);
}

TEST_F(SwitchRowsTest, SegmentedRowTellsASecondTapFromAnother) {
  auto item = std::make_shared<QVSegmentedControlCellItem>();
  EXPECT_EQ(item->cellHeight(), 60);
  EXPECT_FALSE(item->selectable());
  EXPECT_FALSE(item->showSeperatorLine());
  // The raw object supplies the segment titles, in the order of the array.
  item->setRawObject(fnd::Value(fnd::Array{fnd::Value("热门"), fnd::Value("最新"), fnd::Value("关注")}));
  item->setCurrentIndex(1);
  d->add(item);
  auto cell = shown<QVSegmentedControlCell>(0);
  ASSERT_NE(cell, nullptr);
  auto seg = std::dynamic_pointer_cast<QVSegmentedControl>(cell->segmentedControl());
  ASSERT_NE(seg, nullptr);
  EXPECT_EQ(seg->frame(), (ui::Rect{10, 16, 300, 34}));
  EXPECT_EQ(seg->superviewPtr(), cell.get());
  ASSERT_EQ(seg->numberOfSegments(), 3u);
  EXPECT_EQ(seg->titleForSegment(2), "关注");
  EXPECT_EQ(seg->selectedSegmentIndex(), 1);
  // Filling the cell copies the item's current index here, and the first tap is compared with it.
  EXPECT_EQ(cell->lastSelectedIndex(), 1u);

  const std::string same = "segmentedControlCellSameTabTappedWithInfo:";
  const std::string another = "segmentedControlCellAnotherTabTappedWithInfo:";
  // Three segments share 300 points, so x 50, 150 and 250 are the middles of segments 0, 1 and 2.
  tapIn(*seg, {150, 17});  // the selected segment again
  tapIn(*seg, {250, 17});  // another one
  tapIn(*seg, {250, 17});  // that one again
  tapIn(*seg, {50, 17});
  // Each tap is compared with the last selected index, which then moves to the tapped one. From 1,
  // the tap on 1 is the same, on 2 another, on 2 again the same, and on 0 another.
  EXPECT_EQ(d->selectors, (std::vector<std::string>{same, another, same, another}));
  EXPECT_EQ(item->currentIndex(), 1) << "the cell leaves the item";
  EXPECT_EQ(cell->lastSelectedIndex(), 0u);

  cell->setItem(item);  // the assignment resets what counts as the same tab
  EXPECT_EQ(cell->lastSelectedIndex(), 1u);
  tapIn(*seg, {150, 17});
  // The index was 0 before the item was set again, so without that reset this tap on segment 1
  // would count as another tab.
  EXPECT_EQ(d->selectors.back(), same);
  // Each of the five taps has passed on one info value, whichever selector it went with.
  ASSERT_EQ(d->infos.size(), 5u);
}
