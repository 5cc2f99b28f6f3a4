// The system alert as a person meets it: drawn in the key window over a
// dimmed screen, answered by a tap on a drawn button (through the window's
// touch path) or the return key, and modal while it shows.
#include <SDL.h>
#include <gtest/gtest.h>

#include "Platform/UI/AlertView.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/FrameBuffer.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/TextField.h"
#include "Platform/UI/WindowHost.h"
#include "tests/Platform/UI/UITestSupport.h"

using namespace ui;

namespace {

int alertRed(uint32_t rgba) { return static_cast<int>(rgba >> 24 & 0xFF); }
int alertGreen(uint32_t rgba) { return static_cast<int>(rgba >> 16 & 0xFF); }
int alertBlue(uint32_t rgba) { return static_cast<int>(rgba >> 8 & 0xFF); }
bool isAlertBlueInk(uint32_t c) { return alertBlue(c) > 200 && alertRed(c) < 150 && alertBlue(c) - alertRed(c) > 80; }
bool isAlertDarkInk(uint32_t c) { return alertRed(c) < 120 && alertGreen(c) < 120 && alertBlue(c) < 120; }
bool isAlertWhite(uint32_t c) { return alertRed(c) >= 250 && alertGreen(c) >= 250 && alertBlue(c) >= 250; }

// Pixels of a window-point rectangle of the picture (scale 1) that satisfy pred.
int alertCountIn(const ImageRef& picture, const Rect& r, const std::function<bool(uint32_t)>& pred) {
  int n = 0;
  for (int y = static_cast<int>(r.y()); y < static_cast<int>(r.maxY()); ++y)
    for (int x = static_cast<int>(r.x()); x < static_cast<int>(r.maxX()); ++x)
      if (pred(picture->rgbaAt(x, y))) ++n;
  return n;
}

Rect alertInWindow(const View& v) { return v.convertRectToView(v.bounds(), nullptr); }

struct AlertRecorder : AlertViewDelegate {
  std::vector<std::string> log;
  void alertViewClickedButtonAtIndex(AlertView&, int i) override { log.push_back("clicked " + std::to_string(i)); }
  void alertViewDidDismissWithButtonIndex(AlertView& a, int i) override {
    log.push_back("did " + std::to_string(i) + (a.drawnView() ? " drawn" : " gone"));
  }
};

class AlertViewTest : public uitest::UITest {
 protected:
  void SetUp() override {
    uitest::UITest::SetUp();
    AlertView::resetForTesting();
    // A white screen with a button under where the box comes.
    screen = std::make_shared<View>(window->bounds());
    screen->setBackgroundColor(Color::whiteColor());
    window->addSubview(screen);
    under = std::make_shared<Button>(Rect{0, 0, 320, 480});
    under->addTarget(
        nullptr, "under", [this](const fnd::ObjectRef&) { ++underPresses; }, ControlEvent::TouchUpInside);
    screen->addSubview(under);
  }
  void TearDown() override {
    AlertView::resetForTesting();
    uitest::UITest::TearDown();
  }
  ImageRef picture() { return FrameBuffer::renderFull(*window, 1); }

  std::shared_ptr<View> screen;
  std::shared_ptr<Button> under;
  int underPresses = 0;
};

}  // namespace

