// Toasts with images, and the progress HUD with the window's touches.
#include <gtest/gtest.h>

#include "Class/Controllers/RUXI-Common/TZAlertCenter.h"
#include "Class/Controllers/RUXI-Common/TZAlertView.h"
#include "Class/Controllers/RUXI-Common/UIAlertView+RUXI.h"
#include "Class/Controllers/RUXI-Common/UIAlertView+VyUI.h"
#include "Class/RUXI-network/WebServicesCore/WSBaseRequestModel.h"
#include "Platform/Foundation/Clock.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/UI/AlertView.h"
#include "Platform/UI/Keyboard.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/UI/Animation.h"
#include "Platform/UI/ProgressHUD.h"
#include "tests/Class/Controllers/UIKit/UIKitTestSupport.h"

using namespace uikittest;

namespace {
class ToastTest : public UIKitTest {
 protected:
  // Runs the main loop until the shared centre has no toast left and returns the time that passed
  // on the test clock, so a toast's whole life can be compared exactly. Thirty seconds without
  // going idle fails the test but still returns.
  double runToastsUntilIdle() {
    double start = fnd::now();
    EXPECT_TRUE(fnd::RunLoop::main().runUntil([] { return !TZAlertCenter::defaultCenter()->active(); }, 30));
    return fnd::now() - start;
  }
};
}  // namespace

TEST_F(ToastTest, AnImageToastHoldsItsDurationAndShrinksToHalfAsItFades) {
  auto heart = ui::Image::filled({24, 20}, 1, 0, 0, 1);
  // Emptied first so that records 0 and 1 below belong to this toast.
  ui::AnimationLog::clear();
  UIAlertViewRUXI::postAlertWithMessageImageAnimatedDuration("", heart, true, 0.5);
  auto view = TZAlertCenter::defaultCenter()->alertView();
  // The box is the image plus 22 points on each side: 24 + 44 = 68 wide and 20 + 44 = 64 high.
  EXPECT_EQ(view->bounds(), (ui::Rect{0, 0, 24 + 44, 20 + 44}));
  EXPECT_EQ(view->window(), window.get());
  // Centred in the window, raised 30 points on a 480-point screen.
  EXPECT_EQ(view->frame().x(), std::trunc(160 - 34.0));
  // The origin is cut to whole points before the raise: 240 - 32 - 30 = 178.
  EXPECT_EQ(view->frame().y(), std::trunc(240 - 32.0) - 30);
  // The fade in, the hold and the fade out add up to 0.85 seconds.
  EXPECT_NEAR(runToastsUntilIdle(), 0.15 + 0.5 + 0.2, 1e-6);
  const auto& records = ui::AnimationLog::records();
  ASSERT_GE(records.size(), 2u);
  EXPECT_EQ(records[0].duration, 0.15);
  EXPECT_EQ(records[1].duration, 0.2);
  // The hold is the delay of the second animation, so the requested duration shows up here and not
  // as a separate timer.
  EXPECT_EQ(records[1].delay, 0.5);
  EXPECT_EQ(records[1].options, ui::AnimationOption::CurveLinear);
  // The view stays in its faded state after it leaves the window. The centre uses the same view
  // for the next toast, so that one has to reset the scale and alpha.
  EXPECT_EQ(view->transform(), ui::AffineTransform::scale(0.5, 0.5));
  EXPECT_EQ(view->alpha(), 0);
  EXPECT_EQ(view->window(), nullptr);
  // A nil-like message with an image through the plain operation: the box of
  // the image; text and image together keep a band for the image above the text.
  time->clock().advanceBy(2);
  UIAlertViewRUXI::postAlertWithMessageImage("好", heart);
  // Top margin 22, image height 20 and a gap of 7 put the text at y = 49.
  EXPECT_EQ(view->messageRect().y(), 22 + 20 + 7);
  // The 27 is the image band, 20 + 7, added to the text height less 5 and the two 22-point
  // margins.
  EXPECT_EQ(view->bounds().height(), view->messageRect().height() - 5 + 44 + 27);
  runToastsUntilIdle();
}

