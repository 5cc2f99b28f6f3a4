// HJFlatButton: a flat bordered button that inverts its colours while
// pressed (see FlatButtonLook). No tap throttle.
#pragma once

#include <memory>
#include <string>

#include "Class/Controllers/RUXI-Common/FlatButtonLook.h"
#include "Platform/UI/Button.h"
#include "Platform/Foundation/ClassRegistry.h"

class HJFlatButton : public ui::Button {
 public:
  explicit HJFlatButton(const ui::Rect& frame = {});
  static std::shared_ptr<HJFlatButton> buttonWithFrame(const ui::Rect& frame);
  // In this order: borderless set, the normal title, the UI type, then the
  // target and action bound to touch-up-inside (beside earlier ones).
  static std::shared_ptr<HJFlatButton> buttonWithFrame(const ui::Rect& frame, const std::string& title,
                                                       const std::string& theme, const fnd::ObjectRef& target,
                                                       const std::string& actionName, ui::ActionFn action,
                                                       bool borderless = false);

  // The theme centre applies the type, then the look follows the normal title colour.
  void setThemeUIType(const std::string& type);
  void appearanceButtonWithColor(const ui::ColorRef& color);

  const ui::ColorRef& mainColor() const { return look_.mainColor(); }
  void setMainColor(ui::ColorRef c) { look_.setMainColor(std::move(c)); }
  // The stored fill (not the view's background colour).
  const ui::ColorRef& flatBackgroundColor() const { return look_.backgroundColor(); }
  void setFlatBackgroundColor(ui::ColorRef c) { look_.setBackgroundColor(std::move(c)); }
  bool ignoreHighlightedEffect() const { return look_.ignoreHighlightedEffect(); }
  void setIgnoreHighlightedEffect(bool i) { look_.setIgnoreHighlightedEffect(i); }
  bool borderless() const { return look_.borderless(); }
  void setBorderless(bool b) { look_.setBorderless(b); }

  void setEnabled(bool e) override;
  void setHighlighted(bool h) override;
  RUXI_CLASS(HJFlatButton, ui::Button)

 private:
  FlatButtonLook look_;
};
