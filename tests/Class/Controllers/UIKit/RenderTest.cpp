// A navigation stack holding a pager container with bar items, painted to a PNG
// through cairo and pango: the bar, the items, the strip's marked tab and the
// current page are where the kit puts them, before and after a tab jump.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "Class/Controllers/RUXI-Common/QVRXNavigationController.h"
#include "Class/Controllers/RUXI-Common/QVRXPagerScrollRootViewController.h"
#include "Class/Controllers/RUXI-Common/TabView.h"
#include "Class/Controllers/RUXI-Common/UIBarButtonItem+VyUI.h"
#include "QVCore/VyCore/Core/Categories/UIBarButtonItem+QVTheme.h"
#include "Platform/UI/Image.h"
#include "Platform/UI/NavigationBar.h"
#include "Platform/UI/NavigationItem.h"
#include "Platform/UI/Renderer.h"
#include "Platform/UI/Screen.h"
#include "Platform/UI/TextMeasurer.h"
#include "Platform/UI/Window.h"
#include "tests/Class/Controllers/UIKit/UIKitTestSupport.h"

using namespace uikittest;
using themetest::near;

// Pages painted in a colour of their own, by tag.
class UIKitColourPageViewController : public QVRXBaseViewController {
  RUXI_CLASS(UIKitColourPageViewController, QVRXBaseViewController)
  void viewDidLoad() override {
    QVRXBaseViewController::viewDidLoad();
    static const double colours[3][3] = {{0.2, 0.6, 0.9}, {0.3, 0.8, 0.3}, {0.95, 0.8, 0.1}};
    const auto& c = colours[tag() % 3];
    view()->setBackgroundColor(ui::Color::rgb(c[0], c[1], c[2]));
  }
};

namespace {
class RenderTest : public UIKitTest {};

// As the home timelines do: the container keeps its own title and items.
class HomePager : public QVRXPagerScrollRootViewController {
  void childViewControllerViewWillLoad(const std::shared_ptr<QVRXBaseViewController>& child, size_t) override {
    child->setShouldNotOverrideParentNavigationItems(true);
  }
};

int countNear(const ui::Image& shot, ui::Rect area, int r, int g, int b, int tolerance = 6) {
  int n = 0;
  for (int y = static_cast<int>(area.y() * 2); y < static_cast<int>(area.maxY() * 2); ++y)
    for (int x = static_cast<int>(area.x() * 2); x < static_cast<int>(area.maxX() * 2); ++x)
      if (near(shot.rgbaAt(x, y), r, g, b, tolerance)) ++n;
  return n;
}
}  // namespace

TEST_F(RenderTest, ANavigationStackWithAPagerAndBarItemsPaintsToPNG) {
  ui::TextMeasurer::useBackend(ui::TextMeasurer::Backend::Pango);
  auto pager = std::make_shared<HomePager>();
  pager->initWithViewControllerClassesViewPagerTopViewPagerHeightViewPagerDisplayOptionTabItems(
      {"UIKitColourPageViewController", "UIKitColourPageViewController", "UIKitColourPageViewController"}, 64, 44,
      0x100002, {"精选", "频道", "动态"});
  pager->setTitle("首页");
  auto nav = std::make_shared<QVRXNavigationController>(pager);
  window->setRootViewController(nav);
  driver->settle();
  pager->setRightBarButtonItem(UIBarButtonItemVyUI::cc_barButtonItemWithWithTitleButtonThemeTargetAction(
                                   "发布", "|Root|Button|DefaultRedButton", {}),
                               false);
  driver->settle();

  testsupport::TempDir dir;
  auto paint = [&](const std::string& name) {
    EXPECT_TRUE(ui::Renderer::renderToPNG(*window, dir.file(name), 2));
    auto shot = ui::Image::fromFile(dir.file(name));
    EXPECT_NE(shot, nullptr);
    return shot;
  };
  auto shot = paint("stack.png");
  if (const char* keep = std::getenv("RUXI_KEEP_RENDER")) ui::Renderer::renderToPNG(*window, keep, 2);
  ASSERT_NE(shot, nullptr);
  ASSERT_EQ(shot->pixelWidth(), 640);
  ASSERT_EQ(shot->pixelHeight(), 960);

  // The bar: its light background beside the title, the red item on the right.
  EXPECT_GT(countNear(*shot, {100, 22, 30, 20}, 252, 252, 252, 4), 1000);
  EXPECT_GT(countNear(*shot, {220, 20, 100, 44}, 218, 55, 42), 800);
  // Dark title text in the middle of the bar.
  int dark = 0;
  for (int y = 48; y < 124; ++y)
    for (int x = 240; x < 400; ++x)
      if (themetest::red(shot->rgbaAt(x, y)) < 120) ++dark;
  EXPECT_GT(dark, 50);
  // The strip: the active first tab's red title and the 2-point red line under it.
  EXPECT_GT(countNear(*shot, {0, 64, 106, 40}, 218, 55, 42, 40), 20);
  EXPECT_GT(countNear(*shot, {4, 106, 98, 2}, 218, 55, 42), 300);
  EXPECT_EQ(countNear(*shot, {110, 106, 200, 2}, 218, 55, 42), 0);
  // The first page below the strip.
  EXPECT_GT(countNear(*shot, {0, 130, 320, 300}, 51, 153, 230), 100000);

  // A tap on the third tab: the strip and the page follow.
  driver->tapView(*pager->viewPager()->tabViewAtIndex(2));
  driver->advanceFrames(60);
  auto after = paint("jumped.png");
  ASSERT_NE(after, nullptr);
  EXPECT_GT(countNear(*after, {0, 130, 320, 300}, 242, 204, 26), 100000);
  EXPECT_EQ(countNear(*after, {0, 130, 320, 300}, 51, 153, 230), 0);
  EXPECT_GT(countNear(*after, {218, 106, 98, 2}, 218, 55, 42), 300);
  EXPECT_EQ(countNear(*after, {4, 106, 98, 2}, 218, 55, 42), 0);
}

