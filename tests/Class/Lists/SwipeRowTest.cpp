// Swipe-to-reveal rows on a list screen: either swipe toggles, one row open
// at a time, swipes starting on buttons, rows without swipes, the editing
// mode's edit-button flow and the separator's place.
#include <gtest/gtest.h>

#include "Class/Controllers/RUXI-Common/QVRXNavigationController.h"
#include "Class/RUXI-Common/Lists/FWListTableView.h"
#include "Class/RUXI-Common/Lists/QVListTableViewController.h"
#include "Class/RUXI-Common/Lists/QVRXSwipeCell.h"
#include "Class/RUXI-Common/Lists/QVRXSwipeCellItem.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/TestDriver.h"
#include "Platform/UI/Window.h"
#include "tests/Class/Lists/ListsTestSupport.h"

using namespace liststest;

// Tests rows whose container slides sideways to show a menu, on a list screen inside a navigation
// controller. The fixture fills the data source with four swipe rows, swipes with a simulated
// finger and waits for the slide to end before reading positions. A container x of -40 means
// closed, 0 means editing, and a right edge at 320 means open. The open state is also kept in the
// row's item, so tests check item and view together, and the screen class notes each closing that
// is reported to it.
class SwipeRowListViewController : public QVListTableViewController {
 public:
  RUXI_CLASS(SwipeRowListViewController, QVListTableViewController)
  std::vector<std::string> closes;
  // Notes "close" when the info carries an index path object and "?" when it does not.
  void swipeCellDidCloseWithInfo(const fnd::Value& info) override {
    closes.push_back(info["FWTableIndexPath"].object() ? "close" : "?");
  }
};

namespace {

class SwipeRowTest : public ListsTest {
 protected:
  void SetUp() override {
    ListsTest::SetUp();
    screen = std::make_shared<SwipeRowListViewController>();
    // The rows are added before the screen goes into the window, so its list has them from the
    // start.
    for (int i = 0; i < 4; ++i) screen->dataSource()->push_back(fnd::Value(fnd::ObjectRef(makeItem())));
    window->setRootViewController(std::make_shared<QVRXNavigationController>(screen));
    driver->settle();
    screen->tableView()->setContentOffset({0, -64});
    driver->settle();
  }
  static std::shared_ptr<QVRXSwipeCellItem> makeItem(bool closed = false) {
    auto item = std::make_shared<QVRXSwipeCellItem>();
    item->setCellClass<QVRXSwipeCell>();
    // A container 400 wide with a swipe length of 320 has its open position at 320 - 400 = -80.
    // Closed at -40, its right edge is at 360.
    item->setContainerWidth(400);
    item->setContainerheight(50);
    item->setConstainerSwipeLength(320);
    item->setCloseSwipeAction(closed);
    return item;
  }
  std::shared_ptr<QVRXSwipeCellItem> item(size_t i) {
    return std::dynamic_pointer_cast<QVRXSwipeCellItem>(FWCellItemOf((*screen->dataSource())[i]));
  }
  // Gives null when the row's cell is not a swipe cell. containerX uses the result unchecked, so
  // it needs a swipe row that the table can hand out.
  std::shared_ptr<QVRXSwipeCell> cell(long row) {
    return std::dynamic_pointer_cast<QVRXSwipeCell>(screen->tableView()->cellForRowAtIndexPath({0, row}));
  }
  // The row's middle in the window.
  ui::Point rowPoint(long row, double x = 160) {
    // The place comes from the table's layout and not from the cell, so a slid container does not
    // shift the touch. The x is in the table's coordinates before it is converted to the window's.
    ui::Rect r = screen->tableView()->rectForRowAtIndexPath({0, row});
    return screen->tableView()->convertPointToView({x, r.midY()}, nullptr);
  }
  void swipe(long row, double distance) {
    // The start is chosen so that a 120-point swipe stays on the row: 60 to 180 going right, 260
    // to 140 going left.
    driver->swipe(rowPoint(row, distance > 0 ? 60 : 260), distance);
    wait(0.3);
  }
  double containerX(long row) { return cell(row)->containerView()->frame().origin.x; }
  std::shared_ptr<SwipeRowListViewController> screen;
};

}  // namespace

TEST_F(SwipeRowTest, EitherSwipeTogglesTheRow) {
  ASSERT_NE(cell(0), nullptr);
  EXPECT_EQ(containerX(0), -40);
  swipe(0, -120);
  EXPECT_EQ(cell(0)->containerView()->frame().maxX(), 320) << "open: the right edge at the swipe length";
  EXPECT_TRUE(item(0)->swipMenuOpen());
  swipe(0, 120);
  EXPECT_EQ(containerX(0), -40);
  EXPECT_FALSE(item(0)->swipMenuOpen());
  // The same right swipe that closed the row a moment ago now opens it, so the row's state decides
  // and not the direction.
  swipe(0, 120);
  EXPECT_EQ(cell(0)->containerView()->frame().maxX(), 320) << "a right swipe opens too";
}

