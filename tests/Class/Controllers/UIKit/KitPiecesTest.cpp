// Action sheets, navigation views and their collapse look, the collapsing
// screen base, the second family's bar items and the hairline finder.
#include <gtest/gtest.h>

#include <cmath>

#include "Class/Controllers/RUXI-Common/HJActionSheet.h"
#include "Class/Controllers/RUXI-Common/QVNaviBgView.h"
#include "Class/Controllers/RUXI-Common/QVRXNavigationController.h"
#include "Class/Controllers/RUXI-Common/QVRXTActionSheet.h"
#include "Class/Controllers/RUXI-Common/QVScrollingNavigationView.h"
#include "Class/Controllers/RUXI-Common/QVScrollingNavigationViewController.h"
#include "Class/Controllers/RUXI-Common/UIBarButtonItem+VyUI.h"
#include "Class/Controllers/RUXI-Common/UINavigationBar+HairLineImageView.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/UI/Animation.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/NavigationBar.h"
#include "Platform/UI/Window.h"
#include "QVCore/VyCore/Core/Categories/NSObject+Tools.h"
#include "tests/Class/Controllers/UIKit/UIKitTestSupport.h"

using namespace uikittest;

namespace {

// Puts the building pieces of the app's screens into a test window and reads back frames, alphas,
// transforms and recorded calls. The sheet tests register selectors by class name, build a sheet,
// show it and press a button through the driver, then look at what the delegate wrote down. The
// bar tests first set a bar's frame by hand, then let a screen with a scroll view move it, by
// direct calls and by drags. The remaining tests build bar items, small view trees and a tabbed
// bar and compare their geometry. Selector registration outlives a single test, so it happens once
// per process.
class KitPiecesTest : public UIKitTest {};

// A screen answering "report:" and "remove:" (registered), writing down each call.
class SheetScreen : public QVRXBaseViewController {
 public:
  std::string className() const override { return "KitPiecesSheetScreen"; }
  std::vector<std::string> performed;
};

// A plain object with the same messages but no sheet-delegate role.
class SheetTarget : public fnd::Object {
 public:
  std::string className() const override { return "KitPiecesSheetTarget"; }
  std::vector<std::string> performed;
};

// The static local runs its initialiser on the first call, so each test can call this without
// registering the handlers twice. Handlers are found by class name string; the names here must
// equal what className() returns in the two classes above, and the static_casts depend on that
// match.
void registerSheetSelectors() {
  static bool done = [] {
    for (const char* sel : {"report:", "remove:"}) {
      std::string name = sel;
      // The lambda captures name by value because the loop variable is gone by the time a button
      // is pressed. The log entry is the selector followed by its argument, or by "nil" when the
      // item carried none.
      NSObjectTools::registerSelector("KitPiecesSheetScreen", name, [name](fnd::Object& o, const fnd::Array& a) {
        static_cast<SheetScreen&>(o).performed.push_back(name + (a.at(0).isNil() ? "nil" : a.at(0).string()));
        return fnd::Value();
      });
      NSObjectTools::registerSelector("KitPiecesSheetTarget", name, [name](fnd::Object& o, const fnd::Array& a) {
        static_cast<SheetTarget&>(o).performed.push_back(name + (a.at(0).isNil() ? "nil" : a.at(0).string()));
        return fnd::Value();
      });
    }
    return true;
  }();
  (void)done;
}

// Works for both sheet families as long as the sheet type offers a nested Item and a create()
// taking a title and the items. The third item names a selector that registerSheetSelectors()
// leaves out, so pressing it must do nothing. The cancel item goes last, which keeps the indices
// of the other three the same with and without it.
template <class Sheet>
std::shared_ptr<Sheet> makeSheet(bool withCancel) {
  using Item = typename Sheet::Item;
  std::vector<std::shared_ptr<Item>> items{std::make_shared<Item>("举报", "report:", fnd::Value("p1")),
                                           std::make_shared<Item>("删除", "remove:"),
                                           std::make_shared<Item>("无", "unknown:", fnd::Value("x"))};
  if (withCancel) items.push_back(Item::cancelActionSheetItem());
  return Sheet::create("", items);
}

}  // namespace

