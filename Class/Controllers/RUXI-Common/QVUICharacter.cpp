/*
 * Holds the text and measurements of one word as plain public data, filled by factories that
 * differ in their width rules. The count and plain-title factories both end in withTitleMaxWidth,
 * so a change to its defaults reaches them too.
 */
#include "Class/Controllers/RUXI-Common/QVUICharacter.h"

// In each initializer the name in parentheses is the parameter, which hides the member. Fields not
// listed, such as enabled, keep their in-class defaults.
QVUICharacter::QVUICharacter(std::string title, std::string theme, double height, double fixedWidth, double maxWidth,
                             double iconWidth, double lineMargin)
    : title(std::move(title)),
      themeType(std::move(theme)),
      height(height),
      fixedWidth(fixedWidth),
      maxWidth(maxWidth),
      iconWidth(iconWidth),
      lineMargin(lineMargin) {}

std::shared_ptr<QVUICharacter> QVUICharacter::withTitleMaxWidth(std::string title, std::string theme, double height,
                                                                double maxWidth) {
  return std::make_shared<QVUICharacter>(std::move(title), std::move(theme), height, 0, maxWidth, 15, 3);
}

std::shared_ptr<QVUICharacter> QVUICharacter::withTitleFixedWidth(std::string title, std::string theme, double height,
                                                                  double fixedWidth) {
  return std::make_shared<QVUICharacter>(std::move(title), std::move(theme), height, fixedWidth, 0, 0, 0);
}

std::shared_ptr<QVUICharacter> QVUICharacter::withTitle(std::string title, std::string theme, double height) {
  return withTitleMaxWidth(std::move(title), std::move(theme), height, 0);
}

// A count of 12 becomes the title "12", with icon width 15 and line margin 3.
std::shared_ptr<QVUICharacter> QVUICharacter::withCount(long count, std::string theme, double height) {
  return withTitle(std::to_string(count), std::move(theme), height);
}
