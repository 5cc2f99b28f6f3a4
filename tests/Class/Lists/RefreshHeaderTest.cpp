// The pull-down refresh header and the table's refresh operations: the exact
// threshold, the arrow and its sound, the inset while loading, refreshes
// started by the program and closing the header (the list back at its top).
#include <gtest/gtest.h>

#include <cmath>

#include "Class/RUXI-Common/Lists/FWListTableView.h"
#include "Class/RUXI-Common/Lists/FWRefreshTableHeaderView.h"
#include "Class/RUXI-network/WebServicesCore/WSQVUserSettings.h"
#include "Platform/Media/SystemSound.h"
#include "Platform/UI/ActivityIndicatorView.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/TestDriver.h"
#include "Platform/UI/Window.h"
#include "tests/Class/Lists/ListsTestSupport.h"

using namespace liststest;

namespace {

// Drives a table with a refresh header by a simulated finger and by program calls, and checks the
// offset, the inset, the header's state and the reloads the delegate hears. The table rests at
// offset -64 because of its top inset, and the header opens 65 points further, at -129. The
// delegate only logs a reload, so a test has to call itemsDidReload itself to end the loading.
// Animations and the half-second hold after a program refresh run in virtual time, so the waits
// between steps are part of what is tested.
class RefreshHeaderTest : public ListsTest {
 protected:
  // The base runs first because the table takes its size from the fixture's window. The delegate,
  // the insets and the refresh switch are set before the table is shown.
  void SetUp() override {
    ListsTest::SetUp();
    // Thirty rows give the tests something to scroll, such as the start at offset 400.
    for (int i = 0; i < 30; ++i) d->add(std::make_shared<FWTableCellItem>());
    table = FWTableView::make<FWListTableView>(window->bounds());
    table->setFwDelegate(d);
    table->setDefaultScrollViewInsets(ui::EdgeInsets{64, 0, 0, 0});
    table->setDragDownRefresh(true);
    show(table);
  }
  void TearDown() override {
    // A test may end with the finger still down, as the arrow test does, so the touch is finished
    // before the base tears down.
    if (fingerDown) driver->touchUp(finger);
    ListsTest::TearDown();
  }
  // Holds a finger on the table so that the content offset is exactly y,
  // moving the finger one way only (so no threshold is crossed twice).
  void holdAt(double y) {
    // A finger that is already down is kept, so several calls in a row form one drag. The arrow
    // test needs this to go out, back and out again without letting go.
    if (!fingerDown) {
      finger = {160, 120};
      driver->touchDown(finger);
      fingerDown = true;
    }
    // Moving the finger down lowers the offset. The direction is chosen once, from the side on
    // which the target lies.
    double down = table->contentOffset().y > y ? 1 : -1;  // finger direction
    // Coarse steps until the pan runs and the target is less than a step away.
    for (int i = 0; i < 400 && std::abs(table->contentOffset().y - y) > 2; ++i) {
      // One point per step, for at most 400 steps. The first moves may leave the offset unchanged
      // until the pan is recognised.
      finger.y += down;
      driver->touchMove(finger);
    }
    // Then the rest at the finger's last ratio of movement (the rubber band
    // is linear beyond the limit).
    for (int i = 0; i < 8 && table->contentOffset().y != y; ++i) {
      double before = table->contentOffset().y;
      finger.y += down * 0.25;
      driver->touchMove(finger);
      // A quarter-point probe measures how far the offset moves per point of finger. If it goes
      // from -127 to -127.125, the ratio is -0.5, and a target of -128 needs another 1.75 points.
      double perPoint = (table->contentOffset().y - before) / (down * 0.25);
      // Without movement there is no ratio to divide by, so the next round probes again from a
      // little further on.
      if (perPoint == 0) continue;
      finger.y += (y - table->contentOffset().y) / perPoint;
      driver->touchMove(finger);
    }
    // A fatal check in a helper leaves the helper but not the test that called it, so the later
    // checks of that test still run.
    ASSERT_DOUBLE_EQ(table->contentOffset().y, y);
    ASSERT_TRUE(table->isDragging());
  }
  void release() {
    driver->touchUp(finger);
    // Cleared so that the next holdAt starts a new touch and TearDown does not lift the finger
    // twice.
    fingerDown = false;
  }
  // Counts the played sounds whose name starts with ring_pull. The list holds what was played so
  // far, so expected counts add up over a test.
  size_t pullRings() const {
    size_t n = 0;
    for (const auto& name : media::SystemSound::played()) n += name.rfind("ring_pull", 0) == 0;
    return n;
  }
  std::shared_ptr<RecordingListDelegate> d = std::make_shared<RecordingListDelegate>();
  std::shared_ptr<FWListTableView> table;
  ui::Point finger;
  bool fingerDown = false;
};

}  // namespace

