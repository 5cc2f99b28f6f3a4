/*
 * Shows a full-size picture with a login button in place of content that needs a signed-in user,
 * and hands the tap to a block given at construction. All frames are computed once in the
 * constructor from the given frame, each part starting where the one above ends. A tap climbs from
 * the button to this view, which then runs the block.
 */
#include "Class/Controllers/Account/QVNeedLoginIntroductionView.h"

#include "Platform/UI/Button.h"
#include "Platform/UI/Color.h"
#include "Platform/UI/Font.h"
#include "Platform/UI/Image.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/Label.h"
#include "QVCore/VyCore/Core/Categories/UIDevice+Tools.h"
#include "QVCore/VyCore/Core/Categories/UIView+Tools.h"

// Without the title bar there is no label, and the picture starts at 0.
QVNeedLoginIntroductionView::QVNeedLoginIntroductionView(const ui::Rect& frame, LoginBlock loginBlock)
    : QVNeedLoginIntroductionView(frame, false, std::move(loginBlock)) {}

QVNeedLoginIntroductionView::QVNeedLoginIntroductionView(const ui::Rect& frame, bool showTitle, LoginBlock loginBlock)
    : ui::View(frame), loginBlock_(std::move(loginBlock)) {
  setBackgroundColor(ui::Color::whiteColor());
  setUserInteractionEnabled(true);
  const double width = frame.size.width;
  const double height = frame.size.height;
  double top = 0;
  if (showTitle) {
    // From iOS 7 on, content lies under the status bar, so 20 points are kept free: the picture
    // starts at 64 instead of 44, and a height of 568 leaves it 504.
    const bool modern = !UIDeviceTools::below7();
    if (modern) {
      auto strip = std::make_shared<ui::View>(RoundedRectMake(0, 0, width, 20));
      strip->setBackgroundColor(ui::Color::whiteColor());
      addSubview(strip);
    }
    titleLabel_ = std::make_shared<ui::Label>(RoundedRectMake(0, modern ? 20 : 0, width, 44));
    titleLabel_->setFont(ui::Font::systemFont(18));
    titleLabel_->setTextColor(ui::Color::blackColor());
    titleLabel_->setTextAlignment(ui::TextAlignment::Center);
    titleLabel_->setBackgroundColor(ui::Color::whiteColor());
    addSubview(titleLabel_);
    top = titleLabel_->frame().maxY();
  }
  imageView_ = std::make_shared<ui::ImageView>(RoundedRectMake(0, top, width, height - top));
  imageView_->setContentMode(ui::ContentMode::ScaleAspectFill);
  // Aspect fill can draw past the frame; clipping keeps the picture off the title.
  imageView_->setClipsToBounds(true);
  imageView_->setImage(ui::Image::imageNamed("needlogin_introl.jpg"));
  // Image views ignore touches by default, which would also cut off the login button inside this
  // one.
  imageView_->setUserInteractionEnabled(true);
  addSubview(imageView_);

  ui::ImageRef titleImage = ui::Image::imageNamed("needlogin_introl_title");
  titleImageView_ = std::make_shared<ui::ImageView>(titleImage);
  const ui::Size titleSize = titleImage ? titleImage->size() : ui::Size{0, 0};
  titleImageView_->setFrame(
      RoundedRectMake((width - titleSize.width) / 2, kTitleImageTop, titleSize.width, titleSize.height));
  imageView_->addSubview(titleImageView_);

  const double pictureHeight = imageView_->frame().size.height;
  loginButton_ = std::make_shared<ui::Button>(RoundedRectMake(
      (width - kButtonWidth) / 2, pictureHeight - kButtonHeight - kButtonBottomMargin, kButtonWidth, kButtonHeight));
  if (ui::ImageRef bg = ui::Image::imageNamed("needlogin_introl_button_bg")) {
    loginButton_->setBackgroundImage(bg->resizable({4, 5, 4, 5}, ui::Image::ResizingMode::Stretch),
                                     ui::ControlState::Normal);
  }
  loginButton_->setTitle("立即登录", ui::ControlState::Normal);
  loginButton_->setTitleColor(ui::Color::whiteColor(), ui::ControlState::Normal);
  loginButton_->titleLabel()->setFont(ui::Font::systemFont(18));
  // The placeholder is found from the button (it is still being made here).
  loginButton_->addTarget(
      nullptr, "loginButtonAction",
      [](const fnd::ObjectRef& sender) {
        auto button = std::dynamic_pointer_cast<ui::View>(sender);
        // The climb goes from the button through the picture to this view, so the button must stay
        // somewhere below it. Capturing no owner also avoids an ownership cycle.
        for (auto v = button ? button->superview() : nullptr; v; v = v->superview()) {
          if (auto owner = std::dynamic_pointer_cast<QVNeedLoginIntroductionView>(v)) {
            owner->loginButtonAction();
            return;
          }
        }
      },
      ui::ControlEvent::TouchUpInside);
  imageView_->addSubview(loginButton_);
}

// The text is stored even when there is no label to show it.
void QVNeedLoginIntroductionView::setTitle(const std::string& title) {
  title_ = title;
  if (titleLabel_) titleLabel_->setText(title);
}

// An empty block makes the tap do nothing; otherwise the block receives null, not the button.
void QVNeedLoginIntroductionView::loginButtonAction() {
  if (loginBlock_) loginBlock_(nullptr);
}
