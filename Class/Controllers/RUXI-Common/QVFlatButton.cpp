#include "Class/Controllers/RUXI-Common/QVFlatButton.h"

#include "QVCore/VyCore/Core/Categories/UIButton+Tools.h"
#include "QVCore/VyCore/Core/Theme/FWThemeCenter.h"

QVFlatButton::QVFlatButton(const ui::Rect& frame) : QVRXButton(frame) { setTouchInterval(0.4); }

std::shared_ptr<QVFlatButton> QVFlatButton::buttonWithFrame(const ui::Rect& frame) {
  return std::make_shared<QVFlatButton>(frame);
}

std::shared_ptr<QVFlatButton> QVFlatButton::buttonWithFrame(const ui::Rect& frame, const std::string& title,
                                                            const std::string& theme, const fnd::ObjectRef& target,
                                                            const std::string& actionName, ui::ActionFn action,
                                                            bool borderless) {
  auto button = buttonWithFrame(frame);
  button->setBorderless(borderless);
  button->setTitle(title, ui::ControlState::Normal);
  button->setThemeUIType(theme);
  UIButtonTools::setTouchUpInsideActionAction(*button, target, actionName, std::move(action));
  return button;
}

void QVFlatButton::setThemeUIType(const std::string& type) {
  FWThemeCenter::getInstance()->setButtonWithThemeUIType(*this, type);
  appearanceButtonWithColor(titleColorForState(ui::ControlState::Normal));
}

void QVFlatButton::appearanceButtonWithColor(const ui::ColorRef& color) { look_.appearance(*this, color); }

void QVFlatButton::setEnabled(bool e) {
  if (e && !isEnabled()) appearanceButtonWithColor(FlatButtonLook::titleColor(*this, ui::ControlState::Normal));
  QVRXButton::setEnabled(e);
  if (!e) appearanceButtonWithColor(FlatButtonLook::titleColor(*this, ui::ControlState::Disabled));
}

void QVFlatButton::setHighlighted(bool h) {
  if (look_.ignoreHighlightedEffect() || h == isHighlighted()) return;
  QVRXButton::setHighlighted(h);
  look_.swapForHighlight(*this);
}
