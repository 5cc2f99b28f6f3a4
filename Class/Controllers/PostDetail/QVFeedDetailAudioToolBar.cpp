/*
 * Builds the player's top bar and hands presses on its two buttons to a weakly held delegate,
 * looked up at each press. The owner drives the rest through setTitle and setRightButtonHiden,
 * which store the value and pass it to the view.
 */
#include "Class/Controllers/PostDetail/QVFeedDetailAudioToolBar.h"

#include "Platform/UI/Button.h"
#include "Platform/UI/Color.h"
#include "Platform/UI/Font.h"
#include "Platform/UI/Image.h"
#include "Platform/UI/Label.h"
#include "QVCore/VyCore/Core/Categories/UIButton+HitTestEdgeInsets.h"
#include "QVCore/VyCore/Core/Categories/UIView+Tools.h"

namespace {

// Sizes the button to its image before centring it on middleY, since centring depends on the
// height. The horizontal place is left to the caller.
std::shared_ptr<ui::Button> audioToolBarButton(const char* normal, const char* highlighted, double middleY) {
  auto button = std::make_shared<ui::Button>(ui::Rect{}, ui::ButtonType::Custom);
  button->setImage(ui::Image::imageNamed(normal), ui::ControlState::Normal);
  button->setImage(ui::Image::imageNamed(highlighted), ui::ControlState::Highlighted);
  button->sizeToFit();
  UIViewTools::setMiddleY(*button, middleY);
  UIButtonHitTestEdgeInsets::setHitTestEdgeInsets(*button, {-20, -20, -20, -20});
  return button;
}

}  // namespace

QVFeedDetailAudioToolBar::QVFeedDetailAudioToolBar(const ui::Rect& frame) : ui::View(frame) {
  const double w = bounds().width();
  const double h = bounds().height();
  setBackgroundColor(ui::Color::clearColor());

  // Equal 44-point margins keep the title centred on the bar and clear of the button areas: with w
  // = 320 it is 232 wide.
  titleLabel_ = std::make_shared<ui::Label>(ui::Rect{44, 0, w - 88, h});
  titleLabel_->setBackgroundColor(ui::Color::clearColor());
  titleLabel_->setFont(ui::Font::boldSystemFont(18));
  titleLabel_->setTextColor(ui::Color::whiteColor());
  titleLabel_->setTextAlignment(ui::TextAlignment::Center);

  leftButton_ = audioToolBarButton("feeddetail_back", "feeddetail_back_h", h / 2);
  UIViewTools::setMiddleX(*leftButton_, 25);
  // The bar owns its buttons: their actions may hold it plainly.
  leftButton_->addTarget(
      nullptr, "leftButtonPressed:",
      [this](const fnd::ObjectRef&) {
        if (auto d = delegate()) d->qvFeedDetailAudioToolBarBackButtonPressed();
      },
      ui::ControlEvent::TouchUpInside);

  rightButton_ = audioToolBarButton("feeddetail_playlist", "feeddetail_playlist_h", UIViewTools::middleY(*leftButton_));
  UIViewTools::setRight(*rightButton_, w - 15);
  // Matches the initial value of rightButtonHiden_, which is true; the two must agree until
  // setRightButtonHiden is called.
  rightButton_->setHidden(true);
  rightButton_->addTarget(
      nullptr, "rightButtonPressed:",
      [this](const fnd::ObjectRef&) {
        if (auto d = delegate()) d->qvFeedDetailAudioToolPlaylistButtonPressed();
      },
      ui::ControlEvent::TouchUpInside);

  // The buttons are added after the title, so they lie above it where their enlarged touch areas
  // overlap it.
  addSubview(titleLabel_);
  addSubview(leftButton_);
  addSubview(rightButton_);
}

QVFeedDetailAudioToolBar::~QVFeedDetailAudioToolBar() = default;

void QVFeedDetailAudioToolBar::setTitle(const std::string& title) {
  title_ = title;
  titleLabel_->setText(title);
}

void QVFeedDetailAudioToolBar::setRightButtonHiden(bool hidden) {
  rightButtonHiden_ = hidden;
  rightButton_->setHidden(hidden);
}