TEST_F(RefreshHeaderTest, TheHeaderSitsAboveTheContentAsTallAsTheTable) {
  auto header = table->headerView();
  // As tall as the table and ending at content y 0, the header touches the first row and stays out
  // of sight while the list rests.
  EXPECT_EQ(header->frame(), (ui::Rect{0, -480, 320, 480}));
  EXPECT_EQ(header->superview().get(), table.get());
  // Centred across the width, (320 - 14) / 2 = 153, with its lower edge at 465, which is 15 points
  // above the header's bottom.
  EXPECT_EQ(header->arrowImage()->frame(), (ui::Rect{153, 441, 14, 24}));
  EXPECT_EQ(header->activityView()->frame(), header->arrowImage()->frame());
  EXPECT_EQ(header->defaultDragDownOffset(), -129);
  EXPECT_EQ(header->state(), FWRefreshTableHeaderView::Normal);
}

TEST_F(RefreshHeaderTest, LettingGoAtMinus129TriggersAndAtMinus128DoesNot) {
  holdAt(-128);
  release();
  // Gives the list time to spring back to rest, so the second pull starts from a still table.
  wait(2);
  EXPECT_EQ(d->count("reload"), 0u);
  EXPECT_EQ(table->headerView()->state(), FWRefreshTableHeaderView::Normal);
  holdAt(-129);
  release();
  // Checked without a wait: the reload is asked for during the release itself.
  EXPECT_EQ(d->count("reload"), 1u);
  EXPECT_EQ(table->headerView()->state(), FWRefreshTableHeaderView::Loading);
  EXPECT_TRUE(table->isDragDownRefresing());
  wait(2);
  EXPECT_GE(table->contentInset().top, 64) << "the inset holds the spinner in view";
  EXPECT_LE(table->contentInset().top, 129);
  table->itemsDidReload();
  wait(1);
  EXPECT_EQ(table->headerView()->state(), FWRefreshTableHeaderView::Normal);
  EXPECT_EQ(table->contentInset().top, 64);
}

TEST_F(RefreshHeaderTest, TheArrowTurnsBeyondTheThresholdWithOneRing) {
  holdAt(-129);
  // The two limits differ at exactly -129: letting go there starts a refresh, while the arrow
  // turns only beyond it.
  EXPECT_EQ(table->headerView()->state(), FWRefreshTableHeaderView::Normal) << "at the threshold: not yet";
  holdAt(-129.5);
  EXPECT_EQ(table->headerView()->state(), FWRefreshTableHeaderView::Pulling);
  // For a rotation, a is the cosine and b the sine of the angle. Half a turn gives -1 and nearly
  // 0, hence the tolerance.
  EXPECT_NEAR(std::abs(table->headerView()->arrowImage()->transform().b), 0, 1e-9);
  EXPECT_NEAR(table->headerView()->arrowImage()->transform().a, -1, 1e-9) << "turned by half a turn";
  holdAt(-140);
  EXPECT_EQ(pullRings(), 1u) << "one ring per turn";
  holdAt(-100);
  EXPECT_EQ(table->headerView()->state(), FWRefreshTableHeaderView::Normal) << "pushed back above the threshold";
  EXPECT_NEAR(table->headerView()->arrowImage()->transform().a, 1, 1e-9);
  WSQVUserSettings::getInstance()->setRingOn(false);
  holdAt(-135);
  EXPECT_EQ(table->headerView()->state(), FWRefreshTableHeaderView::Pulling);
  // The count is still the one from the first turn, although the arrow has turned again.
  EXPECT_EQ(pullRings(), 1u) << "no ring with the setting off";
}

