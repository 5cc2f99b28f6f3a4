/*
 * Builds a themed button that starts with an empty frame, and measures a title in the same theme's
 * font before any button exists, so that a flow can be laid out first and the frames set later.
 */
#include "Class/Controllers/Channels/QVTagButton.h"

#include "Platform/UI/Label.h"
#include "QVCore/VyCore/Core/Categories/NSString+VyLabelHeight.h"
#include "QVCore/VyCore/Core/Theme/UIFont+Theme.h"
#include "QVCore/VyCore/Core/Theme/UIView+Theme.h"

QVTagButton::QVTagButton(const std::string& title) : ui::Button(ui::Rect{0, 0, 0, 0}) {
  UIButtonTheme::setThemeUIType(*this, kThemeType);
  setTitle(title, ui::ControlState::Normal);
  titleLabel()->setLineBreakMode(ui::LineBreakMode::TruncateTail);
}

std::shared_ptr<QVTagButton> QVTagButton::initWithTitle(const std::string& title) {
  return std::make_shared<QVTagButton>(title);
}

ui::Size QVTagButton::buttonSizeWithTitleConstrainedToWidth(const std::string& title, double maxWidth) {
  const double width = NSStringVyLabelHeight::widthWithFontConstrainedheight(
                           title, UIFontTheme::fontWithThemeUIType(kThemeType), kHeight) +
                       20;
  // A title 50 wide gives 70 by 26, or 60 by 26 when maxWidth is 60.
  return {width < maxWidth ? width : maxWidth, kHeight};
}
