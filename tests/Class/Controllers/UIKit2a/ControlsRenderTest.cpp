// The main tab bar with its badges and a toast, then the reminder pop-up over
// them, painted to PNG files through cairo and pango and read back: each sits
// where the kit puts it, in its colours.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

#include "Class/App/QVDataHelper.h"
#include "Class/Controllers/RUXI-Common/JXShowReminderButtonItem.h"
#include "Class/Controllers/RUXI-Common/JXShowReminderView.h"
#include "Class/Controllers/RUXI-Common/QVBadgeView.h"
#include "Class/Controllers/RUXI-Common/QVTabBar.h"
#include "Class/Controllers/RUXI-Common/TZAlertCenter.h"
#include "Class/Controllers/RUXI-Common/TZAlertView.h"
#include "Class/Controllers/RUXI-Common/UIAlertView+RUXI.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/UI/Image.h"
#include "Platform/UI/Renderer.h"
#include "Platform/UI/TextMeasurer.h"
#include "tests/Class/Controllers/UIKit/UIKitTestSupport.h"
#include "tests/support/client/DrawnToast.h"

using namespace uikittest;
using themetest::near;

namespace {

class ControlsRenderTest : public UIKitTest {};

// Pixels of a 2x shot inside an area given in points that pass the test.
int countControlPixels(const ui::Image& shot, ui::Rect area, const std::function<bool(uint32_t)>& pass) {
  int n = 0;
  for (int y = static_cast<int>(area.y() * 2); y < static_cast<int>(area.maxY() * 2); ++y)
    for (int x = static_cast<int>(area.x() * 2); x < static_cast<int>(area.maxX() * 2); ++x)
      if (pass(shot.rgbaAt(x, y))) ++n;
  return n;
}

// The toast's box as drawn through its hold: unscaled around its centre (its
// model already holds the fade-out's end values, shrunk to half).
ui::Rect drawnBox(const ui::View& toast) {
  const ui::Size size = toast.bounds().size;
  return {toast.center().x - size.width / 2, toast.center().y - size.height / 2, size.width, size.height};
}

bool isRuxiRed(uint32_t p) { return near(p, 218, 55, 42, 12); }
bool isWhite(uint32_t p) { return near(p, 255, 255, 255, 3); }
bool isDark(uint32_t p) { return themetest::red(p) < 70 && themetest::green(p) < 70 && themetest::blue(p) < 70; }

}  // namespace