TEST_F(RefreshHeaderTest, NothingStartsWhileTheListIsLoading) {
  // Marks the list as busy before the finger goes down. A pull to -160, well past the threshold,
  // then neither turns the arrow nor asks for a reload.
  table->setReloading(true);
  holdAt(-160);
  EXPECT_EQ(table->headerView()->state(), FWRefreshTableHeaderView::Normal);
  release();
  EXPECT_EQ(d->count("reload"), 0u);
}

TEST_F(RefreshHeaderTest, WhileLoadingTheInsetFollowsTheOffsetWithinItsBand) {
  auto header = table->headerView();
  header->setState(FWRefreshTableHeaderView::Loading);
  struct Step {
    double offset, top;
  };
  // The order of the steps matters. Down to -129 the inset is the negated offset but at least 64,
  // so -20 gives 64. Beyond -129 it keeps its last value: -200 leaves the 100 of the step before,
  // and -150 leaves 64.
  for (Step s : {Step{-100, 100}, Step{-200, 100}, Step{-129, 129}, Step{-20, 64}, Step{-150, 64}, Step{-70, 70}}) {
    table->setContentOffset({0, s.offset});
    EXPECT_EQ(table->contentInset().top, s.top) << s.offset;
  }
  // 90 differs from the resting inset of 64, so a reset would show.
  table->setContentInset(ui::EdgeInsets{90, 0, 0, 0});
  header->setState(FWRefreshTableHeaderView::Normal);
  header->refreshScrollViewDataSourceDidFinishedLoading(*table);
  EXPECT_EQ(table->contentInset().top, 90) << "a finished load while normal changes nothing";
}

TEST_F(RefreshHeaderTest, ProgramRefreshOpens65PointsAndTriggersOnceWithinHalfASecond) {
  // Without insets the list rests at 0, so the opened header stands at -65 instead of -129.
  table->setDefaultScrollViewInsets(ui::EdgeInsets{});
  table->doDragDownRefresh();
  EXPECT_EQ(table->contentOffset().y, -65);
  EXPECT_EQ(table->headerView()->state(), FWRefreshTableHeaderView::Loading);
  EXPECT_EQ(d->count("reload"), 0u) << "at the end of the 0.3 s animation";
  // Called before the first animation has ended, and still just one reload follows.
  table->doDragDownRefresh();
  wait(0.31);
  EXPECT_EQ(d->count("reload"), 1u);
  // This call comes 0.31 s after the first, inside the half second. The next check is at 0.71 s,
  // late enough for a second reload to have shown.
  table->doDragDownRefresh();
  wait(0.4);
  EXPECT_EQ(d->count("reload"), 1u) << "a second call within 0.5 s only scrolls";
  wait(0.2);
  // Now 0.91 s after the first call and 0.6 s after the latest, so the hold is over counted from
  // either.
  EXPECT_FALSE(table->dragDownRefresing());
  table->itemsDidReload();
  table->doDragDownRefresh();
  wait(0.31);
  EXPECT_EQ(d->count("reload"), 2u);
}

