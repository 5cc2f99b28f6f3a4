// The block table view and the second-family list screens: the first-load
// spinner, the refresh control, cell actions by selector, touch transparency,
// one open swipe row, the item blocks, refresh by code, animated inserts and
// deletes, image loads of visible rows and the search list.
#include <gtest/gtest.h>

#include "Class/RUXI-Common/Lists/JXBaseCell.h"
#include "Class/RUXI-Common/Lists/JXButtonCell.h"
#include "Class/RUXI-Common/Lists/JXButtonCellItem.h"
#include "Class/RUXI-Common/Lists/JXDefaultCellItem.h"
#include "Class/RUXI-Common/Lists/QVHJBaseSearchTableViewController.h"
#include "Class/RUXI-Common/Lists/QVMoreCellItem.h"
#include "Class/RUXI-Common/Lists/QVRefreshControl.h"
#include "Class/RUXI-Common/Lists/QVTransparentCellItem.h"
#include "Platform/UI/Label.h"
#include "QVCore/VyCore/Core/Categories/NSObject+Tools.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/UI/ActivityIndicatorView.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/IndexPathObject.h"
#include "Platform/UI/SearchBar.h"
#include "Platform/UI/SearchDisplayController.h"
#include "tests/Class/Controllers/UIKit/UIKitTestSupport.h"
#include "tests/Class/SecondFamilyLists/ListsTestSupport.h"

using namespace liststest;

namespace {

// A list screen under a class name of its own, so it can answer selectors.
class ButtonListScreen : public RecordingListScreen {
 public:
  RUXI_CLASS(ButtonListScreen, RecordingListScreen)
};

// Its name, less "Item", names no cell class: a plain platform cell draws it.
class ForeignRowItem : public QVHJBaseCellItem {
 public:
  RUXI_CLASS(ForeignRowItem, QVHJBaseCellItem)
};

// A search screen over a fixed list of names. Each call of the filter hook is recorded with its
// text and flag, and then the search data source is rebuilt from the names that contain the text.
class SearchListScreen : public QVHJBaseSearchTableViewController {
 public:
  void filterContentForSearchTextFromSearchButton(const std::string& text, bool fromButton) override {
    QVHJBaseSearchTableViewController::filterContentForSearchTextFromSearchButton(text, fromButton);
    filtered.emplace_back(text, fromButton);
    // The old matches must go first. Otherwise "banana", found for "b", would still be listed
    // after the text became "be".
    searchDataSource()->clear();
    for (const auto& name : names) {
      // This is a case-sensitive substring search, so an empty text matches all the names.
      if (name.find(text) != std::string::npos)
        searchDataSource()->addCellItem(QVHJBaseCellItem::cellItemWithTitle(name));
    }
  }
  std::vector<std::string> names;
  std::vector<std::pair<std::string, bool>> filtered;
};

class BlockTableTest : public uikittest::UIKitTest {
 protected:
  // The rows are handed over before the screen becomes the root, because showing it makes it load
  // its list. When this returns the table has settled and its visible cells can be asked for. S
  // needs a public rows member, as RecordingListScreen has.
  template <class S = RecordingListScreen>
  std::shared_ptr<S> show(std::vector<QVHJBaseCellItem::ItemRef> rows) {
    auto screen = std::make_shared<S>();
    screen->rows = std::move(rows);
    window->setRootViewController(screen);
    driver->settle();
    return screen;
  }
  // Runs the main run loop for the given time so that timers and animations move on. Tests that
  // check a delay depend on the sum of these calls since the action.
  static void run(double seconds) { fnd::RunLoop::main().runFor(seconds); }
};

}  // namespace

