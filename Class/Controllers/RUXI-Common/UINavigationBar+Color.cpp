/*
 * Styles a navigation bar in one pass of setters; the colour form only turns its background into
 * an image and then takes the image form's path, so a change to the shared styling reaches both.
 */
#include "Class/Controllers/RUXI-Common/UINavigationBar+Color.h"

#include "Class/RUXI-Common/Images/UIImage+Drawing.h"
#include "Platform/UI/Font.h"
#include "Platform/UI/NavigationBar.h"

namespace UINavigationBarColor {

void updateNavigationBarBgImageTintColorTextColor(ui::NavigationBar& bar, const ui::ImageRef& background,
                                                  const ui::ColorRef& tint, const ui::ColorRef& text) {
  // In UIKit a custom shadow image shows only together with a custom background image, so this
  // line and the next belong together.
  bar.setShadowImage(UIImageDrawing::imageWithColor(ui::Color::clearColor()));
  bar.setBackgroundImage(background, ui::BarMetrics::Default);
  bar.setTintColor(tint);
  ui::TextAttributes attributes;
  attributes.foregroundColor = text;
  attributes.shadow = ui::TextShadow{ui::Color::clearColor(), {0, 0}, 0};
  attributes.font = ui::Font::boldSystemFont(15);
  bar.setTitleTextAttributes(attributes);
}

void updateNavigationBarBgColorTintColorTextColor(ui::NavigationBar& bar, const ui::ColorRef& background,
                                                  const ui::ColorRef& tint, const ui::ColorRef& text) {
  updateNavigationBarBgImageTintColorTextColor(bar, UIImageDrawing::imageWithColor(background), tint, text);
}

}  // namespace UINavigationBarColor
