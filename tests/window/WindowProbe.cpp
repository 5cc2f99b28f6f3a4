// ruxi-window-probe: the smallest program with the client's window host, for
// the window driver's own tests. Its one view fills the window, white, and
// takes every touch and every text the host delivers: each touch's phase and
// place and each inserted text go to standard output, one line each, and a
// lifted touch leaves a red 5 x 5 point square centred where it lifted, so a
// test can see on the screen where its tap landed. It answers the inspection
// hook's questions like the client (RUXI_INSPECT_SOCKET).
//
// With the argument "list" it shows a list instead: a scroll view of one
// opaque colour filling the window, with rows of coloured bands and labels,
// whose kept pixels the frame buffer moves when it scrolls by whole pixels.
// With "hook" it adds what the inspection hook's answers are tested on: a
// label wider than the window with a short text, a label whose text runs past
// the window's right edge, a panel whose controller is held by its view
// alone, and three buttons without a title at the top: two showing one
// picture, the third another.
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "Platform/Foundation/FloatingPoint.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/Color.h"
#include "Platform/UI/Image.h"
#include "Platform/UI/InspectionHook.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/Screen.h"
#include "Platform/UI/ScrollView.h"
#include "Platform/UI/Touch.h"
#include "Platform/UI/View.h"
#include "Platform/UI/ViewController.h"
#include "Platform/UI/Window.h"
#include "Platform/UI/WindowHost.h"

namespace {

class ProbeView : public ui::View {
 public:
  bool canBecomeFirstResponder() const override { return true; }
  void touchesBegan(const std::vector<std::shared_ptr<ui::Touch>>& touches, ui::Event*) override {
    report("began", touches);
  }
  void touchesMoved(const std::vector<std::shared_ptr<ui::Touch>>& touches, ui::Event*) override {
    report("moved", touches);
  }
  void touchesEnded(const std::vector<std::shared_ptr<ui::Touch>>& touches, ui::Event*) override {
    report("ended", touches);
    for (const auto& t : touches) {
      ui::Point p = t->locationInView(this);
      auto mark = std::make_shared<ui::View>(ui::Rect{p.x - 2.5, p.y - 2.5, 5, 5});
      mark->setBackgroundColor(ui::Color::rgb(1, 0, 0));
      mark->setUserInteractionEnabled(false);
      addSubview(mark);
    }
  }
  void insertText(const std::string& text) override {
    std::printf("text %s\n", text.c_str());
    std::fflush(stdout);
  }
  void deleteBackward() override {
    std::printf("backspace\n");
    std::fflush(stdout);
  }
  std::string className() const override { return "ProbeView"; }