// A refresh the program starts opens the header; once the list has loaded,
// the list is back at its top with the header hidden, wherever it started:
// at its top, further down, or empty and refreshing itself.
TEST_F(RefreshHeaderTest, ProgramRefreshEndsWithTheListAtItsTop) {
  struct Start {
    const char* name;
    double offset;
    bool empty;
  };
  for (Start s : {Start{"at the top", -64, false}, Start{"further down", 400, false}, Start{"empty", -64, true}}) {
    SCOPED_TRACE(s.name);
    table->setContentOffset({0, s.offset});
    wait(0.6);
    if (s.empty) {
      // The empty array is just the argument. The delegate's list keeps its 30 items, and the true
      // result tells that the list counted as empty.
      ASSERT_TRUE(table->refreshIfEmptyWithDataSource(fnd::Array{}));
    } else {
      table->doDragDownRefresh();
    }
    wait(0.31);
    // The resting offset of -64 less the 65 points of the header.
    EXPECT_EQ(table->contentOffset().y, -129) << "the header shows while loading";
    table->itemsDidReload();
    wait(1);
    EXPECT_EQ(table->headerView()->state(), FWRefreshTableHeaderView::Normal);
    EXPECT_EQ(table->contentInset().top, 64);
    EXPECT_EQ(table->contentOffset(), table->defaultContentOffset()) << "the list at its top";
    // Nothing of the header is drawn below the 64-point top area.
    const ui::Rect header = table->headerView()->convertRectToView(table->headerView()->bounds(), nullptr);
    // The header ends at content y 0, which is drawn at window y 64 while the offset is -64, so
    // the limit is met exactly.
    EXPECT_LE(header.maxY(), 64);
  }
}

TEST_F(RefreshHeaderTest, ProgramRefreshWithRefreshOffOnlyScrollsToTheTop) {
  table->setDragDownRefresh(false);
  // Switching refresh off takes the header out of the table, but the table still holds the object.
  EXPECT_EQ(table->headerView()->superview(), nullptr);
  table->setContentOffset({0, 300});
  table->doDragDownRefresh();
  wait(1);
  EXPECT_EQ(table->contentOffset().y, -64);
  EXPECT_EQ(d->count("reload"), 0u);
  // The answer depends on the array passed in: an empty one gives true even with refresh off, a
  // filled one gives false.
  EXPECT_TRUE(table->refreshIfEmptyWithDataSource(fnd::Array{}));
  EXPECT_FALSE(table->refreshIfEmptyWithDataSource(*d->list));
}

TEST_F(RefreshHeaderTest, HiddenFirstCellRefreshLetsTheHeaderTrigger) {
  table->setContentOffset({0, 10});
  table->doDragDownRefreshHiddenFirstCell();
  // No wait is needed here, unlike with doDragDownRefresh, whose reload comes after its animation.
  EXPECT_EQ(d->count("reload"), 1u);
  EXPECT_EQ(table->headerView()->state(), FWRefreshTableHeaderView::Loading);
  wait(1);
  table->doDragDownRefreshHiddenFirstCell();
  EXPECT_EQ(d->count("reload"), 1u) << "the list is pulled down already";
}

TEST_F(RefreshHeaderTest, ReloadLeavesAnOnScreenTableAloneAndClosesAnOffScreenOne) {
  // Inset, offset and state are set by hand to look like a refresh in progress, without a reload
  // being asked for.
  table->setContentInset(ui::EdgeInsets{129, 0, 0, 0});
  table->setContentOffset({0, -129});
  table->headerView()->setState(FWRefreshTableHeaderView::Loading);
  table->reloadData();
  EXPECT_EQ(table->contentInset().top, 129);
  EXPECT_EQ(table->headerView()->state(), FWRefreshTableHeaderView::Loading);
  // Out of the window, the same reloadData call ends the loading look: inset and state are back at
  // once, and the offset is checked after a second.
  table->removeFromSuperview();
  table->reloadData();
  EXPECT_EQ(table->contentInset().top, 64);
  EXPECT_EQ(table->headerView()->state(), FWRefreshTableHeaderView::Normal);
  wait(1);
  EXPECT_EQ(table->contentOffset().y, -64);
}

TEST_F(RefreshHeaderTest, ARebuiltHeaderShowsOnlyAfterRefreshIsSwitchedOnAgain) {
  // Held here so that the replaced header can still be asked for its superview.
  auto old = table->headerView();
  table->reloadHeaderView();
  EXPECT_NE(table->headerView(), old);
  EXPECT_EQ(old->superview(), nullptr);
  EXPECT_EQ(table->headerView()->superview(), nullptr);
  table->setDragDownRefresh(true);
  EXPECT_EQ(table->headerView()->superview().get(), table.get());
  EXPECT_EQ(table->headerView()->defaultDragDownOffset(), -129) << "the new header asks the table";
}