// The kit draws a right item's button 12 points right of the place the bar gives
// it, trusting the bar's margin: on every phone width the publish button ends
// inside the screen with the bar's own colour beyond it, and its title is whole.
TEST_F(RenderTest, TheRightItemStandsInsideTheScreenOnEveryPhoneWidth) {
  ui::TextMeasurer::useBackend(ui::TextMeasurer::Backend::Pango);
  for (double width : {320.0, 375.0, 414.0}) {
    SCOPED_TRACE(width);
    ui::Screen::main().setSize({width, 480});
    auto phone = std::make_shared<ui::Window>(ui::Rect{0, 0, width, 480});
    phone->makeKeyAndVisible();
    auto screen = std::make_shared<NamedScreen>();
    phone->setRootViewController(std::make_shared<QVRXNavigationController>(screen));
    driver->settle();
    screen->navigationItem()->setRightBarButtonItem(UIBarButtonItemQVTheme::addRuXiButtonItemWithTargetAction({}));
    driver->settle();
    auto shot = ui::Renderer::render(*phone, 2);
    ASSERT_EQ(shot->pixelWidth(), static_cast<int>(width * 2));
    // Along the bar's middle row (y 42): the red button, then the bar to the edge.
    const int row = 84;
    int rightmostRed = -1;
    for (int y = 44; y < 124; ++y)
      for (int x = 0; x < shot->pixelWidth(); ++x)
        if (near(shot->rgbaAt(x, y), 218, 55, 42, 12)) rightmostRed = std::max(rightmostRed, x);
    // The bar's margin less the kit's 12-point shift.
    const int buttonEnd = static_cast<int>((width - ui::NavigationBar::itemMargin(width) + 12) * 2);
    EXPECT_LE(buttonEnd, static_cast<int>(width * 2) - 8);
    EXPECT_LT(rightmostRed, buttonEnd);
    EXPECT_GE(rightmostRed, buttonEnd - 3);
    for (int x = buttonEnd + 1; x < shot->pixelWidth(); ++x)
      EXPECT_TRUE(near(shot->rgbaAt(x, row), 252, 252, 252, 4)) << "x " << x;
    // The title's white strokes: bright pixels with red on both sides in their
    // row, all on the button, well before its rounded end.
    int titlePixels = 0, rightmostTitle = -1;
    for (int y = 44; y < 124; ++y) {
      int firstRed = -1, lastRed = -1;
      for (int x = 0; x < shot->pixelWidth(); ++x)
        if (near(shot->rgbaAt(x, y), 218, 55, 42, 12)) {
          if (firstRed < 0) firstRed = x;
          lastRed = x;
        }
      for (int x = firstRed + 1; x >= 1 && x < lastRed; ++x) {
        uint32_t p = shot->rgbaAt(x, y);
        if (themetest::red(p) > 230 && themetest::green(p) > 230 && themetest::blue(p) > 230) {
          ++titlePixels;
          rightmostTitle = std::max(rightmostTitle, x);
        }
      }
    }
    EXPECT_GT(titlePixels, 100);
    EXPECT_LT(rightmostTitle, buttonEnd - 10);
    phone->setRootViewController(nullptr);
  }
  window->makeKeyAndVisible();
}

// The root of a window's stack has nothing to go back to: its bar shows no back
// chevron, the screen pushed over it does, and that chevron takes it back.
TEST_F(RenderTest, OnlyAScreenAboveTheRootShowsTheBackChevron) {
  auto root = std::make_shared<NamedScreen>();
  auto nav = std::make_shared<QVRXNavigationController>(root);
  window->setRootViewController(nav);
  driver->settle();
  // Dark pixels of the bar's left end, where the back item stands.
  auto leftEndInk = [&] {
    auto shot = ui::Renderer::render(*window, 2);
    int dark = 0;
    for (int y = 40; y < 128; ++y)
      for (int x = 0; x < 120; ++x)
        if (themetest::red(shot->rgbaAt(x, y)) < 128) ++dark;
    return dark;
  };
  EXPECT_EQ(root->navigationItem()->leftBarButtonItem(), nullptr);
  EXPECT_EQ(leftEndInk(), 0);
  auto pushed = std::make_shared<NamedScreen>();
  nav->pushViewController(pushed, false);
  driver->settle();
  EXPECT_GT(leftEndInk(), 40);
  driver->tap({20, 42});
  driver->advanceFrames(60);
  EXPECT_EQ(nav->topViewController(), root);
  EXPECT_EQ(leftEndInk(), 0);
}