 private:
  void report(const char* phase, const std::vector<std::shared_ptr<ui::Touch>>& touches) {
    for (const auto& t : touches) {
      ui::Point p = t->locationInView(this);
      std::printf("touch %s %.2f %.2f %.4f\n", phase, p.x, p.y, t->timestamp());
    }
    std::fflush(stdout);
  }
};

// Forty rows of 64 points, each a band of its own colour with its number.
std::shared_ptr<ui::ScrollView> makeList(const ui::Rect& frame) {
  auto list = std::make_shared<ui::ScrollView>(frame);
  list->setBackgroundColor(ui::Color::rgb(0.96, 0.96, 0.96));
  constexpr int kRows = 40;
  constexpr double kRowHeight = 64;
  list->setContentSize({frame.width(), kRows * kRowHeight});
  for (int i = 0; i < kRows; ++i) {
    auto row = std::make_shared<ui::View>(ui::Rect{0, i * kRowHeight, frame.width(), kRowHeight - 4});
    row->setBackgroundColor(ui::Color::rgb(0.3 + 0.6 * ((i * 7) % 10) / 10.0, 0.2 + 0.7 * ((i * 3) % 10) / 10.0,
                                           0.9 - 0.6 * ((i * 9) % 10) / 10.0));
    auto label = std::make_shared<ui::Label>(ui::Rect{16, 16, frame.width() - 32, 28});
    label->setText("row " + std::to_string(i));
    label->setTextColor(ui::Color::blackColor());
    row->addSubview(label);
    list->addSubview(row);
  }
  return list;
}

// A panel whose controller a screen holds by its view alone (not one of its
// children), as a chat holds its emoji panel.
class ProbePanelController : public ui::ViewController {
 public:
  std::string className() const override { return "ProbePanelController"; }
};

// Labels for the hook's "outside": one wider than the window whose short text
// stays inside it, one whose long text runs past the right edge.
void addLabels(ui::View& root) {
  auto inside = std::make_shared<ui::Label>(ui::Rect{10, 100, root.bounds().width(), 30});
  inside->setText("分享到:");
  inside->setTextColor(ui::Color::blackColor());
  root.addSubview(inside);
  auto beyond = std::make_shared<ui::Label>(ui::Rect{250, 200, 300, 30});
  beyond->setText("这一行字写到了窗口的外面");
  beyond->setTextColor(ui::Color::blackColor());
  root.addSubview(beyond);
}

// Buttons showing only a picture: a red one twice, a blue one.
void addIcons(ui::View& root) {
  const ui::ImageRef red = ui::Image::filled({20, 20}, 1, 0, 0, 1);
  const ui::ImageRef blue = ui::Image::filled({20, 20}, 0, 0, 1, 1);
  double x = 10;
  for (const auto& picture : {red, red, blue}) {
    auto button = std::make_shared<ui::Button>(ui::Rect{x, 30, 30, 30});
    button->setImage(picture, ui::ControlState::Normal);
    root.addSubview(button);
    x += 50;
  }
}

// A button whose middle a view covers, as a floating player covers one: a
// tap on its uncovered side presses it ("pressed" on standard output).
void addCoveredButton(ui::View& root) {
  auto button = std::make_shared<ui::Button>(ui::Rect{100, 360, 200, 40});
  button->setTitle("盖住中间", ui::ControlState::Normal);
  button->setTitleColor(ui::Color::blackColor(), ui::ControlState::Normal);
  button->addTarget(
      nullptr, "pressed",
      [](const fnd::ObjectRef&) {
        std::printf("pressed 盖住中间\n");
        std::fflush(stdout);
      },
      ui::ControlEvent::TouchUpInside);
  root.addSubview(button);
  auto cover = std::make_shared<ui::View>(ui::Rect{150, 350, 100, 60});
  cover->setBackgroundColor(ui::Color::rgb(0.2, 0.6, 0.2));
  root.addSubview(cover);
}

}  // namespace

int main(int argc, char** argv) {
  fnd::restoreFloatingPointDefaults();
  const bool listScene = argc > 1 && std::strcmp(argv[1], "list") == 0;
  const bool hookScene = argc > 1 && std::strcmp(argv[1], "hook") == 0;
  auto window = std::make_shared<ui::Window>(ui::Screen::main().bounds());
  auto controller = std::make_shared<ui::ViewController>();
  window->setRootViewController(controller);
  auto probe = std::make_shared<ProbeView>();
  probe->setFrame(window->bounds());
  probe->setBackgroundColor(ui::Color::whiteColor());
  controller->view()->addSubview(probe);
  if (listScene) controller->view()->addSubview(makeList(window->bounds()));
  auto panel = std::make_shared<ProbePanelController>();
  if (hookScene) {
    addLabels(*controller->view());
    addIcons(*controller->view());
    addCoveredButton(*controller->view());
    panel->view()->setFrame({0, 467, window->bounds().width(), 200});
    panel->view()->setBackgroundColor(ui::Color::rgb(0.9, 0.9, 1));
    controller->view()->addSubview(panel->view());
  }
  window->makeKeyAndVisible();
  probe->becomeFirstResponder();
  fnd::RunLoop::main().drain();
  ui::WindowHost host(ui::WindowHost::Options{});
  ui::InspectionHook::startFromEnvironment();
  std::printf("ready\n");
  std::fflush(stdout);
  int status = host.run();
  std::fflush(nullptr);
  std::_Exit(status);
}