TEST_F(BlockTableTest, TheFirstLoadSpinnerSitsInTheParentUntilDismissed) {
  auto table = std::make_shared<QVTableView>(ui::Rect{0, 20, 320, 200});
  // The table has no superview yet. The spinner is still created and kept, but it belongs to no
  // view until a later call finds a parent.
  table->addInitialLoadingSpinner();
  ASSERT_TRUE(table->spinner());
  EXPECT_FALSE(table->spinner()->superviewPtr());  // nowhere to show it yet
  auto parent = std::make_shared<ui::View>(ui::Rect{0, 0, 320, 480});
  parent->addSubview(table);
  // Called twice on purpose: repeated calls must not stack spinners in the parent. The count of
  // one subview after the dismissal, the table itself, would reveal a leftover.
  table->addInitialLoadingSpinner();
  table->addInitialLoadingSpinner();
  auto spinner = table->spinner();
  EXPECT_EQ(parent.get(), spinner->superviewPtr());
  // The spinner is a sibling of the table, not a child, so it has to copy the frame and the
  // resizing mask to keep covering it. It takes no touches, which leaves the table below usable.
  EXPECT_EQ(table->frame(), spinner->frame());
  EXPECT_EQ(table->autoresizingMask(), spinner->autoresizingMask());
  EXPECT_FALSE(spinner->isUserInteractionEnabled());
  EXPECT_TRUE(spinner->isAnimating());
  table->dismissLoadingSpinner();
  EXPECT_FALSE(table->spinner());
  EXPECT_EQ(1u, parent->subviews().size());
  // A second dismissal finds no spinner and has nothing to do.
  table->dismissLoadingSpinner();
}

TEST_F(BlockTableTest, ThePullOfTheRefreshControlGoesToTheDelegateOnce) {
  auto screen = show(titledRows(3));
  auto table = screen->tableView();
  // Turning the control on twice must leave a single one among the subviews, or a pull could be
  // reported twice.
  table->setHasRefreshControl(true);
  table->setHasRefreshControl(true);
  int controls = 0;
  for (const auto& v : table->subviews()) controls += std::dynamic_pointer_cast<QVRefreshControl>(v) ? 1 : 0;
  EXPECT_EQ(1, controls);
  driver->pullDown(*table);
  ASSERT_EQ(1u, screen->reloadSenders.size());
  // The sender is the control itself, which lets the screen tell a pull from other causes of a
  // reload.
  EXPECT_EQ(table->refreshControl(), screen->reloadSenders[0]);
  table->setHasRefreshControl(false);
  EXPECT_FALSE(table->refreshControl());
}

TEST_F(BlockTableTest, CellActionsReachTheDelegateWithOneInformationDictionary) {
  std::vector<fnd::Value> pressed;
  // The handler is registered under a class name and found by the class of the table's delegate.
  // That is why the test shows a ButtonListScreen and not the recording screen it derives from.
  NSObjectTools::registerSelector("ButtonListScreen",
                                  "jxButtonCellPressedWithInfo:", [&](fnd::Object&, const fnd::Array& args) {
                                    pressed.push_back(args.at(0));
                                    return fnd::Value();
                                  });
  auto button = QVHJBaseCellItem::cellItemWithHeight<JXButtonCellItem>(60);
  button->setTipTitle(std::string("Go"));
  auto swipable = QVHJBaseCellItem::cellItemWithTitle<JXDefaultCellItem>("swipe me");
  swipable->setSwipable(true);
  // A plain row comes first so that the button sits in row 1. An index path left at its zero
  // default would then not pass the check below.
  auto screen = show<ButtonListScreen>({QVHJBaseCellItem::cellItem(), button, swipable});
  auto table = screen->tableView();
  auto cell = std::dynamic_pointer_cast<JXButtonCell>(table->cellForRowAtIndexPath(ui::IndexPath::forRow(1, 0)));
  ASSERT_TRUE(cell);
  driver->tapView(*cell->tipButton());
  ASSERT_EQ(1u, pressed.size());
  // The action gets a single argument, a dictionary. The pointer is null for another kind of
  // value, hence the assertion before it is read.
  const fnd::Dictionary* info = pressed[0].dictPtr();
  ASSERT_TRUE(info);
  EXPECT_EQ(cell, info->get("FWTableCell").objectAs<JXButtonCell>());
  EXPECT_EQ(button, info->get("FWTableCellItem").objectAs<JXButtonCellItem>());
  EXPECT_EQ(cell->tipButton(), info->get("FWTableControl").objectAs<ui::Button>());
  // The index path travels inside an object, so it must be unwrapped before it can be compared.
  auto path = info->get("FWTableIndexPath").objectAs<ui::IndexPathObject>();
  ASSERT_TRUE(path);
  EXPECT_EQ(ui::IndexPath::forRow(1, 0), path->indexPath());
  // Keys without a value are left out and not stored as null. Handlers must therefore ask whether
  // a key is there before they rely on it.
  EXPECT_FALSE(info->contains("FWTableUserInfo"));

  // The same route without a control: now the user info is present and the control key is missing,
  // the reverse of the button press above.
  table->cellActionWithCell(cell, nullptr, fnd::Value("u"), "jxButtonCellPressedWithInfo:");
  ASSERT_EQ(2u, pressed.size());
  EXPECT_EQ(fnd::Value("u"), pressed[1].dictPtr()->get("FWTableUserInfo"));
  EXPECT_FALSE(pressed[1].dictPtr()->contains("FWTableControl"));
  // A selector that the screen does not answer is dropped, so a row may name an action that the
  // current screen does not handle.
  table->cellActionWithCell(cell, nullptr, fnd::Value(), "noSuchActionWithInfo:");
  EXPECT_EQ(2u, pressed.size());

  // The default operation button behind an opened publishing row.
  auto row = std::dynamic_pointer_cast<JXBaseCell>(table->cellForRowAtIndexPath(ui::IndexPath::forRow(2, 0)));
  ASSERT_TRUE(row);
  // The row must be open before its operation button can be tapped. The 0.3 seconds that follow
  // let the opening animation finish.
  driver->swipe(rowCenter(*screen, 2), -120);
  run(0.3);
  ASSERT_TRUE(row->isCurrentOperationOpen());
  driver->tapView(*row->defaultOperationButton());
  // The default operation is received by the screen class itself, so it lands in operationInfos
  // and not in the handler registered above.
  ASSERT_EQ(1u, screen->operationInfos.size());
  EXPECT_EQ(row->defaultOperationButton(),
            screen->operationInfos[0].dictPtr()->get("FWTableControl").objectAs<ui::Button>());
}

