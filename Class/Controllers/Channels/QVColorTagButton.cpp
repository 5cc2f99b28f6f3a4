/*
 * Builds tag buttons whose theme is chosen from a colour scheme number and works out the size such
 * a button needs. Both factory functions end in the constructor, which asks
 * themeUITypeFromColorScheme for a theme name and applies it once. Schemes 0 and 1 draw that name
 * from a random engine shared by all calls, so two buttons of the same scheme can differ.
 */
#include "Class/Controllers/Channels/QVColorTagButton.h"

#include <algorithm>
#include <random>

#include "Platform/Foundation/ResetHooks.h"
#include "QVCore/VyCore/Core/Categories/NSString+VyLabelHeight.h"
#include "QVCore/VyCore/Core/Theme/UIFont+Theme.h"
#include "QVCore/VyCore/Core/Theme/UIView+Theme.h"

namespace {

// One of three with equal chance.
const char* oneOf(const char* a, const char* b, const char* c) {
  // Seeded once, on the first call; later calls continue the same sequence.
  static std::mt19937 engine{std::random_device{}()};
  const char* choices[] = {a, b, c};
  return choices[std::uniform_int_distribution<int>(0, 2)(engine)];
}

}  // namespace

RUXI_STATELESS(QVColorTagButtonLooks, "a random engine for the looks of schemes 0 and 1, which no test replays");

QVColorTagButton::QVColorTagButton(const std::string& title, long colorScheme) : QVTagButton(title) {
  UIButtonTheme::setThemeUIType(*this, themeUITypeFromColorScheme(colorScheme));
  setTitle(title, ui::ControlState::Normal);
}

std::shared_ptr<QVColorTagButton> QVColorTagButton::initWithTitle(const std::string& title) {
  return initWithTitleAndColorScheme(title, 0);
}

std::shared_ptr<QVColorTagButton> QVColorTagButton::initWithTitleAndColorScheme(const std::string& title,
                                                                                long colorScheme) {
  return std::make_shared<QVColorTagButton>(title, colorScheme);
}

ui::Size QVColorTagButton::buttonSizeWithTitleConstrainedToWidth(const std::string& title, double maxWidth) {
  const double width =
      NSStringVyLabelHeight::widthWithFontConstrainedheight(
          title, UIFontTheme::fontWithThemeUIType("|Root|Tag|ColorTagButtonDodgerBlue"), kColorHeight) +
      28;
  // The lower bound is applied first, so maxWidth wins when the two conflict. A title 10 wide
  // gives 38 and is raised to 46; one 100 wide gives 128, or 120 if maxWidth is 120; with a
  // maxWidth of 40 the result is 40.
  return {std::min(std::max(width, kMinWidth), maxWidth), kColorHeight};
}

std::string QVColorTagButton::themeUITypeFromColorScheme(long colorScheme) {
  switch (colorScheme) {
    case 0:
      return oneOf("|Root|Tag|ColorTagButtonRed", "|Root|Tag|ColorTagButtonOrange",
                   "|Root|Tag|ColorTagButtonDarkOrange");
    case 1:
      return oneOf("|Root|Tag|ColorTagButtonMediumSlateBlue", "|Root|Tag|ColorTagButtonDodgerBlue",
                   "|Root|Tag|ColorTagButtonDeepSkyBlue");
    case 2: return "|Root|Tag|ColorTagButtonOrange";
    case 3: return "|Root|Tag|ColorTagButtonDarkOrange";
    case 4: return "|Root|Tag|ColorTagButtonRed";
    case 5: return "|Root|Tag|ColorTagButtonDodgerBlue";
    case 7: return "|Root|Tag|ColorTagButtonMediumSlateBlue";
    default: return "|Root|Tag|ColorTagButtonDeepSkyBlue";
  }
}
