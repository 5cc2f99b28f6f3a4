#include "Class/Controllers/RUXI-Common/HJFlatButton.h"

#include "QVCore/VyCore/Core/Theme/FWThemeCenter.h"

HJFlatButton::HJFlatButton(const ui::Rect& frame) : ui::Button(frame) {}

std::shared_ptr<HJFlatButton> HJFlatButton::buttonWithFrame(const ui::Rect& frame) {
  return std::make_shared<HJFlatButton>(frame);
}

std::shared_ptr<HJFlatButton> HJFlatButton::buttonWithFrame(const ui::Rect& frame, const std::string& title,
                                                            const std::string& theme, const fnd::ObjectRef& target,
                                                            const std::string& actionName, ui::ActionFn action,
                                                            bool borderless) {
  auto button = buttonWithFrame(frame);
  button->setBorderless(borderless);
  button->setTitle(title, ui::ControlState::Normal);
  button->setThemeUIType(theme);
  button->addTarget(target, actionName, std::move(action), ui::ControlEvent::TouchUpInside);
  return button;
}

void HJFlatButton::setThemeUIType(const std::string& type) {
  FWThemeCenter::getInstance()->setButtonWithThemeUIType(*this, type);
  appearanceButtonWithColor(titleColorForState(ui::ControlState::Normal));
}

void HJFlatButton::appearanceButtonWithColor(const ui::ColorRef& color) { look_.appearance(*this, color); }

void HJFlatButton::setEnabled(bool e) {
  if (e && !isEnabled()) appearanceButtonWithColor(FlatButtonLook::titleColor(*this, ui::ControlState::Normal));
  ui::Button::setEnabled(e);
  if (!e) appearanceButtonWithColor(FlatButtonLook::titleColor(*this, ui::ControlState::Disabled));
}

void HJFlatButton::setHighlighted(bool h) {
  if (look_.ignoreHighlightedEffect() || h == isHighlighted()) return;
  ui::Button::setHighlighted(h);
  look_.swapForHighlight(*this);
}