TEST_F(BlockTableTest, TouchesPassThroughRowsThatRefuseThemAndBelowTheLastRow) {
  auto top = QVHJBaseCellItem::cellItemWithHeight(100);
  auto spacer = QVHJBaseCellItem::cellItemWithHeight<QVTransparentCellItem>(100);
  auto screen = show({top, spacer});
  int behindTaps = 0;
  auto behind = std::make_shared<ui::Button>(ui::Rect{0, 0, 320, 480});
  behind->addTarget(
      nullptr, "", [&](const fnd::ObjectRef&) { ++behindTaps; }, ui::ControlEvent::TouchUpInside);
  // Index 0 puts the button below the table, so it gets a tap only when the table declines it.
  // Each increase of behindTaps means that a touch went through.
  screen->view()->insertSubview(behind, 0);

  // The spacer does not accept user interaction, so its area lets the tap through and no selection
  // is reported.
  driver->tap(rowCenter(*screen, 1));
  EXPECT_EQ(1, behindTaps);
  EXPECT_TRUE(screen->selected.empty());
  driver->tap({160, 400});  // below the last row
  EXPECT_EQ(2, behindTaps);
  // The two rows of 100 points end at y 200. Below that the table answers hit tests with null and
  // not with itself, which is what lets touches reach the views behind it.
  EXPECT_EQ(nullptr, screen->tableView()->hitTest({160, 300}, nullptr));
  driver->tap(rowCenter(*screen, 0));
  EXPECT_EQ(2, behindTaps);
  ASSERT_EQ(1u, screen->selected.size());
  EXPECT_EQ(top, screen->selected[0]);
  // A drag that starts below the rows moves nothing of the table.
  driver->drag({160, 450}, {160, 250});
  // Since a touch below the rows does not belong to the table, its scrolling never starts either
  // and the offset stays at 0.
  EXPECT_EQ(0, screen->tableView()->contentOffset().y);
}

