// FlatButtonLook: the flat look both families' flat buttons derive from one
// colour: a border in the main colour with rounded corners (2 points), the
// main colour and the stored fill swapped while pressed, and the look taken
// again from the title colour when the button is enabled or disabled.
// QVFlatButton and HJFlatButton each hold one and forward to it.
#pragma once

#include "Platform/UI/Color.h"

namespace ui {
class Button;
}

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

  // The look from one colour (see the buttons' appearanceButtonWithColor).
  void appearance(ui::Button& button, const ui::ColorRef& color);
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
