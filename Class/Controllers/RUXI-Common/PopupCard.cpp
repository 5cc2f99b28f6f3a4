/*
 * Puts a dimming layer and a card over the window, springs the card open, and fades both away.
 * layOverWindow has to come before springOpen, which uses the card unchecked. The three view
 * pointers are the shared state: fadeOut and resetCard clear them, so that the next layOverWindow
 * builds new views. A counter tells each spring's completion whether its spring is still the
 * latest.
 */
#include "Class/Controllers/RUXI-Common/PopupCard.h"

#include "Class/Controllers/RUXI-Common/QVAppWindow.h"
#include "Platform/Foundation/Guard.h"
#include "Platform/UI/Application.h"
#include "Platform/UI/View.h"
#include "Platform/UI/Window.h"
#include "QVCore/VyCore/Core/Categories/UIDevice+Tools.h"
#include "QVCore/VyCore/Core/Categories/UIView+Tools.h"

void PopupCard::viewDidTap(const fnd::ObjectRef&) {
  if (isbgViewEnable_) dismissWithAnimated(true);
}

void PopupCard::layOverWindow(const ui::Rect& cardFrame) {
  auto window = QVAppWindow::applicationWindow();
  const ui::Rect bounds =
      window ? window->bounds() : ui::Rect{0, 0, UIDeviceTools::screenWidth(), UIDeviceTools::screenHeight()};
  if (!containerView_) {
    containerView_ = std::make_shared<ui::View>(bounds);
    containerView_->setBackgroundColor(ui::Color::gray(0, 0.7));
    containerView_->setOpaque(false);
    backGroudView_ = std::make_shared<ui::View>(bounds);
    backGroudView_->setBackgroundColor(ui::Color::clearColor());
    backGroudView_->setOpaque(false);
    auto self = std::static_pointer_cast<PopupCard>(shared_from_this());
    UIViewVyTouch::addTargetTapAction(*backGroudView_, self, &PopupCard::viewDidTap, "viewDidTap:");
    containerView_->addSubview(backGroudView_);
  }
  // The frame is used only when a card is made; one still held keeps the frame it has.
  if (!contentView_) {
    contentView_ = std::make_shared<ui::View>(cardFrame);
    contentView_->setBackgroundColor(ui::Color::whiteColor());
    contentView_->layer().setCornerRadius(5);
    contentView_->setClipsToBounds(true);
  }
  if (contentView_->superviewPtr() != containerView_.get()) containerView_->addSubview(contentView_);
  if (window) window->addSubview(containerView_);
}

void PopupCard::springOpen(bool keepRunningSpring) {
  auto card = contentView_;
  card->setTransform(ui::AffineTransform::scale(0.01, 0.01));
  if (keepRunningSpring && isScaleAnimaing_) return;
  card->layer().removeAnimation(kSpringKey);
  // The completion compares this number with the member. If spring 1 is followed by spring 2, the
  // end of spring 1 finds 2 and leaves the flag and card alone.
  const uint64_t generation = ++springGeneration_;
  isScaleAnimaing_ = true;
  ui::LayerAnimation spring;
  spring.keyPath = "transform.scale";
  spring.fromValue = 0.01;
  spring.toValue = 1;
  spring.duration = kSpringDuration;
  card->layer().addAnimation(kSpringKey, spring);
  ui::View::animateWithSpring(
      kSpringDuration, 0, 0.5, 1, 0, [card] { card->setTransform(ui::AffineTransform::identity()); },
      fnd::guard(this, [card, generation](PopupCard& self, bool) {
        // A later spring, or a reset, owns the flag now.
        if (self.springGeneration_ != generation) return;
        self.isScaleAnimaing_ = false;
        card->setTransform(ui::AffineTransform::identity());
        card->layer().removeAnimation(kSpringKey);
        card->setHidden(false);
      }));
}

void PopupCard::fadeOut(double duration, bool fadeCard) {
  // Local copies keep the views alive for the fade after the members are cleared; a second close
  // finds no container and returns without touching the status bar.
  auto container = containerView_;
  auto background = backGroudView_;
  auto card = contentView_;
  if (!container) return;
  containerView_.reset();
  backGroudView_.reset();
  contentView_.reset();
  auto fade = [background, card, fadeCard] {
    ui::Application::shared().setStatusBarHidden(false);
    if (background) background->setAlpha(0);
    if (fadeCard && card) card->setAlpha(0);
  };
  auto remove = [container, card](bool) {
    container->removeFromSuperview();
    if (card) card->removeFromSuperview();
  };
  if (duration <= 0) {
    // With no time to fill, both steps run here directly, so the views have left the window on
    // return.
    fade();
    remove(true);
    return;
  }
  ui::View::animate(duration, fade, remove);
}

void PopupCard::resetCard() {
  if (containerView_) containerView_->removeFromSuperview();
  containerView_.reset();
  backGroudView_.reset();
  contentView_.reset();
  isbgViewEnable_ = false;
  isScaleAnimaing_ = false;
  // Makes the completion of a spring still under way return early, so it cannot change the state
  // after the reset.
  ++springGeneration_;
}