TEST_F(BlockTableTest, AtMostOneSwipeRowIsOpen) {
  std::vector<QVHJBaseCellItem::ItemRef> rows;
  for (int i = 0; i < 3; ++i) {
    auto row = QVHJBaseCellItem::cellItemWithTitle<JXDefaultCellItem>("r" + std::to_string(i));
    // Rows 0 and 1 can be swiped; row 2 is the counterexample whose operation container stays
    // hidden.
    row->setSwipable(i < 2);
    rows.push_back(row);
  }
  auto screen = show(rows);
  auto table = screen->tableView();
  auto cellAt = [&](long r) {
    return std::dynamic_pointer_cast<JXBaseCell>(table->cellForRowAtIndexPath(ui::IndexPath::forRow(r, 0)));
  };
  // The cells are fetched once and used to the end. This works because the test does not reload
  // the table, which could give the rows other cells.
  auto a = cellAt(0), b = cellAt(1), plain = cellAt(2);
  ASSERT_TRUE(a && b && plain);
  EXPECT_TRUE(plain->operationContainerView()->isHidden());
  EXPECT_FALSE(a->operationContainerView()->isHidden());

  driver->swipe(rowCenter(*screen, 2), -120);
  run(0.3);
  EXPECT_FALSE(plain->isCurrentOperationOpen());
  driver->swipe(rowCenter(*screen, 0), -120);
  run(0.3);
  EXPECT_TRUE(a->isCurrentOperationOpen());
  // The content moves left by the 70 points of the operation container, whatever the length of the
  // swipe, here 120. The container begins exactly where the shifted content ends.
  EXPECT_EQ(-70, a->contentView()->frame().x());
  EXPECT_EQ(a->contentView()->frame().x() + a->contentView()->frame().width(),
            a->operationContainerView()->frame().x());
  // Opening the second row closes the first without a touch on it. The state is checked after the
  // run, when both movements are over.
  driver->swipe(rowCenter(*screen, 1), -120);
  run(0.3);
  EXPECT_TRUE(b->isCurrentOperationOpen());
  EXPECT_FALSE(a->isCurrentOperationOpen());

  // A tap on the open row closes it; a closed row's close does nothing.
  driver->tap(rowCenter(*screen, 1));
  run(0.3);
  EXPECT_FALSE(b->isCurrentOperationOpen());
  bool called = false;
  // The row is already closed, so there is nothing to animate and the completion is not called. Do
  // not put work there that must happen in either case.
  b->closeAnimated(true, [&] { called = true; });
  run(0.3);
  EXPECT_FALSE(called);

  // Swipes while editing are ignored; a fill closes an open row.
  a->setEditing(true, false);
  driver->swipe(rowCenter(*screen, 0), -120);
  run(0.3);
  EXPECT_FALSE(a->isCurrentOperationOpen());
  // Editing has to end before the row is opened by code, so that what follows tests the refill and
  // not the editing rule.
  a->setEditing(false, false);
  driver->settle();
  a->swipeAnimated(false, nullptr);
  run(0.01);
  EXPECT_TRUE(a->isCurrentOperationOpen());
  // The row closes at once, without a run of the loop. A reused cell would otherwise show its new
  // item shifted to the left with the buttons of the old one.
  a->setValuesWithCellItem(rows[0]);
  EXPECT_FALSE(a->isCurrentOperationOpen());
}