TEST_F(ControlsRenderTest, MainTabBarWithBadgesAToastAndTheReminderPaintToPNG) {
  ui::TextMeasurer::useBackend(ui::TextMeasurer::Backend::Pango);
  QVUnreadCounters::setTimelineCount(4);
  auto screen = std::make_shared<NamedScreen>();
  screen->setShowTabBar(true);
  window->setRootViewController(screen);
  driver->settle();
  auto bar = screen->tabBar();
  // The profile badge as a count, as the main tabs show unread messages.
  auto profile = bar->profileBadge();
  profile->setFrame({profile->frame().x(), 3, 16, 16});
  profile->setText("3");
  profile->setHidden(false);
  // Painted while it shows whole (after its fade-in, before its fade-out).
  UIAlertViewRUXI::postAlertWithMessage("已清除缓存");
  ASSERT_TRUE(testsupport::toastFullyShown());
  driver->settle();

  testsupport::TempDir dir;
  auto paint = [&](const std::string& name) {
    EXPECT_TRUE(ui::Renderer::renderToPNG(*window, dir.file(name), 2));
    if (const char* keep = std::getenv("RUXI_KEEP_RENDER"))
      ui::Renderer::renderToPNG(*window, std::string(keep) + name, 2);
    return ui::Image::fromFile(dir.file(name));
  };
  auto shot = paint("tabbar.png");
  ASSERT_NE(shot, nullptr);
  ASSERT_EQ(shot->pixelWidth(), 640);
  ASSERT_EQ(shot->pixelHeight(), 960);

  // The bar: white under its top line, the timeline icon in its selected
  // dark look in the first third, the red publish disc in the middle.
  ui::Rect barFrame = bar->convertRectToView(bar->bounds(), nullptr);
  EXPECT_EQ(barFrame, (ui::Rect{0, 430, 320, 50}));
  EXPECT_GT(countControlPixels(*shot, {0, 432, 320, 47}, isWhite), 320 * 47 * 4 / 2);
  EXPECT_GT(countControlPixels(*shot, {30, 435, 47, 40}, [](uint32_t p) { return near(p, 53, 40, 40, 20); }), 20);
  EXPECT_GT(countControlPixels(*shot, {130, 433, 60, 46}, isRuxiRed), 300);
  // The dot badge on the first tab and the count badge on the third.
  ui::Rect dot = bar->timelineBadge()->convertRectToView(bar->timelineBadge()->bounds(), nullptr);
  EXPECT_NEAR(dot.x(), 320.0 / 3 * 0.5 + 6, 1e-9);
  EXPECT_GT(countControlPixels(*shot, dot, isRuxiRed), 8 * 8 * 4 / 2);
  EXPECT_EQ(countControlPixels(*shot, {dot.x() - 12, dot.y(), 10, 8}, isRuxiRed), 0);
  ui::Rect count = profile->convertRectToView(profile->bounds(), nullptr);
  EXPECT_EQ(count.origin.y, 430 + 1 + 3);
  EXPECT_GT(countControlPixels(*shot, count, isRuxiRed), 16 * 16 * 4 / 2);
  EXPECT_GT(countControlPixels(*shot, count, isWhite), 4) << "the white digit";
  // The toast: a dark box in the middle, raised 30 points, with white text.
  auto toast = TZAlertCenter::defaultCenter()->alertView();
  ui::Rect box = drawnBox(*toast);
  EXPECT_NEAR(box.midY(), 240 - 30, 1);
  ui::Rect inner = box.insetBy(4, 4);
  int boxPixels = static_cast<int>(inner.width() * inner.height() * 4);
  EXPECT_GT(countControlPixels(*shot, inner, isDark), boxPixels / 2);
  EXPECT_GT(countControlPixels(*shot, inner, [](uint32_t p) { return near(p, 255, 255, 255, 40); }), 20);
  EXPECT_EQ(countControlPixels(*shot, {box.x() - 6, box.y(), 4, box.height()}, isDark), 0);

  // The reminder over everything: the window dimmed, the white card in the
  // middle with its red button title.
  fnd::RunLoop::main().runFor(3);
  JXShowReminderView::getInstance()->setShowReminderViewWithtopTitleButtonArrayMessageArrIsbgViewEnable(
      "新功能", {std::make_shared<JXShowReminderButtonItem>("知道了", nullptr)}, {"现在可以给声音加上背景音乐了"},
      false);
  fnd::RunLoop::main().runFor(1);
  driver->settle();
  auto dimmed = paint("reminder.png");
  ASSERT_NE(dimmed, nullptr);
  auto card = JXShowReminderView::getInstance()->contentView();
  ui::Rect cardFrame = card->convertRectToView(card->bounds(), nullptr);
  EXPECT_EQ(cardFrame.x(), 25);
  EXPECT_EQ(cardFrame.width(), 270);
  EXPECT_GT(countControlPixels(*dimmed, {cardFrame.x() + 50, cardFrame.y() + 2, 170, 30}, isWhite),
            170 * 30 * 4 * 9 / 10);
  // Around the card everything is darkened: the bar's white shows at 0.3.
  EXPECT_GT(countControlPixels(*dimmed, {0, 440, 25, 30}, [](uint32_t p) { return near(p, 77, 77, 77, 6); }),
            25 * 30 * 4 / 2);
  EXPECT_EQ(countControlPixels(*dimmed, {0, 440, 25, 30}, isWhite), 0);
  ui::Rect button{cardFrame.x(), cardFrame.maxY() - 50, 270, 50};
  EXPECT_GT(countControlPixels(*dimmed, button, isRuxiRed), 30) << "the red button title";
  EXPECT_GT(countControlPixels(*dimmed, {cardFrame.x(), button.y(), 270, 1},
                               [](uint32_t p) { return near(p, 229, 229, 229, 8); }),
            200)
      << "the line above the button";
}

TEST_F(ControlsRenderTest, AToastWithTextAndImageDrawsTheImageAboveTheText) {
  ui::TextMeasurer::useBackend(ui::TextMeasurer::Backend::Pango);
  auto screen = std::make_shared<NamedScreen>();
  window->setRootViewController(screen);
  driver->settle();
  UIAlertViewRUXI::postAlertWithMessageImage("已收藏到你的喜欢",
                                             ui::Image::filled({20, 20}, 218 / 255.0, 55 / 255.0, 42 / 255.0, 1));
  ASSERT_TRUE(testsupport::toastFullyShown());
  driver->settle();
  testsupport::TempDir dir;
  ASSERT_TRUE(ui::Renderer::renderToPNG(*window, dir.file("toast.png"), 2));
  auto shot = ui::Image::fromFile(dir.file("toast.png"));
  ASSERT_NE(shot, nullptr);
  auto toast = TZAlertCenter::defaultCenter()->alertView();
  ui::Rect box = drawnBox(*toast);
  ui::Rect text = toast->messageRect().offsetBy(box.x(), box.y());
  // The whole image in the band between the top margin and the text, centred.
  ui::Rect band{box.x(), box.y() + 22, box.width(), text.y() - box.y() - 22};
  EXPECT_GT(countControlPixels(*shot, band, isRuxiRed), 20 * 20 * 4 * 8 / 10);
  EXPECT_EQ(countControlPixels(*shot, text, isRuxiRed), 0);
  EXPECT_GT(countControlPixels(*shot, {box.midX() - 9, band.y() + 4.5, 18, 18}, isRuxiRed), 18 * 18 * 4 * 9 / 10);
}
