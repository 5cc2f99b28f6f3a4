/*
 * Covers the ready-made controls and overlays: slider, switch, segments, page dots, toolbar,
 * action sheet, alert and progress HUD. Controls are driven by simulated touches while recorders
 * note the events they send; overlays are checked for attachment to the window, blocking of
 * touches and timed removal on the run loop's clock. The last tests render the window and compare
 * pixels. The HUD and the shown sheets are process-wide, so they have to be gone before the next
 * test starts.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "Platform/Foundation/RunLoop.h"
#include "Platform/UI/ActionSheet.h"
#include "Platform/UI/ActivityIndicatorView.h"
#include "Platform/UI/AlertRegistry.h"
#include "Platform/UI/AlertView.h"
#include "Platform/UI/Animation.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/BarButtonItem.h"
#include "Platform/UI/Control.h"
#include "Platform/UI/FrameBuffer.h"
#include "Platform/UI/ImagePageControl.h"
#include "Platform/UI/NavigationBar.h"
#include "Platform/UI/NavigationController.h"
#include "Platform/UI/ProgressHUD.h"
#include "Platform/UI/Renderer.h"
#include "Platform/UI/SegmentedControl.h"
#include "Platform/UI/Slider.h"
#include "Platform/UI/Switch.h"
#include "Platform/UI/Toolbar.h"
#include "tests/Platform/UI/UITestSupport.h"

using namespace ui;

namespace {

class ControlsSheetTest : public uitest::UITest {
 protected:
  // Runs the loop for a second because a dismissed HUD stays attached while it fades, then removes
  // leftover sheets without animation. The base class comes last, since this work still uses the
  // fixture's environment.
  void TearDown() override {
    ProgressHUD::dismiss();
    fnd::RunLoop::main().runFor(1);
    for (auto& s : ActionSheet::visibleSheets()) s->dismissWithClickedButtonIndex(-1, false);
    uitest::UITest::TearDown();
  }
};

// Names of the events a control sent, in order.
std::shared_ptr<std::vector<uint32_t>> recordEvents(Control& c) {
  // The closures share ownership of the list, so it stays valid for as long as the control can
  // still send events.
  auto events = std::make_shared<std::vector<uint32_t>>();
  // An action is not told which event it was sent for, so every event gets a closure of its own
  // that carries the number by value.
  for (uint32_t e :
       {ControlEvent::TouchDown, ControlEvent::ValueChanged, ControlEvent::TouchUpInside, ControlEvent::TouchUpOutside})
    c.addTarget(
        nullptr, "record" + std::to_string(e), [events, e](const fnd::ObjectRef&) { events->push_back(e); }, e);
  return events;
}

}  // namespace

TEST_F(ControlsSheetTest, SliderFollowsTheTouchAlongItsTrack) {
  // 228 wide with a 28-point thumb: the track's 200 points map onto 0...1.
  auto slider = std::make_shared<Slider>(Rect{46, 100, 228, 30});
  window->addSubview(slider);
  auto events = recordEvents(*slider);
  struct Case {
    double localX;
    double value;
  };
  // The value is (localX - 14) / 200, half the thumb being 14 points, clamped to 0...1: 64 gives
  // 0.25, 0 would give -0.07 and becomes 0, and 227 would give 1.065 and becomes 1.
  for (const auto& c : std::vector<Case>{{114, 0.5}, {14, 0}, {0, 0}, {214, 1}, {227, 1}, {64, 0.25}}) {
    // None of the cases ends at 0.8, so every tap really changes the value and must send
    // value-changed.
    slider->setValue(0.8);
    events->clear();
    driver->tap({46 + c.localX, 115});
    EXPECT_DOUBLE_EQ(slider->value(), c.value) << c.localX;
    EXPECT_EQ(*events, (std::vector<uint32_t>{ControlEvent::TouchDown, ControlEvent::ValueChanged,
                                              ControlEvent::TouchUpInside}));
  }
  // The last case left the value at 0.25, so the thumb starts at 0.25 * 200 = 50; vertically (30 -
  // 28) / 2 = 1.
  EXPECT_EQ(slider->thumbRect(), (Rect{50, 1, 28, 28}));
  // Dragging sends value-changed per change; not continuous, once at the end.
  events->clear();
  driver->dragWithVelocity({46 + 14, 115}, {46 + 214, 115}, 0, 4);
  // Touching down moves the value from 0.25 to 0, and four moves take it on to 1: five changes.
  EXPECT_EQ(std::count(events->begin(), events->end(), ControlEvent::ValueChanged), 5);
  EXPECT_EQ(slider->value(), 1);
  slider->setContinuous(false);
  events->clear();
  driver->dragWithVelocity({46 + 14, 115}, {46 + 114, 115}, 0, 4);
  EXPECT_EQ(std::count(events->begin(), events->end(), ControlEvent::ValueChanged), 1);
  EXPECT_EQ(slider->value(), 0.5);
  // A value out of range is clamped to the maximum and does not raise it.
  slider->setValue(7);
  EXPECT_EQ(slider->value(), 1);
  EXPECT_EQ(slider->maximumValue(), 1);
  // Display-only.
  slider->setUserInteractionEnabled(false);
  events->clear();
  driver->tap({60, 115});
  EXPECT_TRUE(events->empty());
}

TEST_F(ControlsSheetTest, SwitchSegmentsIndicatorPageControlAndToolbar) {
  auto sw = std::make_shared<Switch>(Rect{200, 10, 79, 27});
  window->addSubview(sw);
  auto swEvents = recordEvents(*sw);
  driver->tapView(*sw);
  EXPECT_TRUE(sw->isOn());
  EXPECT_EQ(std::count(swEvents->begin(), swEvents->end(), ControlEvent::ValueChanged), 1);
  // The tap may have recorded an animation of its own, so the log is emptied to leave just the one
  // from setOn.
  AnimationLog::clear();
  swEvents->clear();
  sw->setOn(false, true);
  EXPECT_FALSE(sw->isOn());
  // Setting the state from code animates but sends no event; only the user's touch does.
  EXPECT_TRUE(swEvents->empty());
  ASSERT_EQ(AnimationLog::records().size(), 1u);
  EXPECT_EQ(AnimationLog::records()[0].duration, Switch::kAnimationDuration);
  EXPECT_EQ(sw->frame(), (Rect{200, 10, 79, 27}));

  // Value changed only for a new index.
  auto seg =
      std::make_shared<SegmentedControl>(Rect{10, 60, 300, 29}, std::vector<std::string>{"热门", "最新", "关注"});
  window->addSubview(seg);
  auto segEvents = recordEvents(*seg);
  EXPECT_EQ(seg->selectedSegmentIndex(), SegmentedControl::kNoSegment);
  struct Tap {
    double x;
    long index;
    int changes;
  };
  int changes = 0;
  // Three segments of 100 points start at x = 10, so 160 is in the second, 290 in the third and 20
  // and 25 in the first. The expected count is cumulative: tapping the selected segment again adds
  // nothing.
  for (const auto& t : std::vector<Tap>{{160, 1, 1}, {160, 1, 1}, {290, 2, 2}, {20, 0, 3}, {25, 0, 3}}) {
    driver->tap({t.x, 70});
    changes = static_cast<int>(std::count(segEvents->begin(), segEvents->end(), ControlEvent::ValueChanged));
    EXPECT_EQ(seg->selectedSegmentIndex(), t.index) << t.x;
    EXPECT_EQ(changes, t.changes) << t.x;
  }
  seg->setSelectedSegmentIndex(2);
  // Still 3, as a selection made from code is not reported.
  EXPECT_EQ(std::count(segEvents->begin(), segEvents->end(), ControlEvent::ValueChanged), 3);

  // The spinner hides when stopped.
  auto spin = std::make_shared<ActivityIndicatorView>(ActivityIndicatorStyle::Gray);
  EXPECT_EQ(static_cast<int>(spin->style()), 2);
  EXPECT_EQ(spin->bounds().size, (Size{20, 20}));
  EXPECT_TRUE(spin->isHidden());
  spin->startAnimating();
  EXPECT_FALSE(spin->isHidden());
  EXPECT_TRUE(spin->isAnimating());
  spin->stopAnimating();
  EXPECT_TRUE(spin->isHidden());
  // The setting takes effect at once, also on a spinner that has already stopped.
  spin->setHidesWhenStopped(false);
  EXPECT_FALSE(spin->isHidden());

  // Page dots: images, centred, spaced; taps step a page.
  auto dots = std::make_shared<ImagePageControl>(Rect{0, 400, 320, 20});
  window->addSubview(dots);
  dots->setDotImage(Image::filled({6, 6}, 0.5, 0.5, 0.5, 1));
  dots->setCurrentDotImage(Image::filled({8, 8}, 1, 1, 1, 1));
  dots->setNumberOfPages(5);
  auto rects = dots->dotRects();
  ASSERT_EQ(rects.size(), 5u);
  // Slots are as wide as the larger of the two images, so the row does not shift when the current
  // page changes: five slots of 8 and four gaps, centred in 320, and vertically (20 - 8) / 2 = 6.
  EXPECT_EQ(rects[0], (Rect{(320 - (5 * 8 + 4 * ImagePageControl::kDotSpacing)) / 2, 6, 8, 8}));
  EXPECT_EQ(rects[1].x() - rects[0].x(), 8 + ImagePageControl::kDotSpacing);
  auto dotEvents = recordEvents(*dots);
  // A tap right of the middle goes one page forward and one on the left goes back, wherever the
  // dots are: 0 to 1, to 2, and back to 1.
  driver->tap({300, 410});
  driver->tap({300, 410});
  driver->tap({10, 410});
  EXPECT_EQ(dots->currentPage(), 1);
  EXPECT_EQ(std::count(dotEvents->begin(), dotEvents->end(), ControlEvent::ValueChanged), 3);
  dots->setCurrentPage(9);
  // Pages count from 0, so 9 is clamped to the last of five, 4.
  EXPECT_EQ(dots->currentPage(), 4);

  auto bar = std::make_shared<Toolbar>(Rect{0, 436, 320, 44});
  bar->setBarTintColor(Color::rgb(0.1, 0.2, 0.3));
  auto a = std::make_shared<View>(Rect{0, 0, 30, 30});
  auto b = std::make_shared<View>(Rect{0, 0, 20, 20});
  bar->setItems({std::make_shared<BarButtonItem>(a), std::make_shared<BarButtonItem>(b)});
  window->addSubview(bar);
  driver->settle();
  // Items start 8 points in, with 8 between them: the second is at 8 + 30 + 8 = 46. Each keeps its
  // own size and is centred in the 44 points of height, at 7 and at 12.
  EXPECT_EQ(a->frame(), (Rect{8, 7, 30, 30}));
  EXPECT_EQ(b->frame(), (Rect{46, 12, 20, 20}));

  // Items drawn as buttons take the width they were given and follow their enabled state.
  int taps = 0;
  auto wide = std::make_shared<BarButtonItem>("甲", BarButtonItemStyle::Plain, nullptr, "a",
                                              [&](const fnd::ObjectRef&) { ++taps; });
  wide->setWidth(150);
  auto plain = std::make_shared<BarButtonItem>("乙", BarButtonItemStyle::Plain, nullptr, "b",
                                               [&](const fnd::ObjectRef&) { ++taps; });
  plain->setEnabled(false);
  bar->setItems({wide, plain});
  driver->settle();
  ASSERT_EQ(bar->itemViews().size(), 2u);
  EXPECT_DOUBLE_EQ(bar->itemViews()[0]->frame().width(), 150);
  // The first item ends at 8 + 150 = 158, so its given width really pushes the second along.
  EXPECT_GT(bar->itemViews()[1]->frame().x(), 158);
  auto second = std::dynamic_pointer_cast<Control>(bar->itemViews()[1]);
  ASSERT_TRUE(second);
  EXPECT_FALSE(second->isEnabled());
  // The control was fetched before this change, so the item has to update the view already on the
  // bar.
  plain->setEnabled(true);
  EXPECT_TRUE(second->isEnabled());
  driver->tapView(*bar->itemViews()[0]);
  EXPECT_EQ(taps, 1);
}

TEST_F(ControlsSheetTest, ActionSheetButtonsDelegateAndTheAlertRegistry) {
  AlertView::resetForTesting();
  struct Delegate : ActionSheetDelegate {
    std::vector<std::string> log;
    void actionSheetClickedButtonAtIndex(ActionSheet&, long i) override {
      log.push_back("clicked " + std::to_string(i));
    }
    void actionSheetWillDismissWithButtonIndex(ActionSheet&, long i) override {
      log.push_back("will " + std::to_string(i));
    }
    void actionSheetDidDismissWithButtonIndex(ActionSheet& s, long i) override {
      // Notes whether the sheet is still attached when the last call arrives, which pins removal
      // before the did-dismiss message.
      log.push_back("did " + std::to_string(i) + (s.superview() ? " shown" : " gone"));
    }
  };
  auto d = std::make_shared<Delegate>();
  auto host = std::make_shared<View>(Rect{0, 0, 320, 480});
  window->addSubview(host);
  EXPECT_FALSE(AlertRegistry::isAlertOnScreen());
  {
    auto sheet = std::make_shared<ActionSheet>("换头像", d, "取消", "", std::vector<std::string>{"拍照", "从相册选择"});
    sheet->setActionSheetStyle(ActionSheetStyle::BlackTranslucent);
    EXPECT_EQ(static_cast<int>(sheet->actionSheetStyle()), 2);
    EXPECT_EQ(sheet->numberOfButtons(), 3);
    // The two other titles take 0 and 1, and cancel follows at 2. A button added later goes after
    // cancel, at 3, and leaves its index alone.
    EXPECT_EQ(sheet->cancelButtonIndex(), 2);
    EXPECT_EQ(sheet->addButtonWithTitle("更多"), 3);
    EXPECT_TRUE(sheet->canBecomeFirstResponder());
    sheet->showInView(*host);
  }
  // The local pointer is gone, so the list of visible sheets is what keeps the sheet alive.
  // Although shown in host, it is attached to the window.
  ASSERT_EQ(ActionSheet::visibleSheets().size(), 1u);
  auto sheet = ActionSheet::visibleSheets().front();
  EXPECT_EQ(sheet->superview().get(), window.get());
  EXPECT_TRUE(AlertRegistry::isAlertOnScreen());
  // The cancel button sits apart at the bottom.
  auto cancel = sheet->buttonViews()[2];
  // Converting to no view gives window coordinates, which lets the button be compared with the
  // 480-point window height.
  Rect cf = cancel->convertRectToView(cancel->bounds(), nullptr);
  EXPECT_EQ(cf.maxY(), 480);
  EXPECT_EQ(cf.height(), ActionSheet::kButtonHeight);
  // Four buttons have indexes 0 to 3, so 4 is refused and the sheet stays up for the next choice.
  EXPECT_FALSE(driver->chooseActionSheetButton(4));
  EXPECT_TRUE(driver->chooseActionSheetButton(1));
  EXPECT_EQ(d->log, (std::vector<std::string>{"clicked 1", "will 1", "did 1 gone"}));
  // The sheet was dismissed by the previous choice, so there is nothing left to choose from.
  EXPECT_FALSE(driver->chooseActionSheetButton(0));
  EXPECT_FALSE(AlertRegistry::isAlertOnScreen());

  // The dimmed area cancels; code dismissals skip the click.
  d->log.clear();
  // A dismissed sheet can be shown again, and the same object then goes through the full sequence
  // of calls.
  sheet->showInView(*host);
  driver->tap({160, 50});
  EXPECT_EQ(d->log, (std::vector<std::string>{"clicked 2", "will 2", "did 2 gone"}));
  d->log.clear();
  sheet->showInView(*host);
  sheet->dismissWithClickedButtonIndex(0, false);
  EXPECT_EQ(d->log, (std::vector<std::string>{"will 0", "did 0 gone"}));

  // An alert view counts as well.
  auto alert = AlertView::make("提示", "msg", "好");
  alert->show();
  EXPECT_TRUE(AlertRegistry::isAlertOnScreen());
  alert->pressButton(0);
  EXPECT_FALSE(AlertRegistry::isAlertOnScreen());
  AlertView::resetForTesting();
}

TEST_F(ControlsSheetTest, ProgressHudCoversTheWindowUntilDismissed) {
  int pressed = 0;
  // Fills the whole window, so a tap that the HUD lets through would be counted wherever it lands.
  auto button = std::make_shared<Button>(Rect{0, 0, 320, 480});
  button->addTarget(
      nullptr, "p", [&](const fnd::ObjectRef&) { ++pressed; }, ControlEvent::TouchUpInside);
  window->addSubview(button);
  ProgressHUD::show("加载中");
  EXPECT_TRUE(ProgressHUD::isVisible());
  EXPECT_EQ(ProgressHUD::status(), "加载中");
  auto hud = ProgressHUD::shared();
  EXPECT_EQ(hud->superview().get(), window.get());
  EXPECT_EQ(hud->box()->center(), (Point{160, 240}));
  driver->tap({20, 20});
  EXPECT_EQ(pressed, 0);
  double start = time->now();
  ProgressHUD::dismiss();
  // Visibility ends with the call, while the view stays attached until its fade is over; code that
  // needs it gone has to wait for the superview to become null.
  EXPECT_FALSE(ProgressHUD::isVisible());
  EXPECT_NE(hud->superview(), nullptr);
  ASSERT_TRUE(fnd::RunLoop::main().runUntil([&] { return hud->superview() == nullptr; }, 1));
  EXPECT_NEAR(time->now() - start, ProgressHUD::kFadeDuration, 1e-6);
  driver->tap({20, 20});
  EXPECT_EQ(pressed, 1);
}

// The success and error faces: a tick or a cross in place of the spinner, the
// status below, gone by themselves after their time; a new face replaces the
// one shown, whose timer then leaves the newer one alone.
TEST_F(ControlsSheetTest, ProgressHudSuccessAndErrorFacesGoByThemselves) {
  struct Case {
    bool success;
    const char* status;
    double seconds;
  };
  for (const Case& c : {Case{true, "推荐成功", 1.5}, Case{false, "失败", 2.0}}) {
    const double start = time->now();
    if (c.success)
      ProgressHUD::showSuccess(c.status, c.seconds);
    else
      ProgressHUD::showError(c.status, c.seconds);
    EXPECT_EQ(ProgressHUD::isShowingSuccess(), c.success) << c.status;
    EXPECT_EQ(ProgressHUD::isShowingError(), !c.success) << c.status;
    EXPECT_EQ(ProgressHUD::status(), c.status);
    ASSERT_TRUE(fnd::RunLoop::main().runUntil([] { return !ProgressHUD::isVisible(); }, 5));
    EXPECT_NEAR(time->now() - start, c.seconds, 1e-6) << c.status;
    EXPECT_FALSE(ProgressHUD::isShowingSuccess());
    EXPECT_FALSE(ProgressHUD::isShowingError());
  }
  ProgressHUD::showSuccess("已置顶", 1.5);
  fnd::RunLoop::main().runFor(1.0);
  ProgressHUD::showError("失败", 1.5);
  EXPECT_FALSE(ProgressHUD::isShowingSuccess());
  // The first face would end at 1.5 seconds and the second ends at 2.5. This check falls at 1.75,
  // between the two, so a stale timer would already have removed the newer face.
  fnd::RunLoop::main().runFor(0.75);
  EXPECT_TRUE(ProgressHUD::isShowingError()) << "the first face's timer left the second alone";
}

TEST_F(ControlsSheetTest, RendersANavigationScreenWithASheetAndAHud) {
  auto root = std::make_shared<ViewController>();
  auto pushed = std::make_shared<ViewController>();
  pushed->setTitle("详情");
  pushed->view()->setBackgroundColor(Color::rgb(0, 1, 0));
  auto nav = std::make_shared<NavigationController>(root);
  nav->navigationBar()->setBarTintColor(Color::rgb(1, 0, 0));
  window->setRootViewController(nav);
  nav->pushViewController(pushed, false);
  auto sw = std::make_shared<Switch>(Rect{200, 100, 51, 31});
  sw->setOn(true);
  pushed->view()->addSubview(sw);
  auto seg = std::make_shared<SegmentedControl>(Rect{10, 150, 300, 29}, std::vector<std::string>{"一", "二"});
  seg->setTintColor(Color::rgb(0, 0, 1));
  seg->setSelectedSegmentIndex(1);
  pushed->view()->addSubview(seg);
  auto slider = std::make_shared<Slider>(Rect{10, 200, 228, 30});
  slider->setMinimumTrackTintColor(Color::rgb(1, 1, 0));
  slider->setValue(0.5);
  pushed->view()->addSubview(slider);
  auto sheet = std::make_shared<ActionSheet>("", nullptr, "取消", "", std::vector<std::string>{"举报"});
  sheet->showInView(*pushed->view());
  ProgressHUD::show();
  driver->settle();

  testsupport::TempDir dir;
  // At scale 1 a pixel is a point, so the layout coordinates above can be used directly to pick
  // samples.
  ASSERT_TRUE(Renderer::renderToPNG(*window, dir.file("screen.png"), 1));
  auto shot = Image::fromFile(dir.file("screen.png"));
  ASSERT_NE(shot, nullptr);
  ASSERT_EQ(shot->pixelWidth(), 320);
  // Unpacks red from the top byte, then green and blue, and allows a difference of 3 for rounding
  // in blending.
  auto near = [&](int x, int y, int r, int g, int b) {
    uint32_t p = shot->rgbaAt(x, y);
    int pr = (p >> 24) & 0xFF, pg = (p >> 16) & 0xFF, pb = (p >> 8) & 0xFF;
    EXPECT_LE(std::abs(pr - r), 3) << x << "," << y << " r=" << pr;
    EXPECT_LE(std::abs(pg - g), 3) << x << "," << y << " g=" << pg;
    EXPECT_LE(std::abs(pb - b), 3) << x << "," << y << " b=" << pb;
  };
  // Under the sheet's 40 % black: the red bar (over the status-bar strip too),
  // the green screen, the green switch.
  near(5, 40, 153, 0, 0);
  near(5, 200, 0, 153, 0);
  near(5, 10, 153, 0, 0);
  // Undimmed, this switch colour is about (77, 217, 100), and 60 % of it gives the expected
  // values.
  near(210, 116, 46, 130, 60);
  // The selected segment filled with the tint, the other not; the slider's
  // minimum track left of its thumb, its maximum track right of it.
  near(300, 153, 0, 0, 153);
  near(20, 153, 0, 153, 0);
  // The thumb covers x from 110 to 138 at half value, so 40 and 218 lie clear of it on either
  // side.
  near(40, 215, 153, 153, 0);
  near(218, 215, 110, 110, 110);
  // The sheet's white cancel button at the bottom, the HUD's dark box in the middle.
  near(5, 470, 255, 255, 255);
  // The box lets a fifth of what lies beneath shine through: the green, already dimmed to 153,
  // comes out at about 31.
  near(125, 196, 0, 31, 0);
}

// The spinner turns while it animates, on the clock: a step later its pixels
// differ, a whole turn (1 s) later they are the same again; the frame the
// window host keeps follows it. Stopped, it stands still. The HUD's spinner
// turns too.
TEST_F(ControlsSheetTest, TheSpinnerTurnsWhileItAnimates) {
  auto back = std::make_shared<View>(window->bounds());
  back->setBackgroundColor(Color::whiteColor());
  window->addSubview(back);
  auto spinner = std::make_shared<ActivityIndicatorView>(ActivityIndicatorStyle::Gray);
  spinner->setCenter({60, 60});
  // A hidden spinner would draw nothing, and the comparisons before starting and after stopping
  // would then prove little.
  spinner->setHidesWhenStopped(false);
  back->addSubview(spinner);
  // Kept across the calls to region, so each update starts from the previous frame and has to pick
  // up just what has changed.
  FrameBuffer frame;
  // Renders the window both ways, requires the two pictures to be identical and returns the pixels
  // inside the rectangle, so every sample also checks the incremental update.
  auto region = [&](const Rect& r) {
    frame.update(*window, 1);
    auto full = FrameBuffer::renderFull(*window, 1);
    EXPECT_EQ(frame.image()->pixels(), full->pixels()) << "the kept frame is a full redraw";
    std::vector<uint32_t> px;
    for (int y = static_cast<int>(r.y()); y < static_cast<int>(r.maxY()); ++y)
      for (int x = static_cast<int>(r.x()); x < static_cast<int>(r.maxX()); ++x) px.push_back(full->rgbaAt(x, y));
    return px;
  };
  auto& loop = fnd::RunLoop::main();
  const Rect spin = spinner->frame();
  auto still = region(spin);
  loop.runFor(0.5);
  EXPECT_EQ(region(spin), still) << "not animating: it stands";
  spinner->startAnimating();
  auto first = region(spin);
  loop.runFor(ActivityIndicatorView::kStepInterval);
  auto next = region(spin);
  EXPECT_NE(first, next);
  loop.runFor(0.25);
  EXPECT_NE(region(spin), next);
  // The three waits add up to 1.02 seconds, just past the full turn, so that the step due at one
  // second has been taken.
  loop.runFor(1 - 0.25 - ActivityIndicatorView::kStepInterval + 0.02);
  EXPECT_EQ(region(spin), first) << "a whole turn in a second, step " << spinner->step();
  spinner->stopAnimating();
  auto stopped = region(spin);
  loop.runFor(0.3);
  EXPECT_EQ(region(spin), stopped);

  ProgressHUD::show();
  // The box is converted to window coordinates because region reads from a picture of the whole
  // window.
  const Rect box = ProgressHUD::shared()->box()->convertRectToView(ProgressHUD::shared()->box()->bounds(), nullptr);
  auto hudNow = region(box);
  loop.runFor(0.25);
  EXPECT_NE(region(box), hudNow);
}
