/*
 * Themes a single-line button and computes the size it needs for a title; the constructor gives it
 * an empty frame, so the caller applies the size.
 */
#include "Class/Controllers/RUXI-Common/QVTagButton.h"

#include <algorithm>

#include "Platform/UI/Label.h"
#include "QVCore/VyCore/Core/Categories/NSString+VyLabelHeight.h"
#include "QVCore/VyCore/Core/Theme/UIFont+Theme.h"
#include "QVCore/VyCore/Core/Theme/UIView+Theme.h"

namespace {
constexpr const char* kQVTagButtonType = "|Root|Tag|TagButton";
}  // namespace

QVTagButton::QVTagButton(const std::optional<std::string>& title) : ui::Button({}, ui::ButtonType::Custom) {
  UIViewTheme::setThemeUIType(*this, kQVTagButtonType);
  titleLabel()->setLineBreakMode(ui::LineBreakMode::TruncateTail);
  if (title) setTitle(*title, ui::ControlState::Normal);
}

ui::Size QVTagButton::buttonSizeWithTitleConstrainedToWidth(const std::string& title, double width) {
  const double text = NSStringVyLabelHeight::widthWithFontConstrainedheight(
      title, UIFontTheme::fontWithThemeUIType(kQVTagButtonType), kHeight);
  // A title 40 wide gives 60; one 95 wide with a limit of 100 gives 100, not 115, and may be
  // truncated.
  return {std::min(text + kPadding, width), kHeight};
}
