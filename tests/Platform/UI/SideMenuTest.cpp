// The side-menu container: the right panel opens beside the front in the
// half it uncovers, on the documented clock, with one appearance call of each
// kind per move; a tap handling without a gesture closes it; what is drawn
// shows the front moved aside and the panel in the uncovered half.
#include <gtest/gtest.h>

#include "Platform/UI/Color.h"
#include "Platform/UI/Image.h"
#include "Platform/UI/Renderer.h"
#include "Platform/UI/SideMenuController.h"
#include "Platform/UI/View.h"
#include "tests/Platform/UI/UITestSupport.h"

using namespace ui;

namespace {

using Log = std::vector<std::string>;

class PanelScreen : public ViewController {
 public:
  PanelScreen(std::string name, Log* log, std::shared_ptr<Color> color)
      : name_(std::move(name)), log_(log), color_(std::move(color)) {}
  void viewDidLoad() override { view()->setBackgroundColor(color_); }
  void viewWillAppear(bool) override { log_->push_back(name_ + ".willAppear"); }
  void viewDidAppear(bool) override { log_->push_back(name_ + ".didAppear"); }
  void viewWillDisappear(bool) override { log_->push_back(name_ + ".willDisappear"); }
  void viewDidDisappear(bool) override { log_->push_back(name_ + ".didDisappear"); }

 private:
  std::string name_;
  Log* log_;
  std::shared_ptr<Color> color_;
};

class SideMenuTest : public uitest::UITest {
 protected:
  Log log;
};

TEST_F(SideMenuTest, TheRightPanelOpensInTheUncoveredHalfAndClosesWithoutAGesture) {
  auto front = std::make_shared<PanelScreen>("front", &log, Color::rgb(1, 0, 0));
  auto panel = std::make_shared<PanelScreen>("panel", &log, Color::rgb(0, 0, 1));
  auto child = std::make_shared<ViewController>();
  front->addChildViewController(child);
  auto menu = std::make_shared<SideMenuController>(nullptr, front);
  menu->setRightViewController(panel);
  window->setRootViewController(menu);
  driver->settle();
  EXPECT_EQ(sideMenuController(*child), menu) << "a controller inside the front reaches the container";
  EXPECT_EQ(sideMenuController(*panel), menu);
  EXPECT_EQ(contentRootViewController(*window), front) << "the window's content is the front";
  EXPECT_EQ(log, (Log{"front.willAppear", "front.didAppear"})) << "a closed panel does not appear";
  EXPECT_DOUBLE_EQ(menu->rightViewRevealWidth(), 160);
  log.clear();

  menu->rightRevealToggleAnimated(true);
  EXPECT_TRUE(menu->isRightPanelOpen());
  EXPECT_EQ(log, (Log{"panel.willAppear"}));
  time->clock().advanceBy(SideMenuController::kToggleAnimationDuration - 0.01);
  driver->settle();
  EXPECT_EQ(log, (Log{"panel.willAppear"})) << "the move takes 0.3 s";
  time->clock().advanceBy(0.02);
  driver->settle();
  EXPECT_EQ(log, (Log{"panel.willAppear", "panel.didAppear"}));
  EXPECT_DOUBLE_EQ(front->view()->frame().origin.x, -160);
  EXPECT_EQ(panel->view()->frame(), (Rect{160, 0, 160, 480})) << "no overdraw, no displacement";

  // What is drawn: the front's right half at the left, the panel at the right.
  testsupport::TempDir dir;
  ASSERT_TRUE(Renderer::renderToPNG(*window, dir.file("open.png"), 1));
  auto shot = Image::fromFile(dir.file("open.png"));
  ASSERT_NE(shot, nullptr);
  auto rgb = [&](int x, int y) { return shot->rgbaAt(x, y) >> 8; };
  EXPECT_EQ(rgb(20, 240), 0xFF0000u);
  EXPECT_EQ(rgb(150, 240), 0xFF0000u);
  EXPECT_EQ(rgb(170, 240), 0x0000FFu);
  EXPECT_EQ(rgb(310, 470), 0x0000FFu);
  log.clear();

  // The tap handling without a gesture closes the open panel; the panel
  // leaves the hierarchy when the front is back.
  menu->tapGestureRecognizerHandler(nullptr);
  EXPECT_FALSE(menu->isRightPanelOpen());
  EXPECT_EQ(log, (Log{"panel.willDisappear"}));
  time->clock().advanceBy(SideMenuController::kToggleAnimationDuration + 0.01);
  driver->settle();
  EXPECT_EQ(log, (Log{"panel.willDisappear", "panel.didDisappear"}));
  EXPECT_EQ(panel->view()->superviewPtr(), nullptr);
  EXPECT_DOUBLE_EQ(front->view()->frame().origin.x, 0);
  // Closed, it does nothing; without an animation the toggle is immediate.
  log.clear();
  menu->tapGestureRecognizerHandler(nullptr);
  EXPECT_TRUE(log.empty());
  menu->rightRevealToggleAnimated(false);
  EXPECT_EQ(log, (Log{"panel.willAppear", "panel.didAppear"}));
  ASSERT_TRUE(Renderer::renderToPNG(*window, dir.file("again.png"), 1));
  shot = Image::fromFile(dir.file("again.png"));
  ASSERT_NE(shot, nullptr);
  EXPECT_EQ(rgb(170, 240), 0x0000FFu);
}

// A close that comes while the open is still moving: the open's end leaves
// the closing panel's removal to the close, and nothing is left behind.
TEST_F(SideMenuTest, AToggleDuringAMoveEndsClosed) {
  auto front = std::make_shared<PanelScreen>("front", &log, Color::rgb(1, 0, 0));
  auto panel = std::make_shared<PanelScreen>("panel", &log, Color::rgb(0, 0, 1));
  auto menu = std::make_shared<SideMenuController>(nullptr, front);
  menu->setRightViewController(panel);
  window->setRootViewController(front);
  EXPECT_EQ(contentRootViewController(*window), front) << "a plain root is its own content";
  window->setRootViewController(menu);
  driver->settle();
  log.clear();
  menu->rightRevealToggleAnimated(true);
  time->clock().advanceBy(0.1);
  driver->settle();
  menu->rightRevealToggleAnimated(true);
  time->clock().advanceBy(0.5);
  driver->settle();
  EXPECT_FALSE(menu->isRightPanelOpen());
  EXPECT_EQ(panel->view()->superviewPtr(), nullptr);
  EXPECT_EQ(log, (Log{"panel.willAppear", "panel.didAppear", "panel.willDisappear", "panel.didDisappear"}));
}

}  // namespace
