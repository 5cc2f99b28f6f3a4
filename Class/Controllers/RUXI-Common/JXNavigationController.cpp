/*
 * Styles the navigation bar and keeps pushes and pops from starting during an animated transition.
 * Each push or pop override asks admit first, which refuses while the pushingOrPoping flag is set
 * and sets it for an animated move. The controller is also the delegate of the interactive pop
 * gesture and keeps that gesture off buttons.
 */
#include "Class/Controllers/RUXI-Common/JXNavigationController.h"

#include "Class/RUXI-Common/Images/UIImage+Drawing.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/Font.h"
#include "Platform/UI/NavigationBar.h"
#include "Platform/UI/ScreenEdgePanGestureRecognizer.h"
#include "Platform/UI/Touch.h"
#include "QVCore/VyCore/Core/AppCustomSetting.h"
#include "QVCore/VyCore/Core/Categories/UINavigationController+Tools.h"
#include "QVCore/VyCore/Core/Theme/UIColor+JX.h"

void JXNavigationController::loadView() {
  ui::NavigationController::loadView();
  auto bar = navigationBar();
  bar->setTranslucent(false);
  // In UIKit a custom shadow image takes effect only together with a custom background image, so
  // both are set; the line view added below then marks the bar's lower edge.
  bar->setShadowImage(UIImageDrawing::imageWithColor(ui::Color::clearColor()));
  bar->setBackgroundImage(UIImageDrawing::imageWithColor(ui::Color::clearColor()), ui::BarMetrics::Default);
  ui::TextAttributes attributes;
  attributes.foregroundColor = AppCustomSetting::ZMHighlightColor();
  attributes.shadow = ui::TextShadow{ui::Color::clearColor(), {0, 0}, 0};
  attributes.font = ui::Font::boldSystemFont(19);
  bar->setTitleTextAttributes(attributes);
  bar->setTintColor(AppCustomSetting::ZMMainTextColor());
  bar->setBarTintColor(AppCustomSetting::ZMMainColor());
  const ui::Rect b = bar->bounds();
  // Covers the last point inside the bar: at a height of 44 it lies at y 43.
  bottomLineView_ = std::make_shared<ui::View>(ui::Rect{0, b.height() - 1, b.width(), 1});
  bottomLineView_->setBackgroundColor(UIColorJX::JXMainTabbarTopLineColor());
  bar->addSubview(bottomLineView_);
}

void JXNavigationController::viewDidLoad() {
  ui::NavigationController::viewDidLoad();
  // The recognizer may be null. shared_from_this needs a controller already owned by a shared_ptr,
  // so this could not be done in the constructor; the inner cast goes down to this class, the
  // outer one up to its delegate interface.
  if (auto pop = interactivePopGestureRecognizer())
    pop->setDelegate(std::static_pointer_cast<ui::GestureRecognizerDelegate>(
        std::static_pointer_cast<JXNavigationController>(shared_from_this())));
}

bool JXNavigationController::gestureRecognizerShouldReceiveTouch(ui::GestureRecognizer&, ui::Touch& touch) {
  // Looks at the touched view itself, not at its superviews.
  return !std::dynamic_pointer_cast<ui::Button>(touch.view());
}

// A set flag blocks both kinds of move, but only an animated one sets it, because its transition
// goes on after the call returns. The flag must be false again before another move is admitted.
bool JXNavigationController::admit(bool animated) {
  if (pushingOrPoping()) return false;
  if (animated) UINavigationControllerTools::setPushingOrPoping(*this, true);
  return true;
}

void JXNavigationController::pushViewController(const ui::ViewControllerRef& vc, bool animated) {
  // A refused push is dropped, not queued, so the caller must not assume that vc is on the stack.
  if (admit(animated)) ui::NavigationController::pushViewController(vc, animated);
}

ui::ViewControllerRef JXNavigationController::popViewController(bool animated) {
  // Null can mean that the pop was refused, with the stack unchanged.
  return admit(animated) ? ui::NavigationController::popViewController(animated) : nullptr;
}

std::vector<ui::ViewControllerRef> JXNavigationController::popToViewController(const ui::ViewControllerRef& vc,
                                                                               bool animated) {
  // A refusal gives an empty list here and in popToRootViewController, and the base is not called.
  if (!admit(animated)) return {};
  return ui::NavigationController::popToViewController(vc, animated);
}

std::vector<ui::ViewControllerRef> JXNavigationController::popToRootViewController(bool animated) {
  if (!admit(animated)) return {};
  return ui::NavigationController::popToRootViewController(animated);
}