TEST_F(ToastTest, HudTurnsTouchesOffUntilDismissedAndWaitsForSlowRequests) {
  // The HUD's state is static, so one left by an earlier test is cleared before checking
  // visibility.
  ui::ProgressHUD::dismiss();
  UIAlertViewVyUI::postHUDAlertWithMessage("加载中");
  EXPECT_TRUE(ui::ProgressHUD::isVisible());
  EXPECT_EQ(ui::ProgressHUD::status(), "加载中");
  EXPECT_FALSE(window->isUserInteractionEnabled());
  UIAlertViewVyUI::HUDAlertDismiss();
  EXPECT_FALSE(ui::ProgressHUD::isVisible());
  EXPECT_TRUE(window->isUserInteractionEnabled());

  UIAlertViewVyUI::postHUDAlertWithMessageWindowInteractionEnabled("可点", true);
  // The HUD is up, but this variant leaves the window's touches on when asked to.
  EXPECT_TRUE(window->isUserInteractionEnabled());
  UIAlertViewVyUI::HUDAlertDismiss();

  // A request still running after 0.3 s gets the HUD; one that finished, or
  // went away, does not, but touches stay off until the dismissal.
  struct Case {
    bool stillRunning;
    bool released;
    bool hud;
  } cases[] = {{true, false, true}, {false, false, false}, {true, true, false}};
  for (const auto& c : cases) {
    auto model = std::make_shared<WSBaseRequestModel>();
    model->setInProgress(true);
    UIAlertViewVyUI::postHUDAlertWithMessageRequestModel("请稍候", model);
    EXPECT_FALSE(window->isUserInteractionEnabled());
    EXPECT_FALSE(ui::ProgressHUD::isVisible());
    // The state changes after 0.1 s, well before the 0.3 s check, and the next run ends at 0.35 s,
    // just after it.
    fnd::RunLoop::main().runFor(0.1);
    if (!c.stillRunning) model->setInProgress(false);
    // Drops the test's own reference while the request still counts as running. The HUD stays away
    // only if the pending check does not keep the model alive.
    if (c.released) model.reset();
    fnd::RunLoop::main().runFor(0.25);
    EXPECT_EQ(ui::ProgressHUD::isVisible(), c.hud) << c.stillRunning << c.released;
    EXPECT_FALSE(window->isUserInteractionEnabled());
    UIAlertViewVyUI::HUDAlertDismiss();
    EXPECT_TRUE(window->isUserInteractionEnabled());
    // Lets anything still scheduled by this row run out before the next row starts.
    fnd::RunLoop::main().runFor(0.5);
  }

  EXPECT_FALSE(UIAlertViewVyUI::currentAlertViewDisplayed());
  auto alert = std::make_shared<ui::AlertView>("标题", "内容", "好");
  alert->show();
  EXPECT_TRUE(UIAlertViewVyUI::currentAlertViewDisplayed());
  alert->dismissWithClickedButtonIndex(0, false);
  // Gives the alert time to go away, since the check after it expects none on display.
  fnd::RunLoop::main().runFor(1);
  EXPECT_FALSE(UIAlertViewVyUI::currentAlertViewDisplayed());
}

TEST_F(ToastTest, ForwardedKeyboardFramesMoveTheToastIntoTheUncoveredPart) {
  auto center = TZAlertCenter::defaultCenter();
  auto view = center->alertView();
  // Builds the notification the way the centre reads it: the keyboard's final frame as an array of
  // x, y, width and height.
  auto keyboard = [](ui::Rect r) {
    fnd::Notification n;
    n.name = ui::kKeyboardWillShowNotification;
    n.userInfo.set(
        ui::kKeyboardFrameEndUserInfoKey,
        fnd::Value(fnd::Array{fnd::Value(r.x()), fnd::Value(r.y()), fnd::Value(r.width()), fnd::Value(r.height())}));
    return n;
  };
  // The keyboard's frame and the part of the 320 x 480 window it should leave. In the third row,
  // for example, 320 - 162 = 158 points remain beside it.
  struct Case {
    ui::Rect keyboard;
    ui::Rect area;
  } cases[] = {
      {{0, 264, 320, 216}, {0, 0, 320, 264}},  // from below: the part above it
      {{0, 0, 320, 216}, {0, 216, 320, 264}},  // at the origin, full width: the part below
      {{0, 0, 162, 480}, {162, 0, 158, 480}},  // at the origin, full height: the part beside
      {{0, 0, 320, 480}, {0, 0, 320, 480}},    // covering everything: the window
  };
  for (const auto& c : cases) {
    // The handlers are called directly, so the test does not depend on the centre being subscribed
    // to the notifications.
    center->keyboardWillAppear(keyboard(c.keyboard));
    EXPECT_EQ(center->alertFrame(), c.area) << c.keyboard.y();
    EXPECT_EQ(view->center(), c.area.center());
    center->keyboardWillDisappear(fnd::Notification{ui::kKeyboardWillHideNotification, nullptr, {}});
    // Hiding the keyboard gives the whole window back as the area, but the view is not moved along
    // with it.
    EXPECT_EQ(center->alertFrame(), window->bounds());
    EXPECT_EQ(view->center(), c.area.center()) << "the toast stays where it is";
  }
  // A toast posted while the keyboard shows sits in the uncovered part.
  center->keyboardWillAppear(keyboard({0, 264, 320, 216}));
  UIAlertViewRUXI::postAlertWithMessage("abc");
  // The middle of the uncovered 264 points is 132, raised by the usual 30. The tolerance of one
  // point allows for the origin being cut to whole points.
  EXPECT_NEAR(view->frame().midY(), 132 - 30, 1);
  runToastsUntilIdle();

  fnd::Notification turn{ui::kApplicationWillChangeStatusBarOrientationNotification, nullptr, {}};
  turn.userInfo.set(ui::kApplicationStatusBarOrientationUserInfoKey,
                    fnd::Value(static_cast<int64_t>(ui::InterfaceOrientation::LandscapeLeft)));
  center->orientationWillChange(turn);
  EXPECT_EQ(view->transform(), TZAlertRotation(ui::InterfaceOrientation::LandscapeLeft));
  // 9 stands for no interface orientation, so it exercises the fallback.
  turn.userInfo.set(ui::kApplicationStatusBarOrientationUserInfoKey, fnd::Value(static_cast<int64_t>(9)));
  center->orientationWillChange(turn);
  EXPECT_EQ(view->transform(), ui::AffineTransform::identity()) << "an unknown orientation reads as portrait";
}