TEST_F(BlockTableTest, TheScreenRunsTheItemBlocksAtTheirMoments) {
  std::vector<std::string> moments;
  auto item = QVHJBaseCellItem::cellItemWithTitle("blocks");
  // Records the row and whether the owner was passed, so the expected entry "will 0 screen" checks
  // the arguments as well as the order.
  item->setCellValuesWillSetBlock([&](const auto&, const auto& cell, const auto& path, const fnd::ObjectRef& screen) {
    moments.push_back("will " + std::to_string(path.row) + (screen ? " screen" : ""));
  });
  item->setCellValuesDidSetBlock([&](const auto&, const auto&, const auto&, const auto&) { moments.push_back("did"); });
  item->setCellWillDisplayBlock(
      [&](const auto&, const auto&, const auto&, const auto&) { moments.push_back("display"); });
  item->setCellSelectionBlock([&](const auto&, const auto&, const auto&, const auto&) { moments.push_back("select"); });
  auto off = QVHJBaseCellItem::cellItemWithTitle("not selectable");
  off->setSelectable(false);
  off->setCellSelectionBlock([&](const auto&, const auto&, const auto&, const auto&) { moments.push_back("off"); });
  auto sticky = QVHJBaseCellItem::cellItemWithTitle("sticky");
  // The item turns itself unselectable while its own selection is being handled. This shows that
  // the screen looks at the flag again after the block, when it decides whether to deselect the
  // row.
  sticky->setCellSelectionBlock([&](const auto& i, const auto&, const auto&, const auto&) { i->setSelectable(false); });
  auto foreign = QVHJBaseCellItem::cellItemWithTitle<ForeignRowItem>("foreign");
  foreign->setCellSelectionBlock(
      [&](const auto&, const auto&, const auto&, const auto&) { moments.push_back("foreign"); });
  auto screen = show({item, off, sticky, foreign});
  // The values are announced, then set, and the row is displayed last. The other rows have no such
  // blocks, so one set of three entries is expected.
  EXPECT_EQ((std::vector<std::string>{"will 0 screen", "did", "display"}), moments);
  EXPECT_FALSE(
      std::dynamic_pointer_cast<QVHJBaseCell>(screen->tableView()->cellForRowAtIndexPath(ui::IndexPath::forRow(3, 0))));
  EXPECT_EQ(1, screen->generated);

  moments.clear();
  driver->tap(rowCenter(*screen, 0));
  EXPECT_EQ((std::vector<std::string>{"select"}), moments);
  // An ordinary selectable row is deselected right after its block has run, so no highlight stays
  // behind.
  EXPECT_FALSE(screen->tableView()->indexPathForSelectedRow());
  // A tap on the unselectable row runs neither its block nor the screen's own hook: both counts
  // stay at 1.
  driver->tap(rowCenter(*screen, 1));
  EXPECT_EQ(1u, moments.size());
  EXPECT_EQ(1u, screen->selected.size());
  driver->tap(rowCenter(*screen, 2));
  // The tap was accepted while the row was still selectable, so the screen hook ran and the count
  // is 2. After the block the flag was false, the deselection was skipped, and the row stays
  // selected.
  EXPECT_EQ(ui::IndexPath::forRow(2, 0), screen->tableView()->indexPathForSelectedRow());
  EXPECT_EQ(2u, screen->selected.size());
  // The row drawn by a plain platform cell still reaches the screen's hook, but its item block is
  // not run: selected grows to 3 while moments stays at 1.
  driver->tap(rowCenter(*screen, 3));
  EXPECT_EQ(3u, screen->selected.size());
  EXPECT_EQ(foreign, screen->selected.back());
  EXPECT_EQ(1u, moments.size());
}

TEST_F(BlockTableTest, ALoadMoreRowAsksForTheNextPageOnce) {
  auto rows = titledRows(20);
  auto more = QVHJBaseCellItem::cellItem<QVMoreCellItem>();
  rows.push_back(more);
  auto screen = show(rows);
  auto table = screen->tableView();
  // Each round scrolls the last row into view and out again, so it is displayed several times
  // while its message may go out just once.
  for (int i = 0; i < 3; ++i) {
    table->setContentOffset({0, table->maximumContentOffset().y});
    driver->settle();
    table->setContentOffset({0, 0});
    driver->settle();
  }
  EXPECT_EQ(1, screen->loadMores);
  // The memory of the message is in the item, not in the cell or the screen. Reusing the cell
  // therefore does not send it again.
  EXPECT_TRUE(more->didSendLoadingMoreMessage());
  // A plain owner of the row hears nothing.
  auto other = QVHJBaseCellItem::cellItem<QVMoreCellItem>();
  // The block is called by hand with no cell and an owner that is no list screen. The flag is set
  // all the same, so it tells that the row was displayed and not that somebody loaded a page.
  other->cellWillDisplayBlock()(other, nullptr, {}, std::make_shared<fnd::Object>());
  EXPECT_TRUE(other->didSendLoadingMoreMessage());
}

