/*
 * Makes bar items that carry a button together with a record of its target, selector and action,
 * so that other code can read them back. Both factories build the item around a view, then store
 * the button and the record. The target is held weakly, so the item does not keep it alive.
 */
#include "Class/RUXI-Common/Media/Player/QVWavePartnerBarButtonItem.h"

#include "Class/Controllers/RUXI-Common/QVNaviBgView.h"
#include "Platform/UI/Button.h"
#include "QVCore/VyCore/Core/Theme/UIView+Theme.h"

QVWavePartnerBarButtonItem::QVWavePartnerBarButtonItem(std::shared_ptr<ui::View> customView)
    : ui::BarButtonItem(std::move(customView)) {}

void QVWavePartnerBarButtonItem::setPartnerTargetSelector(const fnd::ObjectRef& target, std::string selector,
                                                          ui::ActionFn action) {
  partnerTarget_ = target;
  // Stays true after the target has gone, which tells a lost target from one never given; the weak
  // reference reads null in both cases.
  hasPartnerTarget_ = target != nullptr;
  partnerSelector_ = std::move(selector);
  partnerAction_ = std::move(action);
}

std::shared_ptr<QVWavePartnerBarButtonItem> QVWavePartnerBarButtonItem::initWithThemeTargetAction(
    std::string_view themeType, const fnd::ObjectRef& target, std::string selector, ui::ActionFn action) {
  auto button = std::make_shared<ui::Button>(ui::Rect{0, 0, 46, 32});
  UIButtonTheme::setThemeUIType(*button, themeType);
  // Selector and action are copied here because the item's record takes them by move further down.
  if (action) button->addTarget(target, selector, action, ui::ControlEvent::TouchUpInside);
  button->setContentHorizontalAlignment(ui::ContentHorizontalAlignment::Right);
  auto holder = std::make_shared<QVNaviBgView>(button->frame());
  ui::Rect b = holder->bounds();
  // The button's x of 0 now shows at 12 in the holder, so it spans 12 to 58 of a 46-wide view.
  holder->setBounds({-12, b.y(), b.width(), b.height()});
  holder->addSubview(button);
  auto item = std::make_shared<QVWavePartnerBarButtonItem>(holder);
  item->setPartnerButton(button);
  item->setPartnerTargetSelector(target, std::move(selector), std::move(action));
  return item;
}

// Connects nothing to the button: target and action are only recorded, and a tap does what the
// caller has already set up.
std::shared_ptr<QVWavePartnerBarButtonItem> QVWavePartnerBarButtonItem::initWithButtonTargetAction(
    std::shared_ptr<ui::Button> button, const fnd::ObjectRef& target, std::string selector, ui::ActionFn action) {
  if (button) button->setContentHorizontalAlignment(ui::ContentHorizontalAlignment::Center);
  auto item = std::make_shared<QVWavePartnerBarButtonItem>(button);
  item->setPartnerButton(button);
  item->setPartnerTargetSelector(target, std::move(selector), std::move(action));
  return item;
}
