/*
 * Builds a tab description, passing the title and icon names to the shared body and replacing a
 * null font or colour with a default, so that HJTabBarButton can use them without null checks.
 */
#include "Class/Controllers/RUXI-Common/HJTabBarItem.h"

#include "QVCore/VyCore/Core/Theme/UIColor+RUXI.h"

// The defaults apply only at construction: a null given later to a setter is stored as it is. The
// background image has no default, and null means none.
HJTabBarItem::HJTabBarItem(std::optional<std::string> title, std::optional<std::string> imageName,
                           std::optional<std::string> selectedImageName, ui::ImageRef backgroundImage, ui::FontRef font,
                           ui::ColorRef backgroundNormalColor, ui::ColorRef backgroundInverseColor,
                           ui::ColorRef titleNormalColor, ui::ColorRef titleInverseColor)
    : TabBarItemBody(std::move(title), std::move(imageName), std::move(selectedImageName)),
      backgroundImage_(std::move(backgroundImage)),
      font_(font ? std::move(font) : ui::Font::systemFont(10)),
      backgroundNormalColor_(backgroundNormalColor ? std::move(backgroundNormalColor) : ui::Color::clearColor()),
      backgroundInverseColor_(backgroundInverseColor ? std::move(backgroundInverseColor) : ui::Color::clearColor()),
      titleNormalColor_(titleNormalColor ? std::move(titleNormalColor) : ui::Color::lightGrayColor()),
      titleInverseColor_(titleInverseColor ? std::move(titleInverseColor) : UIColorRUXI::ruxiBlueColor()) {}