TEST_F(KitPiecesTest, AChosenItemRunsItsSelectorOnTheScreenOrTheDelegate) {
  registerSheetSelectors();
  struct Case {
    long button;
    bool withCancel;
    std::vector<std::string> expected;
  };
  // Button 0 carries "p1" and logs "report:p1"; button 1 has no argument and logs "remove:nil".
  // Button 2 has the unregistered selector and button 3 is the cancel item, so both log nothing.
  // Without the cancel item, button 2 is also the last one, while button 1 must still run its
  // selector.
  for (const Case& c : {Case{0, true, {"report:p1"}}, Case{1, true, {"remove:nil"}}, Case{2, true, {}},
                        Case{3, true, {}}, Case{2, false, {}}, Case{1, false, {"remove:nil"}}}) {
    SCOPED_TRACE(std::to_string(c.button) + (c.withCancel ? " with cancel" : " without cancel"));
    auto screen = std::make_shared<SheetScreen>();
    window->setRootViewController(screen);
    auto sheet = makeSheet<QVRXTActionSheet>(c.withCancel);
    // The cancel index is the last button even when no cancel item was added: 3 of four buttons, 2
    // of three.
    EXPECT_EQ(sheet->cancelButtonIndex(), sheet->numberOfButtons() - 1);
    EXPECT_EQ(sheet->actionSheetStyle(), ui::ActionSheetStyle::BlackTranslucent);
    sheet->setFwDelegate(screen);
    sheet->showInView(*screen->view());
    ASSERT_TRUE(driver->chooseActionSheetButton(c.button));
    EXPECT_EQ(screen->performed, c.expected);
    EXPECT_FALSE(sheet->isVisible());

    // The same presses on the second family's sheet, with a delegate that is a plain object. Here
    // answering the selector is enough; the first family's sheet also asks for the delegate role,
    // as the end of this test shows.
    auto target = std::make_shared<SheetTarget>();
    auto hj = makeSheet<HJActionSheet>(c.withCancel);
    hj->setFwDelegate(target);
    hj->showInView(*screen->view());
    ASSERT_TRUE(driver->chooseActionSheetButton(c.button));
    EXPECT_EQ(target->performed, c.expected);
  }
  // A delegate that is no sheet delegate hears nothing from the first family's sheet.
  auto target = std::make_shared<SheetTarget>();
  auto sheet = makeSheet<QVRXTActionSheet>(true);
  sheet->setFwDelegate(target);
  sheet->showInView(*window);
  ASSERT_TRUE(driver->chooseActionSheetButton(0));
  EXPECT_TRUE(target->performed.empty());
  EXPECT_FALSE(sheet->isVisible());
}

// Two sheets, one of each family, are up at the same moment, so the test also proves that closing
// one does not leave the other behind. Each has a delegate that would log a call if closing
// counted as a choice.
TEST_F(KitPiecesTest, GoingToTheBackgroundClosesSheetsWithoutChoosing) {
  registerSheetSelectors();
  auto screen = std::make_shared<SheetScreen>();
  window->setRootViewController(screen);
  auto target = std::make_shared<SheetTarget>();
  auto first = makeSheet<QVRXTActionSheet>(true);
  first->setFwDelegate(screen);
  first->showInView(*screen->view());
  auto second = makeSheet<HJActionSheet>(true);
  second->setFwDelegate(target);
  second->showInView(*screen->view());
  driver->enterBackground();
  EXPECT_FALSE(first->isVisible());
  EXPECT_FALSE(second->isVisible());
  // This list is shared by the whole process, so a sheet left in it would still be there for later
  // tests.
  EXPECT_TRUE(ui::ActionSheet::visibleSheets().empty());
  EXPECT_TRUE(screen->performed.empty());
  EXPECT_TRUE(target->performed.empty());
  EXPECT_FALSE(first->canBecomeFirstResponder());
}