TEST_F(BlockTableTest, RefreshByCodeIsThrottledAndNeedsTheControl) {
  auto screen = show(titledRows(3));
  // Without a refresh control the call does nothing, even after a full second.
  screen->dragDownRefresh();
  run(1);
  EXPECT_TRUE(screen->reloadSenders.empty());
  screen->tableView()->setHasRefreshControl(true);
  screen->dragDownRefresh();
  run(0.2);
  EXPECT_LT(screen->tableView()->contentOffset().y, -40);  // on its animated way to -64
  EXPECT_TRUE(screen->reloadSenders.empty());
  screen->dragDownRefresh();  // 0.2 s after the first: dropped
  // The reload comes after the scroll has had time to finish: not yet at 0.2 seconds, but there at
  // 0.4. One reload also proves that the second call was dropped and not queued.
  run(0.2);
  ASSERT_EQ(1u, screen->reloadSenders.size());
  EXPECT_EQ(screen->tableView()->refreshControl(), screen->reloadSenders[0]);
  EXPECT_TRUE(screen->tableView()->refreshControl()->isRefreshing());
  screen->dragDownRefresh();  // 0.4 s after the first
  run(0.5);
  // The third call passes because the throttle counts from the first accepted call. It does so
  // although the control was still refreshing.
  EXPECT_EQ(2u, screen->reloadSenders.size());
}

TEST_F(BlockTableTest, AnimatedDeletesAndInsertsWithTheirReloadRules) {
  auto rows = titledRows(5, 100);
  auto screen = show(rows);
  auto table = screen->tableView();
  // Counts the cells that the table asks for during the next half second, longer than the 0.3
  // second delay of the reload. Requests made by the animated change itself come before the call
  // and are not counted.
  auto reloads = [&] {
    size_t before = table->cellRequestCount();
    run(0.5);
    driver->settle();
    return table->cellRequestCount() - before;
  };
  // Without a completion argument: a reload 0.3 s later.
  screen->deleteCellItemAtIndexPathWithRowAnimation(rows[4], ui::IndexPath::forRow(4, 0),
                                                    ui::TableViewRowAnimation::Fade);
  // The data source and the table change together and at once, before the loop runs. If their row
  // counts differed, the next animated update would be inconsistent.
  EXPECT_EQ(4u, screen->dataSource()->cellItemsCount());
  EXPECT_EQ(4, table->numberOfRowsInSection(0));
  EXPECT_GT(reloads(), 0u);
  // An empty completion: no reload; a real one runs before the reload.
  screen->deleteCellItemAtIndexPathWithRowAnimation(rows[3], ui::IndexPath::forRow(3, 0),
                                                    ui::TableViewRowAnimation::Fade, nullptr);
  // Passing a null completion is not the same as leaving the argument out: the caller takes over
  // and no reload follows.
  EXPECT_EQ(0u, reloads());
  bool done = false;
  screen->deleteCellItemAtIndexPathWithRowAnimation(rows[2], ui::IndexPath::forRow(2, 0),
                                                    ui::TableViewRowAnimation::Fade, [&] { done = true; });
  // The completion is deferred; it has not run when the call returns.
  EXPECT_FALSE(done);
  EXPECT_GT(reloads(), 0u);
  EXPECT_TRUE(done);
  // A row past the end, or an item not in the list, changes nothing.
  screen->deleteCellItemAtIndexPathWithRowAnimation(rows[0], ui::IndexPath::forRow(2, 0),
                                                    ui::TableViewRowAnimation::Fade);
  screen->deleteCellItemAtIndexPathWithRowAnimation(rows[4], ui::IndexPath::forRow(0, 0),
                                                    ui::TableViewRowAnimation::Fade);
  // Two rows are left at this point, so row 2 is past the end, and rows[4] was removed at the
  // start. Item and index path both have to be valid for a deletion.
  EXPECT_EQ(2u, screen->dataSource()->cellItemsCount());

  auto x = QVHJBaseCellItem::cellItemWithTitle("x");
  // With two rows, index 3 would leave a gap and is refused, while index 2 is one past the end and
  // appends. These are the limits of the data source's own insert.
  screen->insertCellItemAtIndexPathWithRowAnimation(x, ui::IndexPath::forRow(3, 0), ui::TableViewRowAnimation::Top);
  EXPECT_EQ(2u, screen->dataSource()->cellItemsCount());
  screen->insertCellItemAtIndexPathWithRowAnimation(x, ui::IndexPath::forRow(2, 0), ui::TableViewRowAnimation::Top);
  EXPECT_EQ(x, screen->dataSource()->lastCellItem());
  EXPECT_EQ(3, table->numberOfRowsInSection(0));
  EXPECT_GT(reloads(), 0u);

  // Appending three rows to five: rows 5, 6 and 7, row 5 scrolled into view.
  screen->dataSource()->setCellItems(titledRows(5, 100));
  table->reloadData();
  driver->settle();
  screen->appendCellItemsWithRowAnimation(titledRows(3, 100), ui::TableViewRowAnimation::Bottom, nullptr);
  EXPECT_EQ(8, table->numberOfRowsInSection(0));
  run(0.5);
  driver->settle();
  auto visible = table->indexPathsForVisibleRows();
  // The first new row starts at y 500, after five rows of 100, so it is seen only if the table
  // scrolled. The offset above zero confirms it.
  EXPECT_NE(visible.end(), std::find(visible.begin(), visible.end(), ui::IndexPath::forRow(5, 0)));
  EXPECT_GT(table->contentOffset().y, 0);
  // An empty list of rows is accepted and changes nothing, though there is no first new row to
  // scroll to.
  screen->appendCellItemsWithRowAnimation({}, ui::TableViewRowAnimation::Bottom, nullptr);
  EXPECT_EQ(8u, screen->dataSource()->cellItemsCount());
}

