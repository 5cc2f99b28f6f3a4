#include "Class/Controllers/RUXI-Common/FlatButtonLook.h"

#include "Platform/UI/Button.h"
#include "QVCore/VyCore/Core/Theme/FWThemeCenter.h"

void FlatButtonLook::appearance(ui::Button& button, const ui::ColorRef& color) {
  bool themed = !button.themeType().empty();
  if (themed)
    backgroundColor_ = button.backgroundColor();
  else
    backgroundColor_ = borderless_ ? ui::Color::clearColor() : color;
  mainColor_ = color;
  // The mask rounds a border or a fill. A button with neither has nothing to
  // round, and its title may stand taller than the room its insets leave (an
  // image above a title): masked, the title's lower part would be cut off.
  const bool filled = backgroundColor_ && backgroundColor_->rgba()[3] > 0;
  button.layer().setMasksToBounds(!borderless_ || filled);
  button.layer().setCornerRadius(2);
  button.layer().setBorderWidth(borderless_ ? 0 : 1);
  button.layer().setBorderColor(mainColor_);
  if (themed) return;
  button.setTitleColor(color, ui::ControlState::Normal);
  ui::ColorRef pressed = ui::Color::whiteColor();
  if (borderless_ && color) {
    auto c = color->rgba();
    pressed = ui::Color::rgb(c[0], c[1], c[2], 0.8);
  }
  button.setTitleColor(pressed, ui::ControlState::Highlighted);
  button.setImageEdgeInsets({0, 0, 0, 15});
  button.setTitleEdgeInsets({1, 1, 0, 0});
}

void FlatButtonLook::applyThemeUIType(ui::Button& button, const std::string& type) {
  FWThemeCenter::getInstance()->setButtonWithThemeUIType(button, type);
}

ui::ColorRef FlatButtonLook::titleColor(const ui::Button& button, unsigned state) {
  auto c = button.titleColorForState(state);
  return c ? c : button.titleColorForState(ui::ControlState::Normal);
}

void FlatButtonLook::swapForHighlight(ui::Button& button) {
  std::swap(mainColor_, backgroundColor_);
  button.layer().setBorderColor(mainColor_);
  button.setBackgroundColor(borderless_ ? ui::Color::clearColor() : backgroundColor_);
}
