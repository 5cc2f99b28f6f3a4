#include "Class/Controllers/RUXI-Common/FlatButtonLook.h"

#include "Platform/UI/Button.h"

void FlatButtonLook::appearance(ui::Button& button, const ui::ColorRef& color) {
  bool themed = !button.themeType().empty();
  if (themed)
    backgroundColor_ = button.backgroundColor();
  else
    backgroundColor_ = borderless_ ? ui::Color::clearColor() : color;
  mainColor_ = color;
  button.layer().setMasksToBounds(true);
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

ui::ColorRef FlatButtonLook::titleColor(const ui::Button& button, unsigned state) {
  auto c = button.titleColorForState(state);
  return c ? c : button.titleColorForState(ui::ControlState::Normal);
}

void FlatButtonLook::swapForHighlight(ui::Button& button) {
  std::swap(mainColor_, backgroundColor_);
  button.layer().setBorderColor(mainColor_);
  button.setBackgroundColor(borderless_ ? ui::Color::clearColor() : backgroundColor_);
}
