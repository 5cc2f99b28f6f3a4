#include "app/Placeholder.h"

#include "Platform/UI/Button.h"
#include "Platform/UI/Color.h"
#include "Platform/UI/ImageContext.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/Screen.h"
#include "Platform/UI/ViewController.h"
#include "Platform/UI/Window.h"

namespace app {

namespace {

ui::ColorRef brandRed() { return ui::Color::rgb(218 / 255.0, 55 / 255.0, 42 / 255.0); }

class PlaceholderController : public ui::ViewController {
 public:
  void viewDidLoad() override {
    auto root = view();
    root->setBackgroundColor(ui::Color::whiteColor());
    double w = root->bounds().width();

    title_ = std::make_shared<ui::Label>(ui::Rect{20, 120, w - 40, 40});
    title_->setText("用声音分享你的故事");
    title_->setFont(ui::Font::boldSystemFont(22));
    title_->setTextColor(ui::Color::rgb(53 / 255.0, 40 / 255.0, 40 / 255.0));
    title_->setTextAlignment(ui::TextAlignment::Center);
    root->addSubview(title_);

    subtitle_ = std::make_shared<ui::Label>(ui::Rect{20, 170, w - 40, 24});
    subtitle_->setText("轻点下方按钮开始");
    subtitle_->setFont(ui::Font::systemFont(15));
    subtitle_->setTextColor(ui::Color::rgb(161 / 255.0, 153 / 255.0, 146 / 255.0));
    subtitle_->setTextAlignment(ui::TextAlignment::Center);
    root->addSubview(subtitle_);

    button_ = std::make_shared<ui::Button>(ui::Rect{(w - 200) / 2, 240, 200, 44});
    button_->setBackgroundColor(brandRed());
    button_->layer().setCornerRadius(22);
    button_->setClipsToBounds(true);
    button_->setTitle("开始", ui::ControlState::Normal);
    button_->setTitleColor(ui::Color::whiteColor(), ui::ControlState::Normal);
    button_->titleLabel()->setFont(ui::Font::boldSystemFont(17));
    button_->setShowsTouchWhenHighlighted(true);
    std::weak_ptr<ui::Label> sub = subtitle_;
    int* taps = &taps_;
    button_->addTarget(nullptr, "start", [sub, taps](const fnd::ObjectRef&) {
      if (auto s = sub.lock()) s->setText("已轻点 " + std::to_string(++*taps) + " 次");
    }, ui::ControlEvent::TouchUpInside);
    root->addSubview(button_);
  }

 private:
  std::shared_ptr<ui::Label> title_;
  std::shared_ptr<ui::Label> subtitle_;
  std::shared_ptr<ui::Button> button_;
  int taps_ = 0;
};

}  // namespace

std::shared_ptr<ui::Window> makePlaceholderWindow() {
  auto window = std::make_shared<ui::Window>(ui::Screen::main().bounds());
  window->setBackgroundColor(ui::Color::whiteColor());
  window->setRootViewController(std::make_shared<PlaceholderController>());
  window->makeKeyAndVisible();
  return window;
}

}  // namespace app
