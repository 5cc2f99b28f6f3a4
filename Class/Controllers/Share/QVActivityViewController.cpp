/*
 * Shows a sheet as a child of another screen and takes it away again. Presenting stores the root
 * screen, attaches the view and then starts the slide in from didMoveToParentViewController;
 * closing by button, background tap or code goes through dismissViewController, which ends in
 * removeSheet. The root and presenting screens are held weakly, so the sheet doesn't keep them
 * alive, while the animation blocks hold the sheet itself until they are done.
 */
#include "Class/Controllers/Share/QVActivityViewController.h"

#include "Platform/Foundation/Guard.h"
#include "Platform/Foundation/Localization.h"
#include "Platform/Foundation/MainThread.h"
#include "Platform/UI/Application.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/Color.h"
#include "Platform/UI/Screen.h"
#include "Platform/UI/View.h"
#include "Platform/UI/Window.h"
#include "QVCore/VyCore/Core/Categories/UIView+Tools.h"
#include "QVCore/VyCore/Core/Categories/UIDevice+Tools.h"

QVActivityViewController::QVActivityViewController(const std::shared_ptr<ui::ViewController>& presentingController,
                                                   double containerHeight)
    : presentingController_(presentingController), initialContainerHeight_(containerHeight) {}

QVActivityViewController::~QVActivityViewController() = default;

void QVActivityViewController::loadView() {
  // The sheet covers the window's root view and stretches with it.
  ui::Rect frame{0, 0, UIDeviceTools::screenWidth(), UIDeviceTools::screenHeight()};
  // Without a key window or a root screen the sheet falls back to the size of the screen.
  if (auto window = ui::Application::shared().keyWindow()) {
    if (auto root = window->rootViewController()) frame = root->view()->bounds();
  }
  auto view = std::make_shared<ui::View>(frame);
  view->setAutoresizingMask(18);
  view->setBackgroundColor(ui::Color::clearColor());
  setView(view);
}

void QVActivityViewController::viewDidLoad() {
  ui::ViewController::viewDidLoad();
  backgroundObserver_ = fnd::NotificationCenter::defaultCenter().observe(
      fnd::kApplicationDidEnterBackgroundNotification, this, &QVActivityViewController::willEnterBackground);
  const ui::Rect bounds = view()->bounds();
  backgroundView_ = std::make_shared<ui::View>(bounds);
  backgroundView_->setBackgroundColor(ui::Color::blackColor());
  backgroundView_->setAlpha(0);
  backgroundView_->setAutoresizingMask(18);
  UIViewVyTouch::addTapActionTarget(*backgroundView_, fnd::guard(this, &QVActivityViewController::backgroundTapped),
                                    nullptr, "backgroundTapped:");
  // Added before the container, so it lies beneath it and a tap within the container's area
  // doesn't land on the background.
  view()->addSubview(backgroundView_);
  // The container starts with its top at the lower screen edge, out of sight, which is where the
  // slide in begins and the slide out ends.
  containerView_ = std::make_shared<ui::View>(
      RoundedRectMake(0, UIDeviceTools::screenHeight(), bounds.width(), initialContainerHeight_));
  containerView_->setAutoresizingMask(2);
  view()->addSubview(containerView_);
  cancelButton_ = std::make_shared<ui::Button>(ui::Rect{}, ui::ButtonType::Custom);
  cancelButton_->setTitle(fnd::localizedString("完成"), ui::ControlState::Normal);
  cancelButton_->addTarget(nullptr,
                           "cancelButtonPressed:", fnd::guard(this, &QVActivityViewController::cancelButtonPressed),
                           ui::ControlEvent::TouchUpInside);
  containerView_->addSubview(cancelButton_);
}

void QVActivityViewController::presentFromRootViewController() {
  auto window = ui::Application::shared().keyWindow();
  if (auto root = window ? window->rootViewController() : nullptr) presentFromViewController(root);
}

void QVActivityViewController::presentFromViewController(const std::shared_ptr<ui::ViewController>& controller) {
  fnd::assertMainThread();
  if (!controller) return;
  // Stored before the last call below, which reads it: with no root screen known
  // didMoveToParentViewController returns without showing anything.
  rootViewController_ = controller;
  auto self = std::static_pointer_cast<QVActivityViewController>(shared_from_this());
  controller->addChildViewController(self);
  controller->view()->addSubview(view());
  // Must come after addSubview: the call to view() there has the sheet's views loaded, and the
  // slide in uses them.
  didMoveToParentViewController(controller.get());
}

void QVActivityViewController::didMoveToParentViewController(ui::ViewController* parent) {
  ui::ViewController::didMoveToParentViewController(parent);
  auto root = rootViewController();
  // A null parent means the sheet is being taken out, so nothing slides in.
  if (!parent || !root) return;
  const ui::Rect rootBounds = root->view()->bounds();
  backgroundView_->setFrame(rootBounds);
  view()->bringSubviewToFront(containerView_);
  auto keep = std::static_pointer_cast<QVActivityViewController>(shared_from_this());
  ui::View::animate(kAnimationDuration, [keep, rootBounds] {
    keep->backgroundView_->setAlpha(kBackgroundAlpha);
    // A root view 667 high and a container of 300 put the container's top at 367.
    UIViewTools::setTop(*keep->containerView_, rootBounds.height() - keep->containerView_->frame().height());
    keep->containerView_->setAlpha(1);
  });
}

void QVActivityViewController::removeSheet() {
  // Asking view() of a sheet that was never loaded would load it just to remove it, hence the
  // check.
  if (isViewLoaded()) view()->removeFromSuperview();
  removeFromParentViewController();
}

void QVActivityViewController::dismissViewController(bool animated, std::function<void()> completion) {
  fnd::assertMainThread();
  // Leaving the parent can drop the last other reference to the sheet; this one keeps it alive
  // until the completion has run.
  auto keep = std::static_pointer_cast<QVActivityViewController>(shared_from_this());
  if (!animated) {
    removeSheet();
    if (completion) completion();
    return;
  }
  ui::View::animate(
      kAnimationDuration,
      [keep] {
        keep->backgroundView_->setAlpha(0);
        UIViewTools::setTop(*keep->containerView_, UIDeviceTools::screenHeight());
      },
      [keep, completion](bool) {
        keep->removeSheet();
        if (completion) completion();
      });
}

void QVActivityViewController::cancelButtonPressed(const fnd::ObjectRef&) { dismissViewController(true); }

void QVActivityViewController::backgroundTapped(const fnd::ObjectRef&) { dismissViewController(true); }

void QVActivityViewController::willEnterBackground(const fnd::Notification&) {
  // A sheet that was never shown or is already removed has no window and is left alone.
  if (isViewLoaded() && view()->window()) dismissViewController(false);
}