TEST_F(BlockTableTest, VisibleRowsLoadImagesAtMostEvery028Seconds) {
  auto screen = show(titledRows<CountingImageCellItem>(20));
  auto table = screen->tableView();
  auto counts = [&] {
    std::vector<int> out;
    for (const auto& cell : table->visibleCells())
      out.push_back(std::dynamic_pointer_cast<CountingImageCell>(cell)->imageRequests);
    return out;
  };
  ASSERT_EQ(11u, table->visibleCells().size());
  screen->loadImagesForOnscreenRows();
  // This second call comes right after the first and is dropped, so each of the 11 cells counts
  // one request and not two.
  screen->loadImagesForOnscreenRows();
  EXPECT_EQ(std::vector<int>(11, 1), counts());
  // Waiting 0.3 seconds gets past the 0.28 second limit, and the next call counts again.
  run(0.3);
  screen->loadImagesForOnscreenRows();
  EXPECT_EQ(std::vector<int>(11, 2), counts());
  // A drag that ends without coasting loads them too.
  run(0.3);
  driver->dragWithVelocity({160, 300}, {160, 200}, 0);
  // Just the first visible cell is compared. It was on screen for both earlier loads and now has
  // its third, while rows brought in by the drag have had fewer.
  EXPECT_EQ(3, counts().front());
}

TEST_F(BlockTableTest, TheSearchListFiltersIntoItsResultsTable) {
  auto screen = std::make_shared<SearchListScreen>();
  screen->names = {"apple", "banana", "cherry", "blueberry"};
  window->setRootViewController(screen);
  driver->settle();
  auto bar = screen->searchBar();
  ASSERT_EQ(bar, screen->tableView()->tableHeaderView());
  EXPECT_FALSE(bar->isTranslucent());
  driver->tapView(*bar);
  // The letters are typed one at a time because each one runs the filter. The flag is false in
  // both records, as the search button was not pressed.
  ASSERT_TRUE(driver->typeText("b"));
  ASSERT_TRUE(driver->typeText("e"));
  EXPECT_EQ((std::vector<std::pair<std::string, bool>>{{"b", false}, {"be", false}}), screen->filtered);
  EXPECT_EQ("be", screen->currentSearchText());
  auto results = screen->mySearchDisplayController()->searchResultsTableView();
  driver->settle();
  // Of the four names only "blueberry" contains "be". The results table is fed from the search
  // data source, so the main list is not involved.
  ASSERT_EQ(1, results->numberOfRowsInSection(0));
  auto cell = results->cellForRowAtIndexPath(ui::IndexPath::forRow(0, 0));
  ASSERT_TRUE(cell);
  EXPECT_EQ("blueberry", cell->textLabel()->text());
  screen->mySearchDisplayController()->setActive(false, false);
  // Leaving the search drops the text altogether: it becomes unset, not an empty string.
  EXPECT_FALSE(screen->currentSearchText());
}
