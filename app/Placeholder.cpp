#include "app/Placeholder.h"

#include "Class/Controllers/RUXI-Common/QVRXBaseViewController.h"
#include "Class/Controllers/RUXI-Common/QVRXNavigationController.h"
#include "Platform/UI/BarButtonItem.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/Color.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/Screen.h"
#include "Platform/UI/ViewController.h"
#include "Platform/UI/Window.h"
#include "QVCore/VyCore/Core/Categories/NSString+RUXI.h"
#include "QVCore/VyCore/Core/Categories/UIBarButtonItem+QVTheme.h"
#include "QVCore/VyCore/Core/Categories/UIImage+JX.h"
#include "QVCore/VyCore/Core/Categories/UIView+Tools.h"
#include "QVCore/VyCore/Core/Theme/UIColor+RUXI.h"
#include "QVCore/VyCore/Core/Theme/UIView+Theme.h"

namespace app {

namespace {

// The screen shown until the application delegate takes over the launch: a
// screen of the kit's base in the app's navigation controller, titled, with the
// now-playing item on the right, a sample post line and the brand-red button,
// all styled by the theme file.
class PlaceholderController : public QVRXBaseViewController {
 public:
  PlaceholderController() { setSupportMusicWave(true); }
  std::string className() const override { return "StartViewController"; }

  void viewDidLoad() override {
    QVRXBaseViewController::viewDidLoad();
    auto root = view();
    double w = root->bounds().width();
    setTitle("Ruxi");
    playing_ = UIBarButtonItemQVTheme::nowPlayingButtonItemWithTargetAction({});
    setRightBarButtonItem(playing_, false);

    auto avatar = std::make_shared<ui::ImageView>(ui::Rect{(w - 80) / 2, 104, 80, 80});
    avatar->setImage(UIImageJX::jxImageWithColor(UIColorRUXI::ruxiGroupTableViewBackgroundColor()));
    root->addSubview(avatar);
    auto ring = std::make_shared<ui::ImageView>(avatar->frame());
    UIImageViewTheme::setThemeUIType(*ring, "|Root|Avatar|AvatarMaskLargeRingImageView");
    root->addSubview(ring);

    auto title = std::make_shared<ui::Label>(ui::Rect{20, 204, w - 40, 30});
    UILabelTheme::setThemeUIType(*title, "|Root|UnionPicture|BlackTitleLabel");
    title->setText("用声音分享你的故事");
    root->addSubview(title);

    subtitle_ = std::make_shared<ui::Label>(ui::Rect{20, 238, w - 40, 22});
    UILabelTheme::setThemeUIType(*subtitle_, "|Root|CommonView|LightGreyTitleLabel");
    subtitle_->setText("轻点下方按钮开始");
    root->addSubview(subtitle_);

    auto tag = std::make_shared<ui::Button>(ui::Rect{(w - 96) / 2, 276, 96, 26});
    UIButtonTheme::setThemeUIType(*tag, "|Root|Tag|TagButton");
    tag->setTitle(NSStringRUXI::stringWithTag("旅行"), ui::ControlState::Normal);
    root->addSubview(tag);

    auto count = std::make_shared<ui::Label>(ui::Rect{20, 312, w - 40, 18});
    UILabelTheme::setThemeUIType(*count, "|Root|Feeds|PlayCountLabel");
    count->setTextAlignment(ui::TextAlignment::Center);
    count->setText(NSStringRUXI::stringWithRXPlayCount(12345).value_or(""));
    root->addSubview(count);

    button_ = std::make_shared<ui::Button>(ui::Rect{(w - 200) / 2, 350, 200, 44});
    UIButtonTheme::setThemeUIType(*button_, "|Root|Button|DefaultRedButton");
    button_->setTitle("开始", ui::ControlState::Normal);
    std::weak_ptr<ui::Label> sub = subtitle_;
    int* taps = &taps_;
    button_->addTarget(nullptr, "start", [sub, taps](const fnd::ObjectRef&) {
      if (auto s = sub.lock()) s->setText("已轻点 " + std::to_string(++*taps) + " 次");
    }, ui::ControlEvent::TouchUpInside);
    root->addSubview(button_);
  }

 private:
  std::shared_ptr<ui::BarButtonItem> playing_;
  std::shared_ptr<ui::Label> subtitle_;
  std::shared_ptr<ui::Button> button_;
  int taps_ = 0;
};

}  // namespace

std::shared_ptr<ui::Window> makePlaceholderWindow() {
  auto window = std::make_shared<ui::Window>(ui::Screen::main().bounds());
  window->setBackgroundColor(ui::Color::whiteColor());
  window->setRootViewController(std::make_shared<QVRXNavigationController>(std::make_shared<PlaceholderController>()));
  window->makeKeyAndVisible();
  return window;
}

}  // namespace app