TEST_F(KitPiecesTest, TheNavigationViewShowsTitlesAndPlacesItems) {
  auto bar = std::make_shared<QVNavigationView>();
  EXPECT_EQ(bar->frame(), (ui::Rect{0, 0, 320, 64}));
  // The 64 point bar keeps its top 20 points free and puts titles and items in the 44 below. The
  // shadow starts at y 64, just outside the bar's own bounds.
  EXPECT_EQ(bar->containerView()->frame(), (ui::Rect{0, 20, 320, 44}));
  EXPECT_EQ(bar->shadowImageView()->frame(), (ui::Rect{0, 64, 320, 8}));
  bar->setTitle("首页");
  auto label = bar->titleLabel();
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->frame(), (ui::Rect{20, 0, 280, 44}));
  EXPECT_EQ(label->text(), "首页");
  // Setting an equal title again must keep the same label object; the next line compares pointers,
  // not texts.
  bar->setTitle("首页");
  EXPECT_EQ(bar->titleLabel(), label);

  // The odd size is chosen so that centring in the 320 by 44 container gives halves: (320 - 101) /
  // 2 = 109.5 and (44 - 31) / 2 = 6.5. Both have to end on whole points.
  auto titleView = std::make_shared<ui::View>(ui::Rect{0, 0, 101, 31});
  bar->setTitleView(titleView);
  EXPECT_EQ(bar->titleLabel(), nullptr);
  EXPECT_EQ(titleView->frame(), (ui::Rect{110, 7, 101, 31}));  // 109.5 and 6.5 made whole
  bar->setTitle("消息");                                       // stored, not shown
  EXPECT_EQ(bar->title(), "消息");
  EXPECT_EQ(bar->titleLabel(), nullptr);
  bar->setTitleView(nullptr);  // the label comes back with the stored title
  EXPECT_EQ(titleView->superview(), nullptr);
  ASSERT_NE(bar->titleLabel(), nullptr);
  EXPECT_EQ(bar->titleLabel()->text(), "消息");
  EXPECT_FALSE(bar->titleLabel()->isHidden());

  // With a clear background the label is still created and holds the title, but it is hidden. Code
  // that tests titleLabel() for null therefore cannot tell whether a title is showing.
  auto clear = std::make_shared<QVNavigationView>();
  clear->setBackgroundColor(ui::Color::clearColor());
  clear->setTitle("看不见");
  EXPECT_TRUE(clear->titleLabel()->isHidden());

  for (bool left : {true, false}) {
    // The starting origin of 3, 3 must be overwritten while the size is kept. The left item lands
    // 15 points from the left edge, the right one 15 from the right: 320 - 46 - 15 = 259. The y is
    // 5, not the 6 that plain centring of 32 in 44 would give.
    auto view = std::make_shared<ui::View>(ui::Rect{3, 3, 46, 32});
    auto item = std::make_shared<ui::BarButtonItem>(view);
    left ? bar->setLeftBarButtonItem(item) : bar->setRightBarButtonItem(item);
    EXPECT_EQ(view->frame(), (left ? ui::Rect{15, 5, 46, 32} : ui::Rect{259, 5, 46, 32}));
    EXPECT_EQ(view->superview(), bar->containerView());
  }
}

TEST_F(KitPiecesTest, TheScrollingBarShrinksFadesAndSlidesWithItsFrame) {
  auto bar = std::make_shared<QVScrollingNavigationView>();
  bar->setTitle("首页");
  auto right = std::make_shared<ui::View>(ui::Rect{0, 0, 40, 32});
  bar->setRightBarButtonItem(std::make_shared<ui::BarButtonItem>(right));
  struct Case {
    double y;
    double alpha, scale, containerBottom;
  };
  // At 33 points the fade is complete while the scale still shrinks, so the last two cases share
  // alpha 0 but differ in scale, 0.7 against 0.6.
  for (const Case& c : {Case{0, 1, 1, 64}, Case{-22, 1 - 22.0 / 33, 0.8, 64 + 0.35 * 22},
                        Case{-33, 0, 0.7, 64 + 0.35 * 33}, Case{-44, 0, 0.6, 64 + 0.35 * 44}}) {
    SCOPED_TRACE(c.y);
    bar->setFrame({0, c.y, 320, 64});
    EXPECT_NEAR(bar->shadowImageView()->alpha(), c.alpha, 1e-12);
    // The background layer runs opposite to the shadow: invisible when the bar is fully open,
    // opaque from 33 points on.
    EXPECT_NEAR(bar->backgroundColorLayer()->alpha(), 1 - c.alpha, 1e-12);
    EXPECT_NEAR(right->alpha(), c.alpha, 1e-12);
    EXPECT_NEAR(right->transform().a, c.scale, 1e-12);
    EXPECT_NEAR(bar->titleLabel()->transform().d, c.scale, 1e-12);
    EXPECT_NEAR(bar->containerView()->frame().maxY(), c.containerBottom, 1e-9);
  }
  // An item replaced while the bar is up takes the look of the one it replaces.
  bar->setFrame({0, -22, 320, 64});
  auto replacement = std::make_shared<ui::View>(ui::Rect{0, 0, 40, 32});
  bar->setRightBarButtonItem(std::make_shared<ui::BarButtonItem>(replacement));
  EXPECT_NEAR(replacement->alpha(), 1 - 22.0 / 33, 1e-12);
  EXPECT_NEAR(replacement->transform().a, 0.8, 1e-12);
  EXPECT_EQ(right->superview(), nullptr);
}

