/*
 * Applies the dark button theme and keeps the width in step with the title.
 */
#include "Class/Controllers/RUXI-Common/QVDarkButton.h"

#include "Platform/UI/Label.h"
#include "Platform/UI/TextMeasurer.h"
#include "QVCore/VyCore/Core/Theme/UIView+Theme.h"

QVDarkButton::QVDarkButton(const ui::Rect& frame) : ui::Button(frame) {
  setUserInteractionEnabled(false);
  UIButtonTheme::setThemeUIType(*this, "|Root|CommonView|DarkButton");
}

void QVDarkButton::setTitle(const std::string& title, unsigned state) {
  ui::Button::setTitle(title, state);
  auto font = titleLabel()->font();
  // Measures with the title label's current font, so set the font before the title; without a font
  // the width counts as 0 and gives 30.
  double textWidth = font ? ui::TextMeasurer::current().boundingSize(title, *font, {1000, frame().height()}).width : 0;
  ui::Rect f = frame();
  setFrame({f.x(), f.y(), widthForTitleWidth(textWidth), f.height()});
}
