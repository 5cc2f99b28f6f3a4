/*
 * Pins down the text, size, layout and touch behaviour of four small widgets. The tests share no
 * widget: each builds its own under an empty fixture. Badge and icon button are checked by reading
 * frames and strings straight after a setter or a layout pass. The holder and the push button must
 * first join the fixture's window, because the driver's touches reach them through it, and timed
 * behaviour moves on by running the main loop.
 */
#include <gtest/gtest.h>

#include "Class/Controllers/RUXI-Common/QVBadgeButton.h"
#include "Class/Controllers/RUXI-Common/QVIconRightButton.h"
#include "Class/Controllers/RUXI-Common/QVNaviBgView.h"
#include "Class/Controllers/RUXI-Common/QVRXButton.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/Label.h"
#include "QVCore/VyCore/Core/Theme/NSString+Theme.h"
#include "QVCore/VyCore/Core/Theme/UIView+Theme.h"
#include "tests/Platform/UI/UITestSupport.h"

namespace {
class UIKitWidgetsTest : public uitest::UITest {};
}  // namespace

// The second constructor argument picks the style: 2 turns 150 into "99+", 3 puts the plus in
// front ("+5", "+99"), and 0 ignores a custom font.
TEST_F(UIKitWidgetsTest, BadgeShowsCountsAndHidesForZero) {
  auto badge = std::make_shared<QVBadgeButton>(ui::Rect{32, 0, 16, 16}, 2);
  EXPECT_TRUE(badge->isHidden());  // a new badge shows "0"
  EXPECT_FALSE(badge->isUserInteractionEnabled());
  EXPECT_EQ(badge->styleThemeType(), "|Root|CommonView|BadgeSimpleNumberButton");
  EXPECT_EQ(badge->contentHorizontalAlignment(), ui::ContentHorizontalAlignment::Left);
  badge->setCustomFont(ui::Font::boldSystemFont(14));
  badge->setBadgeCount(7);
  EXPECT_FALSE(badge->isHidden());
  EXPECT_EQ(badge->titleForState(ui::ControlState::Normal), "7");
  // The text as the style's UI type measures it (not the custom font), plus
  // half the height (8).
  EXPECT_DOUBLE_EQ(badge->frame().width(),
                   NSStringTheme::widthWithThemeUIType("7", "|Root|CommonView|BadgeSimpleNumberButton") + 8);
  EXPECT_EQ(UIViewTheme::themeType(*badge), "|Root|CommonView|BadgeSimpleNumberButton");
  badge->setBadgeCount(150);
  EXPECT_EQ(badge->badgeString(), "99+");
  badge->setBackgroundImage(ui::Image::filled({60, 16}, 1, 0, 0, 1), ui::ControlState::Normal);
  badge->setBadgeCount(3);
  EXPECT_EQ(badge->frame().width(), 60);  // never narrower than its background
  badge->setBadgeCount(0);
  EXPECT_TRUE(badge->isHidden());

  auto plus = std::make_shared<QVBadgeButton>(ui::Rect{0, 0, 16, 16}, 3);
  plus->setBadgeCount(5);
  EXPECT_EQ(plus->badgeString(), "+5");
  // Strings obey the same rules as counts: "150" is capped, and "+0" still counts as zero despite
  // its sign, so it hides the badge.
  plus->setBadgeString("150");
  EXPECT_EQ(plus->badgeString(), "+99");
  plus->setBadgeString("+0");
  EXPECT_TRUE(plus->isHidden());
  auto plain = std::make_shared<QVBadgeButton>(ui::Rect{0, 0, 16, 16}, 0);
  auto before = plain->titleLabel()->font();
  plain->setCustomFont(ui::Font::boldSystemFont(30));  // style 0 keeps its font
  EXPECT_EQ(plain->titleLabel()->font(), before);
}

TEST_F(UIKitWidgetsTest, IconRightButtonPlacesImageRightOfTitle) {
  auto b = std::make_shared<QVIconRightButton>(ui::Rect{0, 0, 72, 32});
  b->setTitle("播放中", ui::ControlState::Normal);
  // The size matters to the sums below: three characters at 10 points give the title width of 30.
  b->titleLabel()->setFont(ui::Font::systemFont(10));
  b->setImage(ui::Image::filled({10, 10}, 1, 0, 0, 1), ui::ControlState::Normal);
  b->layoutIfNeeded();
  // The image slot is 20 wide and ends 3 points before the right edge (49 + 20 = 69 of 72). The
  // title gets 72 - 20 = 52, so the two frames overlap by 3.
  EXPECT_EQ(b->imageView()->frame(), (ui::Rect{49, 0, 20, 32}));
  EXPECT_EQ(b->titleLabel()->frame(), (ui::Rect{0, 0, 52, 32}));
  b->setCompact(true);
  b->layoutIfNeeded();
  EXPECT_EQ(b->titleLabel()->frame().x(), 11);  // (72 - 30 - 20) / 2
  EXPECT_EQ(b->imageView()->frame().x(), 44);   // 11 + 30 + 3
}

TEST_F(UIKitWidgetsTest, NaviHolderPassesTouchesOnlyToItsSubviews) {
  auto holder = std::make_shared<QVNaviBgView>(ui::Rect{0, 0, 60, 44});
  holder->setBounds({20, 0, 60, 44});  // content shifted 20 points left
  auto button = std::make_shared<ui::Button>(ui::Rect{7, 6, 46, 32});
  holder->addSubview(button);
  window->addSubview(holder);
  int taps = 0;
  button->addTarget(
      nullptr, "t", [&](const fnd::ObjectRef&) { ++taps; }, 64);
  // In the holder's shifted coordinates x = 0 becomes 20, inside the button's 7 to 53; the later
  // tap at 50 becomes 70 and misses it.
  EXPECT_EQ(driver->tap({0, 20}), button);  // drawn at -13...33
  EXPECT_EQ(taps, 1);
  EXPECT_NE(driver->tap({50, 20}), holder);  // on the holder, off the button
  EXPECT_TRUE(holder->pointInside({500, 500}, nullptr));
}

TEST_F(UIKitWidgetsTest, PushButtonIgnoresTapsDuringItsQuietInterval) {
  auto b = std::make_shared<QVRXButton>(ui::Rect{0, 0, 100, 40});
  window->addSubview(b);
  int taps = 0;
  b->addTarget(
      nullptr, "t", [&](const fnd::ObjectRef&) { ++taps; }, 64);
  driver->tap({10, 10});
  EXPECT_EQ(taps, 1);
  EXPECT_EQ(b->touchInterval(), 0.2);
  EXPECT_FALSE(b->shouldProcessTouch());
  driver->tap({10, 10});
  EXPECT_EQ(taps, 1);  // within 0.2 s
  // Exactly the interval's length: the button must accept touches again at the boundary itself.
  fnd::RunLoop::main().runFor(0.2);
  EXPECT_TRUE(b->shouldProcessTouch());
  driver->tap({10, 10});
  EXPECT_EQ(taps, 2);
  // Without this wait the interval alone could swallow the drag, and the unchanged count would
  // prove nothing about lifting outside.
  fnd::RunLoop::main().runFor(0.2);
  driver->drag({10, 10}, {10, 60});  // lifted outside the frame: no action
  EXPECT_EQ(taps, 2);
  // Disabled during the interval when asked, restored afterwards.
  b->setDisableWhenTouchDisabled(true);
  driver->tap({10, 10});
  EXPECT_FALSE(b->isEnabled());
  // No touch happens here; running the loop is what brings the button back.
  fnd::RunLoop::main().runFor(0.2);
  EXPECT_TRUE(b->isEnabled());
}