namespace {
// A collapsing screen with its own bar over a tall scroll view.
class CollapsingScreen : public QVScrollingNavigationViewController {
 public:
  void viewDidLoad() override {
    // The bar is handed over before the base class sets itself up, and the scroll view follows
    // once it is in the view tree. Keep this order when copying the screen for another test.
    setNavigationView(std::make_shared<QVScrollingNavigationView>());
    QVScrollingNavigationViewController::viewDidLoad();
    scroll = std::make_shared<ui::ScrollView>(ui::Rect{0, 64, 320, 416});
    // A content height of 5000 in a 416 point view leaves 4584 points of travel, enough for the
    // offsets up to 3000 that the drag test sets.
    scroll->setContentSize({320, 5000});
    view()->addSubview(scroll);
    makeScrollableView(scroll);
  }
  std::shared_ptr<ui::ScrollView> scroll;
};
}  // namespace

TEST_F(KitPiecesTest, TheBarCollapsesBetweenZeroAndMinus44) {
  auto screen = std::make_shared<CollapsingScreen>();
  window->setRootViewController(screen);
  driver->settle();
  auto bar = screen->hierarchyNavigationView();
  ASSERT_NE(bar, nullptr);
  // The limit of 44 is the bar's 64 points less the 20 at the top, so a collapsed bar still covers
  // those 20.
  EXPECT_EQ(screen->deltaLimit(), 44);
  EXPECT_EQ(screen->panGesture()->maximumNumberOfTouches(), 1);

  // Steps past either end stop exactly there and mark it.
  struct Step {
    double delta, y;
    bool collapsed, expanded;
  };
  // A positive delta moves the bar up. Traced: 0 to -30, then -60 held at -44 and marked
  // collapsed, then no change for 10 more. Going back 20 gives -24, and the bar still counts as
  // collapsed because the marks change at the ends and not on the way. The step of -100 would
  // reach 76, is held at 0, clears collapsed and sets expanded.
  for (const Step& s : {Step{30, -30, false, false}, Step{30, -44, true, false}, Step{10, -44, true, false},
                        Step{-20, -24, true, false}, Step{-100, 0, false, true}, Step{-5, 0, false, true}}) {
    screen->scrollWithDelta(s.delta);
    EXPECT_EQ(bar->frame().y(), s.y) << s.delta;
    EXPECT_EQ(bar->isCollapsed(), s.collapsed) << s.delta;
    EXPECT_EQ(bar->isExpanded(), s.expanded) << s.delta;
  }
  // The content's holder moved with the bar and is back where it was.
  EXPECT_EQ(screen->view()->frame().y(), 0);
  // The height must return to its starting 416, which is the 480 point screen less the 64 point
  // bar.
  EXPECT_EQ(screen->scroll->frame().height(), 416);
}