// Every style and button count: the dimmed screen, the white box, the title's
// and the message's ink, each button's blue title where the button is, the
// layout of one, two and more buttons, the field of the text-input styles;
// a tap on each drawn button answers the alert with its index.
TEST_F(AlertViewTest, EachStyleIsDrawnAndAnsweredByATapOnItsButton) {
  struct Case {
    const char* name;
    std::string title;
    std::string cancel;
    std::vector<std::string> others;
    AlertViewStyle style;
  };
  const std::vector<Case> cases = {
      {"one button", "提示", "好", {}, AlertViewStyle::Default},
      {"cancel and other", "确定删除吗？", "取消", {"确定"}, AlertViewStyle::Default},
      {"two others", "创建个人专辑", "", {"取消", "完成"}, AlertViewStyle::PlainTextInput},
      {"three stacked", "发现新版本", "取消", {"升级", "忽略此版本"}, AlertViewStyle::Default},
      {"secure field", "输入密码", "取消", {"确定"}, AlertViewStyle::SecureTextInput},
  };
  for (const Case& c : cases) {
    const int buttons = static_cast<int>(c.others.size()) + (c.cancel.empty() ? 0 : 1);
    for (int press = 0; press < buttons; ++press) {
      SCOPED_TRACE(std::string(c.name) + ", pressing " + std::to_string(press));
      auto d = std::make_shared<AlertRecorder>();
      auto alert = AlertView::make(c.title, "正文的一行说明", c.cancel, c.others);
      alert->setAlertViewStyle(c.style);
      alert->setDelegate(d);
      alert->show();
      driver->settle();
      ASSERT_TRUE(alert->drawnView());
      ASSERT_EQ(alert->drawnView()->window(), window.get());
      auto shot = picture();
      // Dimmed outside the box: white under 40 % black.
      uint32_t corner = shot->rgbaAt(5, 5);
      EXPECT_NEAR(alertRed(corner), 153, 3);
      EXPECT_NEAR(alertBlue(corner), 153, 3);
      // The white box, in the middle.
      Rect box = alertInWindow(*alert->boxView());
      EXPECT_NEAR(box.center().x, 160, 1);
      EXPECT_TRUE(isAlertWhite(shot->rgbaAt(static_cast<int>(box.x()) + 6, static_cast<int>(box.y()) + 8)));
      // The title's and the message's ink, in the box's top part.
      Rect text{box.x(), box.y(), box.width(), 60};
      EXPECT_GT(alertCountIn(shot, text, isAlertDarkInk), 30);
      // Each button's title in blue where the button lies; the layout by count.
      ASSERT_EQ(static_cast<int>(alert->buttonViews().size()), buttons);
      std::vector<Rect> frames;
      for (auto& b : alert->buttonViews()) {
        Rect f = alertInWindow(*b);
        frames.push_back(f);
        EXPECT_TRUE(box.contains(f));
        EXPECT_GT(alertCountIn(shot, f, isAlertBlueInk), 10);
      }
      if (buttons == 1) {
        EXPECT_EQ(frames[0].width(), box.width());
      }
      if (buttons == 2) {
        EXPECT_EQ(frames[0].y(), frames[1].y());
        EXPECT_LT(frames[0].x(), frames[1].x());
        EXPECT_EQ(frames[1].maxY(), box.maxY());
      }
      if (buttons > 2) {
        // Stacked: the others in order, the cancel button last at the bottom.
        EXPECT_EQ(frames[1].maxY(), frames[2].y());
        EXPECT_EQ(frames[0].maxY(), box.maxY());
        EXPECT_LT(frames[1].y(), frames[2].y());
      }
      // The field of a text-input style: in the box, with the keyboard.
      if (auto field = alert->textFieldAtIndex(0)) {
        Rect ff = alertInWindow(*field);
        EXPECT_TRUE(box.contains(ff));
        EXPECT_LT(ff.maxY(), frames[0].y());
        EXPECT_TRUE(field->isFirstResponder());
        EXPECT_GT(alertCountIn(picture(), ff, [](uint32_t px) { return alertRed(px) < 235 && alertRed(px) > 120; }),
                  100)
            << "the field's border";
        driver->typeText("abc");
        EXPECT_EQ(field->text(), "abc");
      }
      // Answered by a tap on the drawn button, through the window.
      driver->tap(frames[press].center());
      EXPECT_EQ(d->log, (std::vector<std::string>{"clicked " + std::to_string(press),
                                                  "did " + std::to_string(press) + " gone"}));
      EXPECT_FALSE(alert->isVisible());
      EXPECT_TRUE(isAlertWhite(picture()->rgbaAt(5, 5))) << "the dimming went with the alert";
    }
  }
  EXPECT_EQ(underPresses, 0);
}