TEST_F(SwipeRowTest, OpeningAnotherRowClosesTheFirst) {
  swipe(0, -120);
  // Row 0 is not touched again. Opening row 2 has to close it, clear its item's flag and report
  // the closing.
  swipe(2, -120);
  EXPECT_EQ(containerX(0), -40);
  EXPECT_FALSE(item(0)->swipMenuOpen());
  EXPECT_TRUE(item(2)->swipMenuOpen());
  EXPECT_EQ(screen->lastOpenCellIndexPath(), (ui::IndexPath{0, 2}));
  EXPECT_EQ(screen->closes.size(), 1u) << "the closed row reports its end";
}

TEST_F(SwipeRowTest, ASwipeStartingOnAButtonIsLeftToTheButton) {
  // Container x 240 is row x 200 while the row is closed.
  auto button = std::make_shared<ui::Button>(ui::Rect{240, 5, 100, 40});
  cell(1)->containerView()->addSubview(button);
  // The button covers row x 200 to 300, so a swipe starting at 250 begins on it.
  driver->swipe(rowPoint(1, 250), -120);
  wait(0.3);
  EXPECT_EQ(containerX(1), -40);
  EXPECT_FALSE(item(1)->swipMenuOpen());
}

TEST_F(SwipeRowTest, AnAssignedOpenItemShowsItsMenuAtOnce) {
  auto c = cell(3);
  auto open = makeItem();
  // The flag is set before the item reaches the cell. The position is then checked without a wait,
  // since an assigned item must not slide into place.
  open->setSwipMenuOpen(true);
  c->setItem(open);
  EXPECT_EQ(c->containerView()->frame().maxX(), 320);
  EXPECT_EQ(c->containerView()->frame().size, (ui::Size{400, 50}));
  // Giving the same cell a closed item has to undo the open position, as happens when a cell is
  // reused.
  c->setItem(makeItem());
  EXPECT_EQ(c->containerView()->frame().origin.x, -40);
}

TEST_F(SwipeRowTest, RowsWithoutSwipesStillEnterEditing) {
  auto closed = makeItem(true);
  (*screen->dataSource())[1] = fnd::Value(fnd::ObjectRef(closed));
  // An identifier of its own keeps this row from taking over a cell that was built with swipe
  // recognizers.
  closed->setIdentifier("SwipeRowClosed");
  screen->tableView()->reloadData();
  driver->settle();
  EXPECT_TRUE(cell(1)->gestureRecognizers().empty());
  swipe(1, -120);
  EXPECT_EQ(containerX(1), -40);
  screen->tableView()->setEditing(true, false);
  driver->settle();
  EXPECT_EQ(containerX(1), 0) << "the edit button shows";
}

TEST_F(SwipeRowTest, EditingModeEditButtonOpensAndATapReturnsToEditing) {
  auto table = screen->tableView();
  auto c = cell(0);
  // Measured before editing starts, as the reference for the shift and for the return at the end.
  double line = c->separatorLineImageView()->frame().origin.x;
  table->setEditing(true, false);
  driver->settle();
  EXPECT_EQ(containerX(0), 0);
  // The separator moves by the same 40 points as the container, from -40 to 0.
  EXPECT_EQ(c->separatorLineImageView()->frame().origin.x, line + 40);
  EXPECT_EQ(c->tapGestureRecognizer()->view(), c.get()) << "the tap waits while editing";

  driver->tap(rowPoint(0, 200));
  wait(0.3);
  EXPECT_EQ(containerX(0), 0) << "a tap with the menu closed reports nothing";

  c->editCellButton()->sendActionsForControlEvents(ui::ControlEvent::TouchUpInside);
  wait(0.3);
  EXPECT_EQ(c->containerView()->frame().maxX(), 320) << "the menu shows";
  // While the menu is open the cell leaves its editing state, although the table was not told to
  // stop editing.
  EXPECT_FALSE(c->isEditing());
  EXPECT_TRUE(c->editingHiddenMoveControl());

  c->showEditCellAction();
  wait(0.3);
  EXPECT_EQ(containerX(0), 0) << "back at the editing position, not closed";
  EXPECT_TRUE(c->isEditing());

  swipe(0, -120);
  EXPECT_EQ(containerX(0), 0) << "swipes on an editing row are ignored";
  for (int i = 0; i < 2; ++i) {
    table->setEditing(false, false);
    table->setEditing(true, false);
  }
  table->setEditing(false, false);
  driver->settle();
  EXPECT_EQ(c->separatorLineImageView()->frame().origin.x, line) << "recorded once";
  EXPECT_EQ(containerX(0), -40);
  EXPECT_EQ(c->tapGestureRecognizer()->view(), nullptr);
}

TEST_F(SwipeRowTest, OnlySwipeRowsWithinTheListCanEdit) {
  auto table = screen->tableView();
  // Added behind the four swipe rows, so it has index 4. Index 9 lies past the five items and has
  // to give false, not an out-of-range access.
  screen->dataSource()->push_back(fnd::Value(fnd::ObjectRef(std::make_shared<FWTableCellItem>())));
  EXPECT_TRUE(table->tableViewCanEditRowAtIndexPath(*table, {0, 0}));
  EXPECT_FALSE(table->tableViewCanEditRowAtIndexPath(*table, {0, 4})) << "not a swipe row";
  EXPECT_FALSE(table->tableViewCanEditRowAtIndexPath(*table, {0, 9})) << "the trailing spacer";
}