TEST_F(KitPiecesTest, DragsMoveTheBarByTheFiveHundredAndEightHundredPointRules) {
  auto screen = std::make_shared<CollapsingScreen>();
  window->setRootViewController(screen);
  driver->settle();
  auto bar = screen->hierarchyNavigationView();
  // A sideways swipe never moves it.
  driver->dragWithVelocity({300, 300}, {100, 310}, 0);
  driver->advanceFrames(60);
  EXPECT_EQ(bar->frame().y(), 0);

  // Up by 30 near the top: the bar follows and settles collapsed in 0.2 s.
  screen->scroll->setContentOffset({0, 100});
  driver->dragAndHold({160, 300}, {160, 270}, 0);
  // Checked as a range, since part of the 30 points may go into recognising the drag. What counts
  // is that the bar has left 0 without reaching -44, so the release has something left to settle.
  double held = bar->frame().y();
  EXPECT_LT(held, 0);
  EXPECT_GT(held, -44);
  // Clearing the log right before the release makes record 0 the settling animation and not one
  // left by the drag.
  ui::AnimationLog::clear();
  driver->touchUp({160, 270});
  // The frame already holds its final value when the animation begins, so this can be read before
  // any frames are advanced.
  EXPECT_EQ(bar->frame().y(), -44);
  ASSERT_FALSE(ui::AnimationLog::records().empty());
  EXPECT_DOUBLE_EQ(ui::AnimationLog::records()[0].duration, 0.2);
  driver->advanceFrames(60);

  // Far down the content a drag toward the start waits for 500 points.
  screen->scroll->setContentOffset({0, 3000});
  // The finger moves down 300 points, which is toward the start of the content. That stays under
  // the 500 point threshold, so the bar must remain collapsed both during the drag and after the
  // release.
  driver->dragAndHold({160, 100}, {160, 400}, 0, 10);
  EXPECT_EQ(bar->frame().y(), -44);
  EXPECT_LT(screen->accumulatedScrollDistance(), 500);
  driver->touchUp({160, 400});
  driver->advanceFrames(60);
  EXPECT_EQ(bar->frame().y(), -44);

  // Near the top (below 800) it comes back at once.
  screen->scroll->setContentOffset({0, 700});
  driver->dragAndHold({160, 100}, {160, 130}, 0);
  EXPECT_GT(bar->frame().y(), -44);
  driver->touchUp({160, 130});
  driver->advanceFrames(60);
  EXPECT_EQ(bar->frame().y(), 0);

  // A flick planning more than 500 points toward the top brings it back; 500 does not.
  for (double travel : {500.0, 501.0}) {
    // Collapsing at the start of each round gives both the same starting point. The offset of 2000
    // lies well past 800, so the near-the-top rule cannot bring the bar back and the planned
    // travel decides alone.
    screen->collapseNavigationViewAnimated(true);
    screen->scroll->setContentOffset({0, 2000});
    // Called directly, with no touch, so the travel is exact: a target of 1500 is 500 points away
    // and leaves the bar collapsed, 1499 is 501 away and shows it. The comparison is strictly
    // greater.
    screen->scrollViewWillEndDraggingWithTargetContentOffset({0, 2000 - travel});
    EXPECT_EQ(bar->frame().y(), travel > 500 ? 0 : -44) << travel;
  }
  // showNavigationView only acts on a collapsed bar.
  screen->collapseNavigationViewAnimated(true);
  screen->showNavigationView();
  EXPECT_EQ(bar->frame().y(), 0);
}

TEST_F(KitPiecesTest, SecondFamilyItemsShiftTheirButtonsTowardTheEdges) {
  using namespace UIBarButtonItemVyUI;
  int taps = 0;
  // The action has no target object and calls the lambda instead. It counts into a local by
  // reference, so the items must not be pressed after this test returns.
  Action tap{nullptr, "tap", [&taps](const fnd::ObjectRef&) { ++taps; }};
  struct Case {
    const char* name;
    ItemRef item;
    double shift;
    ui::Rect button;
    const char* type;
  };
  // The shift is the x origin of the holder's bounds, not a change to the button's frame, which
  // stays at 0, 0. As in UIKit, an origin of 15 draws the content 15 points further left and -12
  // draws it 12 further right. The fixed width of 40 wins over the long title, and an empty title
  // still gets a button 51 wide.
  for (const Case& c : std::vector<Case>{
           {"back", cc_backButtonItemWithTargetAction(tap), 15, {0, 0, 46, 32}, "|HJNavigationBar|BackButton"},
           {"icon",
            cc_iconBarbuttonItemWithThemeTargetAction("|HJNavigationBar|BackButton", tap),
            -12,
            {0, 0, 46, 32},
            "|HJNavigationBar|BackButton"},
           {"empty title",
            cc_barButtonItemWithWithTitleButtonThemeTargetAction("", "|Root|NavigationBar|BoldButton", tap),
            -12,
            {0, 0, 51, 32},
            "|Root|NavigationBar|BoldButton"},
           {"fixed width",
            cc_barButtonItemWithWithTitleButtonThemeTargetActionFixedWidth("一个很长很长很长的标题",
                                                                           "|Root|NavigationBar|BoldButton", tap, 40),
            -12,
            {0, 0, 40, 32},
            "|Root|NavigationBar|BoldButton"},
       }) {
    SCOPED_TRACE(c.name);
    auto holder = std::dynamic_pointer_cast<QVNaviBgView>(c.item->customView());
    ASSERT_NE(holder, nullptr);
    EXPECT_EQ(holder->bounds().origin.x, c.shift);
    auto button = std::dynamic_pointer_cast<ui::Button>(holder->subviews().at(0));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->frame(), c.button);
    EXPECT_EQ(button->themeType(), c.type);
    button->sendActionsForControlEvents(ui::ControlEvent::TouchUpInside);
  }
  // Four items, each pressed once in the loop: a lower count means a factory dropped the action it
  // was given.
  EXPECT_EQ(taps, 4);
  EXPECT_EQ(cc_placeHolderButtonItem()->customView()->frame(), (ui::Rect{0, 0, 20, 20}));
}

