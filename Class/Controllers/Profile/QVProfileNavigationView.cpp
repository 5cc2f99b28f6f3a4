/*
 * Switches a profile's bar between its solid and transparent looks, each with its own back button.
 * The buttons are made on demand and kept, and both run the closure from backAction. Construction
 * installs the solid button, matching the initial solidApperence_; after that reverseApperence
 * swaps the item and updates the flag.
 */
#include "Class/Controllers/Profile/QVProfileNavigationView.h"

#include "Platform/Foundation/Guard.h"
#include "Platform/UI/Application.h"
#include "Platform/UI/BarButtonItem.h"
#include "Platform/UI/Color.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/Label.h"
#include "QVCore/VyCore/Core/Categories/UIBarButtonItem+QVTheme.h"
#include "QVCore/VyCore/Core/Theme/UIColor+RUXI.h"

QVProfileNavigationView::QVProfileNavigationView(const fnd::ObjectRef& backButtonTarget, std::string backButtonSelector,
                                                 ui::ActionFn backButtonAction)
    : backButtonTarget_(backButtonTarget),
      backButtonSelector_(std::move(backButtonSelector)),
      backButtonAction_(std::move(backButtonAction)) {
  setLeftItem(solidBackButtonItem());
}

void QVProfileNavigationView::setLeftBarButtonItem(const std::shared_ptr<ui::BarButtonItem>&) {}

// The bar itself is not needed (the solid button is made while it is being built).
ui::ActionFn QVProfileNavigationView::backAction() const {
  // Copies the weak target and the action rather than capturing the bar, so a button that outlives
  // the bar can still be pressed. An expired target or an empty action makes the press do nothing.
  return [target = backButtonTarget_, action = backButtonAction_](const fnd::ObjectRef& sender) {
    if (target.expired() || !action) return;
    action(sender);
  };
}

const std::shared_ptr<ui::BarButtonItem>& QVProfileNavigationView::transparentBackButtonItem() {
  if (!transparentBackButtonItem_) {
    transparentBackButtonItem_ = UIBarButtonItemQVTheme::iconBarbuttonItemWithThemeTargetActionAlignmentLeft(
        "|Root|NavigationBar|BackButton", {nullptr, backButtonSelector_, backAction()}, true);
  }
  return transparentBackButtonItem_;
}

const std::shared_ptr<ui::BarButtonItem>& QVProfileNavigationView::solidBackButtonItem() {
  if (!solidBackButtonItem_) {
    solidBackButtonItem_ =
        UIBarButtonItemQVTheme::backButtonItemWithTargetAction({nullptr, backButtonSelector_, backAction()});
  }
  return solidBackButtonItem_;
}

void QVProfileNavigationView::reverseApperence() {
  // The look being left, read once for the whole switch. The flag flips in the completion block,
  // so a second call during the 0.2 s animates to the same look again instead of back.
  const bool solid = solidApperence_;
  ui::Application::shared().setStatusBarStyle(solid ? ui::StatusBarStyle::LightContent : ui::StatusBarStyle::Default);
  // Both buttons are fetched before the animation, and the block holds them by shared pointer.
  auto transparentItem = transparentBackButtonItem();
  auto solidItem = solidBackButtonItem();
  ui::View::animate(
      0.2,
      fnd::guard(this,
                 [solid, transparentItem, solidItem](QVProfileNavigationView& bar) {
                   bar.setBackgroundColor(solid ? ui::Color::clearColor() : UIColorRUXI::ruxiTransparentWhiteColor());
                   if (bar.titleLabel()) bar.titleLabel()->setAlpha(solid ? 0 : 1);
                   bar.shadowImageView()->setAlpha(solid ? 0 : 1);
                   bar.setLeftItem(solid ? transparentItem : solidItem);
                 }),
      fnd::guard(this, [solid](QVProfileNavigationView& bar, bool) { bar.solidApperence_ = !solid; }));
}