// Modal: a touch outside the buttons reaches nothing under the alert; the
// return key presses the default button (the first that is not the cancel
// button) and gives the keyboard back to the field that had it.
TEST_F(AlertViewTest, ModalAndAnsweredByTheReturnKey) {
  auto edited = std::make_shared<TextField>(Rect{20, 20, 200, 30});
  screen->addSubview(edited);
  ASSERT_TRUE(edited->becomeFirstResponder());
  auto d = std::make_shared<AlertRecorder>();
  auto alert = AlertView::make("", "确定要清空草稿吗?", "取消", {"确定"});
  alert->setDelegate(d);
  alert->show();
  driver->settle();
  EXPECT_EQ(alert->defaultButtonIndex(), 1);
  EXPECT_FALSE(edited->isFirstResponder());
  driver->tap({10, 10});
  Rect box = alertInWindow(*alert->boxView());
  driver->tap({box.center().x, box.y() + 5});
  EXPECT_EQ(underPresses, 0);
  EXPECT_TRUE(d->log.empty());
  EXPECT_TRUE(alert->isVisible());
  driver->pressReturn();
  EXPECT_EQ(d->log, (std::vector<std::string>{"clicked 1", "did 1 gone"}));
  EXPECT_TRUE(edited->isFirstResponder());
  driver->tap({10, 10});
  EXPECT_EQ(underPresses, 1) << "the screen takes touches again";

  // Return in the field of a text-input style presses the default too; a
  // lone cancel button is the default of its alert.
  auto input = AlertView::make("创建个人专辑", "", "", {"取消", "完成"});
  input->setAlertViewStyle(AlertViewStyle::PlainTextInput);
  input->setDelegate(d);
  d->log.clear();
  input->show();
  driver->typeText("旅行");
  driver->pressReturn();
  EXPECT_EQ(d->log, (std::vector<std::string>{"clicked 0", "did 0 gone"}));
  EXPECT_EQ(input->textFieldAtIndex(0)->text(), "旅行");
  EXPECT_EQ(AlertView::make("", "m", "好")->defaultButtonIndex(), 0);
  EXPECT_EQ(AlertView::make("", "m")->defaultButtonIndex(), -1);
}

// Code dismissals and the test hook leave the window as it was.
TEST_F(AlertViewTest, DismissedFromCodeLeavesTheWindow) {
  auto alert = AlertView::make("提示", "msg", "好");
  alert->show();
  ASSERT_TRUE(alert->drawnView());
  size_t subviews = window->subviews().size();
  alert->dismissWithClickedButtonIndex(0, true);
  EXPECT_EQ(window->subviews().size(), subviews - 1);
  EXPECT_FALSE(alert->drawnView());
  EXPECT_TRUE(isAlertWhite(picture()->rgbaAt(5, 5)));

  alert->show();
  alert->pressButton(0);
  EXPECT_FALSE(alert->drawnView());
}

// The keys through the window host's input path: escape answers the alert
// with its cancel button (from the field of a text-input style too), return
// with the default button; an alert without a cancel button stays for
// escape. Seen by pixels: the dimmed screen goes with the alert.
TEST_F(AlertViewTest, TheEscapeKeyAnswersWithTheCancelButton) {
  WindowHost host({.headless = true});
  auto key = [&](SDL_Keycode sym) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = sym;
    EXPECT_TRUE(host.handleEvent(e));
    driver->settle();
  };
  auto dimmed = [&] {
    uint32_t corner = picture()->rgbaAt(5, 5);
    return alertRed(corner) < 170 && alertBlue(corner) < 170;
  };
  struct Case {
    const char* name;
    std::string cancel;
    std::vector<std::string> others;
    AlertViewStyle style;
    SDL_Keycode sym;
    std::vector<std::string> log;  // empty: the alert stays
  };
  const std::vector<Case> cases = {
      {"escape, cancel and other", "取消", {"确定"}, AlertViewStyle::Default, SDLK_ESCAPE, {"clicked 0", "did 0 gone"}},
      {"escape, lone cancel", "好", {}, AlertViewStyle::Default, SDLK_ESCAPE, {"clicked 0", "did 0 gone"}},
      {"escape from the field",
       "取消",
       {"确定"},
       AlertViewStyle::PlainTextInput,
       SDLK_ESCAPE,
       {"clicked 0", "did 0 gone"}},
      {"escape, no cancel button", "", {"取消", "完成"}, AlertViewStyle::PlainTextInput, SDLK_ESCAPE, {}},
      {"return, cancel and other", "取消", {"确定"}, AlertViewStyle::Default, SDLK_RETURN, {"clicked 1", "did 1 gone"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto d = std::make_shared<AlertRecorder>();
    auto alert = AlertView::make("确定删除吗？", "正文", c.cancel, c.others);
    alert->setAlertViewStyle(c.style);
    alert->setDelegate(d);
    alert->show();
    driver->settle();
    ASSERT_TRUE(dimmed());
    key(c.sym);
    EXPECT_EQ(d->log, c.log);
    EXPECT_EQ(dimmed(), c.log.empty());
    EXPECT_EQ(alert->isVisible(), c.log.empty());
    if (alert->isVisible()) alert->dismissWithClickedButtonIndex(0, false);
    EXPECT_FALSE(dimmed());
  }
  // With no alert the key does nothing to the screen.
  key(SDLK_ESCAPE);
  EXPECT_FALSE(dimmed());
  EXPECT_EQ(underPresses, 0);
}
