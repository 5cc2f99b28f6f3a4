// The one body of both families' flat buttons (HJFlatButton, QVFlatButton).
//
// FlatButtonLook: the flat look derived from one colour: a border in the main
// colour with rounded corners (2 points), the main colour and the stored fill
// swapped while pressed, and the look taken again from the title colour when
// the button is enabled or disabled.
//
// FlatButton<Family, ButtonBase>: a button of the given base class carrying
// that look, with the constructors, accessors, theme type and the enabled and
// pressed handling both families share. Each family derives from it and keeps
// only what differs: its name, its base button (the throttled QVRXButton or
// the plain ui::Button) and how the constructor binds the action
// (Family::bindTouchUpInside).
#pragma once

#include <memory>
#include <string>

#include "Platform/UI/Button.h"
#include "Platform/UI/Color.h"

class FlatButtonLook {
 public:
  const ui::ColorRef& mainColor() const { return mainColor_; }
  void setMainColor(ui::ColorRef c) { mainColor_ = std::move(c); }
  // The stored fill swapped with the main colour while pressed (not the view's
  // own background colour).
  const ui::ColorRef& backgroundColor() const { return backgroundColor_; }
  void setBackgroundColor(ui::ColorRef c) { backgroundColor_ = std::move(c); }
  bool ignoreHighlightedEffect() const { return ignoreHighlightedEffect_; }
  void setIgnoreHighlightedEffect(bool i) { ignoreHighlightedEffect_ = i; }
  bool borderless() const { return borderless_; }
  void setBorderless(bool b) { borderless_ = b; }

  // The look from one colour (see FlatButton::appearanceButtonWithColor).
  void appearance(ui::Button& button, const ui::ColorRef& color);
  // The theme centre applies the type to the button (the look is not touched).
  static void applyThemeUIType(ui::Button& button, const std::string& type);
  // The title colour of a state, the normal one when the state has none.
  static ui::ColorRef titleColor(const ui::Button& button, unsigned state);
  // After the platform highlight changed: swaps the colours and repaints.
  void swapForHighlight(ui::Button& button);

 private:
  ui::ColorRef mainColor_;
  ui::ColorRef backgroundColor_;
  bool ignoreHighlightedEffect_ = false;
  bool borderless_ = false;
};

template <class Family, class ButtonBase>
class FlatButton : public ButtonBase {
 public:
  explicit FlatButton(const ui::Rect& frame) : ButtonBase(frame) {}

  static std::shared_ptr<Family> buttonWithFrame(const ui::Rect& frame) { return std::make_shared<Family>(frame); }
  // In this order: borderless set, the normal title, the UI type, then the
  // target and action bound to touch-up-inside the family's way.
  static std::shared_ptr<Family> buttonWithFrame(const ui::Rect& frame, const std::string& title,
                                                 const std::string& theme, const fnd::ObjectRef& target,
                                                 const std::string& actionName, ui::ActionFn action,
                                                 bool borderless = false) {
    auto button = buttonWithFrame(frame);
    button->setBorderless(borderless);
    button->setTitle(title, ui::ControlState::Normal);
    button->setThemeUIType(theme);
    Family::bindTouchUpInside(*button, target, actionName, std::move(action));
    return button;
  }

  // The theme centre applies the type, then the look follows the normal title colour.
  void setThemeUIType(const std::string& type) {
    FlatButtonLook::applyThemeUIType(*this, type);
    appearanceButtonWithColor(this->titleColorForState(ui::ControlState::Normal));
  }
  void appearanceButtonWithColor(const ui::ColorRef& color) { look_.appearance(*this, color); }

  const ui::ColorRef& mainColor() const { return look_.mainColor(); }
  void setMainColor(ui::ColorRef c) { look_.setMainColor(std::move(c)); }
  // The stored fill (not the view's background colour).
  const ui::ColorRef& flatBackgroundColor() const { return look_.backgroundColor(); }
  void setFlatBackgroundColor(ui::ColorRef c) { look_.setBackgroundColor(std::move(c)); }
  bool ignoreHighlightedEffect() const { return look_.ignoreHighlightedEffect(); }
  void setIgnoreHighlightedEffect(bool i) { look_.setIgnoreHighlightedEffect(i); }
  bool borderless() const { return look_.borderless(); }
  void setBorderless(bool b) { look_.setBorderless(b); }

  void setEnabled(bool e) override {
    if (e && !this->isEnabled()) appearanceButtonWithColor(FlatButtonLook::titleColor(*this, ui::ControlState::Normal));
    ButtonBase::setEnabled(e);
    if (!e) appearanceButtonWithColor(FlatButtonLook::titleColor(*this, ui::ControlState::Disabled));
  }
  void setHighlighted(bool h) override {
    if (look_.ignoreHighlightedEffect() || h == this->isHighlighted()) return;
    ButtonBase::setHighlighted(h);
    look_.swapForHighlight(*this);
  }

 private:
  FlatButtonLook look_;
};