TEST_F(KitPiecesTest, TheHairlineIsFoundByItsRoleOnAnyWidth) {
  struct Case {
    double barWidth;
    ui::Rect line;
    bool found;
  };
  for (const Case& c :
       {Case{320, {0, 44, 320, 0.5}, true}, Case{375, {0, 44, 375, 0.5}, true}, Case{414, {0, 44, 414, 1}, true},
        Case{375, {0, 44, 320, 0.5}, false}, Case{375, {0, 44, 375, 2}, false}}) {
    auto root = std::make_shared<ui::View>(ui::Rect{0, 0, c.barWidth, 44});
    auto inner = std::make_shared<ui::View>(ui::Rect{0, 0, c.barWidth, 44});
    auto line = std::make_shared<ui::ImageView>(c.line);
    // The line sits two levels down, so the finder has to search below the direct subviews of the
    // root.
    root->addSubview(inner);
    inner->addSubview(line);
    auto found = UINavigationBarHairLineImageView::findHairlineImageViewUnder(root, c.barWidth);
    EXPECT_EQ(found == line, c.found) << c.barWidth << " " << c.line.width() << "x" << c.line.height();
  }
  auto bar = std::make_shared<ui::NavigationBar>(ui::Rect{0, 20, 375, 44});
  // With nothing set, the getter falls back to the bar's own hairline; a view set by hand takes
  // precedence for as long as somebody else keeps it alive.
  EXPECT_EQ(UINavigationBarHairLineImageView::hairLineImageView(*bar), bar->hairlineView());
  auto mine = std::make_shared<ui::ImageView>(ui::Rect{0, 0, 10, 10});
  UINavigationBarHairLineImageView::setHairLineImageView(*bar, mine);
  EXPECT_EQ(UINavigationBarHairLineImageView::hairLineImageView(*bar), mine);
  mine.reset();  // held weakly: the bar's own answers again
  EXPECT_EQ(UINavigationBarHairLineImageView::hairLineImageView(*bar), bar->hairlineView());
}

#include "Class/Controllers/RUXI-Common/JXTempQVViewController.h"
#include "Class/Controllers/RUXI-Common/QVViewPager.h"
#include "Class/Controllers/RUXI-Common/QVViewPagerScrollingNavigationView.h"
#include "Class/Controllers/RUXI-Common/TabView.h"

TEST_F(KitPiecesTest, ThePagerBarShowsTabsInsteadOfATitle) {
  QVViewPagerScrollingNavigationView bar({"精选", "频道", "动态"});
  ASSERT_NE(bar.viewPager(), nullptr);
  // The strip leaves 10 points free on both sides of the 320 point bar, hence 300, and fills the
  // container's 44 point height.
  EXPECT_EQ(bar.viewPager()->frame(), (ui::Rect{10, 0, 300, 44}));
  EXPECT_EQ(bar.viewPager()->displayOption(), QVViewPagerScrollingNavigationView::kStripOption);
  EXPECT_EQ(bar.viewPager()->superview(), bar.containerView());
  EXPECT_TRUE(bar.viewPager()->tabViewAtIndex(0)->hideSeperator());  // 0x100: no lines between tabs
  bar.setTitle("首页");
  // The title is dropped, not stored for later as the plain navigation view does while it has a
  // title view.
  EXPECT_EQ(bar.title(), "");
  EXPECT_EQ(bar.titleLabel(), nullptr);
  // It collapses like any scrolling bar, strip included.
  bar.setFrame({0, -22, 320, 64});
  EXPECT_NEAR(bar.viewPager()->alpha(), 1 - 22.0 / 33, 1e-12);

  auto temp = std::make_shared<JXTempQVViewController>();
  EXPECT_FALSE(temp->adjustContentInset());
  EXPECT_EQ(temp->viewControllerName(), "JXTemp");
  window->setRootViewController(temp);
  std::shared_ptr<ui::Label> label;
  for (const auto& v : temp->view()->subviews())
    if (auto l = std::dynamic_pointer_cast<ui::Label>(v)) label = l;
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->text(), "top");
  EXPECT_EQ(label->frame(), (ui::Rect{0, 0, 200, 200}));
  EXPECT_EQ(temp->topShadowImageView()->frame().y(), 0);  // no inset adjustment
}
